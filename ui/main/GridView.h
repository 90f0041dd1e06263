#pragma once

#include "core/grid/GridSelection.h"

#include <QTableView>

#include "core/grid/GridModel.h"
#include "output/GridMeasures.h"

#include <QFont>
#include <functional>

class DateColumnWidth;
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
    // The cells' sizes the window gives. The date column widens beyond its
    // width when a date text of the grid needs more (a lunar day, a single day
    // with its year) and the summary column gives up as much.
    void setMeasures(const GridMeasures &measures);
    const GridMeasures &givenMeasures() const { return m_given; }
    // The cells' sizes as shown, also what the pictures of this grid are drawn with.
    const GridMeasures &measures() const { return m_measures; }

    // Where the user's selection started and where it ends.
    GridSelection selection() const;
    // Selects rows first..last of every column, first as the anchor and last as the current row.
    void selectRows(int first, int last);

    // A note a date cell's tooltip adds for its text (the working days of a
    // year whose holidays are not known); none by default.
    void setDateNote(std::function<QString(const QString &dateText)> note) { m_dateNote = std::move(note); }
    // The tooltip at a point of the viewport: a text cut short in its cell,
    // whole, and a date cell's note; empty for none.
    QString toolTipAt(const QPoint &pos) const;

signals:
    // A right-button press; the selection is left as it was.
    void rightButtonPressed(const QPoint &globalPos);
    // The menu key or Shift+F10: the menu opens at the current row.
    void menuKeyPressed(const QPoint &globalPos);
    // The Delete key.
    void deleteKeyPressed();
    // F2, Return or Enter: the current row is to be changed, as a double-click asks.
    void editKeyPressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    // A text cut short in its cell ("农历冬月廿…") is shown whole in a tooltip, a date cell's note too.
    bool viewportEvent(QEvent *event) override;

private:
    // The selection as rows and columns, noted before the model moves or removes rows.
    struct HeldSelection {
        int anchorRow = -1;
        int currentRow = -1;
        int currentColumn = 0;
        int leftColumn = 0;
        int rightColumn = GridModel::kColumns - 1;
    };
    void holdSelection();
    // Puts the held selection back on the rows it was on, wherever they are
    // now; a selection whose rows are all gone becomes no selection at all.
    void followRows(const std::function<int(int)> &newRowOf);
    void clearRowSelection();
    void selectCells(int anchorRow, int currentRow, int leftColumn, int rightColumn, int currentColumn);
    QPoint currentRowMenuPos() const;
    void syncColumnWidths();
    void syncTitleRowHeight();
    void applyMeasures();

    const GridModel *m_model = nullptr;
    GridMeasures m_given;
    GridMeasures m_measures;
    QFont m_lookFont;
    DateColumnWidth *m_dateWidth = nullptr; // made with the model
    int m_anchorRow = 0;
    HeldSelection m_held;
    bool m_dragging = false; // the left button is held on the grid
    std::function<QString(const QString &)> m_dateNote;
};
