#include "BmpSamples.h"
#include "output/BmpWriter.h"

#include <QBuffer>
#include <QSet>
#include <QTest>
#include <QtEndian>

namespace {

// The image's colours as they come from its top row down.
QList<QRgb> coloursOf(const QImage &image)
{
    QList<QRgb> colours;
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!seen.contains(image.pixel(x, y))) {
                seen.insert(image.pixel(x, y));
                colours.append(image.pixel(x, y));
            }
    return colours;
}

int colourCount(const QImage &image)
{
    return int(coloursOf(image).size());
}

quint16 bitsPerPixel(const QByteArray &bmp)
{
    return qFromLittleEndian<quint16>(bmp.constData() + 28);
}

quint32 compression(const QByteArray &bmp)
{
    return qFromLittleEndian<quint32>(bmp.constData() + 30);
}

// Letters for colours, as the code tables below write rows.
QImage rowOfLetters(const QByteArray &letters)
{
    QImage image(int(letters.size()), 1, QImage::Format_RGB32);
    for (int x = 0; x < image.width(); ++x) {
        const int i = letters[x] - 'A';
        image.setPixel(x, 0, qRgb(i * 60, 255 - i * 60, 100));
    }
    return image;
}

QImage decoded(const QByteArray &bmp)
{
    return QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestBmpWriter : public QObject {
    Q_OBJECT
private slots:
    void samplesReadBackAsWritten_data();
    void samplesReadBackAsWritten();
    void bandsMakeOnePicture_data();
    void bandsMakeOnePicture();
    void rowCodes_data();
    void rowCodes();
    void paletteRefusesColoursItCannotTake_data();
    void paletteRefusesColoursItCannotTake();
    void sizesABitmapCannotHold();
};

void TestBmpWriter::samplesReadBackAsWritten_data()
{
    QTest::addColumn<QImage>("image");
    for (const BmpSample &sample : bmpSamples())
        QTest::newRow(qPrintable(sample.name)) << sample.image;
}

// Qt's reader sees the pixels that were written, in the encoding their colours allow.
void TestBmpWriter::samplesReadBackAsWritten()
{
    QFETCH(QImage, image);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(writeImageBmp(image, buffer));
    const QByteArray bmp = buffer.data();
    QCOMPARE(qFromLittleEndian<quint32>(bmp.constData() + 2), quint32(bmp.size()));
    const int colours = colourCount(image);
    QCOMPARE(bitsPerPixel(bmp), quint16(colours <= 16 ? 4 : colours <= 256 ? 8 : 24));
    QCOMPARE(compression(bmp), quint32(colours <= 16 ? 2 : colours <= 256 ? 1 : 0)); // BI_RLE4, BI_RLE8, BI_RGB
    if (colours <= 256) // the last row's end of line, then the end of the picture
        QCOMPARE(bmp.right(4), QByteArray("\0\0\0\1", 4));
    QCOMPARE(decoded(bmp), image);
}

void TestBmpWriter::bandsMakeOnePicture_data()
{
    QTest::addColumn<int>("bandHeight");
    QTest::addColumn<BmpWriter::Encoding>("encoding");
    QTest::addColumn<bool>("encodedApart"); // by a copy of the writer's encoder, with a fixed palette
    QTest::newRow("rows one by one, 16 colours") << 1 << BmpWriter::Encoding::PaletteRle4 << false;
    QTest::newRow("bands of 7, 16 colours") << 7 << BmpWriter::Encoding::PaletteRle4 << false;
    QTest::newRow("bands of 7, 16 colours, encoded apart") << 7 << BmpWriter::Encoding::PaletteRle4 << true;
    QTest::newRow("rows one by one, 256 colours") << 1 << BmpWriter::Encoding::PaletteRle8 << false;
    QTest::newRow("bands of 7, 256 colours, encoded apart") << 7 << BmpWriter::Encoding::PaletteRle8 << true;
    QTest::newRow("bands of 7, 24-bit") << 7 << BmpWriter::Encoding::Rgb24 << false;
}

// Bands handed over from the bottom up make the picture, whatever their height;
// the header written last sits at the device's first position.
void TestBmpWriter::bandsMakeOnePicture()
{
    QFETCH(int, bandHeight);
    QFETCH(BmpWriter::Encoding, encoding);
    QFETCH(bool, encodedApart);
    const QImage image =
        bmpSample(QStringLiteral("runs of one to five between stretches")).copy(0, 0, 333, 5).scaled(333, 40);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    buffer.write("lead");
    BmpWriter writer(buffer, image.width(), image.height(), encoding);
    if (encodedApart) // the palette known before: the picture's colours from the top down
        QVERIFY(writer.setPalette(coloursOf(image), true));
    QVERIFY(writer.begin());
    BmpRowEncoder apart = writer.encoder();
    for (int bottom = image.height(); bottom > 0; bottom -= bandHeight) {
        const int top = std::max(0, bottom - bandHeight);
        const QImage band = image.copy(0, top, image.width(), bottom - top);
        QByteArray codes;
        if (encodedApart) {
            QVERIFY(apart.appendBandBottomUp(band, codes));
            QVERIFY(writer.writeEncodedRows(codes, band.height()));
        } else {
            QVERIFY(writer.writeBandBottomUp(band));
        }
    }
    QVERIFY(writer.finish());
    QCOMPARE(buffer.pos(), buffer.size());
    QCOMPARE(buffer.size(), 4 + writer.size());
    QCOMPARE(decoded(buffer.data().mid(4)), image);
}

void TestBmpWriter::rowCodes_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<BmpWriter::Encoding>("encoding");
    QTest::addColumn<QByteArray>("codes"); // the pixel rows' codes, hexadecimal
    // One colour across 700 pixels: codes of 255, 255 and 190 pixels and the end
    // of the line in every row, the end of the picture after the last.
    const QImage wide = bmpSample(QStringLiteral("one colour, runs longer than 255"));
    const QByteArray row = "ff00 ff00 be00 0000 ";
    QTest::newRow("16 colours, runs longer than 255")
        << wide << BmpWriter::Encoding::PaletteRle4 << row + row + row + "0001";
    QTest::newRow("256 colours, runs longer than 255")
        << wide << BmpWriter::Encoding::PaletteRle8 << row + row + row + "0001";
    // Palette indexes in the order the colours come: A 0, B 1, C 2, D 3.
    // Nine pixels of two colours taking turns make one run; five single pixels
    // go two to a byte, padded to a 16-bit boundary.
    QTest::newRow("16 colours, turns and an odd stretch")
        << rowOfLetters("ABABABABACDCAD") << BmpWriter::Encoding::PaletteRle4
        << QByteArray("0901 0005 232030 00 0000 0001");
    QTest::newRow("16 colours, an even stretch between runs")
        << rowOfLetters("AAAAABCDCBBBBB") << BmpWriter::Encoding::PaletteRle4
        << QByteArray("0500 0004 1232 0511 0000 0001");
    // The last two pixels, of any colours, are one run.
    QTest::newRow("16 colours, two pixels at the end")
        << rowOfLetters("AAAAAAAAAABC") << BmpWriter::Encoding::PaletteRle4 << QByteArray("0a00 0212 0000 0001");
    QTest::newRow("256 colours, an odd stretch between runs")
        << rowOfLetters("AAAAABCDCBBBBB") << BmpWriter::Encoding::PaletteRle8
        << QByteArray("0500 0004 01020302 0501 0000 0001");
}

// The exact codes of a few rows, as a reader that is not ours expects them.
void TestBmpWriter::rowCodes()
{
    QFETCH(QImage, image);
    QFETCH(BmpWriter::Encoding, encoding);
    QFETCH(QByteArray, codes);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BmpWriter writer(buffer, image.width(), image.height(), encoding);
    QVERIFY(writer.begin() && writer.writeBandBottomUp(image) && writer.finish());
    const int pixelsAt = 54 + 4 * BmpWriter::paletteCapacity(encoding);
    QCOMPARE(qFromLittleEndian<quint32>(buffer.data().constData() + 10), quint32(pixelsAt));
    QCOMPARE(buffer.data().mid(pixelsAt), QByteArray::fromHex(codes.replace(' ', "")));
    // The palette's first entry is the bottom row's first colour, blue first.
    const QRgb first = image.pixel(0, image.height() - 1);
    const char entry[4] = {char(qBlue(first)), char(qGreen(first)), char(qRed(first)), 0};
    QCOMPARE(buffer.data().mid(54, 4), QByteArray(entry, 4));
    QCOMPARE(decoded(buffer.data()), image);
}

void TestBmpWriter::paletteRefusesColoursItCannotTake_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<BmpWriter::Encoding>("encoding");
    QTest::addColumn<QList<QRgb>>("fixedPalette"); // empty: the palette fills as colours come
    QTest::newRow("the 17th colour") << bmpSample(QStringLiteral("seventeen colours"))
                                     << BmpWriter::Encoding::PaletteRle4 << QList<QRgb>();
    QTest::newRow("the 257th colour") << bmpSample(QStringLiteral("too many colours for a palette"))
                                      << BmpWriter::Encoding::PaletteRle8 << QList<QRgb>();
    const QImage twoColours = bmpSample(QStringLiteral("repeated rows"));
    QTest::newRow("a colour outside a fixed palette")
        << twoColours << BmpWriter::Encoding::PaletteRle4 << QList<QRgb>{qRgb(255, 255, 255), qRgb(1, 0, 0)};
}

void TestBmpWriter::paletteRefusesColoursItCannotTake()
{
    QFETCH(QImage, image);
    QFETCH(BmpWriter::Encoding, encoding);
    QFETCH(QList<QRgb>, fixedPalette);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BmpWriter writer(buffer, image.width(), image.height(), encoding);
    if (!fixedPalette.isEmpty())
        QVERIFY(writer.setPalette(fixedPalette, true));
    QVERIFY(writer.begin());
    QVERIFY(!writer.writeBandBottomUp(image));
    QCOMPARE(writer.failure(), BmpWriter::Failure::TooManyColors);
    QVERIFY(!writer.finish());
    // More colours than the palette holds are refused before anything is written.
    BmpWriter seeded(buffer, 4, 4, BmpWriter::Encoding::PaletteRle4);
    QList<QRgb> seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen.append(qRgb(i, 0, 0));
    QVERIFY(!seeded.setPalette(seventeen, false));
    QCOMPARE(seeded.failure(), BmpWriter::Failure::TooManyColors);
}

void TestBmpWriter::sizesABitmapCannotHold()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    for (const auto &[width, height] : {std::pair<int, qint64>{0, 10}, {10, 0}, {10, qint64(1) << 31}}) {
        BmpWriter writer(buffer, width, height, BmpWriter::Encoding::PaletteRle8);
        QVERIFY(!writer.begin());
        QCOMPARE(writer.failure(), BmpWriter::Failure::Size);
    }
    // 24-bit pixels of more than 4 GB.
    BmpWriter huge(buffer, 32767, 50000, BmpWriter::Encoding::Rgb24);
    QVERIFY(!huge.begin());
    QCOMPARE(huge.failure(), BmpWriter::Failure::Size);
    QCOMPARE(buffer.size(), 0);
    // A band of another width is refused.
    BmpWriter writer(buffer, 10, 10, BmpWriter::Encoding::PaletteRle8);
    QVERIFY(writer.begin());
    QVERIFY(!writer.writeBandBottomUp(QImage(11, 2, QImage::Format_RGB32)));
    QCOMPARE(writer.failure(), BmpWriter::Failure::Size);
}

QTEST_MAIN(TestBmpWriter)
#include "test_bmp_writer.moc"
