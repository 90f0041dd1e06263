/*
 * Walks the span once, day by day, and keeps for each lunar month-day code only the first day it
 * falls on; dayOf turns a date rule into that code and looks it up.
 */
#include "core/rules/LunarDays.h"

LunarDays::LunarDays(QDate first, QDate last)
{
    for (QDate day = first; day.isValid() && day <= last; day = day.addDays(1)) {
        const Lunar::DayCodes codes = Lunar::codesOn(day);
        for (int i = 0; i < codes.count; ++i) {
            if (!m_days.contains(codes.codes[size_t(i)]))
                m_days.insert(codes.codes[size_t(i)], day);
        }
    }
}

QDate LunarDays::dayOf(QStringView dateSpec) const
{
    const std::optional<Lunar::MonthDay> monthDay = Lunar::monthDayOf(dateSpec);
    if (!monthDay)
        return {};
    return m_days.value(Lunar::codeOf(*monthDay));
}
