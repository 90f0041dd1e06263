#include "core/rules/PeriodSelection.h"

#include "core/rules/DateKind.h"
#include "core/rules/HolidayCalendar.h"
#include "core/rules/SolarTerms.h"
#include "core/rules/TextRules.h"

#include <algorithm>

namespace {

// Weekday (Monday 1) of day `day` of a month whose 1st falls on `firstWeekday`.
int weekdayInMonth(int firstWeekday, int day)
{
    return (firstWeekday - 1 + day - 1) % 7 + 1;
}

} // namespace

std::optional<QueryPeriod> queryPeriodOf(QStringView text)
{
    if (text == u"当天")
        return QueryPeriod::Today;
    if (text == u"本周")
        return QueryPeriod::ThisWeek;
    if (text == u"本月")
        return QueryPeriod::ThisMonth;
    if (text == u"全部")
        return QueryPeriod::All;
    return std::nullopt;
}

PeriodSelector::PeriodSelector(QueryPeriod period, QDate reference, int currentYear) : m_period(period)
{
    // The date picker always holds a date; should it ever not, only "全部" lists.
    if (period == QueryPeriod::All || !reference.isValid() || !QDate(currentYear, 1, 1).isValid())
        return;
    m_listsDated = true;
    m_referenceMonth = reference.month();
    if (period == QueryPeriod::Today) {
        prepareToday(reference, currentYear);
        prepareDays(reference, reference);
    } else if (period == QueryPeriod::ThisWeek) {
        prepareWeek(reference, currentYear);
        const QDate monday = reference.addDays(1 - weekdayOf(reference));
        prepareDays(monday, monday.addDays(6));
    } else {
        const QDate first(reference.year(), reference.month(), 1);
        prepareDays(first, first.addDays(first.daysInMonth() - 1));
    }
}

// The days of the period as Julian days, and the lunar month-days, solar
// terms and weekday facts falling on them: at most 31 conversions per query,
// none per record.
void PeriodSelector::prepareDays(QDate first, QDate last)
{
    m_firstDay = first.toJulianDay();
    m_lastDay = last.toJulianDay();
    const HolidayCalendar &holidays = HolidayCalendar::current();
    const MonthWeekday::WorkingDayTest isWorkingDay = [&holidays](QDate day) { return holidays.isWorkingDay(day); };
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        m_monthFacts.push_back(MonthWeekday::factsOf(day, isWorkingDay));
        if (!SolarTerms::isInTable(day.year()) && !m_outsideTermTable.isValid())
            m_outsideTermTable = day;
        if (const std::optional<int> term = SolarTerms::termOn(day))
            m_solarTerms.set(size_t(*term));
        const Lunar::DayCodes codes = Lunar::codesOn(day);
        if (!codes.known && !m_outsideTables.isValid())
            m_outsideTables = day;
        for (int i = 0; i < codes.count; ++i)
            m_lunarCodes.set(codes.codes[size_t(i)]);
    }
}

// A fixed date lies in the current year, so it matches only a reference date of
// that year. The weekly digit is compared with the weekday of R itself.
void PeriodSelector::prepareToday(QDate reference, int currentYear)
{
    const DayMask day = DayMask(1) << reference.day();
    m_referenceWeekday = QChar(u'0' + weekdayOf(reference));
    m_monthlyDays = day;
    if (reference.year() == currentYear)
        m_fixedDays[reference.month()] = day;
}

// The Monday-to-Sunday week that contains R, told by day numbers: weekdays are
// those of the current year Y, month lengths those of the month table (February
// 28). The decisions taken where the rules are silent:
// - A monthly day must be a whole number 1..31 to be in any week. A day the
//   month RM lacks (31 in a 30-day month, 30 and 31 in February, and 29 too
//   unless Y is a leap year) has no weekday there, so the same-month test never holds for it; the tests for
//   the previous and the next month still apply as they stand.
// - In a leap year Y, 29 February is a day of the week that holds it, as the
//   query for that day (当天) already says: the same-month test takes February's
//   real length as the limit for a monthly day, so "每月29日" is listed for
//   reference dates 26..29 February 2024. Nothing else changes: the first and
//   last weeks and the tests for the months before and after keep the table's 28.
// - A fixed date that names no date of year Y (02-30, 04-31, 02-29 in a common
//   year) has no weekday and is in no week.
// - A December date is listed from the last week of November and a January date
//   from the first week of February: neither crosses the end of a year. December
//   and January are never joined (RM - 1 and RM + 1 stay within 1..12 only).
void PeriodSelector::prepareWeek(QDate reference, int currentYear)
{
    const int rm = reference.month();
    const int rd = reference.day();
    const int first = weekdayOf(QDate(currentYear, rm, 1));
    const int monthLength = daysInMonthTable(rm); // L
    const int last = weekdayInMonth(first, monthLength);
    const int previousLength = daysInMonthTable(rm == 1 ? 12 : rm - 1); // P
    const int monthlyLimit = std::max(monthLength, QDate(currentYear, rm, 1).daysInMonth());

    const bool inFirstWeek = rd <= 8 - first;
    const bool inLastWeek = rd >= monthLength - last + 1;
    const auto sameWeek = [rd](int day, int weekday) { return rd >= day - weekday + 1 && rd <= day + 7 - weekday; };
    const auto fromPreviousMonth = [&](int day) { return inFirstWeek && day >= previousLength - first + 2; };
    const auto fromNextMonth = [&](int day) { return inLastWeek && day <= 7 - last; };

    for (int x = 1; x <= 31; ++x) {
        const bool same = x <= monthlyLimit && sameWeek(x, weekdayInMonth(first, x));
        if (same || fromPreviousMonth(x) || fromNextMonth(x))
            m_monthlyDays |= DayMask(1) << x;
    }

    for (int mm = 1; mm <= 12; ++mm) {
        const bool same = mm == rm;
        const bool next = mm == rm + 1;
        const bool previous = mm == rm - 1;
        if (!same && !next && !previous)
            continue;
        const QDate start(currentYear, mm, 1);
        const int startWeekday = weekdayOf(start);
        for (int dd = 1; dd <= start.daysInMonth(); ++dd) {
            const bool listed = (same && sameWeek(dd, weekdayInMonth(startWeekday, dd))) ||
                                (next && fromNextMonth(dd)) || (previous && fromPreviousMonth(dd));
            if (listed)
                m_fixedDays[mm] |= DayMask(1) << dd;
        }
    }
}

bool PeriodSelector::selects(QStringView dateSpec) const
{
    if (m_period == QueryPeriod::All)
        return true;
    if (!m_listsDated)
        return false;
    const DateRule rule = dateRuleOf(dateSpec);
    const auto listedDay = [](DayMask mask, double value) {
        const auto day = wholeIn(value, 1, 31);
        return day && ((mask >> *day) & 1u) != 0;
    };
    switch (rule.kind) {
    case DateKind::EveryDay:
        return true;
    case DateKind::Weekly:
        return m_period != QueryPeriod::Today || dateSpec.back() == m_referenceWeekday;
    case DateKind::Monthly:
        return m_period == QueryPeriod::ThisMonth || listedDay(m_monthlyDays, rule.day);
    case DateKind::FixedDate:
        // This month compares the month number alone, so a date the current year
        // lacks (02-29 in a common year, 04-31) is still listed in its month.
        if (m_period == QueryPeriod::ThisMonth)
            return rule.month == m_referenceMonth;
        if (const auto month = wholeIn(rule.month, 1, 12))
            return listedDay(m_fixedDays[*month], rule.day);
        return false;
    case DateKind::SingleDay:
        return rule.julianDay != 0 && rule.julianDay >= m_firstDay && rule.julianDay <= m_lastDay;
    case DateKind::Lunar:
        if (rule.lunarCode == 0)
            return false;
        if (m_outsideTables.isValid())
            Lunar::tellOutsideTables(m_outsideTables);
        return m_lunarCodes.test(size_t(rule.lunarCode));
    case DateKind::SolarTerm:
        if (rule.solarTerm < 0)
            return false;
        if (m_outsideTermTable.isValid())
            SolarTerms::tellOutsideTable(m_outsideTermTable);
        return m_solarTerms.test(size_t(rule.solarTerm));
    case DateKind::MonthWeekday:
    case DateKind::YearWeekday:
    case DateKind::MonthEnd:
    case DateKind::WorkingDay:
    case DateKind::LastWorkingDay: {
        const MonthWeekday::Match match = MonthWeekday::matchOf(rule.monthWeekday);
        return std::any_of(m_monthFacts.begin(), m_monthFacts.end(),
                           [match](const MonthWeekday::DayFacts &day) { return MonthWeekday::falls(match, day); });
    }
    case DateKind::None:
        break;
    }
    return false;
}
