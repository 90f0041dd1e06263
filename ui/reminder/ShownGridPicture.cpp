/*
 * Shows a grid's picture on screen by drawing bands of at most 256 rows into images. Row 0 has the
 * title's height and every other row the same height, which maps pixel rows to grid rows. The
 * constructor copies the rows and fixes the size; paint clips the area, finds its first and last
 * rows with rowAt and draws each band at rowTop.
 */
#include "ui/reminder/ShownGridPicture.h"

#include "output/Twips.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

namespace {

// Rows drawn into one image at most, however large the area asked for.
constexpr int kRowsPerBand = 256;

int pixelsOf(int twips)
{
    return twips <= 0 ? 0 : Twips::toPixels(twips);
}

} // namespace

ShownGridPicture::ShownGridPicture(const GridModel &grid, const GridPictureStyle &style)
    : m_style(style), m_titleHeight(pixelsOf(style.measures.titleRowHeight)),
      m_rowHeight(pixelsOf(style.measures.rowHeight))
{
    m_rows.replaceRows(grid.rows());
    const GridPictureSize whole = gridPictureSize(grid, style.measures);
    // The whole height may exceed an int, so it is capped at the largest widget size.
    m_size = QSize(whole.width, static_cast<int>(std::min<qint64>(whole.height, QWIDGETSIZE_MAX)));
}

int ShownGridPicture::rowAt(int y) const
{
    const int last = m_rows.rowCount() - 1;
    if (y < m_titleHeight || m_rowHeight <= 0)
        return y < m_titleHeight ? 0 : last;
    // With a title of 30 and rows of 20 pixels, y = 75 gives 1 + 45 / 20 = row 3.
    return static_cast<int>(std::min<qint64>(last, 1 + qint64(y - m_titleHeight) / m_rowHeight));
}

int ShownGridPicture::rowTop(int row) const
{
    return row == 0 ? 0 : m_titleHeight + (row - 1) * m_rowHeight;
}

int ShownGridPicture::headerHeight() const
{
    // Rows 0 and 1 of today's grid; a grid without items keeps nothing apart.
    return m_rows.rowCount() > 2 ? rowTop(2) : 0;
}

void ShownGridPicture::paint(QPainter &painter, const QRect &area) const
{
    const QRect wanted = area.intersected(QRect(QPoint(0, 0), m_size));
    if (wanted.isEmpty() || m_rows.rowCount() == 0)
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const int last = rowAt(wanted.bottom());
    for (int first = rowAt(wanted.top()); first <= last; first += kRowsPerBand) {
        const int end = std::min(last + 1, first + kRowsPerBand);
        painter.drawImage(QPoint(0, rowTop(first)), renderGridPicture(m_rows, m_style, first, end - first, ratio));
    }
}
