#include "ui/main/NarrowedListNote.h"

#include "core/store/ScheduleStore.h"

#include <algorithm>

namespace {

// Record rows of a grid whose row 0 holds the titles (a grid never filled has none).
int recordsIn(const GridModel &grid)
{
    return std::max(grid.rowCount() - 1, 0);
}

} // namespace

NarrowedListNote::NarrowedListNote(const ScheduleStore &store, QWidget *parent) : QLabel(parent), m_store(store)
{
    setObjectName(QStringLiteral("narrowedNote"));
    hide();
    // Only the number of rows matters: a change of a row's texts leaves it as it is.
    for (const GridModel *grid : {static_cast<const GridModel *>(&m_store.recordGrid()),
                                  static_cast<const GridModel *>(&m_store.storedRecords())}) {
        connect(grid, &QAbstractItemModel::modelReset, this, &NarrowedListNote::follow);
        connect(grid, &QAbstractItemModel::rowsInserted, this, &NarrowedListNote::follow);
        connect(grid, &QAbstractItemModel::rowsRemoved, this, &NarrowedListNote::follow);
        connect(grid, &QAbstractItemModel::layoutChanged, this, &NarrowedListNote::follow);
    }
}

QString NarrowedListNote::textFor(int shown)
{
    return QStringLiteral("只显示了符合条件的 %1 条；闹钟照常提醒全部记录").arg(shown);
}

void NarrowedListNote::follow()
{
    const int shown = recordsIn(m_store.recordGrid());
    const bool narrowed = shown < recordsIn(m_store.storedRecords());
    if (narrowed)
        setText(textFor(shown));
    setVisible(narrowed);
}
