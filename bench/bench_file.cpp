// The data file at the sizes the program is built for: reading it whole, the
// start-up due test over every record, and rewriting it.
#include "RecordGenerator.h"

#include "core/DueRule.h"
#include "core/ScheduleFile.h"
#include "core/ScheduleLines.h"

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
        if (read.records.size() != count || !read.complete)
            state.SkipWithError("wrong record count");
        benchmark::DoNotOptimize(read.records.constData());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * QFileInfo(disk.file.dataPath()).size());
    state.SetComplexityN(count);
}

// What the start-up load does to find today's items: read the file, split every
// line, decode the two fields the rule reads and test each record against one date.
void BM_DueToday(benchmark::State &state)
{
    const int count = int(state.range(0));
    FileOnDisk disk(count);
    if (!disk.ok) {
        state.SkipWithError("cannot write the data file");
        return;
    }
    const DueDay today(QDate(2026, 3, 4));
    int due = 0;
    for (auto _ : state) {
        const ScheduleFile::RawContent content = disk.file.readBytes();
        FieldDecoder dateSpec;
        FieldDecoder setting;
        int seen = 0;
        due = 0;
        scanRecordBytes(content.bytes, [&](const std::array<QByteArrayView, 4> &fields) {
            ++seen;
            due += isDueToday(dateSpec(fields[0]), setting(fields[3]), today) ? 1 : 0;
        });
        if (seen != count)
            state.SkipWithError("wrong record count");
        benchmark::DoNotOptimize(due);
    }
    state.counters["due"] = due;
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}

// The same with every field of every record decoded, as a reader that keeps the
// texts would.
void BM_DueTodayAllFields(benchmark::State &state)
{
    const int count = int(state.range(0));
    FileOnDisk disk(count);
    if (!disk.ok) {
        state.SkipWithError("cannot write the data file");
        return;
    }
    const DueDay today(QDate(2026, 3, 4));
    for (auto _ : state) {
        const ScheduleFile::RawContent content = disk.file.readBytes();
        int due = 0;
        scanRecords(content.bytes, [&](const std::array<QStringView, 4> &fields) {
            due += isDueToday(fields[0], fields[3], today) ? 1 : 0;
        });
        benchmark::DoNotOptimize(due);
    }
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

} // namespace

BENCHMARK(BM_ReadAll)->Arg(1024)->Arg(8192)->Arg(32767)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_DueToday)->Arg(1024)->Arg(8192)->Arg(32767)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_DueTodayAllFields)
    ->Arg(1024)
    ->Arg(8192)
    ->Arg(32767)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_RewriteAll)->Arg(1024)->Arg(8192)->Arg(32767)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
