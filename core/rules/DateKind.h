#pragma once

#include <QStringView>

enum class DateKind { None, FixedDate, EveryDay, Weekly, Monthly, Lunar, SingleDay };

// A dateSpec taken apart once, by the classification tests in their order:
// "每天"; "每周" + weekday digit; "每月" + two digits + "日"; "农历" + a lunar month
// and day; ten ASCII characters "YYYY-MM-DD", one day with its year; an
// ASCII-led text of at least 5 characters "MM-DD"; anything else matches no date rule.
struct DateRule {
    DateKind kind = DateKind::None;
    double weekday = 0; // Weekly: leadingValue of the last character (1 = Monday)
    double day = 0;     // Monthly: leadingValue of characters 3-4; FixedDate: of the last two
    double month = 0;   // FixedDate: leadingValue of the first two characters
    // The text starts with an ASCII character. The alarm reads any such text
    // as a month and day, also one shorter than a fixed date's five characters.
    bool asciiLed = false;
    // Lunar: Lunar::codeOf the month and day; 0 when the text names none.
    int lunarCode = 0;
    // SingleDay: the Julian day of the date; 0 when the text names no date.
    qint64 julianDay = 0;
};

DateKind dateKindOf(QStringView dateSpec);
DateRule dateRuleOf(QStringView dateSpec);

// "YYYY-MM-DD": ten ASCII characters, digits and the two dashes in their places.
bool hasSingleDayShape(QStringView dateSpec);

// The years a single day is entered, imported and exported with: those every
// part of the program handles (the calendar file's library writes no year
// after 3000). A stored day outside them is still read and reminded.
inline constexpr int kFirstSingleDayYear = 1;
inline constexpr int kLastSingleDayYear = 3000;
// Whether a single day's Julian day (DateRule::julianDay) lies in those years.
bool isInSingleDayYears(qint64 julianDay);
