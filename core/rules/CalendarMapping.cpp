#include "core/rules/CalendarMapping.h"

#include "core/rules/AlarmRule.h"
#include "core/rules/DateKind.h"
#include "core/rules/LunarCalendar.h"
#include "core/rules/TextRules.h"

namespace {

// The days a lunar month-day falls on in the Gregorian years first .. last:
// its day in each lunar year that may reach into them. Years outside the
// lunar tables give none, and the user is told once.
QList<QDate> lunarDaysIn(Lunar::MonthDay md, int first, int last)
{
    QList<QDate> days;
    for (int year = first - 1; year <= last; ++year) {
        const std::optional<QDate> day = Lunar::dayIn(md, year);
        if (!day) {
            if (year >= first)
                Lunar::tellOutsideTables(QDate(year, 12, 31));
            continue;
        }
        if (day->year() >= first && day->year() <= last)
            days.append(*day);
    }
    return days;
}

QDate nextWeekday(QDate from, int weekday)
{
    return from.addDays((weekday - from.dayOfWeek() + 7) % 7);
}

// Day `day` of the first month, from the month of `from` on, that has it.
QDate nextMonthDay(QDate from, int day)
{
    QDate month(from.year(), from.month(), 1);
    for (int i = 0; i < 14; ++i, month = month.addMonths(1)) {
        if (day <= month.daysInMonth()) {
            const QDate date(month.year(), month.month(), day);
            if (date >= from)
                return date;
        }
    }
    return {};
}

// The date (month, day) in the first year, from the year of `from` on, that has it
// (29 February comes back within eight years).
QDate nextYearDay(QDate from, int month, int day)
{
    for (int year = from.year(); year <= from.year() + 8; ++year) {
        if (QDate::isValid(year, month, day) && QDate(year, month, day) >= from)
            return QDate(year, month, day);
    }
    return {};
}

} // namespace

// The event of a record, or nothing when its date rule names no day of any year.
// The date rule is read as the due-today rule and the query read it.
std::optional<CalendarPlan> calendarPlanOf(const ScheduleRecord &record, std::optional<int> leadDays, QDate from)
{
    CalendarPlan plan;
    const DateRule rule = dateRuleOf(record.dateSpec);
    switch (rule.kind) {
    case DateKind::EveryDay:
        plan.repeat = CalendarRepeat::Daily;
        plan.first = from;
        break;
    case DateKind::Weekly: {
        const auto weekday = wholeIn(rule.weekday, 1, 7);
        if (!weekday)
            return std::nullopt;
        plan.repeat = CalendarRepeat::Weekly;
        plan.weekday = *weekday;
        plan.first = nextWeekday(from, *weekday);
        break;
    }
    case DateKind::Monthly: {
        const auto day = wholeIn(rule.day, 1, 31);
        if (!day)
            return std::nullopt;
        plan.repeat = CalendarRepeat::Monthly;
        plan.day = *day;
        plan.first = nextMonthDay(from, *day);
        break;
    }
    case DateKind::FixedDate: {
        // A leap year admits every month and day any year has.
        const auto date = calendarDateOf(record.dateSpec, 2000);
        if (!date)
            return std::nullopt;
        plan.repeat = CalendarRepeat::Yearly;
        plan.month = date->month();
        plan.day = date->day();
        plan.first = nextYearDay(from, plan.month, plan.day);
        break;
    }
    case DateKind::SingleDay:
        // A year the library cannot write would come out as day 00000000.
        if (!isInSingleDayYears(rule.julianDay))
            return std::nullopt;
        plan.repeat = CalendarRepeat::Once;
        plan.first = QDate::fromJulianDay(rule.julianDay);
        break;
    case DateKind::Lunar: {
        if (rule.lunarCode == 0)
            return std::nullopt;
        plan.repeat = CalendarRepeat::LunarDays;
        plan.days = lunarDaysIn(Lunar::monthDayOfCode(rule.lunarCode), from.year(), from.year() + kLunarYears - 1);
        if (plan.days.isEmpty())
            return std::nullopt;
        plan.first = plan.days.takeFirst();
        plan.lunarRule = record.dateSpec;
        break;
    }
    case DateKind::SolarTerm:
    case DateKind::MonthWeekday:
    case DateKind::YearWeekday:
    case DateKind::MonthEnd:
    case DateKind::WorkingDay:
    case DateKind::LastWorkingDay:
    case DateKind::None:
        return std::nullopt;
    }
    if (!plan.first.isValid())
        return std::nullopt;

    plan.minuteOfDay = alarmKeyOf(record.dateSpec, record.time).minuteOfDay;
    plan.alarms = leadDays.has_value();
    const int k = leadDays.value_or(0);
    // The early alarm only where the program reminds early (see calendar/CalendarExport.h).
    switch (plan.repeat) {
    case CalendarRepeat::Daily: // every day is a day of its own: an early alarm would ring with the day's own
        break;
    case CalendarRepeat::Weekly:
        plan.earlyDays = plan.weekday - k >= 1 ? k : 0;
        break;
    case CalendarRepeat::Monthly:
        plan.earlyDays = plan.day - k >= 1 ? k : 0;
        break;
    case CalendarRepeat::Yearly:
        plan.earlyDays = plan.month == 2 && plan.day == 29 ? 0 : k;
        break;
    case CalendarRepeat::Once:
    case CalendarRepeat::LunarDays: // real calendars: the early day may lie in the month or year before
        plan.earlyDays = k;
        break;
    }
    return plan;
}

QString dateSpecOf(const CalendarPlan &plan)
{
    const auto twoDigits = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0')); };
    switch (plan.repeat) {
    case CalendarRepeat::Daily:
        return QStringLiteral("每天");
    case CalendarRepeat::Weekly:
        return dateSpecOf(DateKind::Weekly, QString::number(plan.weekday));
    case CalendarRepeat::Monthly:
        return dateSpecOf(DateKind::Monthly, twoDigits(plan.day) + QStringLiteral("日"));
    case CalendarRepeat::Yearly:
        return dateSpecOf(DateKind::FixedDate, twoDigits(plan.month) + u'-' + twoDigits(plan.day));
    case CalendarRepeat::Once:
        return dateSpecOf(DateKind::SingleDay, plan.first.toString(QStringLiteral("yyyy-MM-dd")));
    case CalendarRepeat::LunarDays:
        return plan.lunarRule;
    }
    return {};
}
