#include "core/rules/AlarmRule.h"

#include "core/rules/HolidayCalendar.h"
#include "core/rules/LunarCalendar.h"
#include "core/rules/SolarTerms.h"
#include "core/rules/TextRules.h"

namespace {

// A leadingValue that is a whole number in [low, high], or -1.
int wholeOrMinusOne(double value, int low, int high)
{
    return wholeIn(value, low, high).value_or(-1);
}

bool holdsDigit(QStringView text)
{
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            return true;
    }
    return false;
}

// Hours from the first two characters, minutes from the last two. A time whose
// parts hold no number at all (an empty cell, "ab:cd") names no minute, rather
// than reading as midnight.
int minuteOfDayOf(QStringView time)
{
    if (!holdsDigit(time.left(2)) || !holdsDigit(time.right(2)))
        return -1;
    const int hour = wholeOrMinusOne(leadingValue(time.left(2)), 0, 23);
    const int minute = wholeOrMinusOne(leadingValue(time.right(2)), 0, 59);
    return hour < 0 || minute < 0 ? -1 : hour * 60 + minute;
}

void readAlarmDays(QStringView dateSpec, AlarmKey &key)
{
    const DateRule rule = dateRuleOf(dateSpec);
    if (rule.kind == DateKind::SingleDay) {
        if (rule.julianDay != 0) {
            key.days = AlarmDays::SingleDay;
            key.serial = std::int32_t(rule.julianDay);
        }
        return;
    }
    if (rule.asciiLed) {
        // A leap year admits every month and day that any year has; a 02-29
        // then matches only in a year that has that day, as today is never
        // 02-29 in a common year.
        if (const auto date = calendarDateOf(dateSpec, 2000)) {
            key.days = AlarmDays::FixedDate;
            key.month = static_cast<unsigned char>(date->month());
            key.day = static_cast<unsigned char>(date->day());
        }
        return;
    }
    switch (rule.kind) {
    case DateKind::EveryDay:
        key.days = AlarmDays::EveryDay;
        break;
    case DateKind::Weekly:
        // The last character must be the weekday's own digit, 1 (Monday) to 7.
        if (const auto weekday = wholeIn(rule.weekday, 1, 7)) {
            key.days = AlarmDays::Weekly;
            key.day = static_cast<unsigned char>(*weekday);
        }
        break;
    case DateKind::Monthly:
        if (const auto day = wholeIn(rule.day, 1, 31)) {
            key.days = AlarmDays::Monthly;
            key.day = static_cast<unsigned char>(*day);
        }
        break;
    case DateKind::Lunar:
        if (rule.lunarCode != 0) {
            key.days = AlarmDays::Lunar;
            key.serial = rule.lunarCode;
        }
        break;
    case DateKind::SolarTerm:
        if (rule.solarTerm >= 0) {
            key.days = AlarmDays::SolarTerm;
            key.serial = rule.solarTerm;
        }
        break;
    case DateKind::MonthWeekday:
    case DateKind::YearWeekday:
    case DateKind::MonthEnd:
    case DateKind::WorkingDay:
    case DateKind::LastWorkingDay:
        if (rule.monthWeekday.kind != MonthWeekday::Kind::None) {
            key.days = AlarmDays::MonthRule;
            key.match = MonthWeekday::matchOf(rule.monthWeekday);
        }
        break;
    case DateKind::FixedDate:
    case DateKind::SingleDay:
    case DateKind::None:
        break;
    }
}

} // namespace

AlarmKey alarmKeyOf(QStringView dateSpec, QStringView time)
{
    AlarmKey key;
    key.minuteOfDay = minuteOfDayOf(time);
    readAlarmDays(dateSpec, key);
    return key;
}

bool alarmDayMatches(const AlarmKey &key, QDate today)
{
    switch (key.days) {
    case AlarmDays::FixedDate:
        return today.month() == key.month && today.day() == key.day;
    case AlarmDays::EveryDay:
        return true;
    case AlarmDays::Weekly:
        return weekdayOf(today) == key.day;
    case AlarmDays::Monthly:
        return today.day() == key.day;
    case AlarmDays::SingleDay:
        return today.toJulianDay() == key.serial;
    case AlarmDays::Lunar:
        // Only rows at the minute come here; the day's month-days are kept per day.
        return Lunar::codesOn(today).holds(key.serial);
    case AlarmDays::SolarTerm:
        return SolarTerms::termOn(today) == key.serial;
    case AlarmDays::MonthRule:
        return MonthWeekday::falls(key.match, MonthWeekday::factsOf(today, [](QDate day) {
                                       return HolidayCalendar::current().isWorkingDay(day);
                                   }));
    case AlarmDays::Never:
        break;
    }
    return false;
}

bool isAlarmDue(const AlarmKey &key, QDate today, int hour, int minute)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return false;
    return key.minuteOfDay == hour * 60 + minute && alarmDayMatches(key, today);
}
