#include "ui/main/GridView.h"

#include "core/grid/GridModel.h"
#include "output/DateColumnWidth.h"
#include "output/GridLook.h"
#include "output/Twips.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

#include <utility>

GridView::GridView(QWidget *parent) : QTableView(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(Twips::toPixels(m_measures.rowHeight));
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
    m_lookFont = look.font;
    if (m_dateWidth)
        m_dateWidth->setFont(look.font);
}

void GridView::setGridModel(const GridModel *model)
{
    m_model = model;
    // The selection is noted before Qt's own selection model hears of a change
    // (it moves the current cell to a neighbour of a removed row), so these
    // connections come before the model is set.
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { holdSelection(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
        const int count = last - first + 1;
        followRows([first, last, count](int r) { return r < first ? r : r > last ? r - count : -1; });
    });
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { holdSelection(); });
    connect(model, &GridModel::rowsRemapped, this, [this](const QList<int> &newRowOfOld) {
        followRows([&newRowOfOld](int r) { return r >= 0 && r < newRowOfOld.size() ? newRowOfOld[r] : -1; });
    });
    // Qt's views take a writable model; with no edit triggers this one never writes.
    setModel(const_cast<GridModel *>(model));
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first) {
        if (first == 0)
            syncTitleRowHeight();
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_anchorRow = 0;
        syncTitleRowHeight();
    });
    delete m_dateWidth;
    m_dateWidth = new DateColumnWidth(*model, m_lookFont, this);
    connect(m_dateWidth, &DateColumnWidth::widestChanged, this, &GridView::applyMeasures);
    m_measures = fitDateColumn(m_given, m_dateWidth->widestTwips());
    syncColumnWidths();
    syncTitleRowHeight();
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
    selectCells(first, last, 0, GridModel::kColumns - 1, GridModel::kColumns - 1);
}

void GridView::selectCells(int anchorRow, int currentRow, int leftColumn, int rightColumn, int currentColumn)
{
    const QModelIndex from = m_model->index(anchorRow, leftColumn);
    const QModelIndex to = m_model->index(currentRow, rightColumn);
    selectionModel()->setCurrentIndex(m_model->index(currentRow, currentColumn), QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(from, to), QItemSelectionModel::ClearAndSelect);
    m_anchorRow = anchorRow;
}

void GridView::holdSelection()
{
    const QModelIndex current = currentIndex();
    m_held = HeldSelection();
    if (!current.isValid())
        return;
    m_held.anchorRow = m_anchorRow;
    m_held.currentRow = current.row();
    m_held.currentColumn = current.column();
    const QItemSelection selected = selectionModel()->selection();
    if (!selected.isEmpty()) {
        m_held.leftColumn = selected.first().left();
        m_held.rightColumn = selected.first().right();
    }
}

void GridView::clearRowSelection()
{
    selectionModel()->clearSelection();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    m_anchorRow = 0;
}

void GridView::followRows(const std::function<int(int)> &newRowOf)
{
    const HeldSelection held = std::exchange(m_held, HeldSelection());
    if (held.currentRow < 0 || held.anchorRow < 0) {
        clearRowSelection();
        return;
    }
    // The rows between anchor and current, in the order the user selected them.
    const int step = held.currentRow >= held.anchorRow ? 1 : -1;
    QList<int> kept;
    for (int r = held.anchorRow;; r += step) {
        const int now = newRowOf(r);
        if (now >= 0)
            kept.append(now);
        if (r == held.currentRow)
            break;
    }
    // What stays selected must still be one block of rows, in the same order,
    // or the highlight would cover rows the user never chose.
    bool oneBlock = !kept.isEmpty();
    for (qsizetype i = 1; oneBlock && i < kept.size(); ++i)
        oneBlock = kept[i] == kept[i - 1] + step;
    if (!oneBlock) {
        clearRowSelection();
        return;
    }
    selectCells(kept.first(), kept.last(), held.leftColumn, held.rightColumn, held.currentColumn);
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

QPoint GridView::currentRowMenuPos() const
{
    // Below the current cell's left edge, as a menu opened from the keyboard
    // sits; the top of the view when there is no current cell.
    const QModelIndex current = currentIndex();
    const QRect cell = current.isValid() ? visualRect(current) : QRect();
    const QPoint local =
        cell.isValid() ? QPoint(visualRect(m_model->index(current.row(), 0)).left(), cell.bottom()) : QPoint(0, 0);
    return viewport()->mapToGlobal(local);
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    const bool menuKey =
        event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey) {
        emit menuKeyPressed(currentRowMenuPos());
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        emit deleteKeyPressed();
        event->accept();
        return;
    }
    const bool editKey = event->key() == Qt::Key_F2 || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (editKey && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        emit editKeyPressed();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void GridView::contextMenuEvent(QContextMenuEvent *event)
{
    // The desktop's own context-menu request from the keyboard opens the same
    // menu; one from the mouse is already answered by the right-button press.
    if (event->reason() == QContextMenuEvent::Keyboard)
        emit menuKeyPressed(currentRowMenuPos());
    event->accept();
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
    m_given = measures;
    applyMeasures();
}

void GridView::applyMeasures()
{
    const GridMeasures fitted = fitDateColumn(m_given, m_dateWidth ? m_dateWidth->widestTwips() : 0);
    if (fitted == m_measures)
        return;
    m_measures = fitted;
    verticalHeader()->setDefaultSectionSize(Twips::toPixels(m_measures.rowHeight));
    if (!m_model)
        return;
    syncColumnWidths();
    syncTitleRowHeight();
}

void GridView::syncColumnWidths()
{
    int total = 0;
    for (int c = 0; c < GridModel::kColumns; ++c) {
        setColumnWidth(c, Twips::toPixels(m_measures.columnWidths[size_t(c)]));
        total += columnWidth(c);
    }
    // The widths fill the whole control; the view's own border takes a few
    // pixels of that, and the vertical scroll bar of a long list more. Rather
    // than show a horizontal scroll bar for them (a query that selects the last
    // row would then scroll the grid sideways), the summary column gives them
    // up on screen (the pictures keep its width).
    const int room = width() - 2 * frameWidth() -
                     (verticalScrollBar()->isVisibleTo(this) ? verticalScrollBar()->sizeHint().width() : 0);
    const int overflow = total - room;
    const int slack = 2 * frameWidth() + 1 + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (overflow > 0 && overflow <= slack && columnWidth(2) > overflow)
        setColumnWidth(2, columnWidth(2) - overflow);
}

void GridView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    if (m_model)
        syncColumnWidths();
}

void GridView::syncTitleRowHeight()
{
    // Qt gives every row it adds the default height, and every row again after
    // a reset or a new default: that is the grid's row height, so only the
    // title row needs a height of its own, however long the grid.
    if (m_model->rowCount() > 0)
        setRowHeight(0, Twips::toPixels(m_measures.heightOf(0)));
}

bool GridView::viewportEvent(QEvent *event)
{
    // The vertical scroll bar came or went: the columns fit the room again.
    if (event->type() == QEvent::Resize && m_model) {
        const bool handled = QTableView::viewportEvent(event);
        syncColumnWidths();
        return handled;
    }
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    const auto *help = static_cast<const QHelpEvent *>(event);
    const QString tip = toolTipAt(help->pos());
    if (!tip.isEmpty())
        QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(indexAt(help->pos())));
    else
        QToolTip::hideText();
    return true;
}

QString GridView::toolTipAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return {};
    const QString text = index.data().toString();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const bool cutShort = itemDelegateForIndex(index)->sizeHint(option, index).width() > visualRect(index).width();
    const QString note = index.column() == 0 && index.row() > 0 && m_dateNote ? m_dateNote(text) : QString();
    if (note.isEmpty())
        return cutShort ? text : QString();
    return text + QLatin1Char('\n') + note;
}
