#pragma once

#include "core/grid/GridModel.h"
#include "core/rules/Notice.h"

#include <QList>
#include <QStringView>

// The filters of the record grid as plain rules: each returns the rows to
// remove, so the grid is narrowed in one pass instead of row by row. Row 0
// (the titles) is never examined and never removed.

// Rows first .. first + count - 1.
struct RowRun {
    int first = 0;
    int count = 0;

    friend bool operator==(const RowRun &, const RowRun &) = default;
};

// Ascending runs that neither overlap nor touch. Removing them from the last
// run up keeps the row numbers of the runs still to remove valid.
using RowRuns = QList<RowRun>;

// The two filters that ask for a keyword.
enum class KeywordFilter {
    WorkContent, // 查找工作: the summary, column 2
    CustomMark,  // 自定义标记: the reminder setting or mark, column 3
};

int keywordFilterColumn(KeywordFilter filter);
InputRequest keywordFilterInput(KeywordFilter filter);

// The rows whose cell in `column` does not contain `keyword` (exact case, no
// trimming). An empty keyword (the box left empty or cancelled) removes nothing.
RowRuns keywordFilterRemovals(const GridModel &grid, int column, QStringView keyword);

// The done filter (工作完成): the fixed-date rows (dateSpec startsWithAscii)
// whose column 3 is not exactly "工作完成". Recurring rows always stay.
RowRuns doneFilterRemovals(const GridModel &grid);
