#pragma once

#include "core/GridSelection.h"

#include <QTableView>

#include "output/GridMeasures.h"

class GridModel;
struct GridLook;

// Shows a GridModel the way the record grid looks: no fixed rows or columns
// (row 0 is an ordinary, selectable row), fixed row heights and column widths
// given in twips, green selection, grey beyond the last row.
class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);

    // The view only reads the model: nothing in it can be edited.
    void setGridModel(const GridModel *model);
    // The font and colours, the same as every picture of the grid uses.
    void setLook(const GridLook &look);
    const GridModel *gridModel() const { return m_model; }
    // The cells' sizes, also what the pictures of this grid are drawn with.
    void setMeasures(const GridMeasures &measures);
    const GridMeasures &measures() const { return m_measures; }

    // Where the user's selection started and where it ends.
    GridSelection selection() const;
    // Selects rows first..last of every column, first as the anchor and last as the current row.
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

    const GridModel *m_model = nullptr;
    GridMeasures m_measures;
    int m_anchorRow = 0;
    bool m_dragging = false; // the left button is held on the grid
};
