#include "output/BmpWriter.h"

#include <QByteArray>
#include <QIODevice>
#include <QtEndian>
#include <cstring>
#include <limits>

namespace {

constexpr quint32 kPixelsPerMetre = 3780; // 96 dots per inch

void putU16(char *at, quint16 value)
{
    qToLittleEndian(value, at);
}

void putU32(char *at, quint32 value)
{
    qToLittleEndian(value, at);
}

} // namespace

BmpWriter::BmpWriter(QIODevice &device, int width, int height)
    : m_device(device), m_width(width), m_height(height), m_rowsLeft(height),
      m_valid(width > 0 && height > 0 && kHeaderBytes + rowBytes(width) * height <= std::numeric_limits<quint32>::max())
{
}

bool BmpWriter::writeHeader()
{
    if (!m_valid)
        return false;
    const auto imageBytes = static_cast<quint32>(rowBytes(m_width) * m_height);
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
    putU32(h + 30, 0);                              // BI_RGB, no compression
    putU32(h + 34, imageBytes);
    putU32(h + 38, kPixelsPerMetre);
    putU32(h + 42, kPixelsPerMetre);
    return m_device.write(header) == header.size();
}

bool BmpWriter::writeBandBottomUp(const QImage &band)
{
    if (!m_valid || band.width() != m_width || band.height() > m_rowsLeft)
        return false;
    const QImage rgb = band.format() == QImage::Format_RGB32 ? band : band.convertToFormat(QImage::Format_RGB32);
    QByteArray line(static_cast<qsizetype>(rowBytes(m_width)), '\0');
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        char *out = line.data();
        for (int x = 0; x < m_width; ++x) {
            *out++ = static_cast<char>(qBlue(pixels[x]));
            *out++ = static_cast<char>(qGreen(pixels[x]));
            *out++ = static_cast<char>(qRed(pixels[x]));
        }
        if (m_device.write(line) != line.size())
            return false;
    }
    m_rowsLeft -= rgb.height();
    return true;
}

bool writeImageBmp(const QImage &image, QIODevice &device)
{
    // A device that is not open would only print a warning.
    if (image.isNull() || !device.isWritable())
        return false;
    BmpWriter writer(device, image.width(), image.height());
    return writer.isValid() && writer.writeHeader() && writer.writeBandBottomUp(image) && writer.isComplete();
}
