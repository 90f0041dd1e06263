#pragma once

#include <QImage>
#include <QtGlobal>

class QIODevice;

// A 24-bit Windows bitmap written as it is drawn: BITMAPFILEHEADER,
// BITMAPINFOHEADER, then the pixel rows bottom-up (the common layout, with a
// positive height), each padded to 4 bytes. The caller hands over horizontal
// bands from the bottom of the picture to the top, so no band needs seeking
// back and the whole picture is never held at once.
class BmpWriter {
public:
    BmpWriter(QIODevice &device, int width, int height);

    // False when the size cannot be held by a bitmap file (empty, or 4 GB and more).
    bool isValid() const { return m_valid; }
    static qint64 rowBytes(int width) { return (qint64(width) * 3 + 3) / 4 * 4; }
    static constexpr int kHeaderBytes = 14 + 40;

    bool writeHeader();
    // The next band up: its width must be the picture's; its rows are written last row first.
    bool writeBandBottomUp(const QImage &band);
    // True when every row of the picture has been written.
    bool isComplete() const { return m_rowsLeft == 0; }

private:
    QIODevice &m_device;
    int m_width;
    int m_height;
    int m_rowsLeft;
    bool m_valid;
};

// A whole image as a 24-bit bitmap file. False when the image is empty, too big
// for a bitmap file, or not every byte could be written.
bool writeImageBmp(const QImage &image, QIODevice &device);
