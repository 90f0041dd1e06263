#pragma once

#include "core/grid/GridModel.h"
#include "core/grid/GridSelection.h"
#include "core/rules/Notice.h"

#include <QString>
#include <QStringView>
#include <QTime>

// The rules of deleting records from the record grid: whether 删除 opens its
// window, which rows a selection concerns, the list the window shows, and the
// password of the minute.

// A run of grid rows first..last, both included; empty when last < first.
struct RowRange {
    int first = 1;
    int last = 0;

    bool isEmpty() const { return last < first; }
    int count() const { return isEmpty() ? 0 : last - first + 1; }
    friend bool operator==(const RowRange &, const RowRange &) = default;
};

// 删除 opens its window only when the selection ends below the title row.
bool deletionOpens(GridSelection selection);

// The record rows a deletion concerns: Row to RowSel, both included, when the
// selection was made downwards (RowSel >= Row); none when it was made upwards.
// The title row is never concerned, so a selection starting on row 0 concerns
// rows 1 to RowSel: removing row 0 would put the first record where the file
// is not rebuilt from, and that record would be lost. A selection reaching past
// the grid's last row is stale (the grid changed under it) and concerns none.
RowRange rowsConcerned(GridSelection selection, int rowCount);

// The text of the window's list: per concerned row "|" c0 "|" c1 "|" c2 "|" c3
// and CR LF, top to bottom. Empty when no row is concerned.
QString deletionListText(const GridModel &grid, RowRange rows);

// The password that confirms a deletion: a prefix (a setting, "wqmz" unless
// changed) followed by the minute of the hour in decimal without a leading
// zero ("wqmz7" at 10:07, "wqmz45" at 10:45), compared exactly: same case, no
// blanks added or removed. The minute is the one when "确定" is pressed.
class DeletionPassword {
public:
    static inline const QString kDefaultPrefix = QStringLiteral("wqmz");

    // An empty prefix would make the minute alone the password; it means the default.
    explicit DeletionPassword(QString prefix = kDefaultPrefix);

    const QString &prefix() const { return m_prefix; }
    QString expected(QTime at) const;
    bool accepts(QStringView typed, QTime at) const;

    // What the window's red label shows: the minute of the hour, "0" to "59".
    static QString minuteText(QTime at);

private:
    QString m_prefix;
};

// What "确定" shows for a wrong or empty password; nothing is deleted.
Notice wrongPasswordNotice();
