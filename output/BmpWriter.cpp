#include "output/BmpWriter.h"

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr quint32 kPixelsPerMetre = 3780; // 96 dots per inch
constexpr quint32 kBiRgb = 0;
constexpr quint32 kBiRle8 = 1;
constexpr quint32 kBiRle4 = 2;
constexpr qsizetype kWriteChunk = 256 * 1024; // bytes gathered before a device write

// The escape codes of run-length encoding: a zero byte, then one of these
// (3..255 starts a stretch of that many single pixels).
constexpr char kEscape = 0;
constexpr char kEndOfLine = 0;
constexpr char kEndOfPicture = 1;
constexpr int kMaxRun = 255;
// An RLE8 run this long is worth ending a stretch of single pixels for: the
// stretch after it costs two bytes of its own, and maybe a byte of padding.
constexpr int kRunInsideStretch = 4;
// RLE4 packs a stretch two pixels to a byte, so a run (two bytes) pays only
// from four pixels on, and inside a stretch only from eight: the stretch after
// it costs two bytes of its own and up to one and a half of padding.
constexpr int kRle4Run = 4;
constexpr int kRle4RunInsideStretch = 8;

void putU16(char *at, quint16 value)
{
    qToLittleEndian(value, at);
}

void putU32(char *at, quint32 value)
{
    qToLittleEndian(value, at);
}

bool fitsFile(qint64 bytes)
{
    return bytes <= qint64(std::numeric_limits<quint32>::max());
}

// Where the run of pixels equal to pixels[x] ends, at most limit.
int runEnd(const QRgb *pixels, int x, int limit)
{
    const QRgb colour = pixels[x];
    int end = x + 1;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi32(static_cast<int>(colour));
    while (limit - end >= 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + end));
        const int same = _mm_movemask_epi8(_mm_cmpeq_epi32(four, wanted));
        if (same != 0xffff)
            return end + __builtin_ctz(unsigned(~same)) / 4;
        end += 4;
    }
#endif
    while (end < limit && pixels[end] == colour)
        ++end;
    return end;
}

// Bit i of a row's masks: one bit a pixel, 64 to a word.
bool bitAt(const quint64 *bits, int i)
{
    return (bits[i / 64] >> (i % 64)) & 1;
}

// The first i from `from` on whose bit is set (or, with set false, clear); limit if none before it.
int nextBit(const quint64 *bits, int from, int limit, bool set)
{
    for (int word = from / 64; word * 64 < limit; ++word) {
        quint64 value = set ? bits[word] : ~bits[word];
        if (word == from / 64)
            value &= ~quint64(0) << (from % 64);
        if (value)
            return std::min(limit, word * 64 + __builtin_ctzll(value));
    }
    return limit;
}

// Appends a stretch escape and its count; the caller appends the pixels and
// the padding to a 16-bit boundary.
char *appendStretch(QByteArray &out, int count, qsizetype dataBytes)
{
    const qsizetype at = out.size();
    out.resize(at + 2 + dataBytes + dataBytes % 2);
    char *code = out.data() + at;
    code[0] = kEscape;
    code[1] = static_cast<char>(count);
    if (dataBytes % 2)
        code[2 + dataBytes] = '\0';
    return code + 2;
}

void appendCode(QByteArray &out, int first, int second)
{
    const char code[2] = {static_cast<char>(first), static_cast<char>(second)};
    out.append(code, 2);
}

} // namespace

BmpRowEncoder::BmpRowEncoder(int width, BmpEncoding encoding)
    : m_width(std::max(width, 0)), m_encoding(encoding), m_indexes(size_t(m_width)),
      m_lastRow(size_t(m_width) + kRowPadding), m_sameAsTwoBefore(size_t(m_width) / 64 + 2),
      m_longRunFrom(size_t(m_width) / 64 + 2)
{
}

bool BmpRowEncoder::setPalette(const QList<QRgb> &colours, bool fixed)
{
    m_fixed = false;
    for (const QRgb colour : colours)
        if (indexOf(colour | 0xff000000u) < 0)
            return false;
    m_fixed = fixed;
    return true;
}

QList<QRgb> BmpRowEncoder::palette() const
{
    return QList<QRgb>(m_palette.begin(), m_palette.begin() + m_colours);
}

int BmpRowEncoder::paletteSize() const
{
    return BmpWriter::paletteCapacity(m_encoding);
}

int BmpRowEncoder::indexOf(QRgb colour)
{
    // Colours here are opaque (alpha 0xff), so 0 marks a free slot.
    auto slot = static_cast<size_t>((colour * 2654435761u) >> 22);
    for (;; slot = (slot + 1) % m_slotColour.size()) {
        if (m_slotColour[slot] == colour)
            return m_slotIndex[slot];
        if (m_slotColour[slot] == 0)
            break;
    }
    if (m_fixed || m_colours == paletteSize())
        return -1;
    m_slotColour[slot] = colour;
    m_slotIndex[slot] = static_cast<qint16>(m_colours);
    m_palette[size_t(m_colours)] = colour;
    return m_colours++;
}

bool BmpRowEncoder::indexRow(const QRgb *pixels)
{
    // A palette index is looked up once for each run of one colour.
    quint8 *indexes = m_indexes.data();
    for (int x = 0; x < m_width;) {
        const int end = runEnd(pixels, x, m_width);
        const int index = indexOf(pixels[x] | 0xff000000u);
        if (index < 0)
            return false;
        std::memset(indexes + x, index, size_t(end - x));
        x = end;
    }
    return true;
}

void BmpRowEncoder::encodeRle4(const quint8 *p, QByteArray &out)
{
    // Where pixels take turns: bit i of m_sameAsTwoBefore says pixel i + 2
    // equals pixel i, so a run of two colours from x goes on while the bits
    // from x on are set; bit i of m_longRunFrom says the pixels from i on take
    // turns for kRle4RunInsideStretch pixels, or to the end of the row when
    // that is shorter but still a run.
    const int width = m_width;
    const int words = (width + 63) / 64;
    quint64 *same = m_sameAsTwoBefore.data();
    quint64 *longRun = m_longRunFrom.data();
    for (int word = 0; word < words; ++word) {
        quint64 bits = 0;
        for (int part = 0; part < 64; part += 16) {
            const int x = word * 64 + part;
#if defined(__SSE2__)
            const __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + x));
            const __m128i later = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + x + 2));
            bits |= quint64(quint16(_mm_movemask_epi8(_mm_cmpeq_epi8(now, later)))) << part;
#else
            for (int i = 0; i < 16; ++i)
                bits |= quint64(p[x + i + 2] == p[x + i]) << (part + i);
#endif
        }
        same[word] = bits;
    }
    // Only pixels inside the row count.
    for (int i = std::max(0, width - 2); i < words * 64; ++i)
        same[i / 64] &= ~(quint64(1) << (i % 64));
    same[words] = 0;
    static_assert(kRle4RunInsideStretch == 8);
    for (int word = 0; word < words; ++word) {
        quint64 all = same[word];
        for (int shift = 1; shift <= 5; ++shift)
            all &= same[word] >> shift | same[word + 1] << (64 - shift);
        longRun[word] = all;
    }
    int tailStart = std::max(0, width - 2);
    while (tailStart > 0 && bitAt(same, tailStart - 1))
        --tailStart;
    for (int e = std::max(tailStart, width - kRle4RunInsideStretch + 1); e <= width - kRle4Run; ++e)
        longRun[e / 64] |= quint64(1) << (e % 64);

    // Room for the longest codes a row can take: a run code for every two pixels.
    qsizetype size = out.size();
    out.resize(size + width + 8);
    char *to = out.data() + size;
    char *const begin = to;
    for (int x = 0; x < width;) {
        const int limit = std::min(width, x + kMaxRun);
        int end = x + 2 >= limit ? limit : std::min(limit, nextBit(same, x, width, false) + 2);
        bool run = end - x >= kRle4Run;
        if (!run) {
            // A stretch of single pixels, up to the next run worth its own code;
            // one or two pixels of any colours are a run.
            end = nextBit(longRun, x + 1, limit, true);
            run = end - x < 3;
        }
        const int count = end - x;
        if (run) {
            *to++ = static_cast<char>(count);
            *to++ = static_cast<char>(p[x] << 4 | p[count > 1 ? x + 1 : x]);
        } else {
            *to++ = kEscape;
            *to++ = static_cast<char>(count);
            int at = x;
            for (; at + 1 < end; at += 2)
                *to++ = static_cast<char>(p[at] << 4 | p[at + 1]);
            if (at < end)
                *to++ = static_cast<char>(p[at] << 4);
            if ((count + 1) / 2 % 2)
                *to++ = '\0'; // stretches end on a 16-bit boundary
        }
        x = end;
    }
    out.resize(size + (to - begin));
}

void BmpRowEncoder::encodeRle8(const quint8 *p, QByteArray &out) const
{
    const int width = m_width;
    const auto sameEnd = [&](int x, int limit) {
        int end = x + 1;
        while (end < limit && p[end] == p[x])
            ++end;
        return end;
    };
    const auto startsRun = [&](int x) {
        static_assert(kRunInsideStretch == 4);
        return x + 3 < width && p[x + 1] == p[x] && p[x + 2] == p[x] && p[x + 3] == p[x];
    };
    for (int x = 0; x < width;) {
        const int limit = std::min(width, x + kMaxRun);
        int end = sameEnd(x, limit);
        if (end - x >= 3) {
            appendCode(out, end - x, p[x]);
            x = end;
            continue;
        }
        // A stretch of single pixels, up to the next run worth its own code.
        while (end < limit && !startsRun(end))
            ++end;
        const int count = end - x;
        if (count < 3) {
            // A stretch must be three pixels at least: one or two go as runs.
            for (int at = x; at < end;) {
                const int runTo = sameEnd(at, end);
                appendCode(out, runTo - at, p[at]);
                at = runTo;
            }
        } else {
            std::memcpy(appendStretch(out, count, count), p + x, size_t(count));
        }
        x = end;
    }
}

void BmpRowEncoder::appendRgbRow(const QRgb *pixels, QByteArray &out) const
{
    const qsizetype start = out.size();
    out.resize(start + static_cast<qsizetype>(BmpWriter::rgbRowBytes(m_width)), '\0');
    char *to = out.data() + start;
    for (int x = 0; x < m_width; ++x) {
        *to++ = static_cast<char>(qBlue(pixels[x]));
        *to++ = static_cast<char>(qGreen(pixels[x]));
        *to++ = static_cast<char>(qRed(pixels[x]));
    }
}

void BmpRowEncoder::encodeRow(const quint8 *indexes, QByteArray &out)
{
    const auto width = size_t(m_width);
    if (!m_lastEncoded.isEmpty() && std::memcmp(m_lastRow.data(), indexes, width) == 0) {
        out.append(m_lastEncoded);
        return;
    }
    // Encoded from the copy, whose zeros after the row let whole blocks be compared.
    std::memcpy(m_lastRow.data(), indexes, width);
    const qsizetype rowStart = out.size();
    if (m_encoding == BmpEncoding::PaletteRle4)
        encodeRle4(m_lastRow.data(), out);
    else
        encodeRle8(m_lastRow.data(), out);
    appendCode(out, kEscape, kEndOfLine);

    const qsizetype encoded = out.size() - rowStart;
    m_lastEncoded.resize(encoded);
    std::memcpy(m_lastEncoded.data(), out.constData() + rowStart, size_t(encoded));
}

bool BmpRowEncoder::appendBandBottomUp(const QImage &band, QByteArray &out)
{
    if (band.width() != m_width)
        return false;
    if (band.format() == QImage::Format_Indexed8 && m_encoding != BmpEncoding::Rgb24) {
        // The band's colour table put in the palette; rows whose indexes are
        // the palette's own are encoded as they are.
        const QList<QRgb> table = band.colorTable();
        std::array<quint8, 256> ours{};
        bool same = true;
        for (qsizetype i = 0; i < table.size(); ++i) {
            const int index = indexOf(table[i] | 0xff000000u);
            if (index < 0)
                return false;
            ours[size_t(i)] = quint8(index);
            same = same && index == i;
        }
        for (int y = band.height() - 1; y >= 0; --y) {
            const uchar *row = band.constScanLine(y);
            if (!same) {
                for (int x = 0; x < m_width; ++x)
                    m_indexes[size_t(x)] = ours[row[x]];
                row = m_indexes.data();
            }
            encodeRow(row, out);
        }
        return true;
    }
    const QImage rgb = band.format() == QImage::Format_RGB32 ? band : band.convertToFormat(QImage::Format_RGB32);
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        if (m_encoding == BmpEncoding::Rgb24) {
            appendRgbRow(pixels, out);
            continue;
        }
        if (!indexRow(pixels))
            return false;
        encodeRow(m_indexes.data(), out);
    }
    return true;
}

BmpWriter::BmpWriter(QIODevice &device, int width, qint64 height, Encoding encoding)
    : m_device(device), m_height(height), m_rowsLeft(height), m_encoder(width, encoding)
{
    const bool valid = width > 0 && height > 0 && height <= std::numeric_limits<qint32>::max() &&
                       (encoding != Encoding::Rgb24 || fitsFile(kHeaderBytes + rgbRowBytes(width) * height));
    if (!valid)
        m_failure = Failure::Size;
}

int BmpWriter::paletteCapacity(Encoding encoding)
{
    switch (encoding) {
    case Encoding::PaletteRle4:
        return 16;
    case Encoding::PaletteRle8:
        return 256;
    case Encoding::Rgb24:
        break;
    }
    return 0;
}

int BmpWriter::pixelsAt() const
{
    return kHeaderBytes + 4 * paletteCapacity(encoding());
}

bool BmpWriter::fail(Failure why)
{
    if (m_failure == Failure::None)
        m_failure = why;
    return false;
}

bool BmpWriter::put(const QByteArray &bytes)
{
    if (m_device.write(bytes) != bytes.size())
        return fail(Failure::Device);
    m_written += bytes.size();
    return true;
}

bool BmpWriter::flush(qsizetype atLeast)
{
    if (m_out.size() < atLeast || m_out.isEmpty())
        return true;
    if (!put(m_out))
        return false;
    m_out.resize(0); // the room stays for the next bytes
    return true;
}

bool BmpWriter::setPalette(const QList<QRgb> &colours, bool fixed)
{
    if (m_failure != Failure::None)
        return false;
    return m_encoder.setPalette(colours, fixed) || fail(Failure::TooManyColors);
}

bool BmpWriter::begin()
{
    if (m_failure != Failure::None)
        return false;
    // A writable device that is not open would only print a warning.
    if (!m_device.isWritable())
        return fail(Failure::Device);
    m_start = m_device.pos();
    if (encoding() != Encoding::Rgb24) {
        // The palette and the sizes are written over these zeros at the end.
        if (m_device.isSequential())
            return fail(Failure::Device);
        return put(QByteArray(pixelsAt(), '\0'));
    }
    const int width = m_encoder.width();
    const auto imageBytes = static_cast<quint32>(rgbRowBytes(width) * m_height);
    QByteArray header(kHeaderBytes, '\0');
    char *h = header.data();
    h[0] = 'B';
    h[1] = 'M';
    putU32(h + 2, kHeaderBytes + imageBytes); // file size
    putU32(h + 10, kHeaderBytes);             // offset of the pixels
    putU32(h + 14, 40);                       // BITMAPINFOHEADER size
    putU32(h + 18, static_cast<quint32>(width));
    putU32(h + 22, static_cast<quint32>(m_height)); // positive: bottom-up rows
    putU16(h + 26, 1);                              // planes
    putU16(h + 28, 24);                             // bits per pixel
    putU32(h + 30, kBiRgb);
    putU32(h + 34, imageBytes);
    putU32(h + 38, kPixelsPerMetre);
    putU32(h + 42, kPixelsPerMetre);
    return put(header);
}

bool BmpWriter::writeBandBottomUp(const QImage &band)
{
    if (m_failure != Failure::None)
        return false;
    if (band.width() != m_encoder.width() || band.height() > m_rowsLeft)
        return fail(Failure::Size);
    if (!m_encoder.appendBandBottomUp(band, m_out))
        return fail(Failure::TooManyColors);
    m_rowsLeft -= band.height();
    return flush(kWriteChunk);
}

bool BmpWriter::writeEncodedRows(const QByteArray &codes, int rows)
{
    if (m_failure != Failure::None)
        return false;
    if (rows < 0 || rows > m_rowsLeft)
        return fail(Failure::Size);
    m_rowsLeft -= rows;
    if (m_out.size() + codes.size() < kWriteChunk) {
        // Copied, never adopted: appended to an empty array, the array itself
        // would be shared with the worker that goes on filling it.
        m_out.append(QByteArrayView(codes));
        return true;
    }
    return flush(0) && put(codes);
}

bool BmpWriter::finish()
{
    if (m_failure != Failure::None)
        return false;
    if (m_rowsLeft != 0)
        return fail(Failure::Size);
    if (encoding() != Encoding::Rgb24)
        appendCode(m_out, kEscape, kEndOfPicture);
    if (!flush(0))
        return false;
    if (encoding() == Encoding::Rgb24)
        return true;

    if (!fitsFile(m_written))
        return fail(Failure::Size);
    const bool rle4 = encoding() == Encoding::PaletteRle4;
    const int pixelsAt = this->pixelsAt();
    QByteArray head(pixelsAt, '\0');
    char *h = head.data();
    h[0] = 'B';
    h[1] = 'M';
    putU32(h + 2, static_cast<quint32>(m_written));
    putU32(h + 10, static_cast<quint32>(pixelsAt));
    putU32(h + 14, 40);
    putU32(h + 18, static_cast<quint32>(m_encoder.width()));
    putU32(h + 22, static_cast<quint32>(m_height)); // positive: bottom-up rows, as run-length codes must be
    putU16(h + 26, 1);
    putU16(h + 28, rle4 ? 4 : 8);
    putU32(h + 30, rle4 ? kBiRle4 : kBiRle8);
    putU32(h + 34, static_cast<quint32>(m_written - pixelsAt));
    putU32(h + 38, kPixelsPerMetre);
    putU32(h + 42, kPixelsPerMetre);
    putU32(h + 46, static_cast<quint32>(m_encoder.paletteSize())); // unused entries are black
    const QList<QRgb> palette = m_encoder.palette();
    for (qsizetype i = 0; i < palette.size(); ++i) {
        char *entry = h + kHeaderBytes + 4 * i; // blue, green, red, 0
        entry[0] = static_cast<char>(qBlue(palette[i]));
        entry[1] = static_cast<char>(qGreen(palette[i]));
        entry[2] = static_cast<char>(qRed(palette[i]));
    }
    const qint64 end = m_start + m_written;
    if (!m_device.seek(m_start) || m_device.write(head) != head.size() || !m_device.seek(end))
        return fail(Failure::Device);
    return true;
}

bool writeImageBmp(const QImage &image, QIODevice &device)
{
    if (image.isNull() || !device.isWritable())
        return false;
    // Encoded in memory first (a few bytes a row), so the device need not seek;
    // a palette that fills up is tried again with the next larger one.
    for (const BmpEncoding encoding : {BmpEncoding::PaletteRle4, BmpEncoding::PaletteRle8}) {
        QBuffer memory;
        memory.open(QIODevice::WriteOnly);
        BmpWriter palette(memory, image.width(), image.height(), encoding);
        if (palette.begin() && palette.writeBandBottomUp(image) && palette.finish())
            return device.write(memory.data()) == memory.size();
        if (palette.failure() != BmpWriter::Failure::TooManyColors)
            return false;
    }
    BmpWriter rgb(device, image.width(), image.height(), BmpWriter::Encoding::Rgb24);
    return rgb.begin() && rgb.writeBandBottomUp(image) && rgb.finish();
}
