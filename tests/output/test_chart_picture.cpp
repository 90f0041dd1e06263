/*
 * Tests how a grid is drawn as a chart and saved as a bitmap. Each test fills a GridModel with
 * fill, then checks the title's text and x position, the chart's size in twips and pixels, the
 * 30-row limit, where the grid image and its lines sit, and the title's colour. titleInk measures
 * the title by scanning the band above the grid for pixels that are not white. The bitmap tests
 * read header fields at fixed little-endian offsets and compare the file, decoded by Qt's reader,
 * with the drawn chart; a FillingDevice of limited capacity makes a write fail part way through.
 */
#include "FillingDevice.h"
#include "output/BmpWriter.h"
#include "output/ChartPicture.h"

#include <QBuffer>
#include <QSet>
#include <QTest>
#include <QtEndian>

namespace {

// The date behind every "5-12" title; its month and day give the title's first four characters.
const QDate kMay12(2025, 5, 12);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

// A record grid of the standard widths (W = 9700): header 400 twips, records 450.
void fill(GridModel &grid, int records)
{
    // Row 0 is the header row, so the grid has records + 1 rows.
    grid.setText(0, 0, QStringLiteral("日期"));
    QList<GridModel::Row> rows;
    for (int i = 0; i < records; ++i) {
        GridModel::Row row;
        row.texts = {QStringLiteral("05-12"), QStringLiteral("09:00"), QStringLiteral("第%1项").arg(i),
                     QStringLiteral("当天提示")};
        rows.append(row);
    }
    // Rows are appended, so a second call adds to the rows already there; the row-limit test
    // relies on this.
    grid.appendRows(rows);
}

// The pixels of the title band (above the grid image) that are not background.
struct Ink {
    int pixels = 0;
    // Green equal to blue keeps out the grey shades that black text leaves on white.
    int reddish = 0; // red clearly above green and blue
    // Channels within 8 of each other and red below 100 count as grey, which a red title's edges
    // do not reach.
    int greyish = 0; // dark and without colour
    int leftmostX = -1;
};

Ink titleInk(const QImage &chart)
{
    Ink ink;
    const int top = chartPixels(kChartGridTop);
    // Rows above chartPixels(kChartGridTop) belong to the title band only.
    for (int y = 0; y < top; ++y) {
        for (int x = 0; x < chart.width(); ++x) {
            const QRgb p = chart.pixel(x, y);
            if (p == kWhite)
                continue;
            ++ink.pixels;
            if (qRed(p) > qGreen(p) + 60 && qGreen(p) == qBlue(p))
                ++ink.reddish;
            if (qRed(p) < 100 && qAbs(qRed(p) - qGreen(p)) < 8 && qAbs(qGreen(p) - qBlue(p)) < 8)
                ++ink.greyish;
            // leftmostX stays -1 when the band has no ink.
            if (ink.leftmostX < 0 || x < ink.leftmostX)
                ink.leftmostX = x;
        }
    }
    return ink;
}

} // namespace

class TestChartPicture : public QObject {
    Q_OBJECT
private slots:
    void exampleGeometry();
    void titleX_data();
    void titleX();
    void titleText();
    void thirtyRowsDrawnThirtyOneRefused();
    void gridImageAndLinesInPlace();
    void titleColour_data();
    void titleColour();
    void longTitleIsCutOffOnTheLeft();
    void bitmapFileOfTheChart();
    void bitmapOfManyColours();
    void bitmapWriteFailures();
};

// The standard widths and a header plus 29 records: 9700 x 13450 twips of grid.
void TestChartPicture::exampleGeometry()
{
    GridModel grid;
    fill(grid, 29);
    // The title has 9 characters: "5-1", an empty period and "Morlen".
    const QString title = chartTitle(QDate(2025, 5, 1), QString()); // "5-1Morlen"
    QCOMPARE(title.size(), 9);
    const ChartGeometry geometry = chartGeometry(grid, GridMeasures(), title);
    QCOMPARE(geometry.gridWidth, 9700);
    // 400 twips of header plus 29 records of 450 make 13450.
    QCOMPARE(geometry.gridHeight, 13450);
    QCOMPARE(geometry.surfaceWidth(), 9900);
    // The surface adds 200 twips of width and 800 of height to the grid.
    QCOMPARE(geometry.surfaceHeight(), 14250);
    // Half the width minus 192 per character: 4850 - 9 * 192 = 3122.
    QCOMPARE(geometry.titleX, 3122);

    const QImage chart = drawChartPicture(grid, GridPictureStyle(), kMay12, QStringLiteral("全部"), kChartTitleRed);
    // At 15 twips a pixel, 9900 x 14250 twips become 660 x 950.
    QCOMPARE(chart.size(), QSize(660, 950));
}

void TestChartPicture::titleX_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("x0");
    QTest::newRow("example") << 9700 << 9 << 3122;
    // 9701 / 2 - 1728 = 3122.5 is cut toward zero.
    QTest::newRow("odd width truncates down") << 9701 << 9 << 3122; // 3122.5
    // 50.5 - 192 = -141.5 is also cut toward zero, so it goes up to -141.
    QTest::newRow("negative truncates up") << 101 << 1 << -141;     // -141.5
    QTest::newRow("exactly zero") << 384 << 1 << 0;
    // A title wider than the grid gives a negative x.
    QTest::newRow("longer than the grid") << 9700 << 40 << 4850 - 7680;
    QTest::newRow("empty grid, empty title") << 0 << 0 << 0;
}

void TestChartPicture::titleX()
{
    QFETCH(int, width);
    QFETCH(int, characters);
    QFETCH(int, x0);
    QCOMPARE(chartTitleX(width, characters), x0);
}

void TestChartPicture::titleText()
{
    QCOMPARE(chartTitle(kMay12, QStringLiteral("全部")), QStringLiteral("5-12全部Morlen"));
    QCOMPARE(chartTitle(QDate(2025, 12, 1), QString()), QStringLiteral("12-1Morlen"));
}

void TestChartPicture::thirtyRowsDrawnThirtyOneRefused()
{
    GridModel grid;
    fill(grid, 29);
    // A header plus 29 records make 30 rows, which is the limit.
    QCOMPARE(grid.rowCount(), kChartRowLimit);
    QVERIFY(!drawChartPicture(grid, GridPictureStyle(), kMay12, "全部", kChartTitleRed).isNull());
    // One more record brings the grid to 31 rows, and drawing then gives a null image.
    fill(grid, 1);
    QCOMPARE(grid.rowCount(), 31);
    QVERIFY(drawChartPicture(grid, GridPictureStyle(), kMay12, "全部", kChartTitleRed).isNull());
    QCOMPARE(ChartLimitMessages::colourChart, QStringLiteral("表行数超出30行，请选择正常表格打印"));
    QCOMPARE(ChartLimitMessages::copyChart, QStringLiteral("表行数超出30行，请选择保存为表格形式(*.csv)"));
    QCOMPARE(ChartLimitMessages::title, QStringLiteral("提示"));
}

// The grid's own image at (50, 600) twips = (3, 40) pixels, the black lines over
// its top and left edges, background in the margins.
void TestChartPicture::gridImageAndLinesInPlace()
{
    GridModel grid;
    fill(grid, 5);
    GridPictureStyle style;
    style.selection = GridCellRange{2, 0, 3, 3}; // the selection colour comes along
    const QImage gridImage = renderGridImage(grid, style);
    const QImage chart = drawChartPicture(grid, style, kMay12, "全部", kChartTitleRed);
    // 3450 twips of height make 230 pixels and 9900 of width make 660.
    QCOMPARE(chart.size(), QSize(chartPixels(9700 + 200), chartPixels(400 + 5 * 450 + 800)));

    // 50 twips is 3.33 pixels and 600 is 40 pixels.
    const int left = 3;
    const int top = 40;
    // The comparison starts at 1 because row 0 and column 0 of the grid image lie under the black
    // lines.
    for (int y = 1; y < gridImage.height(); ++y)
        for (int x = 1; x < gridImage.width(); ++x)
            if (chart.pixel(left + x, top + y) != gridImage.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("grid pixel %1,%2 differs").arg(x).arg(y)));

    // The lines are as long as the grid image's sides: 646 pixels of columns
    // rounded one by one, although the twips total (9700) would round to 647.
    QCOMPARE(gridImage.width(), 80 + 53 + 440 + 73);
    // right and bottom lie one pixel past the lines, which the white checks below rely on.
    const int right = left + gridImage.width();
    const int bottom = top + gridImage.height();
    for (int x = left; x < right; ++x)
        QCOMPARE(chart.pixel(x, top), kBlack);
    for (int y = top; y < bottom; ++y)
        QCOMPARE(chart.pixel(left, y), kBlack);
    // Nothing beyond them.
    QCOMPARE(chart.pixel(right, top), kWhite);
    QCOMPARE(chart.pixel(left, bottom), kWhite);
    QCOMPARE(chart.pixel(left - 1, top + 5), kWhite);

    // Margins keep the light background.
    QCOMPARE(chart.pixel(0, chart.height() - 1), kWhite);
    QCOMPARE(chart.pixel(chart.width() - 1, chart.height() / 2), kWhite);
    QCOMPARE(chart.pixel(chart.width() / 2, chart.height() - 5), kWhite);
}

void TestChartPicture::titleColour_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("red");
    // The red title is shared by the colour chart and the copy chart.
    QTest::newRow("colour chart and copy chart") << kChartTitleRed << true;
    QTest::newRow("save chart") << kChartTitleBlack << false;
}

void TestChartPicture::titleColour()
{
    QFETCH(QColor, colour);
    QFETCH(bool, red);
    GridModel grid;
    fill(grid, 3);
    const QImage chart = drawChartPicture(grid, GridPictureStyle(), kMay12, QStringLiteral("全部"), colour);
    const Ink ink = titleInk(chart);
    QVERIFY2(ink.pixels > 100, "the title is drawn");
    if (red) {
        // Most ink is clearly red, and the edge shading never reads as grey.
        QVERIFY(ink.reddish > ink.pixels / 2);
        QCOMPARE(ink.greyish, 0);
    } else {
        QCOMPARE(ink.reddish, 0);
        QVERIFY(ink.greyish > 0);
    }
    // The title starts near x0 = 4850 - 192 * 12 = 2546 twips, about 170 pixels.
    QVERIFY2(qAbs(ink.leftmostX - chartPixels(2546)) <= 4, qPrintable(QString::number(ink.leftmostX)));
}

void TestChartPicture::longTitleIsCutOffOnTheLeft()
{
    GridModel grid;
    fill(grid, 1);
    // "5-12" + 40 characters + "Morlen" is 50 characters, far wider than the grid.
    const QString period(40, QChar(u'周'));
    QVERIFY(chartGeometry(grid, GridMeasures(), chartTitle(kMay12, period)).titleX < 0);
    const QImage chart = drawChartPicture(grid, GridPictureStyle(), kMay12, period, kChartTitleRed);
    // A negative title x does not widen the chart.
    QCOMPARE(chart.width(), 660);
    // The title is cut at the left edge, so its ink begins at column 0.
    QCOMPARE(titleInk(chart).leftmostX, 0);
}

// A chart whose colours fit a palette is run-length encoded, with 16 or 256
// colours; the smoothed title may need more than 256, and then the chart is
// written with 24-bit pixels. Either way a reader sees the chart.
void TestChartPicture::bitmapFileOfTheChart()
{
    GridModel grid;
    fill(grid, 29);
    const QImage chart = drawChartPicture(grid, GridPictureStyle(), kMay12, "全部", kChartTitleRed);
    QSet<QRgb> colours;
    for (int y = 0; y < chart.height(); ++y)
        for (int x = 0; x < chart.width(); ++x)
            colours.insert(chart.pixel(x, y));
    // The expected depth follows the chart's own count of distinct colours.
    const int bits = colours.size() <= 16 ? 4 : colours.size() <= 256 ? 8 : 24;
    // A palette holds 16 or 256 four-byte entries; 4 << 4 = 64 and 4 << 8 = 1024 bytes.
    const int paletteBytes = bits == 24 ? 0 : 4 << bits;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(writeImageBmp(chart, buffer));
    const QByteArray bmp = buffer.data();
    QCOMPARE(bmp.left(2), QByteArray("BM"));
    QCOMPARE(qFromLittleEndian<quint32>(bmp.constData() + 2), quint32(bmp.size()));
    // The pixels begin after the 54-byte headers and the palette.
    QCOMPARE(qFromLittleEndian<quint32>(bmp.constData() + 10), quint32(54 + paletteBytes));
    QCOMPARE(qFromLittleEndian<qint32>(bmp.constData() + 18), 660);
    QCOMPARE(qFromLittleEndian<qint32>(bmp.constData() + 22), 950);
    QCOMPARE(qFromLittleEndian<quint16>(bmp.constData() + 28), quint16(bits));
    // The compression values are 2 for BI_RLE4, 1 for BI_RLE8 and 0 for BI_RGB.
    QCOMPARE(qFromLittleEndian<quint32>(bmp.constData() + 30), quint32(bits == 4 ? 2 : bits == 8 ? 1 : 0));
    QCOMPARE(QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32), chart);
}

// A picture of more than 256 colours is written as 24-bit pixels, bottom-up,
// blue, green, red, each row padded to 4 bytes.
void TestChartPicture::bitmapOfManyColours()
{
    QImage image(30, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            image.setPixel(x, y, qRgb(x * 8, y * 12, (x * y) % 256));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(writeImageBmp(image, buffer));
    const QByteArray bmp = buffer.data();
    // 30 pixels at 3 bytes each come to 90, which rounds up to 92.
    const qint64 rowBytes = 92; // 90 padded to 4
    QCOMPARE(qFromLittleEndian<quint32>(bmp.constData() + 2), quint32(54 + rowBytes * 20));
    QCOMPARE(bmp.size(), 54 + rowBytes * 20);
    QCOMPARE(qFromLittleEndian<quint16>(bmp.constData() + 28), quint16(24));
    QCOMPARE(qFromLittleEndian<quint32>(bmp.constData() + 30), quint32(0));
    const auto pixelAt = [&](int x, int y) {
        // Row y of the picture is stored 19 - y rows from the start, because rows run bottom-up.
        const char *p = bmp.constData() + 54 + (19 - y) * rowBytes + x * 3;
        // Each pixel is stored blue, green, red.
        return qRgb(uchar(p[2]), uchar(p[1]), uchar(p[0]));
    };
    QCOMPARE(pixelAt(0, 0), image.pixel(0, 0));
    QCOMPARE(pixelAt(29, 19), image.pixel(29, 19));
    QCOMPARE(pixelAt(7, 13), image.pixel(7, 13));
    QCOMPARE(QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32), image);
}

void TestChartPicture::bitmapWriteFailures()
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer closed;
    // The buffer is never opened, so the write must fail.
    QVERIFY(!writeImageBmp(image, closed));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(!writeImageBmp(QImage(), buffer));
    // The null image writes nothing, so the buffer is still empty for the write at 537.
    QVERIFY(buffer.data().isEmpty());
    // The disk fills in the middle of the palette.
    FillingDevice device(54 + 100);
    // The device takes only 154 of the 160 bytes a full file needs, so the write must fail.
    QVERIFY(!writeImageBmp(image, device));
    // The same red image on an open buffer succeeds; its size gives the full file.
    QVERIFY(writeImageBmp(image, buffer));
    // Header, a palette of 16 colours, ten rows of one run and end-of-line, end-of-picture.
    QCOMPARE(buffer.size(), 54 + 64 + 10 * 4 + 2);
}

QTEST_MAIN(TestChartPicture)
#include "test_chart_picture.moc"
