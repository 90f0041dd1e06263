#pragma once

#include "core/datafile/ScheduleRecord.h"
#include "core/rules/LunarCalendar.h"
#include "core/rules/MonthWeekdayRule.h"

#include <QDate>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Whether a stored item is reminded on a given day. Pure functions: the caller
// passes the day, nothing here reads the clock.

// 0..3 for the four reminder settings; nothing for a mark or any other text.
std::optional<int> leadDaysOf(QStringView reminderSetting);

bool isOnTheDay(QStringView dateSpec, QDate today);

// True when today lies exactly k (1..3) days before a day the dateSpec names.
// Weekly and monthly sums are not wrapped; fixed dates never cross a year end.
// Lunar items and single days have real calendars: their early day may lie in
// the month or the year before.
bool isEarlyBy(QStringView dateSpec, QDate today, int k);

bool isDueToday(QStringView dateSpec, QStringView reminderSetting, QDate today);

// True when every day the dateSpec names lies before today: it is never due
// again (a single day gone by). A repeating rule is never past.
bool isWhollyPast(QStringView dateSpec, QDate today);

// The parts of a day the rule looks at, worked out once for a scan over many
// records: the lunar month-days, the solar terms and the weekday and
// working-day facts of the day and of the three days after it are worked out
// here, never once per record.
struct DueDay {
    int month = 0;
    int day = 0;
    int weekday = 0;     // Monday 1 ... Sunday 7
    int monthLength = 0; // from the month table, February 28
    qint64 julianDay = 0;
    QDate date;
    std::array<Lunar::DayCodes, 4> lunar; // the day itself and 1..3 days later
    // The same four days as a single day's item writes them, "YYYY-MM-DD",
    // in three pieces of its UTF-16 text.
    struct DayText {
        std::uint64_t head = 0;
        std::uint64_t middle = 0;
        std::uint32_t tail = 0;
    };
    std::array<DayText, 4> dayTexts;
    // The lunar month-days that fall on the four days, by the UTF-16 text of
    // their month and day; bit k of days: it falls k days after the day.
    struct LunarText {
        std::uint64_t monthDay = 0;
        bool leap = false;
        unsigned days = 0;
    };
    std::vector<LunarText> lunarTexts;
    bool lunarTextsKnown = false; // all four days lie within the lunar tables
    // The solar term that begins on each of the four days (SolarTerms::kNames'
    // index), kNoTerm, or kOutsideTermTable for a day the table does not reach.
    static constexpr int kNoTerm = -1;
    static constexpr int kOutsideTermTable = -2;
    std::array<int, 4> solarTerms{};
    // What the weekday, month-end and working-day rules look at on the four
    // days; the working days are those of HolidayCalendar::current().
    MonthWeekday::DueFacts monthFacts;
    explicit DueDay(QDate date);
};
bool isDueToday(QStringView dateSpec, QStringView reminderSetting, const DueDay &today);
bool isEarlyBy(QStringView dateSpec, const DueDay &today, int k);
// For each lead k of 0..3 days, bit k: whether an item with that lead is due.
// The date rule is read once for all four.
unsigned dueLeadsOf(QStringView dateSpec, const DueDay &today);
bool isDueToday(const ScheduleRecord &record, QDate today);
