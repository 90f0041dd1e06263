// liblunar-date's header pulls in GLib; it comes first so no Qt macro meets it.
#include <lunar-date/lunar-date.h>

#include "core/rules/LunarCalendar.h"

#include <QMutex>
#include <QMutexLocker>
#include <atomic>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

namespace Lunar {

namespace {

constexpr char16_t kMonthNames[12][2] = {{u'正', u'月'}, {u'二', u'月'}, {u'三', u'月'}, {u'四', u'月'},
                                         {u'五', u'月'}, {u'六', u'月'}, {u'七', u'月'}, {u'八', u'月'},
                                         {u'九', u'月'}, {u'十', u'月'}, {u'冬', u'月'}, {u'腊', u'月'}};
constexpr char16_t kDigits[10] = {u'十', u'一', u'二', u'三', u'四', u'五', u'六', u'七', u'八', u'九'};

// The day's name: 初一..初十, 十一..十九, 二十, 廿一..廿九, 三十.
std::array<char16_t, 2> dayChars(int day)
{
    if (day <= 10)
        return {u'初', kDigits[day % 10]};
    if (day < 20)
        return {u'十', kDigits[day % 10]};
    if (day == 20)
        return {u'二', u'十'};
    if (day < 30)
        return {u'廿', kDigits[day % 10]};
    return {u'三', u'十'};
}

// 一 .. 九 as 1 .. 9; 0 for any other character.
int digitOf(QChar c)
{
    switch (c.unicode()) {
    case u'一':
        return 1;
    case u'二':
        return 2;
    case u'三':
        return 3;
    case u'四':
        return 4;
    case u'五':
        return 5;
    case u'六':
        return 6;
    case u'七':
        return 7;
    case u'八':
        return 8;
    case u'九':
        return 9;
    default:
        break;
    }
    return 0;
}

// The month of a month's name, by its first character; 0 for no name. Every
// record of a list may be a lunar one, so no string is built or searched here.
int monthOfName(QChar first, QChar second)
{
    if (second != u'月')
        return 0;
    switch (first.unicode()) {
    case u'正':
        return 1;
    case u'十':
        return 10;
    case u'冬':
        return 11;
    case u'腊':
        return 12;
    default:
        break;
    }
    const int digit = digitOf(first);
    return digit >= 2 ? digit : 0;
}

// The day of a day's name: 初一..初十, 十一..十九, 二十, 廿一..廿九, 三十; 0 for no name.
int dayOfName(QChar first, QChar second)
{
    const int digit = digitOf(second);
    switch (first.unicode()) {
    case u'初':
        return second == u'十' ? 10 : digit;
    case u'十':
        return digit != 0 ? 10 + digit : 0;
    case u'廿':
        return digit != 0 ? 20 + digit : 0;
    case u'二':
        return second == u'十' ? 20 : 0;
    case u'三':
        return second == u'十' ? 30 : 0;
    default:
        break;
    }
    return 0;
}

// One lunar year: its months in order, each with the Julian day it starts on.
struct Year {
    struct Month {
        int month = 0;
        bool leap = false;
        qint64 start = 0;
    };
    std::vector<Month> months; // 12 or 13, in order
    qint64 end = 0;            // the first day after its last month
    int leapMonth = 0;

    int lengthOf(size_t i) const { return int((i + 1 < months.size() ? months[i + 1].start : end) - months[i].start); }
};

// The library's answer for a lunar day, as a Julian day; 0 when it has none.
qint64 solarOf(LunarDate *date, int year, int month, int day, bool leap)
{
    GError *error = nullptr;
    lunar_date_set_lunar_date(date, GDateYear(year), GDateMonth(month), GDateDay(day), 0, leap, &error);
    if (error) {
        g_error_free(error);
        return 0;
    }
    gchar *text = lunar_date_strftime(date, "%(year) %(month) %(day)");
    int y = 0;
    int m = 0;
    int d = 0;
    const bool read = text && std::sscanf(text, "%d %d %d", &y, &m, &d) == 3;
    g_free(text);
    const QDate solar(y, m, d);
    return read && solar.isValid() ? solar.toJulianDay() : 0;
}

// The months of a lunar year as the library tells them: where each month
// starts, which one is doubled. Empty when the library does not know the year.
Year yearFromLibrary(LunarDate *date, int year)
{
    Year result;
    for (int m = 1; m <= 12; ++m) {
        const qint64 start = solarOf(date, year, m, 1, false);
        if (start == 0)
            return {};
        result.months.push_back({m, false, start});
        if (result.leapMonth == 0) {
            if (const qint64 leapStart = solarOf(date, year, m, 1, true)) {
                result.leapMonth = m;
                result.months.push_back({m, true, leapStart});
            }
        }
    }
    // The last month has 30 days when its day 30 exists.
    const Year::Month &last = result.months.back();
    const qint64 day30 = solarOf(date, year, last.month, 30, last.leap);
    result.end = day30 != 0 ? day30 + 1 : last.start + 29;
    return result;
}

// The years are read from the library when first asked for, once each.
class Years {
public:
    const Year *find(int year)
    {
        if (year < kFirstYear || year > kLastYear)
            return nullptr;
        QMutexLocker lock(&m_mutex);
        std::unique_ptr<Year> &slot = m_years[size_t(year - kFirstYear)];
        if (!slot) {
            // One of the library's dates for the whole run: each one it frees
            // leaves a few bytes behind.
            if (!m_libraryDate)
                m_libraryDate = lunar_date_new();
            slot = std::make_unique<Year>(yearFromLibrary(m_libraryDate, year));
        }
        return slot->months.empty() ? nullptr : slot.get();
    }

private:
    QMutex m_mutex;
    LunarDate *m_libraryDate = nullptr;
    std::array<std::unique_ptr<Year>, kLastYear - kFirstYear + 1> m_years;
};

Years &years()
{
    static Years instance;
    return instance;
}

} // namespace

std::optional<MonthDay> monthDayOf(QStringView text)
{
    // "农历" [闰] month (2) day (2)
    if (text.size() < 6 || text[0] != u'农' || text[1] != u'历')
        return std::nullopt;
    MonthDay md;
    qsizetype at = 2;
    if (text[at] == u'闰') {
        md.leap = true;
        ++at;
    }
    if (text.size() != at + 4)
        return std::nullopt;
    md.month = monthOfName(text[at], text[at + 1]);
    md.day = dayOfName(text[at + 2], text[at + 3]);
    if (md.month == 0 || md.day == 0)
        return std::nullopt;
    return md;
}

QString monthName(int month)
{
    if (month < 1 || month > 12)
        return {};
    return QString(reinterpret_cast<const QChar *>(kMonthNames[month - 1]), 2);
}

QString dayName(int day)
{
    if (day < 1 || day > 30)
        return {};
    const auto chars = dayChars(day);
    return QString(reinterpret_cast<const QChar *>(chars.data()), 2);
}

QString textOf(MonthDay md)
{
    return QStringLiteral("农历") + (md.leap ? QStringLiteral("闰") : QString()) + monthName(md.month) +
           dayName(md.day);
}

std::optional<Date> dateOf(QDate day)
{
    if (!day.isValid())
        return std::nullopt;
    const qint64 jd = day.toJulianDay();
    // The lunar year starts between 21 January and 20 February: it is the
    // Gregorian year's or the one before.
    int year = day.year();
    const Year *found = years().find(year);
    if (!found || jd < found->months.front().start) {
        --year;
        found = years().find(year);
    }
    if (!found || jd < found->months.front().start || jd >= found->end)
        return std::nullopt;
    size_t i = found->months.size() - 1;
    while (found->months[i].start > jd)
        --i;
    const Year::Month &month = found->months[i];
    return Date{year, month.month, month.leap, int(jd - month.start) + 1, found->lengthOf(i), found->leapMonth};
}

std::optional<QDate> dayIn(MonthDay md, int lunarYear)
{
    const Year *year = years().find(lunarYear);
    if (!year || md.month < 1 || md.month > 12 || md.day < 1 || md.day > 30)
        return std::nullopt;
    // The leap month when the year has it; otherwise the ordinary month.
    const bool leap = md.leap && year->leapMonth == md.month;
    for (size_t i = 0; i < year->months.size(); ++i) {
        if (year->months[i].month == md.month && year->months[i].leap == leap) {
            const int day = std::min(md.day, year->lengthOf(i));
            return QDate::fromJulianDay(year->months[i].start + day - 1);
        }
    }
    return std::nullopt;
}

namespace {

DayCodes codesWorkedOut(QDate day)
{
    DayCodes result;
    const std::optional<Date> date = dateOf(day);
    if (!date)
        return result;
    result.known = true;
    const auto add = [&result](MonthDay md) { result.codes[size_t(result.count++)] = std::uint16_t(codeOf(md)); };
    const bool alsoLeap = !date->leap && date->leapMonthOfYear != date->month;
    const bool alsoDay30 = date->monthLength == 29 && date->day == 29;
    add({date->month, date->leap, date->day});
    if (alsoLeap)
        add({date->month, true, date->day});
    if (alsoDay30) {
        add({date->month, date->leap, 30});
        if (alsoLeap)
            add({date->month, true, 30});
    }
    return result;
}

} // namespace

DayCodes codesOn(QDate day)
{
    // Callers ask about the same day many times in a row (the alarm at a
    // minute, the days of a query): the last day's answer is kept.
    thread_local qint64 lastDay = std::numeric_limits<qint64>::min();
    thread_local DayCodes lastCodes;
    const qint64 jd = day.isValid() ? day.toJulianDay() : std::numeric_limits<qint64>::min() + 1;
    if (jd != lastDay) {
        lastCodes = codesWorkedOut(day);
        lastDay = jd;
    }
    return lastCodes;
}

void tellOutsideTables(QDate day)
{
    static std::atomic<bool> told{false};
    if (told.exchange(true))
        return;
    const QByteArray text =
        QStringLiteral("Tavrel: %1 不在农历表的范围（农历 %2 至 %3 年）内，农历的Tavrel这天不提示。\n")
            .arg(day.toString(QStringLiteral("yyyy-MM-dd")))
            .arg(kFirstYear)
            .arg(kLastYear)
            .toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
}

} // namespace Lunar
