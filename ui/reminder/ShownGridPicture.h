#pragma once

#include "core/grid/GridModel.h"
#include "output/GridPicture.h"
#include "ui/reminder/ReminderWindow.h"

// A grid's picture for the screen, painted a band of rows at a time from the
// rows the grid had when the picture was taken (they share the grid's texts
// until the grid changes). Each band is drawn as the whole picture would draw
// those rows, so the pixels are the same as one image of the whole grid.
class ShownGridPicture : public ReminderPicture {
public:
    ShownGridPicture(const GridModel &grid, const GridPictureStyle &style);

    QSize size() const override { return m_size; }
    void paint(QPainter &painter, const QRect &area) const override;
    // The title row and the column titles above today's items.
    int headerHeight() const override;
    int rowHeight() const override { return m_rowHeight; }

    // The row at pixel row y of the picture (the last one below its end), and
    // where a row starts.
    int rowAt(int y) const;
    int rowTop(int row) const;

private:
    GridModel m_rows;
    GridPictureStyle m_style;
    QSize m_size;
    int m_titleHeight = 0; // pixels of row 0
    int m_rowHeight = 0;   // pixels of every other row
};
