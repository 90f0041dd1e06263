#pragma once

#include "core/grid/GridModel.h"
#include "core/store/SnoozeList.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

// What today still holds, as the alarm clock sees it: how many of the stored
// rows ring today, and the next minute that rings after now (a row of the
// grid or a put-off alarm) with what rings then. Read from the grid's texts;
// the file is never read.
struct AlarmOutlook {
    int dueToday = 0;    // rows whose date rule names today and whose time names a minute
    QTime next;          // the next minute that rings today; invalid when none is left
    QString nextSummary; // the summary of the first to ring then, in grid order
    int nextCount = 0;   // how many ring at that minute

    friend bool operator==(const AlarmOutlook &, const AlarmOutlook &) = default;
};

AlarmOutlook alarmOutlook(const GridModel &grid, const QList<SnoozeList::Snooze> &snoozes, const QDateTime &now);

// "今天 5 条提示；下一个 16:30 缴纳房租", for the tray icon's tip.
QString alarmOutlookText(const AlarmOutlook &outlook);
