#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>

// The Chinese lunar calendar (农历): the texts of a lunar month and day, and
// the days they fall on. The tables are those of liblunar-date, which covers
// the lunar years 1900 to 2100; a day outside them has no lunar date.

namespace Lunar {

inline constexpr int kFirstYear = 1900;
inline constexpr int kLastYear = 2100;

// A month and day of the lunar calendar, as an item names it: month 1 (正月)
// to 12 (腊月), whether it is the leap month of that number, day 1 to 30.
struct MonthDay {
    int month = 0;
    bool leap = false;
    int day = 0;

    friend bool operator==(const MonthDay &, const MonthDay &) = default;
};

// A small number for a month and day, below kCodeCount: the key of the
// sets of month-days that fall on a day.
inline constexpr int kCodeCount = 1024;
inline int codeOf(MonthDay md)
{
    return (md.leap ? 512 : 0) | (md.month << 5) | md.day;
}
inline MonthDay monthDayOfCode(int code)
{
    return MonthDay{(code >> 5) & 15, (code & 512) != 0, code & 31};
}

// "农历" + "闰" for a leap month + month name + day name: "农历八月十五",
// "农历闰六月初一", "农历腊月三十". Nothing for any other text.
std::optional<MonthDay> monthDayOf(QStringView text);
// The stored text of a month and day (with the "农历" in front).
QString textOf(MonthDay md);
// "正月" ... "冬月" "腊月" for 1..12; "初一" ... "三十" for 1..30.
QString monthName(int month);
QString dayName(int day);

// A day of the lunar calendar.
struct Date {
    int year = 0; // the lunar year, named by the Gregorian year its 正月初一 lies in
    int month = 0;
    bool leap = false;
    int day = 0;
    int monthLength = 0;     // 29 or 30
    int leapMonthOfYear = 0; // the year's leap month, 0 when it has none
};

// The lunar date of a Gregorian day; nothing outside the tables.
std::optional<Date> dateOf(QDate day);

// The day on which a month-day falls in a lunar year, by the two rules of
// the custom: a leap month the year lacks falls on the ordinary month of that
// number, and day 30 of a 29-day month falls on its 29th (so 腊月三十 is always
// the eve of the new year). An ordinary month never falls in a leap month.
// Nothing when the year is outside the tables.
std::optional<QDate> dayIn(MonthDay md, int lunarYear);

// The month-days that fall on one day, by the same rules: the day's own, its
// leap twin when the year lacks the leap month of its number, and day 30 on
// the 29th of a short month. At most four.
struct DayCodes {
    std::array<std::uint16_t, 4> codes{};
    int count = 0;
    bool known = false; // false: the day is outside the tables, no month-day falls on it

    bool holds(int code) const
    {
        for (int i = 0; i < count; ++i) {
            if (codes[size_t(i)] == code)
                return true;
        }
        return false;
    }
};
DayCodes codesOn(QDate day);

// Says once per run, on standard error, that lunar items are never due on a
// day outside the tables.
void tellOutsideTables(QDate day);

} // namespace Lunar
