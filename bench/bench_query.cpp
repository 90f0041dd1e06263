#include "RecordGenerator.h"
#include "core/store/ScheduleStore.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// A query as the button runs it: read the whole data file and fill the record
// grid with the records the period lists, in file order. Nothing is cached
// between iterations.
namespace {

constexpr int kRecordCount = 32767;

void queryFromFile(benchmark::State &state, QueryPeriod period)
{
    QTemporaryDir folder;
    if (!folder.isValid() || !writeScheduleFile(folder.path(), generateRecords(kRecordCount))) {
        state.SkipWithError("cannot write the data file");
        return;
    }
    ScheduleStore store(folder.path());
    const QDate reference(2025, 6, 30); // a Monday whose week runs into July
    const int currentYear = reference.year();

    qsizetype listed = 0;
    for (auto _ : state) {
        store.query(period, reference, currentYear);
        listed = store.recordGrid().recordCount();
        benchmark::DoNotOptimize(listed);
    }
    state.counters["listed"] = double(listed);
}

[[maybe_unused]] const bool registered = [] {
    benchmark::RegisterBenchmark("BM_Query/Today/32767", queryFromFile, QueryPeriod::Today)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Query/ThisWeek/32767", queryFromFile, QueryPeriod::ThisWeek)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Query/ThisMonth/32767", queryFromFile, QueryPeriod::ThisMonth)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
