#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

// Pictures that take the bitmap writer through every way it writes a row: runs
// longer than one code holds, runs of two colours taking turns, stretches of
// single pixels of odd and even length, rows of one, two and three pixels, a
// full palette of 16 and of 256 colours, one colour more than each, and rows
// repeated from the row below.
struct BmpSample {
    QString name;
    QImage image;
};

inline QImage bmpSampleImage(int width, int height, QRgb (*colourAt)(int x, int y))
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colourAt(x, y));
    return image;
}

inline QList<BmpSample> bmpSamples()
{
    return {
        {QStringLiteral("one colour, runs longer than 255"),
         bmpSampleImage(700, 3, [](int, int) { return qRgb(10, 200, 30); })},
        {QStringLiteral("single pixels, odd stretches"),
         bmpSampleImage(601, 4, [](int x, int y) { return qRgb((x * 7 + y) % 13 * 19, 0, 255); })},
        {QStringLiteral("runs of one to five between stretches"),
         bmpSampleImage(333, 5,
                        [](int x, int y) {
                            const int band = (x / (1 + (x + y) % 5)) % 3;
                            return qRgb(band * 100, 50, 255 - band * 100);
                        })},
        {QStringLiteral("one pixel wide"), bmpSampleImage(1, 7, [](int, int y) { return qRgb(y * 30, 0, 0); })},
        {QStringLiteral("two pixels wide"),
         bmpSampleImage(2, 5, [](int x, int y) { return qRgb(0, (x + y) % 2 * 255, 0); })},
        {QStringLiteral("three pixels wide"),
         bmpSampleImage(3, 5, [](int x, int y) { return qRgb(0, 0, (x * y) % 3 * 120); })},
        {QStringLiteral("two colours taking turns, runs and stretches"),
         bmpSampleImage(611, 4,
                        [](int x, int y) {
                            const bool turns = (x / (3 + y * 4)) % 2 == 0;
                            return (turns ? (x + y) % 2 : (x * x / 7 + y) % 3) == 0 ? qRgb(255, 255, 255)
                                                                                    : qRgb(0x40, 0x40, 0x40);
                        })},
        {QStringLiteral("sixteen colours, stretches of every length"),
         bmpSampleImage(257, 6,
                        [](int x, int y) {
                            const int i = (x / (1 + x % 7 + y) + x % (2 + y)) % 16;
                            return qRgb(i * 16, 255 - i * 8, 7);
                        })},
        {QStringLiteral("seventeen colours"),
         bmpSampleImage(34, 3, [](int x, int) { return qRgb(x / 2 * 15, 100, 7); })},
        {QStringLiteral("a full palette"), bmpSampleImage(64, 4, [](int x, int y) { return qRgb(x * 4, y * 60, 7); })},
        {QStringLiteral("too many colours for a palette"),
         bmpSampleImage(65, 4, [](int x, int y) { return qRgb(x * 3, y * 60, 7); })},
        {QStringLiteral("repeated rows"),
         bmpSampleImage(50, 40,
                        [](int x, int y) { return y < 20 && x % 10 < 3 ? qRgb(0, 0, 0) : qRgb(255, 255, 255); })},
    };
}

inline QImage bmpSample(const QString &name)
{
    for (const BmpSample &sample : bmpSamples())
        if (sample.name == name)
            return sample.image;
    return {};
}
