/*
 * Turns the grid filters into ascending runs of rows to remove. removalRuns scans rows 1 onward
 * once, tests each row's texts with a predicate and extends the last run when the row directly
 * follows it. The keyword filter tests one column; the done filter tests columns 0 and 3.
 */
#include "core/rules/RowFilters.h"

#include "core/datafile/ScheduleRecord.h"
#include "core/rules/TextRules.h"

namespace {

// Gathers rows 1..n that `remove` picks into runs, top to bottom.
template <typename Predicate> RowRuns removalRuns(const GridModel &grid, Predicate remove)
{
    RowRuns runs;
    const int rows = grid.rowCount();
    for (int r = 1; r < rows; ++r) {
        if (!remove(grid.row(r).texts))
            continue;
        // A run {3, 2} covers rows 3 and 4, so row 5 makes it {3, 3}, while row 6 starts a new
        // run.
        if (!runs.isEmpty() && runs.last().first + runs.last().count == r)
            ++runs.last().count;
        else
            runs.append(RowRun{r, 1});
    }
    return runs;
}

} // namespace

int keywordFilterColumn(KeywordFilter filter)
{
    return filter == KeywordFilter::WorkContent ? 2 : 3;
}

InputRequest keywordFilterInput(KeywordFilter filter)
{
    if (filter == KeywordFilter::WorkContent)
        return InputRequest{QStringLiteral("按‘工作内容’查找Tavrel"),
                            QStringLiteral("请输入要查找的工作内容（或关键字）:")};
    return InputRequest{QStringLiteral("查找自定义标记的Tavrel"), QStringLiteral("请输入自定义标记：")};
}

RowRuns keywordFilterRemovals(const GridModel &grid, int column, QStringView keyword)
{
    // An out-of-range column returns no runs instead of indexing past the row's texts.
    if (keyword.isEmpty() || column < 0 || column >= GridModel::kColumns)
        return {};
    return removalRuns(grid, [&](const GridModel::Texts &cells) {
        return !QStringView(cells[size_t(column)]).contains(keyword, Qt::CaseSensitive);
    });
}

RowRuns doneFilterRemovals(const GridModel &grid)
{
    return removalRuns(grid, [](const GridModel::Texts &cells) {
        return startsWithAscii(cells[0]) && cells[3] != ReminderSettings::workDone;
    });
}
