#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>
#include <array>
#include <vector>

class QIODevice;

// A Windows bitmap file written as it is drawn: BITMAPFILEHEADER,
// BITMAPINFOHEADER, then the pixel rows bottom-up (a positive height). The
// caller hands over horizontal bands from the bottom of the picture to the top,
// so the whole picture is never held at once.
//
// A picture of at most 256 colours is written with a palette of 256 entries and
// run-length encoded (BI_RLE8): each pixel row is runs of one colour and short
// stretches of single pixels, ended by an end-of-line code; the last row is
// followed by the end-of-picture code. A grid of few colours on a plain
// background takes a few bytes a row. Any other picture is written as 24-bit
// pixels without compression. The sizes and the palette are known only at the
// end: they are written then, by seeking back to the header, so the device
// must allow seeking (a file or a buffer).
class BmpWriter {
public:
    enum class Encoding { PaletteRle8, Rgb24 };
    enum class Failure {
        None,
        Size,         // no bitmap file can hold this size
        Device,       // a write or seek failed; the device's errorString says why
        TooManyColors // a palette picture met its 257th colour: write it again as Rgb24
    };

    BmpWriter(QIODevice &device, int width, qint64 height, Encoding encoding);

    static constexpr int kHeaderBytes = 14 + 40;
    static constexpr int kPaletteBytes = 256 * 4;
    static qint64 rgbRowBytes(int width) { return (qint64(width) * 3 + 3) / 4 * 4; }

    // Room for the header (and the palette), at the device's position.
    bool begin();
    // The next band up: its width must be the picture's; its rows are written last row first.
    bool writeBandBottomUp(const QImage &band);
    // After the last band: the header and palette put in place, the device left at the end.
    bool finish();

    Failure failure() const { return m_failure; }
    Encoding encoding() const { return m_encoding; }
    // Bytes from the header to the end of the pixels written so far.
    qint64 size() const { return m_written; }

private:
    bool fail(Failure why);
    bool put(const QByteArray &bytes);
    bool encodeRow(const QRgb *pixels);
    void appendRgbRow(const QRgb *pixels);
    int indexOf(QRgb colour);

    QIODevice &m_device;
    int m_width;
    qint64 m_height;
    qint64 m_rowsLeft;
    Encoding m_encoding;
    Failure m_failure = Failure::None;
    qint64 m_start = 0;
    qint64 m_written = 0;

    // The palette and an open-addressed table from colour to palette index.
    std::array<QRgb, 256> m_palette{};
    int m_colours = 0;
    std::array<quint32, 1024> m_slotColour{};
    std::array<qint16, 1024> m_slotIndex{};

    // The row before, as pixels and as the bytes it became: a row equal to the
    // one below it (most rows of a grid) is not encoded again.
    std::vector<QRgb> m_lastRow;
    QByteArray m_lastEncoded;
    QByteArray m_out; // bytes gathered for the next write
};

// A whole image as a bitmap file, the encoding chosen by its colours as above.
// False when the image is empty, too big for a bitmap file, or not every byte
// could be written. The device need not allow seeking.
bool writeImageBmp(const QImage &image, QIODevice &device);
