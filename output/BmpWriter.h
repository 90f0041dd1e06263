#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <array>
#include <vector>

class QIODevice;

// How a bitmap file stores its pixel rows.
enum class BmpEncoding {
    // A palette of 16 colours, run-length encoded (BI_RLE4): runs of one colour
    // or of two colours taking turns, and stretches of single pixels two to a
    // byte. The most compact form a bitmap has for a picture of few colours.
    PaletteRle4,
    // A palette of 256 colours, run-length encoded (BI_RLE8): runs of one
    // colour and stretches of single pixels a byte each.
    PaletteRle8,
    // Three bytes a pixel, blue, green, red, without compression.
    Rgb24,
};

// Turns pixel rows into the codes a bitmap file stores for them (no header).
// Each row of a palette encoding is runs and stretches ended by an end-of-line
// code; a row equal to the one before is not encoded again. The palette is
// filled as colours come, unless it is fixed: then a colour outside it fails.
// One encoder belongs to one thread; copies may work on other threads.
class BmpRowEncoder {
public:
    BmpRowEncoder(int width, BmpEncoding encoding);

    // The colours first in the palette, in this order; with fixed, no others.
    // False when they are more than the palette holds.
    bool setPalette(const QList<QRgb> &colours, bool fixed);

    // The band's rows, last row first, appended to out. An Indexed8 band's
    // indexes are taken as they are when its colour table starts the palette.
    // False when the band is not as wide as the picture or meets a colour its
    // palette cannot take; out then holds part of the band.
    bool appendBandBottomUp(const QImage &band, QByteArray &out);

    int width() const { return m_width; }
    BmpEncoding encoding() const { return m_encoding; }
    // The palette so far, and how many entries the file's palette has.
    QList<QRgb> palette() const;
    int paletteSize() const;

private:
    int indexOf(QRgb colour);
    bool indexRow(const QRgb *pixels);
    void encodeRow(const quint8 *indexes, QByteArray &out);
    void encodeRle4(const quint8 *indexes, QByteArray &out);
    void encodeRle8(const quint8 *indexes, QByteArray &out) const;
    void appendRgbRow(const QRgb *pixels, QByteArray &out) const;

    int m_width;
    BmpEncoding m_encoding;
    bool m_fixed = false;

    // The palette and an open-addressed table from colour to palette index.
    std::array<QRgb, 256> m_palette{};
    int m_colours = 0;
    std::array<quint32, 1024> m_slotColour{};
    std::array<qint16, 1024> m_slotIndex{};

    // The row being encoded as palette indexes; the row before as indexes
    // (followed by zeros) and as the bytes it became.
    static constexpr size_t kRowPadding = 80; // whole 16-byte blocks past the row, two pixels on
    std::vector<quint8> m_indexes;
    std::vector<quint8> m_lastRow;
    QByteArray m_lastEncoded;
    // Masks of the row's pixels for the RLE4 encoder, a bit a pixel.
    std::vector<quint64> m_sameAsTwoBefore;
    std::vector<quint64> m_longRunFrom;
};

// A Windows bitmap file written as it is drawn: BITMAPFILEHEADER,
// BITMAPINFOHEADER, the palette, then the pixel rows bottom-up (a positive
// height). The caller hands over horizontal bands from the bottom of the
// picture to the top, so the whole picture is never held at once: as pixels,
// or as rows already encoded (on other threads) by copies of encoder().
//
// A palette picture's sizes and palette are known only at the end: they are
// written then, by seeking back to the header, so the device must allow
// seeking (a file or a buffer).
class BmpWriter {
public:
    using Encoding = BmpEncoding;
    enum class Failure {
        None,
        Size,         // no bitmap file can hold this size
        Device,       // a write or seek failed; the device's errorString says why
        TooManyColors // the palette is full or fixed: write it again with a larger one
    };

    BmpWriter(QIODevice &device, int width, qint64 height, Encoding encoding);

    static constexpr int kHeaderBytes = 14 + 40;
    static qint64 rgbRowBytes(int width) { return (qint64(width) * 3 + 3) / 4 * 4; }
    // The most colours a palette of the encoding holds; 0 for none.
    static int paletteCapacity(Encoding encoding);

    // See BmpRowEncoder::setPalette; before begin().
    bool setPalette(const QList<QRgb> &colours, bool fixed);
    // Room for the header (and the palette), at the device's position.
    bool begin();
    // The next band up: its width must be the picture's; its rows are written last row first.
    bool writeBandBottomUp(const QImage &band);
    // The next rows up, encoded by a copy of encoder() (with a fixed palette).
    bool writeEncodedRows(const QByteArray &codes, int rows);
    // After the last band: the header and palette put in place, the device left at the end.
    bool finish();

    const BmpRowEncoder &encoder() const { return m_encoder; }
    Failure failure() const { return m_failure; }
    Encoding encoding() const { return m_encoder.encoding(); }
    // Bytes from the header to the end of the pixels written so far.
    qint64 size() const { return m_written; }

private:
    bool fail(Failure why);
    bool put(const QByteArray &bytes);
    bool flush(qsizetype atLeast);
    int pixelsAt() const;

    QIODevice &m_device;
    qint64 m_height;
    qint64 m_rowsLeft;
    BmpRowEncoder m_encoder;
    Failure m_failure = Failure::None;
    qint64 m_start = 0;
    qint64 m_written = 0;
    QByteArray m_out; // bytes gathered for the next write
};

// A whole image as a bitmap file, in the most compact encoding its colours
// allow: RLE4 for at most 16, RLE8 for at most 256, else 24-bit. False when the
// image is empty, too big for a bitmap file, or not every byte could be
// written. The device need not allow seeking.
bool writeImageBmp(const QImage &image, QIODevice &device);
