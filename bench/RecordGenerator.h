#pragma once

#include "core/datafile/ScheduleRecord.h"

#include <QList>
#include <QString>

// How the generated items' date kinds and settings are mixed.
enum class RecordMix {
    // As a list kept over years looks: fixed dates most, then weekly and
    // monthly items, few daily ones; most reminders on the day, some marked.
    Everyday,
    // Each of the four date kinds and each of the five settings equally often,
    // with no marks: far more items are due on a given day (8,402 of 32,767
    // on 16 May 2025, against 4,243).
    Even,
    // Fixed dates "MM-DD" only, with the everyday settings.
    MonthDays,
    // A third fixed dates, a third lunar items ("农历八月十五") and a third single
    // days ("2026-12-20", within three years), with the everyday settings.
    LunarAndSingleDays,
    // Every date kind equally often: the four of the first list, lunar items,
    // single days, solar terms ("节气清明"), weekdays of the month and of a
    // month of the year ("每月第2个星期一", "每年5月最后一个星期日"), month ends,
    // working days and last working days, with the everyday settings.
    EveryKind,
};

// A list of items for the benchmarks: all four date kinds, all four reminder
// settings (and for the everyday mix, a few marks), Chinese summaries of 10 to
// 40 characters. The same seed gives the same list. About 2 MB of file at
// 32,767 records.
QList<ScheduleRecord> generateRecords(int count, unsigned seed = 20261212, RecordMix mix = RecordMix::Everyday);

// Writes the records as a fresh "Tavrel.db" in folder; returns false on failure.
bool writeScheduleFile(const QString &folder, const QList<ScheduleRecord> &records);
