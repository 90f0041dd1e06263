// The iCalendar export of a full data file: every record planned, written by
// libical and gathered into the file's bytes (the write to disk is left out).
// The import of a file of events of mixed kinds: parsed by libical, each event
// mapped to records and compared with the stored ones, the report written.
#include "CalendarGenerator.h"
#include "RecordGenerator.h"
#include "calendar/CalendarExport.h"
#include "calendar/CalendarImport.h"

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

void BM_IcsImport(benchmark::State &state)
{
    const QByteArray bytes = generateCalendar(static_cast<int>(state.range(0)));
    // A data file of some size to compare with.
    const QList<ScheduleRecord> stored = generateRecords(2000);
    ImportOptions options;
    options.localZone = QTimeZone("Asia/Shanghai");
    qsizetype records = 0;
    for (auto _ : state) {
        const CalendarImport import = planCalendarImport(bytes, stored, options);
        QByteArray report;
        for (const ImportRow &row : import.rows)
            report += reportLine(row);
        records = import.recordsToAdd().size();
        benchmark::DoNotOptimize(report.data());
    }
    state.counters["records"] = double(records);
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_IcsImport)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
