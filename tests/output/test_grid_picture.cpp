#include "FillingDevice.h"
#include "TestSkips.h"
#include "core/datafile/ScheduleRecord.h"
#include "output/GridPicture.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QRawFont>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <limits>

namespace {
// Columns of 1, 2, 3 and 4 pixels: a tall picture stays small.
GridPictureStyle narrowColumns()
{
    GridPictureStyle style;
    style.measures.columnWidths = {15, 30, 45, 60};
    return style;
}

const QRgb kGridLine = qRgb(0x40, 0x40, 0x40);
const QRgb kGreen = qRgb(0, 128, 0);
const QRgb kWhite = qRgb(255, 255, 255);

// Header row 400 twips (27 pixels), record rows 450 twips (30 pixels);
// columns 1200, 800, 6600, 1100 twips: 80, 53, 440 and 73 pixels.
void fill(GridModel &grid, int records)
{
    grid.setText(0, 0, QStringLiteral("日期"));
    grid.setAlignment(0, 0, GridModel::kCentre);
    QList<GridModel::Row> rows;
    for (int i = 0; i < records; ++i) {
        GridModel::Row row;
        row.texts = {QStringLiteral("05-16"), QStringLiteral("09:00"), QStringLiteral("Item %1 工作").arg(i),
                     ReminderSettings::onTheDay};
        rows.append(row);
    }
    grid.appendRows(rows);
}

// True when some pixel of the rectangle is not the given colour.
bool hasOtherThan(const QImage &image, const QRect &rect, QRgb colour)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixel(x, y) != colour)
                return true;
    return false;
}

quint32 u32At(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

qint32 i32At(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

quint16 u16At(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

} // namespace

Q_DECLARE_METATYPE(GridLook)

class TestGridPicture : public QObject {
    Q_OBJECT
private slots:
    void sizeFollowsRowHeightsAndColumnWidths();
    void gridLinesAndSelection();
    void scaledImageHoldsMorePixels_data();
    void scaledImageHoldsMorePixels();
    void scaledImageDrawsTheSameGrid();
    void textFollowsCellAlignment();
    void textTheFontLacksComesFromAnother();
    void bmpReadsBackAsDrawn_data();
    void bmpReadsBackAsDrawn();
    void tallGridWritesWholeBitmap();
    void fullDeviceStopsTheBands_data();
    void fullDeviceStopsTheBands();
    void fileIsReplacedOnlyWhenWritten();
};

void TestGridPicture::sizeFollowsRowHeightsAndColumnWidths()
{
    GridModel grid;
    fill(grid, 2);
    const QImage image = renderGridImage(grid, GridPictureStyle());
    QCOMPARE(image.size(), QSize(80 + 53 + 440 + 73, 27 + 30 + 30));

    GridPictureStyle measured;
    measured.measures.columnWidths[2] = 9300;
    measured.measures.rowHeight = 900;
    measured.measures.titleRowHeight = 600;
    QCOMPARE(renderGridImage(grid, measured).size(), QSize(80 + 53 + 620 + 73, 40 + 60 + 60));
    // A strip of rows 1 and 2 only.
    QCOMPARE(renderGridPicture(grid, measured, 1, 2).size(), QSize(826, 120));
    QCOMPARE(renderGridPicture(grid, measured, 2, 100).size(), QSize(826, 60));
    QVERIFY(renderGridPicture(grid, measured, 3, 1).isNull());
}

void TestGridPicture::gridLinesAndSelection()
{
    GridModel grid;
    fill(grid, 2);
    grid.setText(2, 1, QString());
    GridPictureStyle style;
    style.selection = GridCellRange{2, 3, 1, 1}; // rows 1-2, columns 1-3, given corner to corner
    const QImage image = renderGridImage(grid, style);

    QCOMPARE(image.pixel(79, 5), kGridLine);   // right edge of column 0
    QCOMPARE(image.pixel(5, 26), kGridLine);   // bottom edge of row 0
    QCOMPARE(image.pixel(132, 40), kGridLine); // right edge of column 1 in a selected row
    QCOMPARE(image.pixel(5, 5), kWhite);       // unselected, empty corner of the header
    QCOMPARE(image.pixel(81, 28), kGreen);     // row 1, column 1: selected
    QCOMPARE(image.pixel(644, 58), kGreen);    // row 2, column 3: selected
    QCOMPARE(image.pixel(1, 28), kWhite);      // column 0 is outside the selection
    // The selected empty cell is green all over, its lines aside.
    QVERIFY(!hasOtherThan(image, QRect(80, 57, 52, 29), kGreen));
}

void TestGridPicture::scaledImageHoldsMorePixels_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("used"); // the ratio the image is drawn at
    QTest::addColumn<QSize>("pixels");
    const QSize logical(80 + 53 + 440 + 73, 27 + 30 + 30);
    QTest::newRow("1") << 1.0 << 1.0 << logical;
    QTest::newRow("2") << 2.0 << 2.0 << logical * 2;
    QTest::newRow("1.5 rounds up") << 1.5 << 1.5 << QSize(969, 131);
    QTest::newRow("3") << 3.0 << 3.0 << logical * 3;
    QTest::newRow("below 1 counts as 1") << 0.5 << 1.0 << logical;
    QTest::newRow("zero") << 0.0 << 1.0 << logical;
    QTest::newRow("negative") << -2.0 << 1.0 << logical;
    QTest::newRow("not a number") << std::nan("") << 1.0 << logical;
    QTest::newRow("beyond 8 counts as 8") << 20.0 << 8.0 << logical * 8;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 8.0 << logical * 8;
}

void TestGridPicture::scaledImageHoldsMorePixels()
{
    QFETCH(double, ratio);
    QFETCH(double, used);
    QFETCH(QSize, pixels);
    GridModel grid;
    fill(grid, 2);
    const QImage image = renderGridImage(grid, GridPictureStyle(), ratio);
    QCOMPARE(image.size(), pixels);
    QCOMPARE(image.devicePixelRatio(), used);
    // Shown at the ratio, it takes the place of the unscaled picture.
    QCOMPARE(image.deviceIndependentSize().toSize(), QSize(80 + 53 + 440 + 73, 27 + 30 + 30));
}

void TestGridPicture::scaledImageDrawsTheSameGrid()
{
    GridModel grid;
    fill(grid, 2);
    grid.setText(2, 1, QString());
    GridPictureStyle style;
    style.selection = GridCellRange{2, 3, 1, 1};
    const QImage image = renderGridImage(grid, style, 2.0);
    // The lines and fills of the unscaled picture, each pixel now two by two.
    for (const QPoint at : {QPoint(79, 5), QPoint(5, 26), QPoint(132, 40)}) {
        for (const QPoint half : {QPoint(0, 0), QPoint(1, 1)})
            QCOMPARE(image.pixel(at * 2 + half), kGridLine);
    }
    QCOMPARE(image.pixel(81 * 2, 28 * 2), kGreen);
    QCOMPARE(image.pixel(2, 2), kWhite);
    QVERIFY(!hasOtherThan(image, QRect(160, 114, 104, 58), kGreen));
    // Text is drawn at the finer resolution, not enlarged: a glyph's edge shows
    // shades a doubled picture could only have in pairs of pixels.
    const QImage unscaled = renderGridImage(grid, GridPictureStyle(), 1.0);
    QVERIFY(hasOtherThan(image, QRect(0, 0, 160, 54), kWhite));
    QVERIFY(image != unscaled.scaled(unscaled.size() * 2));

    // A grid taller than an image can hold keeps the limit on the image's own pixels.
    GridModel tall;
    fill(tall, 1100);
    const QImage cut = renderGridImage(tall, narrowColumns(), 2.0);
    QCOMPARE(cut.size(), QSize(20, kGridImageMaxSide - 1));
}

void TestGridPicture::textFollowsCellAlignment()
{
    GridModel grid;
    fill(grid, 3);
    grid.setText(1, 2, QStringLiteral("8888"));
    grid.setAlignment(1, 2, Qt::AlignRight | Qt::AlignVCenter);
    grid.setText(2, 2, QStringLiteral("8888"));
    grid.setAlignment(2, 2, GridModel::kDefaultAlignment);
    grid.setText(3, 2, QString());
    const QImage image = renderGridImage(grid, GridPictureStyle());

    const int left = 133;
    const QRect rightHalf(left + 220, 27, 219, 29);
    const QRect leftHalf(left, 27, 220, 29);
    QVERIFY(hasOtherThan(image, rightHalf, kWhite));
    QVERIFY(!hasOtherThan(image, leftHalf, kWhite));
    QVERIFY(hasOtherThan(image, leftHalf.translated(0, 30), kWhite));
    QVERIFY(!hasOtherThan(image, rightHalf.translated(0, 30), kWhite));
    QVERIFY(!hasOtherThan(image, QRect(left, 87, 439, 29), kWhite)); // an empty cell
    // The text is drawn in the text colour.
    GridPictureStyle red;
    red.textColour = QColor(Qt::red);
    const QImage redText = renderGridImage(grid, red);
    bool sawRed = false;
    for (int x = rightHalf.left(); x <= rightHalf.right() && !sawRed; ++x)
        for (int y = rightHalf.top(); y <= rightHalf.bottom() && !sawRed; ++y)
            sawRed = redText.pixel(x, y) == qRgb(255, 0, 0);
    QVERIFY(sawRed);
}

// Letters the grid's font has no glyphs for are drawn with a font that has
// them, placed as the text's alignment says.
void TestGridPicture::textTheFontLacksComesFromAnother()
{
    GridPictureStyle style;
    style.font = QFont(QStringLiteral("Noto Sans CJK SC"), 12, QFont::Bold);
    const QString georgian = QStringLiteral("ქართული");
    if (QRawFont::fromFont(style.font).supportsCharacter(georgian.at(0)) ||
        QFontDatabase::families(QFontDatabase::Georgian).isEmpty())
        TAVREL_SKIP("needs a grid font without Georgian letters and another font with them");
    GridModel grid;
    fill(grid, 2);
    grid.setText(1, 2, georgian);
    grid.setAlignment(1, 2, Qt::AlignRight | Qt::AlignVCenter);
    grid.setText(2, 2, georgian + QStringLiteral(" 工作"));
    const QImage image = renderGridImage(grid, style);
    const int left = 133;
    // Right-aligned in row 1: in the right half, ending at the cell's margin.
    QVERIFY(hasOtherThan(image, QRect(left + 220, 27, 219, 29), kWhite));
    QVERIFY(!hasOtherThan(image, QRect(left, 27, 220, 29), kWhite));
    QVERIFY(!hasOtherThan(image, QRect(left + 437, 27, 2, 29), kWhite));
    QVERIFY(hasOtherThan(image, QRect(left + 420, 27, 16, 29), kWhite));
    // Mixed with the grid's own font in row 2, from the left margin on.
    QVERIFY(hasOtherThan(image, QRect(left + 2, 57, 10, 29), kWhite));
    const QList<QRgb> allowed = gridPictureColours(style);
    for (int y = 27; y < 87; ++y)
        for (int x = left; x < left + 439; ++x)
            QVERIFY(allowed.contains(image.pixel(x, y)));
}

namespace {

// The file's header as a reader takes it: a palette picture of 16 or 256
// colours run-length encoded, or 24-bit pixels; the sizes agree with the bytes.
void checkHeader(const QByteArray &bytes, int width, int height)
{
    QCOMPARE(bytes.left(2), QByteArray("BM"));
    QCOMPARE(u32At(bytes, 2), quint32(bytes.size())); // file size
    QCOMPARE(u32At(bytes, 14), 40u);                  // BITMAPINFOHEADER
    QCOMPARE(i32At(bytes, 18), width);
    QCOMPARE(i32At(bytes, 22), height); // positive: bottom-up, as run-length codes must be
    QCOMPARE(u16At(bytes, 26), quint16(1));
    const quint16 bits = u16At(bytes, 28);
    if (bits == 4 || bits == 8) {
        const quint32 colours = 1u << bits;
        QCOMPARE(u32At(bytes, 30), bits == 4 ? 2u : 1u); // BI_RLE4, BI_RLE8
        QCOMPARE(u32At(bytes, 10), 54u + 4 * colours);
        QCOMPARE(u32At(bytes, 34), quint32(bytes.size() - 54 - 4 * colours));
        QCOMPARE(u32At(bytes, 46), colours);
        // The last row ends with end-of-line, the picture with end-of-picture.
        QCOMPARE(bytes.right(4), QByteArray("\0\0\0\1", 4));
    } else {
        QCOMPARE(bits, quint16(24));
        QCOMPARE(u32At(bytes, 30), 0u);
        QCOMPARE(u32At(bytes, 10), 54u);
        QCOMPARE(bytes.size(), qsizetype(54 + (width * 3 + 3) / 4 * 4 * qint64(height)));
    }
}

QImage readBmp(const QByteArray &bytes)
{
    QImage read;
    if (!read.loadFromData(bytes, "BMP"))
        return {};
    return read.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Written in bands from the bottom up, the file holds the same pixels as the
// picture, in every colour the grid uses: text, background, lines, selection
// and selected text.
void TestGridPicture::bmpReadsBackAsDrawn_data()
{
    QTest::addColumn<GridLook>("look");
    QTest::addColumn<bool>("selection");
    QTest::addColumn<int>("bitsPerPixel");
    QTest::addColumn<bool>("smoothed");
    QTest::newRow("program look") << GridLook() << false << 4 << true;
    GridLook plain;
    plain.font.setStyleStrategy(QFont::NoAntialias); // few colours whatever the fonts
    plain.textColour = QColor(0x20, 0x30, 0xa0);
    plain.background = QColor(0xff, 0xff, 0xe0);
    plain.gridLineColour = QColor(0x80, 0x10, 0x10);
    plain.selectionColour = QColor(0x10, 0x90, 0x30);
    plain.highlightTextColour = QColor(0xf0, 0xf0, 0x00);
    QTest::newRow("every colour, selected rows") << plain << true << 4 << false;
    // Smoothed text on two backgrounds in two colours: each edge in a few shades.
    GridLook smooth;
    smooth.font.setStyleStrategy(QFont::PreferAntialias);
    smooth.textColour = QColor(0x20, 0x30, 0xa0);
    smooth.highlightTextColour = QColor(0xf0, 0xf0, 0x00);
    QTest::newRow("smoothed text, selected rows") << smooth << true << 4 << true;
}

void TestGridPicture::bmpReadsBackAsDrawn()
{
    QFETCH(GridLook, look);
    QFETCH(bool, selection);
    QFETCH(int, bitsPerPixel);
    QFETCH(bool, smoothed);
    GridModel grid;
    fill(grid, 80); // 27 + 2400 pixels: more than one band
    for (int r = 1; r <= 80; r += 7)
        grid.setAlignment(r, 2, r % 2 ? GridModel::kCentre : Qt::AlignRight | Qt::AlignVCenter);
    GridPictureStyle style(look);
    if (selection)
        style.selection = GridCellRange{40, 0, 45, 3};
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QCOMPARE(saveGridPictureBmp(grid, style, buffer), QString());

    const QByteArray &bytes = buffer.data();
    checkHeader(bytes, 646, 2427);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(u16At(bytes, 28), quint16(bitsPerPixel));
    const QImage drawn = renderGridImage(grid, style).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(readBmp(bytes), drawn);

    // Every pixel is one of the look's few colours, and the grid's colours are really there.
    const QList<QRgb> allowed = gridPictureColours(style);
    QVERIFY(allowed.size() <= 11);
    QSet<QRgb> colours;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            colours.insert(drawn.pixel(x, y));
    for (const QRgb colour : colours)
        QVERIFY2(allowed.contains(colour), qPrintable(QString::number(colour, 16)));
    QVERIFY(colours.contains(style.textColour.rgb()));
    QVERIFY(colours.contains(style.gridLineColour.rgb()));
    if (selection) {
        QVERIFY(colours.contains(style.selectionColour.rgb()));
        QVERIFY(colours.contains(style.highlightTextColour.rgb()));
    }
    // Smoothed text has its middle shade; text drawn without smoothing has none.
    const QRgb halfway = qRgb((qRed(style.textColour.rgb()) + qRed(style.background.rgb()) + 1) / 2,
                              (qGreen(style.textColour.rgb()) + qGreen(style.background.rgb()) + 1) / 2,
                              (qBlue(style.textColour.rgb()) + qBlue(style.background.rgb()) + 1) / 2);
    QCOMPARE(colours.contains(halfway), smoothed);
}

// More rows than a signed 16-bit height: the file's height is the whole grid's
// and its rows run from the bottom of the grid to the top.
void TestGridPicture::tallGridWritesWholeBitmap()
{
    GridModel grid;
    fill(grid, 1100);                         // 27 + 33000 pixels
    GridPictureStyle style = narrowColumns(); // 1 + 2 + 3 + 4 pixels: a small file
    const GridPictureSize size = gridPictureSize(grid, style.measures);
    QCOMPARE(size.width, 10);
    QCOMPARE(size.height, qint64(33027));
    // The last row selected: green at the bottom of the picture only.
    style.selection = GridCellRange{1100, 0, 1100, 3};

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QCOMPARE(saveGridPictureBmp(grid, style, buffer), QString());
    const QByteArray &bytes = buffer.data();
    checkHeader(bytes, 10, 33027);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(u16At(bytes, 28), quint16(4));

    const QImage read = readBmp(bytes);
    QCOMPARE(read.size(), QSize(10, 33027));
    // The top: the picture's first 32,767 pixels, as the screen shows them.
    QCOMPARE(read.copy(0, 0, 10, kGridImageMaxSide),
             renderGridImage(grid, style).convertToFormat(QImage::Format_RGB32));
    // The bottom: the last 100 rows, the selected one last.
    QCOMPARE(read.copy(0, 33027 - 3000, 10, 3000),
             renderGridPicture(grid, style, 1001, 100).convertToFormat(QImage::Format_RGB32));
    QCOMPARE(read.pixel(1, 33027 - 15), kGreen);
    QCOMPARE(read.pixel(1, 33027 - 45), kWhite);
    QCOMPARE(read.pixel(0, 0), kGridLine); // the line right of the one-pixel column 0, at the top
}

void TestGridPicture::fullDeviceStopsTheBands_data()
{
    QTest::addColumn<qint64>("capacity");
    QTest::newRow("within the header") << qint64(20);
    QTest::newRow("after a few bands") << qint64(3000);
}

// The bands drawn ahead on other threads are let go when a write fails: the
// device's reason comes back and nothing more is written.
void TestGridPicture::fullDeviceStopsTheBands()
{
    QFETCH(qint64, capacity);
    GridModel grid;
    fill(grid, 1100); // 130 bands of the narrow grid
    FillingDevice device(capacity);
    const QString reason = saveGridPictureBmp(grid, narrowColumns(), device);
    QVERIFY(!reason.isEmpty());
    QCOMPARE(reason, device.errorString());
    QCOMPARE(device.taken.size(), capacity);
}

void TestGridPicture::fileIsReplacedOnlyWhenWritten()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    GridModel grid;
    fill(grid, 3);
    const QString path = dir.filePath(QStringLiteral("5-16.bmp"));
    QVERIFY(saveGridPictureBmp(grid, GridPictureStyle(), path).ok());
    QCOMPARE(QImage(path).size(), QSize(646, 117));

    // A grid without width cannot be a picture: it says so, and the old file stays as it was.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    GridPictureStyle noWidth;
    noWidth.measures.columnWidths = {0, 0, 0, 0};
    const FileWriteResult refused = saveGridPictureBmp(grid, noWidth, path);
    QCOMPARE(refused.reason, QStringLiteral("表格没有可画的内容"));
    QVERIFY(!refused.ok());
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);

    // A folder that does not exist: nothing is written, and the reason is the file writer's.
    GridModel other;
    fill(other, 1);
    const QString reason =
        saveGridPictureBmp(other, GridPictureStyle(), dir.filePath(QStringLiteral("missing/x.bmp"))).detail();
    QVERIFY2(reason.startsWith(QStringLiteral("创建临时文件失败：文件夹不存在")), qPrintable(reason));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing/x.bmp"))));
}

TAVREL_TEST_MAIN(TestGridPicture)
#include "test_grid_picture.moc"
