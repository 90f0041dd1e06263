#include "BmpSamples.h"
#include "output/BmpWriter.h"

#include <QBuffer>
#include <QSet>
#include <QTest>
#include <QtEndian>

namespace {

int colourCount(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

quint16 bitsPerPixel(const QByteArray &bmp)
{
    return qFromLittleEndian<quint16>(bmp.constData() + 28);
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
    void runsAreCutAtTheLongestCode();
    void paletteRefusesTheTwoHundredFiftySeventhColour();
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
    QCOMPARE(bitsPerPixel(bmp), quint16(colourCount(image) <= 256 ? 8 : 24));
    QCOMPARE(decoded(bmp), image);
}

void TestBmpWriter::bandsMakeOnePicture_data()
{
    QTest::addColumn<int>("bandHeight");
    QTest::addColumn<BmpWriter::Encoding>("encoding");
    QTest::newRow("rows one by one, palette") << 1 << BmpWriter::Encoding::PaletteRle8;
    QTest::newRow("bands of 7, palette") << 7 << BmpWriter::Encoding::PaletteRle8;
    QTest::newRow("bands of 7, 24-bit") << 7 << BmpWriter::Encoding::Rgb24;
}

// Bands handed over from the bottom up make the picture, whatever their height;
// the header written last sits at the device's first position.
void TestBmpWriter::bandsMakeOnePicture()
{
    QFETCH(int, bandHeight);
    QFETCH(BmpWriter::Encoding, encoding);
    const QImage image = bmpSamples().at(2).image.copy(0, 0, 333, 5).scaled(333, 40);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    buffer.write("lead");
    BmpWriter writer(buffer, image.width(), image.height(), encoding);
    QVERIFY(writer.begin());
    for (int bottom = image.height(); bottom > 0; bottom -= bandHeight) {
        const int top = std::max(0, bottom - bandHeight);
        QVERIFY(writer.writeBandBottomUp(image.copy(0, top, image.width(), bottom - top)));
    }
    QVERIFY(writer.finish());
    QCOMPARE(buffer.pos(), buffer.size());
    QCOMPARE(buffer.size(), 4 + writer.size());
    QCOMPARE(decoded(buffer.data().mid(4)), image);
}

// One colour across 700 pixels: codes of 255, 255 and 190 pixels and the end of
// the line in every row, the end of the picture after the last.
void TestBmpWriter::runsAreCutAtTheLongestCode()
{
    const QImage image = bmpSamples().at(0).image;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(writeImageBmp(image, buffer));
    const QByteArray rows = buffer.data().mid(54 + 1024);
    const QByteArray row("\xff\x00\xff\x00\xbe\x00\x00\x00", 8);
    QCOMPARE(rows, row + row + row + QByteArray("\x00\x01", 2));
    // The palette's first entry is the colour, blue first.
    QCOMPARE(buffer.data().mid(54, 4), QByteArray("\x1e\xc8\x0a\x00", 4));
}

void TestBmpWriter::paletteRefusesTheTwoHundredFiftySeventhColour()
{
    const QImage image = bmpSamples().at(7).image;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BmpWriter writer(buffer, image.width(), image.height(), BmpWriter::Encoding::PaletteRle8);
    QVERIFY(writer.begin());
    QVERIFY(!writer.writeBandBottomUp(image));
    QCOMPARE(writer.failure(), BmpWriter::Failure::TooManyColors);
    QVERIFY(!writer.finish());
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
