// The public holidays' table: what its parse adds to a start, and the due
// test's question about a day.
#include "core/rules/HolidayCalendar.h"
#include "core/rules/HolidayFile.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// The built-in table read from the resource and parsed, as the first question does once.
void BM_HolidayTableParse(benchmark::State &state)
{
    for (auto _ : state) {
        QFile file(QStringLiteral(":/tavrel/holidays/cn-holidays.json"));
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("no built-in holiday table");
            return;
        }
        const HolidayCalendar calendar(HolidayFile::parse(file.readAll()).years);
        benchmark::DoNotOptimize(calendar.knowsYear(2026));
    }
}
BENCHMARK(BM_HolidayTableParse)->Unit(benchmark::kMillisecond);

// The four days the due test looks at, asked whether each is a working day.
void BM_HolidayWorkingDays(benchmark::State &state)
{
    const HolidayCalendar &calendar = HolidayCalendar::builtIn();
    const QDate first(2026, 2, 13);
    for (auto _ : state) {
        int working = 0;
        for (int i = 0; i < 4; ++i)
            working += calendar.isWorkingDay(first.addDays(i)) ? 1 : 0;
        benchmark::DoNotOptimize(working);
    }
}
BENCHMARK(BM_HolidayWorkingDays);

} // namespace
