#pragma once

#include "core/rules/DateKind.h"

#include <QDate>
#include <QStringView>
#include <cstdint>

// Which days a row alarms on, read from the dateSpec's DateRule; an ASCII-led
// text other than a single day "YYYY-MM-DD" counts as a fixed date whatever its length.
// SolarTerm: the day a term begins; MonthRule: the weekday, month-end and
// working-day rules.
enum class AlarmDays : unsigned char {
    Never,
    FixedDate,
    EveryDay,
    Weekly,
    Monthly,
    SingleDay,
    Lunar,
    SolarTerm,
    MonthRule
};

// What the alarm clock needs of one grid row, worked out once when the row's
// texts change so the once-a-second tick does not parse texts.
struct AlarmKey {
    int minuteOfDay = -1;              // hour * 60 + minute of the time text; -1 when it names no minute
    AlarmDays days = AlarmDays::Never; // the alarm's reading of the dateSpec
    unsigned char month = 0;           // FixedDate: 1..12
    unsigned char day = 0;             // FixedDate, Monthly: day of the month; Weekly: weekday 1..7
    std::int32_t serial = 0;   // SingleDay: the Julian day; Lunar: Lunar::codeOf its month and day; SolarTerm: the term
    MonthWeekday::Match match; // MonthRule: the rule over the day's facts
};

AlarmKey alarmKeyOf(QStringView dateSpec, QStringView time);

// True when the row's date rule names the given day (lead days play no part).
bool alarmDayMatches(const AlarmKey &key, QDate today);

// True when the row's time is hour:minute and its date rule names today.
// Lead days play no part and a marked row still alarms.
bool isAlarmDue(const AlarmKey &key, QDate today, int hour, int minute);
