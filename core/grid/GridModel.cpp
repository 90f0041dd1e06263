/*
 * Keeps the rows of a four-column table model in one list and tells attached views of every change
 * through Qt's begin/end notifications or dataChanged. The constructor starts the grid with one
 * empty row 0. Whole-grid changes such as replacing, refilling, reordering and flagged removal run
 * as one model reset. The last two then emit rowsRemapped, so a view can carry per-row state such
 * as its selection over to the new row numbers.
 */
#include "core/grid/GridModel.h"

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent)
{
    resetToHeaderRow();
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    // isValid already excludes negative rows; the size check catches an index kept from before
    // rows were removed.
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= kColumns)
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return row.texts[index.column()];
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(static_cast<int>(row.alignments[index.column()]));
    // Only the summary title cell gets a spoken text; every other cell returns nothing, so the
    // displayed text is read.
    case Qt::AccessibleTextRole:
        // The summary column's title is spaced out letter by letter; a screen
        // reader reads what the column holds instead. Other cells read as shown.
        if (row.texts[index.column()] == QLatin1String("T a v r e l"))
            return QStringLiteral("工作提要");
        return {};
    default:
        return {};
    }
}

void GridModel::resetToHeaderRow()
{
    beginResetModel();
    m_rows.clear();
    m_rows.append(Row());
    endResetModel();
}

void GridModel::appendRow(const Row &row)
{
    const int r = static_cast<int>(m_rows.size());
    beginInsertRows({}, r, r);
    m_rows.append(row);
    endInsertRows();
}

void GridModel::appendRows(const QList<Row> &rows)
{
    if (rows.isEmpty())
        return;
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    m_rows.append(rows);
    endInsertRows();
}

void GridModel::removeRowRange(int first, int count)
{
    // A range that is empty or runs past the end is ignored with no signal: with 4 rows, first 3
    // and count 2 gives 5 > 4 and is refused.
    if (count <= 0 || first < 0 || first + count > m_rows.size())
        return;
    beginRemoveRows({}, first, first + count - 1);
    m_rows.remove(first, count);
    endRemoveRows();
}

void GridModel::replaceRows(QList<Row> rows)
{
    // An empty list is refused so the grid keeps a row 0.
    if (rows.isEmpty())
        return;
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void GridModel::startRefill(qsizetype rowsToReserve)
{
    // The reset stays open until finishRefill; rows appended in between raise no signals.
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(rowsToReserve);
}

void GridModel::finishRefill()
{
    // A refill that added nothing still leaves one empty row 0.
    if (m_rows.isEmpty())
        m_rows.append(Row());
    endResetModel();
}

void GridModel::rearrangeRows(const QList<int> &order)
{
    // Everything is checked before the reset begins, so a bad order leaves the grid and its views
    // untouched. With 3 rows, the order {0,2,1} gives newRowOfOld {0,2,1}. A repeated entry copies
    // that row twice, and the row nobody named maps to -1 as if removed.
    if (order.size() != m_rows.size())
        return;
    QList<Row> rows;
    rows.reserve(order.size());
    QList<int> newRowOfOld(m_rows.size(), -1);
    for (qsizetype r = 0; r < order.size(); ++r) {
        const int old = order[r];
        if (old < 0 || old >= m_rows.size())
            return;
        rows.append(m_rows[old]);
        newRowOfOld[old] = int(r);
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    emit rowsRemapped(newRowOfOld);
}

void GridModel::removeFlaggedRows(const std::vector<bool> &flagged)
{
    QList<int> newRowOfOld(m_rows.size(), -1);
    beginResetModel();
    qsizetype kept = 0;
    for (qsizetype r = 0; r < m_rows.size(); ++r) {
        // Missing flags keep their rows. Because kept never passes r, moving rows forward in place
        // overwrites only rows already handled. With flags {false,true,false}, newRowOfOld is
        // {0,-1,1} and 2 rows remain.
        if (size_t(r) < flagged.size() && flagged[size_t(r)])
            continue;
        if (kept != r)
            m_rows[kept] = std::move(m_rows[r]);
        newRowOfOld[r] = int(kept);
        ++kept;
    }
    m_rows.resize(kept);
    endResetModel();
    emit rowsRemapped(newRowOfOld);
}

void GridModel::setText(int r, int c, const QString &text)
{
    // r and c are not checked and must name an existing cell. Only DisplayRole is announced,
    // although EditRole returns the same text.
    m_rows[r].texts[c] = text;
    const QModelIndex i = index(r, c);
    emit dataChanged(i, i, {Qt::DisplayRole});
}

void GridModel::setTexts(int r, const Texts &texts)
{
    m_rows[r].texts = texts;
    emit dataChanged(index(r, 0), index(r, kColumns - 1), {Qt::DisplayRole});
}

void GridModel::setAlignment(int r, int c, Qt::Alignment alignment)
{
    m_rows[r].alignments[c] = alignment;
    const QModelIndex i = index(r, c);
    emit dataChanged(i, i, {Qt::TextAlignmentRole});
}
