#include "RecordGenerator.h"
#include "core/grid/RecordGrid.h"
#include "core/store/TableExport.h"

#include <benchmark/benchmark.h>

// The table export as the print button makes it: the whole record grid turned
// into "~temp.csv" bytes in memory, ready for the one whole-file replace.
namespace {

constexpr int kRecordCount = 32767;

void tableExport(benchmark::State &state)
{
    RecordGrid grid;
    grid.fill(generateRecords(kRecordCount));
    const QLocale locale(QLocale::Chinese, QLocale::China);
    const QDate reference(2025, 6, 30);

    qsizetype bytes = 0;
    for (auto _ : state) {
        QByteArray out = tableExportBytes(grid, QStringLiteral("全部"), reference, locale);
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes"] = double(bytes);
}

[[maybe_unused]] const bool registered = [] {
    benchmark::RegisterBenchmark("BM_TableExport/32767", tableExport)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
