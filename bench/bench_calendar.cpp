// The iCalendar export of a full data file: every record planned, written by
// libical and gathered into the file's bytes (the write to disk is left out).
#include "RecordGenerator.h"
#include "calendar/CalendarExport.h"

#include <benchmark/benchmark.h>

namespace {

void BM_IcsExport(benchmark::State &state)
{
    const QList<ScheduleRecord> records = generateRecords(static_cast<int>(state.range(0)));
    const QDateTime now(QDate(2025, 5, 16), QTime(9, 0));
    CalendarFile file;
    for (auto _ : state) {
        file = calendarOf(records, now.date(), now);
        benchmark::DoNotOptimize(file.bytes.data());
    }
    state.counters["events"] = file.counts.exported;
    state.counters["bytes"] = double(file.bytes.size());
}
BENCHMARK(BM_IcsExport)->Arg(32767)->Unit(benchmark::kMillisecond);

} // namespace
