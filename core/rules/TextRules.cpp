/*
 * Reads the loose numbers, month-day texts and weekday and month lengths that the record fields
 * use. leadingValue scans one prefix and picks between two ways to convert it: whole runs of up to
 * fifteen digits are summed as an integer, and anything else is copied to a byte buffer for
 * from_chars. calendarDateOf and wholeIn build on that value and accept only whole numbers in
 * range.
 */
#include "core/rules/TextRules.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace {

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The exact value of an ASCII run of digits with at most one point.
double valueOfDigits(const char *begin, const char *end)
{
    // When from_chars cannot convert the run, it leaves value unchanged, so the result is 0.
    double value = 0;
    std::from_chars(begin, end, value, std::chars_format::fixed);
    return value;
}

} // namespace

double leadingValue(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i].unicode()))
        ++i;
    // Only one sign is taken, so "--5" stops at the second sign and gives 0.
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const qsizetype start = i;
    bool sawPoint = false;
    bool sawDigit = false;
    qsizetype integerDigits = 0;
    // A second point ends the run, so "1.2.3" reads as 1.2.
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (isDigit(c)) {
            sawDigit = true;
            if (!sawPoint)
                ++integerDigits;
        } else if (c == u'.' && !sawPoint) {
            sawPoint = true;
        } else {
            break;
        }
    }
    // A lone sign or a lone point such as "-." or "." has no digit and gives 0.
    if (!sawDigit)
        return 0;

    double value = 0;
    // Fifteen digits stay below 10^15, which is under 2^53, so the integer sum and its double are
    // both exact.
    if (!sawPoint && integerDigits <= 15) {
        // The common case: a short whole number, exact without conversion.
        qint64 whole = 0;
        for (qsizetype k = start; k < i; ++k)
            whole = whole * 10 + (text[k].unicode() - u'0');
        value = double(whole);
    } else {
        // "5." has no digit after the point; from_chars wants one, so drop the point.
        const qsizetype len = i - start;
        // Runs of up to 64 characters use the stack array, and longer ones use the string. Every
        // copied character is a digit or a point, so it fits in a char.
        std::array<char, 64> small{};
        std::string large;
        char *buf = small.data();
        if (len > qsizetype(small.size())) {
            large.resize(size_t(len));
            buf = large.data();
        }
        for (qsizetype k = 0; k < len; ++k)
            buf[k] = char(text[start + k].unicode());
        qsizetype used = len;
        // The run holds at least one digit, so used - 1 is in range. For example, "5." gives used
        // 1 and the value 5.
        if (buf[used - 1] == '.')
            --used;
        value = valueOfDigits(buf, buf + used);
    }
    return negative ? -value : value;
}

bool startsWithAscii(QStringView text)
{
    if (text.isEmpty())
        return false;
    const char16_t c = text.front().unicode();
    // Requiring c > 0 leaves out NUL, and any non-ASCII UTF-16 unit is 0x80 or more.
    return c > 0 && c < 0x80;
}

std::optional<QDate> calendarDateOf(QStringView fixedDate, int year)
{
    // For example, "03-15" reads month 3 from "03" and day 15 from "15". "3-15" still reads 3 from
    // "3-", because leadingValue stops at the dash.
    const double month = leadingValue(fixedDate.left(2));
    const double day = leadingValue(fixedDate.right(2));
    // The range is checked before the cast to int, so a huge or fractional value such as 1.5 never
    // reaches the cast.
    if (month != std::floor(month) || day != std::floor(day) || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    if (!QDate::isValid(year, int(month), int(day)))
        return std::nullopt;
    return QDate(year, int(month), int(day));
}

int weekdayOf(QDate date)
{
    return date.dayOfWeek();
}

int daysInMonthTable(int month)
{
    static constexpr std::array<int, 12> lengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    // The table has twelve entries, so after the range check month - 1 is an index from 0 to 11.
    return lengths[size_t(month - 1)];
}

std::optional<int> wholeIn(double value, int low, int high)
{
    // The negated comparison is also true for NaN, so NaN is rejected along with values out of
    // range.
    if (!(value >= low && value <= high) || std::floor(value) != value)
        return std::nullopt;
    return static_cast<int>(value);
}
