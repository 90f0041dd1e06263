#include "RecordGenerator.h"
#include "core/GridModel.h"
#include "core/RowFilters.h"
#include "core/RowOrdering.h"

#include <benchmark/benchmark.h>

namespace {

// The record grid after a query for all: the titles, then one row per record.
void fillGrid(GridModel &grid, int count)
{
    grid.resetToHeaderRow();
    grid.setText(0, 0, GridTitles::date);
    grid.setText(0, 1, GridTitles::time);
    grid.setText(0, 2, GridTitles::summary);
    grid.setText(0, 3, GridTitles::reminder);
    QList<GridModel::Row> rows;
    rows.reserve(count);
    for (const ScheduleRecord &record : generateRecords(count)) {
        GridModel::Row row;
        row.texts = {record.dateSpec, record.time, record.summary, record.reminderSetting};
        rows.append(row);
    }
    grid.appendRows(rows);
}

// The new row order of 排序 over the whole grid.
void BM_Order(benchmark::State &state)
{
    GridModel grid;
    fillGrid(grid, int(state.range(0)));
    for (auto _ : state) {
        QList<int> order = orderedRows(grid, 2025);
        benchmark::DoNotOptimize(order.data());
    }
}

// The order and the rows copied into it, ready to be put back in one pass.
void BM_OrderWithRows(benchmark::State &state)
{
    GridModel grid;
    fillGrid(grid, int(state.range(0)));
    for (auto _ : state) {
        QList<GridModel::Row> rows = rowsInOrder(grid, orderedRows(grid, 2025));
        benchmark::DoNotOptimize(rows.data());
    }
}

// 查找工作 with a word about one summary in three holds.
void BM_FilterKeyword(benchmark::State &state)
{
    GridModel grid;
    fillGrid(grid, int(state.range(0)));
    const QString keyword = QStringLiteral("报表");
    qsizetype removed = 0;
    for (auto _ : state) {
        const RowRuns runs = keywordFilterRemovals(grid, keywordFilterColumn(KeywordFilter::WorkContent), keyword);
        removed = rowCountOf(runs);
        benchmark::DoNotOptimize(runs.data());
    }
    state.counters["removed"] = double(removed);
}

// 工作完成 over the whole grid.
void BM_FilterDone(benchmark::State &state)
{
    GridModel grid;
    fillGrid(grid, int(state.range(0)));
    qsizetype removed = 0;
    for (auto _ : state) {
        const RowRuns runs = doneFilterRemovals(grid);
        removed = rowCountOf(runs);
        benchmark::DoNotOptimize(runs.data());
    }
    state.counters["removed"] = double(removed);
}

} // namespace

BENCHMARK(BM_Order)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderWithRows)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterKeyword)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterDone)->Arg(32767)->Unit(benchmark::kMillisecond);
