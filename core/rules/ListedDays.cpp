/*
 * Works out once per span the facts about each day that the weekday rules test, and the first day
 * each solar term begins. Each date spec is then answered by its kind: lunar ones through
 * LunarDays, solar terms from that table, and weekday, month-end and working-day rules by scanning
 * the facts for the first matching day, with the result cached per rule.
 */
#include "core/rules/ListedDays.h"

#include "core/rules/DateKind.h"
#include "core/rules/HolidayCalendar.h"
#include "core/rules/SolarTerms.h"
#include "core/rules/WorkingDayNote.h"

ListedDays::ListedDays(QDate first, QDate last) : m_first(first), m_last(last), m_lunar(first, last)
{
    // The working-day test uses the calendar that is current at construction; a later setCurrent
    // does not change facts already built.
    const HolidayCalendar &holidays = HolidayCalendar::current();
    const MonthWeekday::WorkingDayTest isWorkingDay = [&holidays](QDate day) { return holidays.isWorkingDay(day); };
    for (QDate day = first; day.isValid() && day <= last; day = day.addDays(1)) {
        m_facts.push_back(MonthWeekday::factsOf(day, isWorkingDay));
        // Only the first start of each term is kept, so a span longer than a year keeps the
        // earlier one.
        if (const std::optional<int> term = SolarTerms::termOn(day); term && !m_terms[size_t(*term)].isValid())
            m_terms[size_t(*term)] = day;
    }
}

QDate ListedDays::dayOf(QStringView dateSpec) const
{
    const DateRule rule = dateRuleOf(dateSpec);
    switch (rule.kind) {
    case DateKind::Lunar:
        return m_lunar.dayOf(dateSpec);
    case DateKind::SolarTerm:
        // A term that does not begin within the span leaves its slot as an invalid date.
        return rule.solarTerm >= 0 ? m_terms[size_t(rule.solarTerm)] : QDate();
    case DateKind::MonthWeekday:
    case DateKind::YearWeekday:
    case DateKind::MonthEnd:
    case DateKind::WorkingDay:
    case DateKind::LastWorkingDay: {
        const MonthWeekday::Match match = MonthWeekday::matchOf(rule.monthWeekday);
        // The mask fills the high 32 bits and the value the low 32, so two rules share a cache
        // entry only when both parts match.
        const quint64 key = quint64(match.mask) << 32 | match.value;
        if (const auto known = m_ruleDays.constFind(key); known != m_ruleDays.cend())
            return *known;
        QDate day;
        for (size_t i = 0; i < m_facts.size() && !day.isValid(); ++i) {
            if (MonthWeekday::falls(match, m_facts[i]))
                day = m_first.addDays(qint64(i));
        }
        // A miss is cached too, as an invalid date, so a rule that falls on none of the days is
        // scanned only once.
        m_ruleDays.insert(key, day);
        return day;
    }
    case DateKind::None:
    case DateKind::FixedDate:
    case DateKind::EveryDay:
    case DateKind::Weekly:
    case DateKind::Monthly:
    case DateKind::SingleDay:
        break;
    }
    return {};
}

QString ListedDays::noteOf(QStringView dateSpec) const
{
    return workingDayFallbackNote(dateSpec, m_first, m_last);
}
