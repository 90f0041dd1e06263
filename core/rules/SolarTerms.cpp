#include "core/rules/SolarTerms.h"

#include "core/rules/SolarTermNames.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>

namespace SolarTerms {

namespace {

using YearDays = std::array<std::uint8_t, kCount>;

// The day of the month of each term, one row a year.
constexpr std::array<YearDays, kLastYear - kFirstYear + 1> kDays = {{
#include "core/rules/SolarTermTable.inc"
}};

// A damaged table fails the build: the first term of a month begins between
// its 3rd and 9th day, the second between its 18th and 24th.
constexpr bool tableIsPlausible()
{
    for (const YearDays &year : kDays) {
        for (int term = 0; term < kCount; ++term) {
            const int day = year[term];
            const int first = term % 2 == 0 ? 3 : 18;
            if (day < first || day > first + 6)
                return false;
        }
    }
    return true;
}
static_assert(tableIsPlausible(), "SolarTermTable.inc holds a day no solar term can begin on");

constexpr int monthOf(int term)
{
    return term / 2 + 1;
}

// The Julian day number of a Gregorian date (Fliegel and Van Flandern), as
// QDate::toJulianDay gives it.
constexpr qint64 julianDay(int year, int month, int day)
{
    const int a = (14 - month) / 12;
    const qint64 y = qint64(year) + 4800 - a;
    const int m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}
static_assert(julianDay(2000, 1, 1) == 2451545);

bool isTerm(int term)
{
    return term >= 0 && term < kCount;
}

int dayInTable(int year, int term)
{
    return kDays[std::size_t(year - kFirstYear)][std::size_t(term)];
}

} // namespace

bool isInTable(int year)
{
    return year >= kFirstYear && year <= kLastYear;
}

std::optional<QDate> dayOf(int year, int term)
{
    if (!isInTable(year) || !isTerm(term))
        return std::nullopt;
    return QDate(year, monthOf(term), dayInTable(year, term));
}

qint64 julianDayOf(int year, int term)
{
    if (!isInTable(year) || !isTerm(term))
        return 0;
    return julianDay(year, monthOf(term), dayInTable(year, term));
}

std::optional<int> termOn(QDate day)
{
    if (!day.isValid())
        return std::nullopt;
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    day.getDate(&year, &month, &dayOfMonth);
    if (!isInTable(year))
        return std::nullopt;
    // Two terms a month: the first and the second of the pair.
    const int first = 2 * (month - 1);
    for (int term : {first, first + 1}) {
        if (dayInTable(year, term) == dayOfMonth)
            return term;
    }
    return std::nullopt;
}

void tellOutsideTable(QDate day)
{
    static std::atomic<bool> told{false};
    if (told.exchange(true))
        return;
    const QByteArray text = QStringLiteral("Tavrel: %1 不在节气表的范围（%2 至 %3 年）内，节气的Tavrel这天不提示。\n")
                                .arg(day.toString(QStringLiteral("yyyy-MM-dd")))
                                .arg(kFirstYear)
                                .arg(kLastYear)
                                .toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
}

} // namespace SolarTerms
