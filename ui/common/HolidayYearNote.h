#pragma once

#include <QDate>
#include <QString>

class HolidayCalendar;

// What the windows say about a year whose holiday arrangement the program does
// not have: "2027年的放假安排还未收录" for a year after the known ones (its
// notice is still to come or not imported), "2003年的放假安排未收录" for one
// before them; empty for a known year.
QString unknownHolidayYearNote(int year, const HolidayCalendar &calendar);

// From 1 November the next year's notice is due: its note while the calendar
// lacks that year, else empty.
QString comingHolidayYearNote(QDate today, const HolidayCalendar &calendar);
