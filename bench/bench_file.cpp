// The data file at the sizes the program is built for: reading it whole, the
// start-up due test over every row, and rewriting it.
#include "RecordGenerator.h"

#include "core/datafile/ScheduleFile.h"
#include "core/grid/RecordGrid.h"
#include "core/rules/DueRule.h"
#include "core/store/ScheduleStore.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

namespace {

const QList<ScheduleRecord> &recordsFor(int count)
{
    static std::map<int, QList<ScheduleRecord>> cache;
    auto it = cache.find(count);
    if (it == cache.end())
        it = cache.emplace(count, generateRecords(count)).first;
    return it->second;
}

// A folder holding a data file of count generated records.
struct FileOnDisk {
    QTemporaryDir dir;
    ScheduleFile file{dir.path()};
    explicit FileOnDisk(int count) { ok = dir.isValid() && writeScheduleFile(dir.path(), recordsFor(count)); }
    bool ok = false;
};

void BM_ReadAll(benchmark::State &state)
{
    const int count = int(state.range(0));
    FileOnDisk disk(count);
    if (!disk.ok) {
        state.SkipWithError("cannot write the data file");
        return;
    }
    for (auto _ : state) {
        const ReadResult read = disk.file.readAll();
        if (read.records.size() != count || !read.readWhole)
            state.SkipWithError("wrong record count");
        benchmark::DoNotOptimize(read.records.constData());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * QFileInfo(disk.file.dataPath()).size());
    state.SetComplexityN(count);
}

// What the start-up load does to find today's items once the record grid is
// filled: the due test over every row against one day.
void BM_DueToday(benchmark::State &state)
{
    const int count = int(state.range(0));
    RecordGrid grid;
    grid.fill(recordsFor(count));
    const DueDay today(QDate(2026, 3, 4));
    int due = 0;
    for (auto _ : state) {
        due = 0;
        for (int r = 1; r < grid.rowCount(); ++r)
            due += isDueToday(grid.text(r, 0), grid.text(r, 3), today) ? 1 : 0;
        benchmark::DoNotOptimize(due);
    }
    state.counters["due"] = due;
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}

void BM_RewriteAll(benchmark::State &state)
{
    const int count = int(state.range(0));
    FileOnDisk disk(count);
    if (!disk.ok) {
        state.SkipWithError("cannot write the data file");
        return;
    }
    const QList<ScheduleRecord> &records = recordsFor(count);
    for (auto _ : state) {
        if (!disk.file.rewriteAll(records))
            state.SkipWithError("rewrite failed");
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}

// Changing one record through the store after a "全部" query: the refusals'
// checks, the file replaced with every record, and the grid row changed.
void BM_EditRecord(benchmark::State &state)
{
    const int count = int(state.range(0));
    FileOnDisk disk(count);
    if (!disk.ok) {
        state.SkipWithError("cannot write the data file");
        return;
    }
    ScheduleStore store(disk.dir.path());
    store.query(QueryPeriod::All, QDate(2026, 3, 4), 2026);
    const int row = count / 2;
    ScheduleRecord changed = store.recordGrid().record(row);
    const QString times[] = {QStringLiteral("10:15"), QStringLiteral("11:45")};
    int round = 0;
    for (auto _ : state) {
        changed.time = times[round++ % 2];
        if (!store.replaceRecord(row, changed).ok())
            state.SkipWithError("change refused");
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}

} // namespace

BENCHMARK(BM_ReadAll)->Arg(1024)->Arg(8192)->Arg(32767)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_DueToday)->Arg(1024)->Arg(8192)->Arg(32767)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_RewriteAll)->Arg(1024)->Arg(8192)->Arg(32767)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_EditRecord)->Arg(1024)->Arg(8192)->Arg(32767)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
