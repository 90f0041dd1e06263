// The start-up load: the data file read into the record grid, today's rows
// picked into the today grid and "note.csv" written, with views attached.
#include "RecordGenerator.h"
#include "core/grid/RecordGrid.h"
#include "core/store/ScheduleStore.h"
#include "core/store/TodayList.h"
#include "ui/main/GridView.h"

#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void runStartupLoad(benchmark::State &state, RecordMix mix)
{
    QTemporaryDir folder;
    const int count = static_cast<int>(state.range(0));
    if (!writeScheduleFile(folder.path(), generateRecords(count, 20261212, mix))) {
        state.SkipWithError("cannot write the data file");
        return;
    }
    ScheduleStore store(folder.path());
    const GridModel &records = store.recordGrid();
    const GridModel &today = store.todayGrid();
    GridView recordView;
    GridView todayView;
    recordView.setGridModel(&records);
    todayView.setGridModel(&today);
    recordView.resize(800, 500);
    recordView.show();

    TodayLoadInput input;
    input.store = &store;
    input.today = QDate(2025, 5, 16);
    input.locale = QLocale(QLocale::Chinese, QLocale::China);
    input.noteCsvPath = folder.filePath(kNoteFileName);
    for (auto _ : state) {
        const TodayLoadResult result = runTodayLoad(input);
        benchmark::DoNotOptimize(result.dueCount);
    }
    state.counters["rows"] = records.rowCount() - 1;
    state.counters["due"] = today.rowCount() - 2;
}

void BM_StartupLoad(benchmark::State &state)
{
    runStartupLoad(state, RecordMix::Everyday);
}
BENCHMARK(BM_StartupLoad)->Arg(32767)->Unit(benchmark::kMillisecond);

// The same with every date kind and setting equally often: about twice the due rows.
void BM_StartupLoadEven(benchmark::State &state)
{
    runStartupLoad(state, RecordMix::Even);
}
BENCHMARK(BM_StartupLoadEven)->Arg(32767)->Unit(benchmark::kMillisecond);

// Fixed dates only, and the same with a third lunar items and a third single days.
void BM_StartupLoadMonthDays(benchmark::State &state)
{
    runStartupLoad(state, RecordMix::MonthDays);
}
BENCHMARK(BM_StartupLoadMonthDays)->Arg(32767)->Unit(benchmark::kMillisecond);

void BM_StartupLoadLunarAndSingle(benchmark::State &state)
{
    runStartupLoad(state, RecordMix::LunarAndSingleDays);
}
BENCHMARK(BM_StartupLoadLunarAndSingle)->Arg(32767)->Unit(benchmark::kMillisecond);

// Every date kind equally often, against the fixed dates alone.
void BM_StartupLoadEveryKind(benchmark::State &state)
{
    runStartupLoad(state, RecordMix::EveryKind);
}
BENCHMARK(BM_StartupLoadEveryKind)->Arg(32767)->Unit(benchmark::kMillisecond);

// Scrolling the filled record grid a page at a time, each step painted into an image.
void BM_GridScroll(benchmark::State &state)
{
    RecordGrid records;
    records.fill(generateRecords(static_cast<int>(state.range(0))));
    GridView view;
    view.setGridModel(&records);
    view.resize(800, 500);
    view.show();
    QScrollBar *bar = view.verticalScrollBar();
    QImage canvas(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        bar->setValue(bar->value() + bar->pageStep() > bar->maximum() ? 0 : bar->value() + bar->pageStep());
        view.viewport()->render(&canvas);
    }
    state.counters["rowsOnScreen"] = view.rowAt(view.viewport()->height() - 1) - view.rowAt(0) + 1;
}
BENCHMARK(BM_GridScroll)->Arg(32767)->Unit(benchmark::kMicrosecond);

} // namespace
