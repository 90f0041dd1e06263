// Feeds arbitrary bytes to both readers of holiday files (a year's
// arrangement the user imports as JSON or as an iCalendar subscription, and
// the years kept in the data folder). Run:
//   fuzz_holiday_file fuzz/corpus/holiday_file
#include "calendar/HolidayCalendarFile.h"
#include "core/rules/HolidayCalendar.h"
#include "core/rules/HolidayFile.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(const HolidayFileRead &read)
{
    // A reason exactly when nothing was read.
    if (read.ok() == read.years.isEmpty())
        std::abort();
    if (!read.ok())
        return;
    // What was accepted contradicts nothing, and the calendar built from it
    // answers as its days say: a make-up day is a working weekend day, a day
    // off no working day, each with its holiday's name.
    if (!HolidayFile::problemOf(read.years).isEmpty())
        std::abort();
    const HolidayCalendar calendar(read.years);
    for (const YearArrangement &year : read.years) {
        if (!calendar.knowsYear(year.year))
            std::abort();
        for (const ArrangedDay &day : year.days) {
            if (!day.date.isValid() || day.holiday.isEmpty() || calendar.holidayOn(day.date).isEmpty())
                std::abort();
            if (calendar.isWorkingDay(day.date) == day.dayOff)
                std::abort();
            if (!day.dayOff && day.date.dayOfWeek() < 6)
                std::abort();
        }
    }
    // The kept form reads back as the same years.
    const HolidayFileRead again = HolidayFile::parse(HolidayFile::encode(read.years));
    if (!again.ok() || again.years != read.years)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    check(HolidayFile::parse(bytes));
    check(HolidayCalendarFile::parse(bytes));
    return 0;
}
