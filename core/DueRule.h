#pragma once

#include "core/ScheduleRecord.h"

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
bool isDueToday(const ScheduleRecord &record, QDate today);
