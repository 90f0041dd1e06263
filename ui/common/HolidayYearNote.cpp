/*
 * Words the note for a year missing from the holiday calendar, told apart by whether it comes
 * before the known years.
 */
#include "ui/common/HolidayYearNote.h"

#include "core/rules/HolidayCalendar.h"

QString unknownHolidayYearNote(int year, const HolidayCalendar &calendar)
{
    if (calendar.knowsYear(year))
        return {};
    const QList<YearArrangement> known = calendar.years();
    // With no known years, any year counts as after them.
    const bool before = !known.isEmpty() && year < known.first().year;
    return before ? QStringLiteral("%1年的放假安排未收录").arg(year)
                  : QStringLiteral("%1年的放假安排还未收录").arg(year);
}

QString comingHolidayYearNote(QDate today, const HolidayCalendar &calendar)
{
    // For example, 3 November 2026 asks about 2027; 31 October gives empty.
    if (!today.isValid() || today.month() < 11)
        return {};
    return unknownHolidayYearNote(today.year() + 1, calendar);
}
