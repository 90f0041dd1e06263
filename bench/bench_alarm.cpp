#include "core/store/AlarmClock.h"
#include "core/store/SnoozeList.h"

#include <QList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Stands still at 03:17 on Friday 16 May 2025.
class StillClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2025, 5, 16), QTime(3, 17, 30)); }
};

// Rows of every date kind at times spread over the day. With dueEvery > 0,
// every dueEvery-th row is a daily row at the clock's minute.
void fillGrid(GridModel &grid, int count, int dueEvery)
{
    const QStringList dates{"每天", "每周5", "每月16日", "05-16", "12-24", "每周2"};
    QList<GridModel::Row> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const bool due = dueEvery > 0 && i % dueEvery == 0;
        int minute = (i * 37) % 1440;
        if (minute == 3 * 60 + 17)
            ++minute;
        GridModel::Row row;
        row.texts = {
            due ? QStringLiteral("每天") : dates[i % dates.size()],
            due ? QStringLiteral("03:17")
                : QStringLiteral("%1:%2").arg(minute / 60, 2, 10, QChar('0')).arg(minute % 60, 2, 10, QChar('0')),
            QStringLiteral("第%1项工作：整理季度报告并提交审核").arg(i), QStringLiteral("指定那天")};
        rows.append(row);
    }
    grid.appendRows(rows);
}

void runTicks(benchmark::State &state, int dueEvery, SnoozeList *snoozes = nullptr)
{
    GridModel grid;
    fillGrid(grid, static_cast<int>(state.range(0)), dueEvery);
    const StillClock clock;
    qsizetype shownChars = 0;
    AlarmClock alarm(grid, clock, [&](const QString &, const QString &text) { shownChars += text.size(); });
    alarm.setSnoozes(snoozes);
    for (auto _ : state)
        alarm.checkAlarms();
    benchmark::DoNotOptimize(shownChars);
}

// One tick over a full grid with no row due at the clock's minute.
void BM_AlarmTick(benchmark::State &state)
{
    runTicks(state, 0);
}

// One tick with a row due every 4,096 rows: the entries are gathered, the
// message (a no-op here) is held back by the minute marker after the first.
void BM_AlarmTickFewDue(benchmark::State &state)
{
    runTicks(state, 4096);
}

// The same tick with alarms put off to later minutes waiting in the list: the
// list is looked at once a minute, so the ticks cost what they cost without it.
void BM_AlarmTickWithSnoozes(benchmark::State &state)
{
    QTemporaryDir folder;
    SnoozeList snoozes(folder.filePath(kSnoozeFileName));
    const QDateTime later(QDate(2025, 5, 16), QTime(23, 0));
    for (int i = 0; i < 8; ++i) {
        if (!snoozes.add({{"每天", "03:00", QStringLiteral("推迟的第%1项").arg(i), "指定那天"}}, later).ok()) {
            state.SkipWithError("cannot write the snooze file");
            return;
        }
    }
    runTicks(state, 0, &snoozes);
}

} // namespace

BENCHMARK(BM_AlarmTick)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AlarmTickFewDue)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AlarmTickWithSnoozes)->Arg(32767)->Unit(benchmark::kMicrosecond);
