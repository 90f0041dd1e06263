// The data file at the sizes the program is built for: reading it whole, the
// start-up due test over every row, and rewriting it.
#include "RecordGenerator.h"

#include "core/datafile/ScheduleFile.h"
#include "core/grid/RecordGrid.h"
#include "core/rules/DueRule.h"
#include "core/store/ScheduleStore.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

namespace {

const QList<ScheduleRecord> &recordsFor(int count, RecordMix mix = RecordMix::Everyday)
{
    static std::map<std::pair<int, RecordMix>, QList<ScheduleRecord>> cache;
    const auto key = std::make_pair(count, mix);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, generateRecords(count, 20261212, mix)).first;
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
void runDueToday(benchmark::State &state, RecordMix mix)
{
    const int count = int(state.range(0));
    RecordGrid grid;
    grid.fill(recordsFor(count, mix));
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

void BM_DueToday(benchmark::State &state)
{
    runDueToday(state, RecordMix::Everyday);
}

// Fixed dates only, and the same with a third lunar items and a third single
// days: the lunar date of the day tested is worked out once, not per record,
// so the second stays close to the first.
void BM_DueTodayMonthDays(benchmark::State &state)
{
    runDueToday(state, RecordMix::MonthDays);
}

void BM_DueTodayLunarAndSingle(benchmark::State &state)
{
    runDueToday(state, RecordMix::LunarAndSingleDays);
}

// Every date kind equally often: the terms, weekdays and working days of the
// day tested and the three after it are worked out once, not per record.
void BM_DueTodayEveryKind(benchmark::State &state)
{
    runDueToday(state, RecordMix::EveryKind);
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

// Appending to a file that then holds the most records the program keeps
// (32,767): one record (the entry form, "--add": one short write at the end,
// the file read once to count its records) and 1,000 (an import: the whole
// file replaced by the old bytes with the lines added). The file is put back
// between runs, outside the time measured.
void BM_Append(benchmark::State &state)
{
    const int added = int(state.range(0));
    FileOnDisk disk(kMostRecords - added);
    if (!disk.ok) {
        state.SkipWithError("cannot write the data file");
        return;
    }
    QFile original(disk.file.dataPath());
    const QByteArray bytes = original.open(QIODevice::ReadOnly) ? original.readAll() : QByteArray();
    original.close();
    const QList<ScheduleRecord> records = recordsFor(added);
    for (auto _ : state) {
        if (!disk.file.appendRecords(records))
            state.SkipWithError("append failed");
        state.PauseTiming();
        QFile restore(disk.file.dataPath());
        if (!restore.open(QIODevice::WriteOnly | QIODevice::Truncate) || restore.write(bytes) != bytes.size())
            state.SkipWithError("cannot put the file back");
        restore.close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * added);
}

} // namespace

BENCHMARK(BM_Append)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAll)->Arg(1024)->Arg(8192)->Arg(32767)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_DueToday)->Arg(1024)->Arg(8192)->Arg(32767)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_DueTodayMonthDays)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DueTodayLunarAndSingle)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DueTodayEveryKind)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewriteAll)->Arg(1024)->Arg(8192)->Arg(32767)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_EditRecord)->Arg(1024)->Arg(8192)->Arg(32767)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
