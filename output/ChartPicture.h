#pragma once

#include "core/grid/GridModel.h"
#include "core/rules/ChartLimits.h"
#include "output/GridPicture.h"

#include <QColor>
#include <QDate>
#include <QImage>
#include <QString>

// The chart picture shared by the colour chart, copy chart and save chart
// commands: the grid's own image on a margin, two black lines along its top and
// left edges, and a 16-point title above it. All geometry is in twips and the
// picture is rendered at 15 twips a pixel.

inline constexpr int kChartTwipsPerPixel = 15;
// The margin around the grid image: it starts at (50, 600); 150 twips stay free
// on the right and 200 below.
inline constexpr int kChartGridLeft = 50;
inline constexpr int kChartGridTop = 600;
inline constexpr int kChartExtraWidth = 200;
inline constexpr int kChartExtraHeight = 800;
inline constexpr int kChartTitleTop = 100;
inline constexpr int kChartTitlePoints = 16;
inline constexpr int kChartTwipsPerTitleCharacter = 192;

// The background: a fixed light colour (white), as the desktop's caption text
// colour of the classic scheme the chart was made for.
inline const QColor kChartBackground = QColor(255, 255, 255);
inline const QColor kChartTitleRed = QColor(255, 0, 0);
inline const QColor kChartTitleBlack = QColor(0, 0, 0);

// Month "-" day of the reference date (no leading zeros), the period text and
// "Morlen": "5-12全部Morlen".
QString chartTitle(QDate reference, const QString &periodText);

// Where the title starts: W / 2 - 192 twips a character, truncated toward zero.
// Negative when the title is wider than the grid: it is then cut off on the left.
int chartTitleX(int gridWidthTwips, int titleCharacters);

struct ChartGeometry {
    int gridWidth = 0;  // W: the sum of the column widths, twips
    int gridHeight = 0; // H: the sum of the row heights, header included, twips
    int titleX = 0;
    int surfaceWidth() const { return gridWidth + kChartExtraWidth; }
    int surfaceHeight() const { return gridHeight + kChartExtraHeight; }
};
ChartGeometry chartGeometry(const GridModel &grid, const GridMeasures &measures, const QString &title);

// Twips to pixels, rounded to the nearest, as the grid picture converts them.
int chartPixels(int twips);

// Draws the chart of the grid with the given grid look and title colour (red for
// the colour chart and copy chart, black for save chart). A null image when the
// grid has more rows than kChartRowLimit: the commands refuse those first.
QImage drawChartPicture(const GridModel &grid, const GridPictureStyle &style, QDate reference,
                        const QString &periodText, const QColor &titleColour);
