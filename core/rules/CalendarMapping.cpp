#include "core/rules/CalendarMapping.h"

#include "core/rules/AlarmRule.h"
#include "core/rules/DateKind.h"
#include "core/rules/DueRule.h"
#include "core/rules/HolidayCalendar.h"
#include "core/rules/LunarCalendar.h"
#include "core/rules/MonthWeekdayRule.h"
#include "core/rules/SolarTerms.h"
#include "core/rules/TextRules.h"

#include <QHash>
#include <QSet>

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

// The days a solar term begins in the years first .. last. Years outside the
// term table give none, and the user is told once.
QList<QDate> termDaysIn(int term, int first, int last)
{
    QList<QDate> days;
    for (int year = first; year <= last; ++year) {
        if (const std::optional<QDate> day = SolarTerms::dayOf(year, term))
            days.append(*day);
        else
            SolarTerms::tellOutsideTable(QDate(year, 12, 31));
    }
    return days;
}

// The days an Nth-weekday, month-end or working-day rule's event is written
// with, from the export's day on.
struct RuleDays {
    QDate first;              // its first day (for a working-day rule: one both rules give)
    QList<QDate> skippedDays; // working days: the days off Monday to Friday gives
    QList<QDate> addedDays;   // working days: the make-up days it does not give
};

// A rule's days from `from`: its first within a year, and for the working-day
// rules, through the last year whose arrangement is known, the days off the
// Monday-to-Friday rule gives and the make-up days it does not; after that
// year the rule alone, as the program falls back to Monday to Friday.
RuleDays ruleDaysFrom(const MonthWeekday::Rule &rule, QDate from, const HolidayCalendar &holidays)
{
    RuleDays result;
    const bool working = rule.kind == MonthWeekday::Kind::WorkingDay || rule.kind == MonthWeekday::Kind::LastWorkingDay;
    QDate last = from.addYears(1);
    if (working) {
        for (const YearArrangement &year : holidays.years())
            last = std::max(last, QDate(year.year, 12, 31));
    }
    const QList<QDate> ruleDays = MonthWeekday::daysIn(rule, from, last);
    if (!working) {
        if (!ruleDays.isEmpty())
            result.first = ruleDays.first();
        return result;
    }
    const QList<QDate> workingDays =
        MonthWeekday::daysIn(rule, from, last, [&holidays](QDate day) { return holidays.isWorkingDay(day); });
    const QSet<QDate> isRuleDay(ruleDays.cbegin(), ruleDays.cend());
    const QSet<QDate> isWorkingDay(workingDays.cbegin(), workingDays.cend());
    // The start is a day the RRULE gives: calendars leave a start off its rule undefined.
    for (const QDate &day : ruleDays) {
        if (!result.first.isValid()) {
            if (isWorkingDay.contains(day))
                result.first = day;
        } else if (!isWorkingDay.contains(day)) {
            result.skippedDays.append(day);
        }
    }
    for (const QDate &day : workingDays) {
        if (!isRuleDay.contains(day))
            result.addedDays.append(day);
    }
    return result;
}

// The same, worked out once per rule for an export's day and holiday table: a
// data file holds thousands of items of a few rules.
const RuleDays &ruleDaysOf(const MonthWeekday::Rule &rule, QDate from)
{
    // A holiday table replaced stays alive (HolidayCalendar::setCurrent), so its address names it.
    thread_local struct {
        QDate from;
        const HolidayCalendar *holidays = nullptr;
        QHash<int, RuleDays> days;
    } memo;
    const HolidayCalendar &holidays = HolidayCalendar::current();
    if (memo.from != from || memo.holidays != &holidays) {
        memo.from = from;
        memo.holidays = &holidays;
        memo.days.clear();
    }
    const int key = ((int(rule.kind) * 8 + rule.ordinal + 1) * 8 + rule.weekday) * 13 + rule.month;
    auto it = memo.days.find(key);
    if (it == memo.days.end())
        it = memo.days.insert(key, ruleDaysFrom(rule, from, holidays));
    return *it;
}

// How many days before the start the early alarm of `leadDays` rings: only
// where the program reminds early (see calendar/CalendarExport.h); 0 for none.
int earlyAlarmDays(const CalendarPlan &plan, int leadDays)
{
    switch (plan.repeat) {
    case CalendarRepeat::Daily: // every day is a day of its own: an early alarm would ring with the day's own
        return 0;
    case CalendarRepeat::Weekly:
        return plan.weekday - leadDays >= 1 ? leadDays : 0;
    case CalendarRepeat::Monthly:
        return plan.day - leadDays >= 1 ? leadDays : 0;
    case CalendarRepeat::Yearly:
        return plan.month == 2 && plan.day == 29 ? 0 : leadDays;
    case CalendarRepeat::Once:
    case CalendarRepeat::LunarDays: // real calendars: the early day may lie in the month or year before
    case CalendarRepeat::TermDays:
    case CalendarRepeat::WeekdayRule:
    case CalendarRepeat::WorkingDays:
        return leadDays;
    }
    return 0;
}

// Whether the event's own rule names the date rule as it is stored. The
// usual kinds are told by their characters: an export takes thousands.
bool isCanonical(const CalendarPlan &plan, const QString &dateSpec)
{
    const auto digitsAt = [&dateSpec](qsizetype at, int value) {
        return dateSpec[at] == QChar(u'0' + value / 10) && dateSpec[at + 1] == QChar(u'0' + value % 10);
    };
    switch (plan.repeat) {
    case CalendarRepeat::Daily:
        return dateSpec == u"每天";
    case CalendarRepeat::Weekly:
        return dateSpec.size() == 3 && dateSpec.startsWith(u"每周") && dateSpec[2] == QChar(u'0' + plan.weekday);
    case CalendarRepeat::Monthly:
        return dateSpec.size() == 5 && dateSpec.startsWith(u"每月") && digitsAt(2, plan.day) && dateSpec[4] == u'日';
    case CalendarRepeat::Yearly:
        return dateSpec.size() == 5 && digitsAt(0, plan.month) && dateSpec[2] == u'-' && digitsAt(3, plan.day);
    case CalendarRepeat::Once: // only the one shape reads as a day
    case CalendarRepeat::LunarDays:
    case CalendarRepeat::TermDays:
    case CalendarRepeat::WorkingDays: // kept whole already
        return true;
    case CalendarRepeat::WeekdayRule:
        return dateSpec == dateSpecOf(plan);
    }
    return true;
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
        plan.keptRule = record.dateSpec;
        break;
    }
    case DateKind::SolarTerm: {
        if (rule.solarTerm < 0)
            return std::nullopt;
        plan.repeat = CalendarRepeat::TermDays;
        plan.days = termDaysIn(rule.solarTerm, from.year(), from.year() + kLunarYears - 1);
        if (plan.days.isEmpty())
            return std::nullopt;
        plan.first = plan.days.takeFirst();
        plan.keptRule = record.dateSpec;
        break;
    }
    case DateKind::MonthWeekday:
    case DateKind::YearWeekday:
    case DateKind::MonthEnd:
    case DateKind::WorkingDay:
    case DateKind::LastWorkingDay: {
        plan.rrule = MonthWeekday::rruleOf(rule.monthWeekday);
        if (plan.rrule.isEmpty())
            return std::nullopt;
        const RuleDays &days = ruleDaysOf(rule.monthWeekday, from);
        plan.first = days.first;
        if (rule.kind == DateKind::WorkingDay || rule.kind == DateKind::LastWorkingDay) {
            // Monday to Friday with exceptions does not say which rule it was.
            plan.repeat = CalendarRepeat::WorkingDays;
            plan.skippedDays = days.skippedDays;
            plan.days = days.addedDays;
            plan.keptRule = record.dateSpec;
        } else {
            plan.repeat = CalendarRepeat::WeekdayRule;
        }
        break;
    }
    case DateKind::None:
        return std::nullopt;
    }
    if (!plan.first.isValid())
        return std::nullopt;

    // A text the event's own rule names otherwise ("每周01" is 每周1) is kept too.
    if (plan.keptRule.isEmpty() && !isCanonical(plan, record.dateSpec))
        plan.keptRule = record.dateSpec;
    plan.minuteOfDay = alarmKeyOf(record.dateSpec, record.time).minuteOfDay;
    plan.alarms = leadDays.has_value();
    plan.earlyDays = earlyAlarmDays(plan, leadDays.value_or(0));
    return plan;
}

CalendarAlarms calendarAlarmsOf(QStringView dateSpec, QStringView reminderSetting)
{
    CalendarAlarms alarms;
    const std::optional<int> leadDays = leadDaysOf(reminderSetting);
    alarms.atStart = leadDays.has_value();
    if (!leadDays)
        return alarms;
    // The parts of the plan the early alarm depends on; the days themselves are not needed.
    CalendarPlan plan;
    const DateRule rule = dateRuleOf(dateSpec);
    switch (rule.kind) {
    case DateKind::EveryDay:
        plan.repeat = CalendarRepeat::Daily;
        break;
    case DateKind::Weekly:
        plan.repeat = CalendarRepeat::Weekly;
        plan.weekday = wholeIn(rule.weekday, 1, 7).value_or(0);
        break;
    case DateKind::Monthly:
        plan.repeat = CalendarRepeat::Monthly;
        plan.day = wholeIn(rule.day, 1, 31).value_or(0);
        break;
    case DateKind::FixedDate:
        if (const auto date = calendarDateOf(dateSpec, 2000)) {
            plan.repeat = CalendarRepeat::Yearly;
            plan.month = date->month();
            plan.day = date->day();
        }
        break;
    case DateKind::None:
    case DateKind::Lunar:
    case DateKind::SingleDay:
    case DateKind::SolarTerm:
    case DateKind::MonthWeekday:
    case DateKind::YearWeekday:
    case DateKind::MonthEnd:
    case DateKind::WorkingDay:
    case DateKind::LastWorkingDay:
        plan.repeat = CalendarRepeat::Once; // early alarms across month and year ends
        break;
    }
    alarms.earlyDays = earlyAlarmDays(plan, *leadDays);
    return alarms;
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
    case CalendarRepeat::WeekdayRule: {
        const std::optional<MonthWeekday::RRuleParts> parts = MonthWeekday::rrulePartsOf(plan.rrule);
        const std::optional<MonthWeekday::Rule> rule = parts ? MonthWeekday::ruleOf(*parts) : std::nullopt;
        return rule ? MonthWeekday::textOf(*rule) : QString();
    }
    case CalendarRepeat::LunarDays:
    case CalendarRepeat::TermDays:
    case CalendarRepeat::WorkingDays:
        return plan.keptRule;
    }
    return {};
}

bool isKeptInProperty(DateKind kind)
{
    switch (kind) {
    case DateKind::Lunar:
    case DateKind::SolarTerm:
    case DateKind::WorkingDay:
    case DateKind::LastWorkingDay:
        return true;
    case DateKind::None:
    case DateKind::FixedDate:
    case DateKind::EveryDay:
    case DateKind::Weekly:
    case DateKind::Monthly:
    case DateKind::SingleDay:
    case DateKind::MonthWeekday:
    case DateKind::YearWeekday:
    case DateKind::MonthEnd:
        return false;
    }
    return false;
}
