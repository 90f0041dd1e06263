#include "output/GridPicture.h"

#include "core/DurableFile.h"
#include "core/Twips.h"
#include "output/BmpWriter.h"

#include <QBuffer>
#include <QFileDevice>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

constexpr int kTextMargin = 2;                      // pixels between a cell's side and its text
constexpr int kBandHeight = 1024;                   // pixel rows drawn at once when writing a file
constexpr qint64 kKeptCellBytes = 16 * 1024 * 1024; // cells kept for copying while writing a file

int pixelsOf(int twips)
{
    return twips <= 0 ? 0 : Twips::toPixels(twips);
}

// Where every column and row starts, in pixels; each size is converted on its
// own, as the grid does, so a row of 450 twips is always 30 pixels.
class GridLayout {
public:
    GridLayout(const GridModel &grid, const GridMeasures &measures)
    {
        m_columnX[0] = 0;
        for (int c = 0; c < GridModel::kColumns; ++c)
            m_columnX[c + 1] = m_columnX[c] + pixelsOf(measures.columnWidths[size_t(c)]);
        const int rows = grid.rowCount();
        m_rowY.resize(static_cast<size_t>(rows) + 1);
        m_rowY[0] = 0;
        for (int r = 0; r < rows; ++r)
            m_rowY[r + 1] = m_rowY[r] + pixelsOf(measures.heightOf(r));
    }

    int width() const { return m_columnX[GridModel::kColumns]; }
    qint64 height() const { return m_rowY.back(); }
    int rows() const { return static_cast<int>(m_rowY.size()) - 1; }
    int columnX(int c) const { return m_columnX[c]; }
    qint64 rowY(int r) const { return m_rowY[r]; }
    // The first row that reaches below y.
    int firstRowBelow(qint64 y) const
    {
        const auto it = std::upper_bound(m_rowY.begin(), m_rowY.end(), y);
        return std::max(0, static_cast<int>(it - m_rowY.begin()) - 1);
    }

private:
    std::array<int, GridModel::kColumns + 1> m_columnX{};
    std::vector<qint64> m_rowY;
};

// A pixel span [from, to) of the picture clipped to [0, limit) of the band.
struct Span {
    int from;
    int to;
    bool isEmpty() const { return to <= from; }
};

Span clipped(qint64 from, qint64 to, qint64 limit)
{
    return {static_cast<int>(std::clamp<qint64>(from, 0, limit)), static_cast<int>(std::clamp<qint64>(to, 0, limit))};
}

QRect rectOf(Span x, Span y)
{
    return QRect(x.from, y.from, x.to - x.from, y.to - y.from);
}

// What a cell looks like depends on these alone; two cells that agree in all
// of them have the same pixels.
struct CellLook {
    QString text;
    int column = 0;
    int height = 0;
    int alignment = 0;
    bool selected = false;
    friend bool operator==(const CellLook &, const CellLook &) = default;
};

size_t qHash(const CellLook &look, size_t seed = 0)
{
    return qHashMulti(seed, look.text, look.column, look.height, look.alignment, look.selected);
}

// Smoothed text in five shades: the background, three mixes and the text
// colour itself, as desktops' standard font smoothing drew it. The font engine
// gives a glyph's edge pixels any of some two hundred mixes; each is put on the
// nearest of these, so a grid has a few colours (see gridPictureColours) and its
// picture stays a small palette bitmap, while its text reads as smoothly.
class TextShades {
public:
    static constexpr int kSteps = 4; // mixes of a quarter, a half and three quarters between the two

    TextShades(QRgb background, QRgb text) : m_background(background | 0xff000000u)
    {
        // The colour channel in which the two differ most measures how much text covers a pixel.
        int most = -1;
        for (int shift : {16, 8, 0}) {
            const int difference = std::abs(int((text >> shift) & 0xff) - int((background >> shift) & 0xff));
            if (difference > most) {
                most = difference;
                m_shift = shift;
            }
        }
        const int from = int((background >> m_shift) & 0xff);
        const int to = int((text >> m_shift) & 0xff);
        for (int value = 0; value < 256; ++value) {
            const double covered = to == from ? 0.0 : std::clamp(double(value - from) / (to - from), 0.0, 1.0);
            m_nearest[size_t(value)] = shade(background, text, int(std::lround(covered * kSteps)));
        }
    }

    // The mix of steps quarters of text over the background.
    static QRgb shade(QRgb background, QRgb text, int steps)
    {
        const auto mix = [&](int a, int b) { return int(std::lround(a + double(b - a) * steps / kSteps)); };
        return qRgb(mix(qRed(background), qRed(text)), mix(qGreen(background), qGreen(text)),
                    mix(qBlue(background), qBlue(text)));
    }

    // Every pixel of the rectangle put on its nearest shade; it holds only the
    // background and text drawn over it.
    void apply(QImage &image, const QRect &rect) const
    {
        const QRect area = rect & image.rect();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            auto *pixel = reinterpret_cast<QRgb *>(image.scanLine(y)) + area.left();
            for (auto *end = pixel + area.width(); pixel != end; ++pixel)
                if (*pixel != m_background)
                    *pixel = m_nearest[(*pixel >> m_shift) & 0xff];
        }
    }

private:
    QRgb m_background;
    int m_shift = 0;
    std::array<QRgb, 256> m_nearest{};
};

class BandPainter {
public:
    BandPainter(const GridModel &grid, const GridPictureStyle &style, const GridLayout &layout)
        : m_grid(grid), m_style(style), m_layout(layout), m_plainText(style.background.rgb(), style.textColour.rgb()),
          m_selectedText(style.selectionColour.rgb(), style.highlightTextColour.rgb())
    {
    }

    // Cells whose look comes again (dates, times and settings repeat from row
    // to row) are drawn once and copied from then on. For the file, whose
    // bands are drawn one after the other; the image on screen draws every
    // cell, and the tests hold the two to the same pixels.
    void keepRepeatedCells() { m_keepCells = true; }

    // Picture rows [top, top + height) and columns [0, width), at ratio image
    // pixels to a picture pixel.
    QImage draw(qint64 top, int width, int height, qreal ratio = 1.0) const
    {
        QImage image(static_cast<int>(std::ceil(width * ratio)), static_cast<int>(std::ceil(height * ratio)),
                     QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(m_style.background);
        QPainter painter(&image);
        painter.setFont(m_style.font);
        const QFontMetrics metrics = painter.fontMetrics();
        for (int r = m_layout.firstRowBelow(top); r < m_layout.rows() && m_layout.rowY(r) < top + height; ++r) {
            const qint64 y0 = m_layout.rowY(r) - top;
            const qint64 y1 = m_layout.rowY(r + 1) - top;
            if (y1 <= y0)
                continue;
            for (int c = 0; c < GridModel::kColumns; ++c) {
                const int x0 = m_layout.columnX(c);
                const int x1 = m_layout.columnX(c + 1);
                if (x1 <= x0 || x0 >= width)
                    continue;
                if (const QImage *kept = m_keepCells ? keptCell(metrics, r, c, x1 - x0, int(y1 - y0)) : nullptr)
                    painter.drawImage(QPoint(x0, static_cast<int>(y0)), *kept);
                else
                    drawCell(image, painter, metrics, r, c, {x0, x1}, y0, y1, width, height);
            }
        }
        return image;
    }

private:
    // The cell's picture when its look has come before; drawn the second time.
    const QImage *keptCell(const QFontMetrics &metrics, int r, int c, int width, int height) const
    {
        const CellLook look{m_grid.row(r).texts[c], c, height, int(m_grid.alignment(r, c)),
                            m_style.selection && m_style.selection->contains(r, c)};
        auto it = m_cells.find(look);
        if (it == m_cells.end()) {
            m_cells.insert(look, QImage()); // seen once: drawn in place
            return nullptr;
        }
        if (it->isNull()) {
            // A bounded store: beyond it, cells are drawn in place.
            const qint64 bytes = qint64(width) * height * 4;
            if (m_keptBytes + bytes > kKeptCellBytes)
                return nullptr;
            m_keptBytes += bytes;
            QImage cell(width, height, QImage::Format_RGB32);
            cell.fill(m_style.background);
            QPainter painter(&cell);
            painter.setFont(m_style.font);
            drawCell(cell, painter, metrics, r, c, {0, width}, 0, height, width, height);
            *it = cell;
        }
        return &*it;
    }

    void drawCell(QImage &image, QPainter &painter, const QFontMetrics &metrics, int r, int c, Span columnX, qint64 y0,
                  qint64 y1, int width, int height) const
    {
        const int x0 = columnX.from;
        const int x1 = columnX.to;
        const Span xs = clipped(x0, x1, width);
        const Span ys = clipped(y0, y1, height);
        const bool selected = m_style.selection && m_style.selection->contains(r, c);
        if (selected)
            painter.fillRect(rectOf(xs, ys), m_style.selectionColour);

        // The grid's lines run along the right and the bottom of every cell.
        if (x1 - 1 < width)
            painter.fillRect(rectOf({x1 - 1, x1}, ys), m_style.gridLineColour);
        if (y1 - 1 >= 0 && y1 - 1 < height)
            painter.fillRect(rectOf(xs, clipped(y1 - 1, y1, height)), m_style.gridLineColour);

        const QString &text = m_grid.row(r).texts[c];
        if (text.isEmpty())
            return;
        const Span inner = clipped(y0, y1 - 1, height);
        const QRect clip = rectOf(clipped(x0, x1 - 1, width), inner);
        if (clip.isEmpty())
            return;
        const Qt::Alignment align = m_grid.alignment(r, c);
        const int textWidth = metrics.horizontalAdvance(text);
        const int textHeight = metrics.height();
        int x = x0 + kTextMargin;
        if (align & Qt::AlignRight)
            x = x1 - 1 - kTextMargin - textWidth;
        else if (align & Qt::AlignHCenter)
            x = x0 + (x1 - 1 - x0 - textWidth) / 2;
        qint64 y = y0 + (y1 - 1 - y0 - textHeight) / 2;
        if (align & Qt::AlignTop)
            y = y0 + kTextMargin;
        else if (align & Qt::AlignBottom)
            y = y1 - 1 - kTextMargin - textHeight;
        if (y + textHeight <= 0 || y >= height)
            return;
        painter.save();
        painter.setClipRect(clip);
        painter.setPen(selected ? m_style.highlightTextColour : m_style.textColour);
        painter.drawText(QPoint(x, static_cast<int>(y) + metrics.ascent()), text);
        painter.restore();
        // The text's pixels, in the image's own pixels: the painter clips to
        // the rectangle its transformation maps the clip to. A glyph may reach
        // a little beyond its advance.
        const int overhang = textHeight / 2;
        const QRect drawn = clip & QRect(x - overhang, clip.top(), textWidth + 2 * overhang, clip.height());
        (selected ? m_selectedText : m_plainText).apply(image, painter.deviceTransform().mapRect(drawn));
    }

    const GridModel &m_grid;
    const GridPictureStyle &m_style;
    const GridLayout &m_layout;
    const TextShades m_plainText;
    const TextShades m_selectedText;
    bool m_keepCells = false;
    mutable QHash<CellLook, QImage> m_cells;
    mutable qint64 m_keptBytes = 0;
};

} // namespace

bool GridCellRange::contains(int row, int column) const
{
    return row >= std::min(row1, row2) && row <= std::max(row1, row2) && column >= std::min(column1, column2) &&
           column <= std::max(column1, column2);
}

GridPictureSize gridPictureSize(const GridModel &grid, const GridMeasures &measures)
{
    const GridLayout layout(grid, measures);
    return {layout.width(), layout.height()};
}

QList<QRgb> gridPictureColours(const GridLook &look)
{
    QList<QRgb> colours;
    const auto add = [&colours](QRgb colour) {
        if (!colours.contains(colour))
            colours.append(colour);
    };
    add(look.background.rgb());
    add(look.gridLineColour.rgb());
    add(look.selectionColour.rgb());
    for (int steps = 1; steps <= TextShades::kSteps; ++steps) {
        add(TextShades::shade(look.background.rgb(), look.textColour.rgb(), steps));
        add(TextShades::shade(look.selectionColour.rgb(), look.highlightTextColour.rgb(), steps));
    }
    return colours;
}

QImage renderGridPicture(const GridModel &grid, const GridPictureStyle &style, int firstRow, int rowCount)
{
    const GridLayout layout(grid, style.measures);
    const int first = std::clamp(firstRow, 0, layout.rows());
    const int end = static_cast<int>(std::clamp<qint64>(qint64(first) + std::max(rowCount, 0), first, layout.rows()));
    const qint64 top = layout.rowY(first);
    const int height = static_cast<int>(std::min<qint64>(layout.rowY(end) - top, kGridImageMaxSide));
    const int width = std::min(layout.width(), kGridImageMaxSide);
    if (width <= 0 || height <= 0)
        return {};
    return BandPainter(grid, style, layout).draw(top, width, height);
}

QImage renderGridImage(const GridModel &grid, const GridPictureStyle &style, qreal devicePixelRatio)
{
    const qreal ratio = std::isfinite(devicePixelRatio) ? std::clamp<qreal>(devicePixelRatio, 1.0, 8.0)
                        : devicePixelRatio > 0          ? 8.0
                                                        : 1.0;
    if (ratio == 1.0)
        return renderGridPicture(grid, style, 0, grid.rowCount());
    const GridLayout layout(grid, style.measures);
    // The image's own pixels stay within the limit.
    const int limit = static_cast<int>(std::floor(kGridImageMaxSide / ratio));
    const int width = std::min(layout.width(), limit);
    const int height = static_cast<int>(std::min<qint64>(layout.height(), limit));
    if (width <= 0 || height <= 0)
        return {};
    return BandPainter(grid, style, layout).draw(0, width, height, ratio);
}

namespace {

QString nothingToDraw()
{
    return QStringLiteral("表格没有可画的内容");
}

QString tooBigForBitmap()
{
    return QStringLiteral("表格太大，位图文件容纳不下");
}

// Why the grid cannot be a bitmap file, in the user's words; empty when it can.
QString pictureProblem(const GridLayout &layout)
{
    if (layout.width() <= 0 || layout.height() <= 0)
        return nothingToDraw();
    if (layout.width() > kGridImageMaxSide || layout.height() > std::numeric_limits<qint32>::max())
        return tooBigForBitmap();
    return {};
}

// One pass of drawing and writing, from the bottom of the grid to its top
// (bitmap rows are stored bottom-up).
bool writeBands(const GridLayout &layout, const BandPainter &painter, BmpWriter &writer)
{
    if (!writer.begin())
        return false;
    for (qint64 bottom = layout.height(); bottom > 0;) {
        const qint64 top = std::max<qint64>(0, bottom - kBandHeight);
        if (!writer.writeBandBottomUp(painter.draw(top, layout.width(), static_cast<int>(bottom - top))))
            return false;
        bottom = top;
    }
    return writer.finish();
}

// Cuts what a longer first attempt left after the device's position.
bool cutAtPosition(QIODevice &device)
{
    if (auto *file = qobject_cast<QFileDevice *>(&device))
        return file->size() <= file->pos() || file->resize(file->pos());
    if (auto *buffer = qobject_cast<QBuffer *>(&device)) {
        buffer->buffer().truncate(buffer->pos());
        return true;
    }
    return device.size() <= device.pos();
}

} // namespace

QString saveGridPictureBmp(const GridModel &grid, const GridPictureStyle &style, QIODevice &device)
{
    const GridLayout layout(grid, style.measures);
    const QString problem = pictureProblem(layout);
    if (!problem.isEmpty())
        return problem;
    BandPainter painter(grid, style, layout);
    painter.keepRepeatedCells();
    const qint64 start = device.pos();
    // The grid's few colours make a 16-colour palette. Should the drawing hold
    // more, it is drawn again with a larger palette, and at last three bytes a pixel.
    for (const BmpEncoding encoding : {BmpEncoding::PaletteRle4, BmpEncoding::PaletteRle8, BmpEncoding::Rgb24}) {
        BmpWriter writer(device, layout.width(), layout.height(), encoding);
        if (encoding != BmpEncoding::Rgb24)
            writer.setPalette(gridPictureColours(style), false);
        if (device.seek(start) && writeBands(layout, painter, writer) && cutAtPosition(device))
            return {};
        if (writer.failure() == BmpWriter::Failure::Size)
            return tooBigForBitmap();
        if (writer.failure() != BmpWriter::Failure::TooManyColors)
            break;
    }
    return device.errorString().isEmpty() ? QStringLiteral("写入失败") : device.errorString();
}

FileWriteResult saveGridPictureBmp(const GridModel &grid, const GridPictureStyle &style, const QString &path)
{
    const QString drawStep = QStringLiteral("画出图片");
    const QString problem = pictureProblem(GridLayout(grid, style.measures));
    if (!problem.isEmpty())
        return FileWriteResult{drawStep, problem, false};
    // Drawn in bands straight into the new file, which replaces the old one whole.
    QString reason;
    FileWriteResult written = DurableFile::writeWhole(path, [&](QIODevice &device) {
        reason = saveGridPictureBmp(grid, style, device);
        return reason.isEmpty();
    });
    // The file writer names the failed step and the system's reason; a picture
    // that could not be made at all says so itself.
    if (!written.ok() && reason == tooBigForBitmap())
        return FileWriteResult{drawStep, reason, false};
    return written;
}
