#pragma once

#include "core/datafile/FileWriteResult.h"
#include "core/grid/GridModel.h"
#include "output/GridLook.h"
#include "output/GridMeasures.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <optional>

class QIODevice;

// A block of cells, first and last rows and columns inclusive, in any order.
struct GridCellRange {
    int row1 = 0;
    int column1 = 0;
    int row2 = 0;
    int column2 = 0;
    bool contains(int row, int column) const;

    friend bool operator==(const GridCellRange &, const GridCellRange &) = default;
};

// How the grid draws itself: its look, its cells' sizes and the cells shown selected.
struct GridPictureStyle : GridLook {
    GridPictureStyle() = default;
    explicit GridPictureStyle(const GridLook &look, const GridMeasures &sizes = {}) : GridLook(look), measures(sizes) {}
    GridMeasures measures;
    std::optional<GridCellRange> selection;

    friend bool operator==(const GridPictureStyle &, const GridPictureStyle &) = default;
};

// The largest side, in pixels, of an image drawn at once.
inline constexpr int kGridImageMaxSide = 32767;

// The whole grid's size at 15 twips a pixel; the height may exceed what one image can hold.
struct GridPictureSize {
    int width = 0;
    qint64 height = 0;
};
GridPictureSize gridPictureSize(const GridModel &grid, const GridMeasures &measures);

// Rows firstRow .. firstRow + rowCount - 1 (clamped to the grid) drawn as one
// strip of the grid's full width, with the same pixels as those rows have in
// the whole grid's image; at most kGridImageMaxSide pixels of it. The device
// pixel ratio is taken as renderGridImage takes it.
QImage renderGridPicture(const GridModel &grid, const GridPictureStyle &style, int firstRow, int rowCount,
                         qreal devicePixelRatio = 1.0);

// The whole grid as one image, for showing on screen. A grid taller or wider
// than kGridImageMaxSide pixels gives its top left kGridImageMaxSide pixels.
// At a device pixel ratio above 1 (a scaled screen) the image holds that many
// more pixels each way and carries the ratio, so it shows at the same size but
// sharp; the kGridImageMaxSide limit is then on the image's own pixels. A ratio
// that is not a number from 1 to 8 counts as 1 or 8.
QImage renderGridImage(const GridModel &grid, const GridPictureStyle &style, qreal devicePixelRatio = 1.0);

// Every colour a picture of the grid can hold in this look, each once: the
// background, the lines, the selection, and the text and the selected text each
// in five shades over their background (smoothed text is drawn in these shades
// only). At most 11 colours.
QList<QRgb> gridPictureColours(const GridLook &look);

// The whole grid as a bitmap file (see BmpWriter: a palette of 16 colours,
// run-length encoded; a larger palette or 24-bit pixels only should the
// drawing hold more colours than gridPictureColours), drawn
// and written in bands, so a grid of any number of rows fits in little memory.
// The device must allow seeking. Empty when written; otherwise why not, in
// Chinese for a grid that cannot be a picture (empty, or wider than
// kGridImageMaxSide), else the device's error text.
QString saveGridPictureBmp(const GridModel &grid, const GridPictureStyle &style, QIODevice &device);
// Through a temporary file beside path that replaces it only when complete;
// a grid that cannot be a picture is told as a failed drawing step with its reason.
FileWriteResult saveGridPictureBmp(const GridModel &grid, const GridPictureStyle &style, const QString &path);
