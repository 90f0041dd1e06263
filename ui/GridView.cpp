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
    verticalHeader()->setDefaultSectionSize(Twips::toPixels(GridModel::kRecordRowHeight));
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

void GridView::setGridModel(GridModel *model)
{
    m_model = model;
    setModel(model);
    connect(model, &GridModel::columnWidthChanged, this, [this] { syncColumnWidths(); });
    connect(model, &GridModel::rowHeightChanged, this, [this](int r) { syncRowHeights(r, r); });
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { syncRowHeights(first, last); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_anchorRow = 0;
        syncRowHeights(0, m_model->rowCount() - 1);
    });
    syncColumnWidths();
    syncRowHeights(0, model->rowCount() - 1);
}

int GridView::Row() const
{
    return m_anchorRow;
}

int GridView::RowSel() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : m_anchorRow;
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

void GridView::syncColumnWidths()
{
    int total = 0;
    for (int c = 0; c < GridModel::kColumns; ++c) {
        setColumnWidth(c, Twips::toPixels(m_model->columnWidth(c)));
        total += columnWidth(c);
    }
    // The widths fill the whole control; the view's own border takes a few
    // pixels of that. Rather than show a scroll bar for them, the summary
    // column gives them up on screen (the model keeps its width).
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
    const int standard = GridModel::kRecordRowHeight;
    for (int r = first; r <= last && r < m_model->rowCount(); ++r) {
        const int h = m_model->rowHeight(r);
        if (h != standard || verticalHeader()->sectionSize(r) != Twips::toPixels(standard))
            setRowHeight(r, Twips::toPixels(h));
    }
}
