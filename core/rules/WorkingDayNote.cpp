/*
 * Decides whether a stored date rule is a working-day rule. For such a rule, it gives the note
 * naming the first year in a date range whose holiday arrangement the calendar lacks.
 */
#include "core/rules/WorkingDayNote.h"

#include "core/rules/DateKind.h"

bool isWorkingDayRule(QStringView dateSpec)
{
    // Each kind is named, with no default case, so only the two working-day kinds return true.
    switch (dateKindOf(dateSpec)) {
    case DateKind::WorkingDay:
    case DateKind::LastWorkingDay:
        return true;
    case DateKind::None:
    case DateKind::FixedDate:
    case DateKind::EveryDay:
    case DateKind::Weekly:
    case DateKind::Monthly:
    case DateKind::Lunar:
    case DateKind::SingleDay:
    case DateKind::SolarTerm:
    case DateKind::MonthWeekday:
    case DateKind::YearWeekday:
    case DateKind::MonthEnd:
        break;
    }
    return false;
}

QString workingDayFallbackNote(QStringView dateSpec, QDate first, QDate last, const HolidayCalendar &calendar)
{
    if (!first.isValid() || !last.isValid() || !isWorkingDayRule(dateSpec))
        return {};
    // Years are checked in ascending order. For a range running into the next year, the earlier
    // year is named if both are unknown.
    for (int year = first.year(); year <= last.year(); ++year) {
        if (!calendar.knowsYear(year))
            return QStringLiteral("%1年的放假安排还未收录，按周一至周五计算").arg(year);
    }
    return {};
}
