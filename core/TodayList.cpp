#include "core/TodayList.h"

#include "core/DueRule.h"
#include "core/DurableFile.h"
#include "core/NoteTable.h"
#include "core/RecordGrid.h"
#include "core/ScheduleFile.h"
#include "core/ScheduleStore.h"

#include <QElapsedTimer>
#include <algorithm>

namespace {

const QString kTodayCell = QStringLiteral("提示");

// Yields at most every few milliseconds: a yield per record would cost more
// than the whole load of a long list.
class Yielder {
public:
    explicit Yielder(const std::function<void()> &yield) : m_yield(yield) { m_timer.start(); }
    void maybe()
    {
        if (m_timer.elapsed() >= 15) {
            m_yield();
            m_timer.restart();
        }
    }
    void now() { m_yield(); }

private:
    const std::function<void()> &m_yield;
    QElapsedTimer m_timer;
};

} // namespace

QString todayTitle(QDate today, int dueCount, const QLocale &locale)
{
    return QStringLiteral("今天: %1月%2日%3      有%4条工作提示 ")
        .arg(today.month())
        .arg(today.day())
        .arg(locale.dayName(today.dayOfWeek(), QLocale::LongFormat))
        .arg(dueCount);
}

QList<ScheduleRecord> dueRecords(const QList<ScheduleRecord> &records, QDate today)
{
    QList<ScheduleRecord> due;
    const DueDay day(today);
    const qsizetype count = std::min<qsizetype>(records.size(), kTodayListLimit);
    for (qsizetype i = 0; i < count; ++i) {
        const ScheduleRecord &record = records.at(i);
        if (isDueToday(record.dateSpec, record.reminderSetting, day))
            due.append(record);
    }
    return due;
}

ReadResult readDueRecords(const ScheduleFile &file, QDate today)
{
    const DueDay day(today);
    // A record due today has a date rule on the day or early by 1..3 days; the
    // reminder setting is tested once the record is read.
    const auto mayBeDue = [&](QStringView dateSpec) {
        if (isDueToday(dateSpec, ReminderSettings::onTheDay, day))
            return true;
        for (int k = 1; k <= 3; ++k) {
            if (isEarlyBy(dateSpec, today, k))
                return true;
        }
        return false;
    };
    ReadResult read = file.readAll(mayBeDue);
    if (read.lines > kTodayListLimit) {
        read = file.readAll();
        read.records = dueRecords(read.records, today);
        return read;
    }
    // No more records than the limit: only the setting is left to test.
    read.records.removeIf([&day](const ScheduleRecord &r) { return !isDueToday(r.dateSpec, r.reminderSetting, day); });
    return read;
}

TodayLoadResult runTodayLoad(const TodayLoadInput &in)
{
    TodayLoadResult result;
    Yielder yield(in.yield);

    // The record grid is refilled only when the data file is there.
    const ScheduleStore::LoadResult loaded = in.store->loadAll();
    result.fileExists = loaded.fileExists;
    result.readWhole = loaded.readWhole;
    yield.now();

    // The today grid: title row, header row, then the due rows in grid order.
    const GridModel &records = in.store->recordGrid();
    QList<GridModel::Row> rows(2);
    rows[1] = RecordGrid::titleRow(); // the header row: the record grid's titles

    // The grid may be changed by a handler while we yield: read its size each step.
    const DueDay day(in.today);
    for (int r = 1; r < records.rowCount() && r <= kTodayListLimit; ++r) {
        const GridModel::Row &row = records.row(r);
        if (isDueToday(row.texts[0], row.texts[3], day)) {
            GridModel::Row due;
            due.texts = row.texts;
            rows.append(due);
        }
        yield.maybe();
    }
    result.dueCount = static_cast<int>(rows.size()) - 2;
    rows[0].texts[0] = kTodayCell;
    rows[0].texts[2] = todayTitle(in.today, result.dueCount, in.locale);
    in.store->replaceTodayList(std::move(rows));
    const GridModel &today = in.store->todayGrid();

    // note.csv is replaced as a whole; a failure leaves the old one and is not fatal.
    result.noteWrite = DurableFile::writeWhole(in.noteCsvPath, noteTableBytes(today, in.today, in.locale));
    yield.now();
    return result;
}
