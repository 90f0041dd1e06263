#include "ui/GridView.h"

#include "core/GridModel.h"
#include "core/Twips.h"
#include "output/GridLook.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>

GridView::GridView(QWidget *parent) : QTableView(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    setLook(GridLook());
}

void GridView::setLook(const GridLook &look)
{
    setStyleSheet(look.styleSheet());
    setFont(look.font);
}

void GridView::setGridModel(const GridModel *model)
{
    m_model = model;
    // Qt's views take a writable model; with no edit triggers this one never writes.
    setModel(const_cast<GridModel *>(model));
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { syncRowHeights(first, last); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_anchorRow = 0;
        syncRowHeights(0, m_model->rowCount() - 1);
    });
    syncColumnWidths();
    syncRowHeights(0, model->rowCount() - 1);
}

GridSelection GridView::selection() const
{
    const QModelIndex current = currentIndex();
    return GridSelection{m_anchorRow, current.isValid() ? current.row() : m_anchorRow};
}

void GridView::selectRows(int first, int last)
{
    if (!m_model || m_model->rowCount() == 0)
        return;
    const QModelIndex from = m_model->index(first, 0);
    const QModelIndex to = m_model->index(last, GridModel::kColumns - 1);
    selectionModel()->setCurrentIndex(m_model->index(last, GridModel::kColumns - 1), QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(from, to), QItemSelectionModel::ClearAndSelect);
    m_anchorRow = first;
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        emit rightButtonPressed(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    // While the button is held, the current cell follows the drag; the
    // selection still starts where it was pressed.
    const bool extending = event->modifiers() & Qt::ShiftModifier;
    m_dragging = event->button() == Qt::LeftButton;
    QTableView::mousePressEvent(event);
    const QModelIndex pressed = indexAt(event->position().toPoint());
    if (m_dragging && !extending && pressed.isValid())
        m_anchorRow = pressed.row();
}

void GridView::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

void GridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // A move by key or by program without Shift starts a new selection there.
    if (current.isValid() && !m_dragging && !(QApplication::keyboardModifiers() & Qt::ShiftModifier))
        m_anchorRow = current.row();
}

void GridView::setMeasures(const GridMeasures &measures)
{
    if (measures == m_measures)
        return;
    m_measures = measures;
    if (!m_model)
        return;
    syncColumnWidths();
    syncRowHeights(0, m_model->rowCount() - 1);
}

void GridView::syncColumnWidths()
{
    int total = 0;
    for (int c = 0; c < GridModel::kColumns; ++c) {
        setColumnWidth(c, Twips::toPixels(m_measures.columnWidths[size_t(c)]));
        total += columnWidth(c);
    }
    // The widths fill the whole control; the view's own border takes a few
    // pixels of that. Rather than show a scroll bar for them, the summary
    // column gives them up on screen (the pictures keep its width).
    const int overflow = total - (width() - 2 * frameWidth());
    if (overflow > 0 && overflow <= 2 * frameWidth() + 1)
        setColumnWidth(2, columnWidth(2) - overflow);
}

void GridView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    if (m_model)
        syncColumnWidths();
}

void GridView::syncRowHeights(int first, int last)
{
    // Only rows that differ from the default height need a section of their own.
    const int standard = m_measures.rowHeight;
    verticalHeader()->setDefaultSectionSize(Twips::toPixels(standard));
    for (int r = first; r <= last && r < m_model->rowCount(); ++r) {
        const int h = m_measures.heightOf(r);
        if (h != standard || verticalHeader()->sectionSize(r) != Twips::toPixels(standard))
            setRowHeight(r, Twips::toPixels(h));
    }
}
