#pragma once

#include "core/rules/HolidayFile.h"
#include "core/store/HolidayYears.h"

#include <QByteArray>
#include <QString>

// Holiday arrangements from an iCalendar subscription file, as the common
// holiday calendars publish them: every all-day event is a day off or a
// make-up working day by its summary ("元旦假期", "春节 休", "国庆节（休）";
// "上班(补元旦假期)", "春节 班", "补班"), over the days from DTSTART up to
// DTEND (or its DURATION). A summary with 班 is a make-up day, else one with 休
// or 假 a day off; any other event refuses the file. The holiday's name is the
// summary without those words and brackets; a make-up day that names none
// takes the nearest day off's. Days belong to their year's notice, a
// December day of 元旦 to the next year's. The years are checked as a JSON
// file's are (HolidayFile::problemOf).
namespace HolidayCalendarFile {

HolidayFileRead parse(const QByteArray &bytes);

// A holiday file of either form, an iCalendar one (it begins with
// BEGIN:VCALENDAR) or a JSON one, read (a regular file, never blocking, at most
// HolidayYears::kLargestFile) and imported: the one import the window and the
// terminal call.
HolidayYears::ImportResult importFile(const QString &path, const QString &dataFolder);

} // namespace HolidayCalendarFile
