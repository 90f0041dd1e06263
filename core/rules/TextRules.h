#pragma once

#include <QDate>
#include <QStringView>
#include <optional>

// The small text and date rules every reader of the record fields applies.

// The number at the start of a text: leading blanks skipped, an optional sign,
// then the longest run of digits with at most one decimal point. 0 when no digit.
double leadingValue(QStringView text);

// A leadingValue that is a whole number in [low, high], or nothing.
std::optional<int> wholeIn(double value, int low, int high);

// True when the text is not empty and its first character is a single-byte
// character of code page 936 (ASCII other than NUL).
bool startsWithAscii(QStringView text);

// An "MM-DD" text as a date of the given year (the current year of the clock):
// month from the first two characters, day from the last two. No date when that
// month and day do not exist in the year (02-30, 02-29 in a common year).
std::optional<QDate> calendarDateOf(QStringView fixedDate, int year);

// Monday 1 ... Sunday 7.
int weekdayOf(QDate date);

// Month length by month number 1..12, February always 28. 0 for any other number.
int daysInMonthTable(int month);
