#include "output/ChartPicture.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>

QString chartTitle(QDate reference, const QString &periodText)
{
    return QStringLiteral("%1-%2").arg(reference.month()).arg(reference.day()) + periodText + QStringLiteral("Morlen");
}

int chartTitleX(int gridWidthTwips, int titleCharacters)
{
    // W / 2 - 192 n = (W - 384 n) / 2 exactly; integer division truncates toward zero.
    return static_cast<int>((qint64(gridWidthTwips) - 2 * qint64(kChartTwipsPerTitleCharacter) * titleCharacters) / 2);
}

ChartGeometry chartGeometry(const GridModel &grid, const GridMeasures &measures, const QString &title)
{
    ChartGeometry geometry;
    geometry.gridWidth = measures.width();
    for (int r = 0; r < grid.rowCount(); ++r)
        geometry.gridHeight += measures.heightOf(r);
    geometry.titleX = chartTitleX(geometry.gridWidth, static_cast<int>(title.size()));
    return geometry;
}

int chartPixels(int twips)
{
    return static_cast<int>(std::lround(double(twips) / kChartTwipsPerPixel));
}

QImage drawChartPicture(const GridModel &grid, const GridPictureStyle &style, QDate reference,
                        const QString &periodText, const QColor &titleColour)
{
    if (!chartAllowedForRows(grid.rowCount()))
        return {};
    const QString title = chartTitle(reference, periodText);
    const ChartGeometry geometry = chartGeometry(grid, style.measures, title);

    QImage chart(chartPixels(geometry.surfaceWidth()), chartPixels(geometry.surfaceHeight()), QImage::Format_RGB32);
    if (chart.isNull())
        return {};
    chart.fill(kChartBackground);
    QPainter painter(&chart);

    // The grid as it draws itself, from the model, at its natural size.
    const int left = chartPixels(kChartGridLeft);
    const int top = chartPixels(kChartGridTop);
    const QImage gridImage = renderGridImage(grid, style);
    if (!gridImage.isNull())
        painter.drawImage(QPoint(left, top), gridImage);

    // The two black lines along the grid image's top and left edges, one pixel
    // wide and as long as the image's sides (the columns are rounded to pixels
    // one by one, so the image can be a pixel narrower than the twips total).
    const int right = gridImage.isNull() ? chartPixels(geometry.gridWidth + kChartGridLeft) : left + gridImage.width();
    const int bottom = gridImage.isNull() ? chartPixels(geometry.gridHeight + kChartGridTop) : top + gridImage.height();
    painter.fillRect(QRect(left, top, right - left, 1), Qt::black);
    painter.fillRect(QRect(left, top, 1, bottom - top), Qt::black);

    // The title, its top left corner at (x0, 100); letters only, no background.
    QFont font;
    constexpr double kTwipsPerPoint = 20;
    font.setPixelSize(static_cast<int>(std::lround(kChartTitlePoints * kTwipsPerPoint / kChartTwipsPerPixel)));
    painter.setFont(font);
    painter.setPen(titleColour);
    painter.drawText(QPoint(chartPixels(geometry.titleX), chartPixels(kChartTitleTop) + painter.fontMetrics().ascent()),
                     title);
    return chart;
}
