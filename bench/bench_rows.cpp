// The grid commands at the size the program is built for, with a view attached:
// ordering, the two filters, marking and deleting (these two with the file replaced).
#include "RecordGenerator.h"
#include "core/rules/DeleteRules.h"
#include "core/rules/RowFilters.h"
#include "core/rules/RowOrdering.h"
#include "core/store/ScheduleStore.h"
#include "ui/main/GridView.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A store over a data file of count generated records, after a query for all,
// shown in a view.
struct ListedStore {
    QTemporaryDir folder;
    ScheduleStore store{folder.path()};
    GridView view;
    QList<ScheduleRecord> records;
    bool ok = false;
    explicit ListedStore(int count) : records(generateRecords(count))
    {
        ok = folder.isValid() && writeScheduleFile(folder.path(), records);
        view.setGridModel(&store.recordGrid());
        view.resize(800, 500);
        view.show();
        queryAll();
    }
    void queryAll() { store.query(QueryPeriod::All, QDate(2025, 6, 30), 2025); }
};

// 排序 over the whole grid: the new order worked out and put in place.
void BM_Order(benchmark::State &state)
{
    ListedStore listed(int(state.range(0)));
    if (!listed.ok) {
        state.SkipWithError("cannot write the data file");
        return;
    }
    for (auto _ : state)
        listed.store.reorderRows(orderedRows(listed.store.recordGrid(), 2025));
}

// 查找工作 with a word about one summary in three holds.
void BM_FilterKeyword(benchmark::State &state)
{
    ListedStore listed(int(state.range(0)));
    if (!listed.ok) {
        state.SkipWithError("cannot write the data file");
        return;
    }
    const QString keyword = QStringLiteral("报表");
    int kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        listed.queryAll();
        state.ResumeTiming();
        listed.store.filterOut(keywordFilterRemovals(listed.store.recordGrid(), 2, keyword));
        kept = listed.store.recordGrid().recordCount();
    }
    state.counters["kept"] = kept;
}

// 工作完成 over the whole grid.
void BM_FilterDone(benchmark::State &state)
{
    ListedStore listed(int(state.range(0)));
    if (!listed.ok) {
        state.SkipWithError("cannot write the data file");
        return;
    }
    int kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        listed.queryAll();
        state.ResumeTiming();
        listed.store.filterOut(doneFilterRemovals(listed.store.recordGrid()));
        kept = listed.store.recordGrid().recordCount();
    }
    state.counters["kept"] = kept;
}

// 标记 on one row: the grid changed and the whole file replaced.
void BM_Mark(benchmark::State &state)
{
    ListedStore listed(int(state.range(0)));
    if (!listed.ok) {
        state.SkipWithError("cannot write the data file");
        return;
    }
    const int row = listed.store.recordGrid().recordCount() / 2;
    for (auto _ : state) {
        if (!listed.store.mark(row, QStringLiteral("工作完成")).ok()) {
            state.SkipWithError("mark failed");
            break;
        }
    }
}

// 删除 of 10,000 selected rows with the file replaced.
void BM_DeleteRows(benchmark::State &state)
{
    ListedStore listed(int(state.range(0)));
    if (!listed.ok) {
        state.SkipWithError("cannot write the data file");
        return;
    }
    for (auto _ : state) {
        // Every round deletes from the full file.
        state.PauseTiming();
        const bool restored = listed.store.file().rewriteAll(listed.records).ok();
        listed.queryAll();
        state.ResumeTiming();
        if (!restored || !listed.store.removeRows(1000, 10999).ok()) {
            state.SkipWithError("delete failed");
            break;
        }
    }
}

} // namespace

BENCHMARK(BM_Order)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterKeyword)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterDone)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mark)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteRows)->Arg(32767)->Unit(benchmark::kMillisecond);
