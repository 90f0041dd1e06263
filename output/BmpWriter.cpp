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
constexpr qsizetype kWriteChunk = 256 * 1024; // bytes gathered before a device write

// The escape codes of BI_RLE8: a zero byte, then one of these (3..255 starts a
// stretch of that many single pixels).
constexpr char kEscape = 0;
constexpr char kEndOfLine = 0;
constexpr char kEndOfPicture = 1;
constexpr int kMaxRun = 255;
// A run this long is worth ending a stretch of single pixels for: the stretch
// after it costs two bytes of its own, and maybe a byte of padding.
constexpr int kRunInsideStretch = 4;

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

} // namespace

BmpWriter::BmpWriter(QIODevice &device, int width, qint64 height, Encoding encoding)
    : m_device(device), m_width(width), m_height(height), m_rowsLeft(height), m_encoding(encoding)
{
    const bool valid = width > 0 && height > 0 && height <= std::numeric_limits<qint32>::max() &&
                       (encoding == Encoding::PaletteRle8 || fitsFile(kHeaderBytes + rgbRowBytes(width) * height));
    if (!valid)
        m_failure = Failure::Size;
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

bool BmpWriter::begin()
{
    if (m_failure != Failure::None)
        return false;
    // A writable device that is not open would only print a warning.
    if (!m_device.isWritable())
        return fail(Failure::Device);
    m_start = m_device.pos();
    if (m_encoding == Encoding::PaletteRle8) {
        // The palette and the sizes are written over these zeros at the end.
        if (m_device.isSequential())
            return fail(Failure::Device);
        return put(QByteArray(kHeaderBytes + kPaletteBytes, '\0'));
    }
    const auto imageBytes = static_cast<quint32>(rgbRowBytes(m_width) * m_height);
    QByteArray header(kHeaderBytes, '\0');
    char *h = header.data();
    h[0] = 'B';
    h[1] = 'M';
    putU32(h + 2, kHeaderBytes + imageBytes); // file size
    putU32(h + 10, kHeaderBytes);             // offset of the pixels
    putU32(h + 14, 40);                       // BITMAPINFOHEADER size
    putU32(h + 18, static_cast<quint32>(m_width));
    putU32(h + 22, static_cast<quint32>(m_height)); // positive: bottom-up rows
    putU16(h + 26, 1);                              // planes
    putU16(h + 28, 24);                             // bits per pixel
    putU32(h + 30, kBiRgb);
    putU32(h + 34, imageBytes);
    putU32(h + 38, kPixelsPerMetre);
    putU32(h + 42, kPixelsPerMetre);
    return put(header);
}

int BmpWriter::indexOf(QRgb colour)
{
    // Colours here are opaque (alpha 0xff), so 0 marks a free slot.
    auto slot = static_cast<size_t>((colour * 2654435761u) >> 22);
    for (;; slot = (slot + 1) % m_slotColour.size()) {
        if (m_slotColour[slot] == colour)
            return m_slotIndex[slot];
        if (m_slotColour[slot] == 0)
            break;
    }
    if (m_colours == 256)
        return -1;
    m_slotColour[slot] = colour;
    m_slotIndex[slot] = static_cast<qint16>(m_colours);
    m_palette[size_t(m_colours)] = colour;
    return m_colours++;
}

namespace {

// Where the run of pixels equal to pixels[x] ends, at most kMaxRun on.
int runEnd(const QRgb *pixels, int x, int width)
{
    const QRgb colour = pixels[x];
    const int limit = std::min(width, x + kMaxRun);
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

// True when kRunInsideStretch pixels from x on have one colour.
bool startsRun(const QRgb *pixels, int x, int width)
{
    static_assert(kRunInsideStretch == 4);
    return x + 3 < width && pixels[x + 1] == pixels[x] && pixels[x + 2] == pixels[x] && pixels[x + 3] == pixels[x];
}

} // namespace

bool BmpWriter::encodeRow(const QRgb *pixels)
{
    const auto rowBytes = size_t(m_width) * sizeof(QRgb);
    if (!m_lastEncoded.isEmpty() && std::memcmp(m_lastRow.data(), pixels, rowBytes) == 0) {
        m_out.append(m_lastEncoded);
        return true;
    }
    const qsizetype rowStart = m_out.size();
    const int width = m_width;
    // Palette indexes are looked up once for each change of colour.
    QRgb lastColour = ~pixels[0];
    int lastIndex = -1;
    const auto index = [&](QRgb colour) {
        if (colour != lastColour) {
            lastColour = colour;
            lastIndex = indexOf(colour | 0xff000000u);
        }
        return lastIndex;
    };
    const auto putRun = [this](int count, int colourIndex) {
        const char code[2] = {static_cast<char>(count), static_cast<char>(colourIndex)};
        m_out.append(code, 2);
    };
    for (int x = 0; x < width;) {
        int end = runEnd(pixels, x, width);
        if (end - x >= 3) {
            const int i = index(pixels[x]);
            if (i < 0)
                return fail(Failure::TooManyColors);
            putRun(end - x, i);
            x = end;
            continue;
        }
        // A stretch of single pixels, up to the next run worth its own code.
        const int start = x;
        const int limit = std::min(width, start + kMaxRun);
        while (end < limit && !startsRun(pixels, end, width))
            ++end;
        const int count = end - start;
        if (count < 3) {
            // A stretch must be three pixels at least: one or two go as runs.
            for (int at = start; at < end;) {
                const int runTo = std::min(runEnd(pixels, at, width), end);
                const int i = index(pixels[at]);
                if (i < 0)
                    return fail(Failure::TooManyColors);
                putRun(runTo - at, i);
                at = runTo;
            }
        } else {
            const qsizetype at = m_out.size();
            m_out.resize(at + 2 + count + count % 2); // stretches end on a 16-bit boundary
            char *out = m_out.data() + at;
            *out++ = kEscape;
            *out++ = static_cast<char>(count);
            for (int px = start; px < end; ++px) {
                const int i = index(pixels[px]);
                if (i < 0)
                    return fail(Failure::TooManyColors);
                *out++ = static_cast<char>(i);
            }
            if (count % 2)
                *out = '\0';
        }
        x = end;
    }
    const char endOfLine[2] = {kEscape, kEndOfLine};
    m_out.append(endOfLine, 2);

    m_lastRow.assign(pixels, pixels + m_width);
    const qsizetype encoded = m_out.size() - rowStart;
    m_lastEncoded.resize(encoded);
    std::memcpy(m_lastEncoded.data(), m_out.constData() + rowStart, size_t(encoded));
    return true;
}

void BmpWriter::appendRgbRow(const QRgb *pixels)
{
    const qsizetype start = m_out.size();
    m_out.resize(start + static_cast<qsizetype>(rgbRowBytes(m_width)), '\0');
    char *out = m_out.data() + start;
    for (int x = 0; x < m_width; ++x) {
        *out++ = static_cast<char>(qBlue(pixels[x]));
        *out++ = static_cast<char>(qGreen(pixels[x]));
        *out++ = static_cast<char>(qRed(pixels[x]));
    }
}

bool BmpWriter::writeBandBottomUp(const QImage &band)
{
    if (m_failure != Failure::None)
        return false;
    if (band.width() != m_width || band.height() > m_rowsLeft)
        return fail(Failure::Size);
    const QImage rgb = band.format() == QImage::Format_RGB32 ? band : band.convertToFormat(QImage::Format_RGB32);
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        if (m_encoding == Encoding::Rgb24)
            appendRgbRow(pixels);
        else if (!encodeRow(pixels))
            return false;
        if (m_out.size() >= kWriteChunk) {
            if (!put(m_out))
                return false;
            m_out.clear();
        }
    }
    m_rowsLeft -= rgb.height();
    return true;
}

bool BmpWriter::finish()
{
    if (m_failure != Failure::None)
        return false;
    if (m_rowsLeft != 0)
        return fail(Failure::Size);
    if (m_encoding == Encoding::PaletteRle8) {
        m_out.append(kEscape);
        m_out.append(kEndOfPicture);
    }
    if (!put(m_out))
        return false;
    m_out.clear();
    if (m_encoding == Encoding::Rgb24)
        return true;

    if (!fitsFile(m_written))
        return fail(Failure::Size);
    constexpr int kPixelsAt = kHeaderBytes + kPaletteBytes;
    QByteArray head(kPixelsAt, '\0');
    char *h = head.data();
    h[0] = 'B';
    h[1] = 'M';
    putU32(h + 2, static_cast<quint32>(m_written));
    putU32(h + 10, kPixelsAt);
    putU32(h + 14, 40);
    putU32(h + 18, static_cast<quint32>(m_width));
    putU32(h + 22, static_cast<quint32>(m_height)); // positive: bottom-up rows, as RLE8 must be
    putU16(h + 26, 1);
    putU16(h + 28, 8);
    putU32(h + 30, kBiRle8);
    putU32(h + 34, static_cast<quint32>(m_written - kPixelsAt));
    putU32(h + 38, kPixelsPerMetre);
    putU32(h + 42, kPixelsPerMetre);
    putU32(h + 46, 256); // colours in the palette; unused entries are black
    for (int i = 0; i < m_colours; ++i) {
        char *entry = h + kHeaderBytes + 4 * i; // blue, green, red, 0
        entry[0] = static_cast<char>(qBlue(m_palette[size_t(i)]));
        entry[1] = static_cast<char>(qGreen(m_palette[size_t(i)]));
        entry[2] = static_cast<char>(qRed(m_palette[size_t(i)]));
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
    // Encoded in memory first (a few bytes a row), so the device need not seek.
    QBuffer memory;
    memory.open(QIODevice::WriteOnly);
    BmpWriter palette(memory, image.width(), image.height(), BmpWriter::Encoding::PaletteRle8);
    if (palette.begin() && palette.writeBandBottomUp(image) && palette.finish())
        return device.write(memory.data()) == memory.size();
    if (palette.failure() != BmpWriter::Failure::TooManyColors)
        return false;
    BmpWriter rgb(device, image.width(), image.height(), BmpWriter::Encoding::Rgb24);
    return rgb.begin() && rgb.writeBandBottomUp(image) && rgb.finish();
}
