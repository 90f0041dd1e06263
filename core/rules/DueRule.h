#pragma once

#include "core/datafile/ScheduleRecord.h"

#include <QDate>
#include <QStringView>
#include <optional>

// Whether a stored item is reminded on a given day. Pure functions: the caller
// passes the day, nothing here reads the clock.

// 0..3 for the four reminder settings; nothing for a mark or any other text.
std::optional<int> leadDaysOf(QStringView reminderSetting);

bool isOnTheDay(QStringView dateSpec, QDate today);

// True when today lies exactly k (1..3) days before a day the dateSpec names.
// Weekly and monthly sums are not wrapped; fixed dates never cross a year end.
bool isEarlyBy(QStringView dateSpec, QDate today, int k);

bool isDueToday(QStringView dateSpec, QStringView reminderSetting, QDate today);

// The parts of a day the rule looks at, worked out once for a scan over many records.
struct DueDay {
    int month = 0;
    int day = 0;
    int weekday = 0;     // Monday 1 ... Sunday 7
    int monthLength = 0; // from the month table, February 28
    explicit DueDay(QDate date);
};
bool isDueToday(QStringView dateSpec, QStringView reminderSetting, const DueDay &today);
bool isDueToday(const ScheduleRecord &record, QDate today);
