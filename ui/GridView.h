#pragma once

#include <QTableView>

class GridModel;
struct GridLook;

// Shows a GridModel the way the record grid looks: no fixed rows or columns
// (row 0 is an ordinary, selectable row), fixed row heights and column widths
// taken from the model in twips, green selection, grey beyond the last row.
// Row is where the user's selection starts, RowSel where it ends.
class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);

    void setGridModel(GridModel *model);
    // The font and colours, the same as every picture of the grid uses.
    void setLook(const GridLook &look);
    GridModel *gridModel() const { return m_model; }

    int Row() const;
    int RowSel() const;
    // Selects rows first..last of every column, with first as Row and last as RowSel.
    void selectRows(int first, int last);

signals:
    // A right-button press; the selection is left as it was.
    void rightButtonPressed(const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void syncColumnWidths();
    void syncRowHeights(int first, int last);

    GridModel *m_model = nullptr;
    int m_anchorRow = 0;
    bool m_dragging = false; // the left button is held on the grid
};
