#include "core/rules/DueRule.h"

#include "core/rules/DateKind.h"
#include "core/rules/HolidayCalendar.h"
#include "core/rules/SolarTerms.h"
#include "core/rules/TextRules.h"

#include <algorithm>
#include <cstring>

namespace {

// A lunar item on the day `ahead` days after today. A day outside the lunar
// tables has no lunar date: nothing falls on it, and the user is told once.
bool fallsOn(const DateRule &rule, const DueDay &today, int ahead)
{
    const Lunar::DayCodes &codes = today.lunar[size_t(ahead)];
    if (!codes.known) {
        if (rule.lunarCode != 0)
            Lunar::tellOutsideTables(today.date.addDays(ahead));
        return false;
    }
    return rule.lunarCode != 0 && codes.holds(rule.lunarCode);
}

// A solar-term item on the day `ahead` days after today. A day outside the
// term table has no term: nothing falls on it, and the user is told once.
bool termFallsOn(const DateRule &rule, const DueDay &today, int ahead)
{
    if (rule.solarTerm < 0)
        return false;
    const int term = today.solarTerms[size_t(ahead)];
    if (term == DueDay::kOutsideTermTable) {
        SolarTerms::tellOutsideTable(today.date.addDays(ahead));
        return false;
    }
    return term == rule.solarTerm;
}

// A weekday, month-end or working-day item on the day `ahead` days after today.
bool monthRuleFallsOn(const DateRule &rule, const DueDay &today, int ahead)
{
    return MonthWeekday::falls(MonthWeekday::matchOf(rule.monthWeekday), today.monthFacts.days[size_t(ahead)]);
}

bool isOnTheDay(const DateRule &rule, QStringView dateSpec, const DueDay &today)
{
    switch (rule.kind) {
    case DateKind::EveryDay:
        return true;
    case DateKind::Weekly:
        return dateSpec.back() == QChar(u'0' + today.weekday);
    case DateKind::Monthly:
        return rule.day == today.day;
    case DateKind::FixedDate:
        // That month and day of today's year: matching today's month and day
        // means the date exists this year (02-29 only in leap years).
        return rule.month == today.month && rule.day == today.day;
    case DateKind::SingleDay:
        return rule.julianDay != 0 && rule.julianDay == today.julianDay;
    case DateKind::Lunar:
        return fallsOn(rule, today, 0);
    case DateKind::SolarTerm:
        return termFallsOn(rule, today, 0);
    case DateKind::MonthWeekday:
    case DateKind::YearWeekday:
    case DateKind::MonthEnd:
    case DateKind::WorkingDay:
    case DateKind::LastWorkingDay:
        return monthRuleFallsOn(rule, today, 0);
    case DateKind::None:
        break;
    }
    return false;
}

bool isEarlyBy(const DateRule &rule, const DueDay &today, int k)
{
    if (k < 1 || k > 3)
        return false;
    const int d = today.day;
    switch (rule.kind) {
    case DateKind::Weekly:
        // Not wrapped: an early day never falls in the week before.
        return today.weekday + k == rule.weekday;
    case DateKind::Monthly:
        // Not wrapped: the 1st to 3rd get no early day at the end of the month before.
        return d + k == rule.day;
    case DateKind::FixedDate: {
        // A month outside 1..12 names no day, so it has no early day either
        // (13-01 would otherwise look like the month after December).
        if (rule.month < 1 || rule.month > 12)
            return false;
        // December gets its early day within December like every other month; the
        // month is never wrapped from 12 to 1, so no early day crosses a year end.
        if (rule.month == today.month)
            return rule.day == d + k && d + k <= today.monthLength;
        if (rule.month != today.month + 1 || rule.day < 1 || rule.day > k || rule.day != int(rule.day))
            return false;
        // Day D of the next month lies k days ahead when today is day L - (k - D).
        return d == today.monthLength - (k - int(rule.day));
    }
    case DateKind::SingleDay:
        return rule.julianDay != 0 && rule.julianDay == today.julianDay + k;
    case DateKind::Lunar:
        return fallsOn(rule, today, k);
    // Real calendars too: the early day may lie in the month or the year before.
    case DateKind::SolarTerm:
        return termFallsOn(rule, today, k);
    case DateKind::MonthWeekday:
    case DateKind::YearWeekday:
    case DateKind::MonthEnd:
    case DateKind::WorkingDay:
    case DateKind::LastWorkingDay:
        return monthRuleFallsOn(rule, today, k);
    case DateKind::EveryDay:
    case DateKind::None:
        break;
    }
    return false;
}

std::uint64_t load64(const char16_t *chars)
{
    std::uint64_t value = 0;
    std::memcpy(&value, chars, sizeof value);
    return value;
}

// The leads a lunar item or a single day is due with, by a shorter way than
// the whole date rule: the due test runs over every record of a long list,
// and these two kinds are answered by comparing the text with the texts of
// the four days that DueDay wrote out once. The comparisons are made without
// branching on their outcome, so a list of mixed kinds costs little more than
// a list of one. Nothing for the other kinds, and for a lunar item when one
// of the four days lies outside the tables (the whole rule says so once).
std::optional<unsigned> quickDueLeads(QStringView dateSpec, const DueDay &today)
{
    const qsizetype size = dateSpec.size();
    const char16_t *chars = dateSpec.utf16();
    unsigned hits = 0;
    if (size == 10 && chars[4] == u'-' && chars[7] == u'-') {
        const std::uint64_t head = load64(chars);
        const std::uint64_t middle = load64(chars + 4);
        const std::uint32_t tail = std::uint32_t(chars[8]) | std::uint32_t(chars[9]) << 16;
        for (size_t k = 0; k < today.dayTexts.size(); ++k) {
            const DueDay::DayText &day = today.dayTexts[k];
            hits |= unsigned((head == day.head) & (middle == day.middle) & (tail == day.tail)) << k;
        }
        // A text naming no real day matches none of the four.
        if (hits == 0 && !hasSingleDayShape(dateSpec))
            return std::nullopt;
    } else if (size >= 2 && chars[0] == u'农' && chars[1] == u'历') {
        if (!today.lunarTextsKnown)
            return std::nullopt;
        // "农历" + month + day, or "农历闰" + month + day: the four characters
        // after the prefix, and whether it names the leap month.
        const bool leap = size == 7 && chars[2] == u'闰';
        if (size == 6 || leap) {
            const std::uint64_t monthDay = load64(chars + (leap ? 3 : 2));
            for (const DueDay::LunarText &text : today.lunarTexts)
                hits |= ((monthDay == text.monthDay) & (leap == text.leap)) ? text.days : 0u;
        }
    } else {
        return std::nullopt;
    }
    return (hits & 1u) ? 0b1111u : hits;
}

// "YYYY-MM-DD" of a day, as a single day's item names it; all zeros for a
// year it cannot write (none is stored with such a year).
DueDay::DayText dayTextOf(QDate day)
{
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    day.getDate(&year, &month, &dayOfMonth);
    if (year < 1 || year > 9999)
        return {};
    const int values[] = {year / 1000, year / 100 % 10, year / 10 % 10, year % 10, -1, month / 10, month % 10,
                          -1,          dayOfMonth / 10, dayOfMonth % 10};
    std::array<char16_t, 10> text{};
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = values[i] < 0 ? u'-' : char16_t(u'0' + values[i]);
    return {load64(text.data()), load64(text.data() + 4), std::uint32_t(text[8]) | std::uint32_t(text[9]) << 16};
}

// The calendar is looked up once; the test is used only while the facts are worked out.
MonthWeekday::WorkingDayTest workingDaysOf(const HolidayCalendar &calendar)
{
    return [&calendar](QDate day) { return calendar.isWorkingDay(day); };
}

} // namespace

DueDay::DueDay(QDate today) : date(today), monthFacts(today, workingDaysOf(HolidayCalendar::current()))
{
    int year = 0;
    today.getDate(&year, &month, &day);
    weekday = weekdayOf(today);
    monthLength = daysInMonthTable(month);
    julianDay = today.toJulianDay();
    lunarTextsKnown = true;
    for (size_t ahead = 0; ahead < 4; ++ahead) {
        const QDate day = today.addDays(qint64(ahead));
        lunar[ahead] = Lunar::codesOn(day);
        dayTexts[ahead] = dayTextOf(day);
        lunarTextsKnown = lunarTextsKnown && lunar[ahead].known;
        solarTerms[ahead] =
            SolarTerms::isInTable(day.year()) ? SolarTerms::termOn(day).value_or(kNoTerm) : kOutsideTermTable;
        for (int i = 0; i < lunar[ahead].count; ++i) {
            const Lunar::MonthDay monthDay = Lunar::monthDayOfCode(lunar[ahead].codes[size_t(i)]);
            const QString text = Lunar::textOf(monthDay);
            const std::uint64_t key =
                load64(reinterpret_cast<const char16_t *>(text.constData()) + (monthDay.leap ? 3 : 2));
            auto same = std::find_if(lunarTexts.begin(), lunarTexts.end(), [&](const LunarText &known) {
                return known.monthDay == key && known.leap == monthDay.leap;
            });
            if (same == lunarTexts.end())
                same = lunarTexts.insert(lunarTexts.end(), LunarText{key, monthDay.leap, 0});
            same->days |= 1u << ahead;
        }
    }
}

std::optional<int> leadDaysOf(QStringView reminderSetting)
{
    // Every setting is four characters; "提早?天" differ only in the third.
    if (reminderSetting.size() != 4)
        return std::nullopt;
    const char16_t *c = reminderSetting.utf16();
    if (c[0] == u'指')
        return c[1] == u'定' && c[2] == u'那' && c[3] == u'天' ? std::optional<int>(0) : std::nullopt;
    if (c[0] != u'提' || c[1] != u'早' || c[3] != u'天')
        return std::nullopt;
    switch (c[2]) {
    case u'一':
        return 1;
    case u'两':
        return 2;
    case u'三':
        return 3;
    default:
        break;
    }
    return std::nullopt;
}

bool isOnTheDay(QStringView dateSpec, QDate today)
{
    return isOnTheDay(dateRuleOf(dateSpec), dateSpec, DueDay(today));
}

bool isEarlyBy(QStringView dateSpec, QDate today, int k)
{
    return isEarlyBy(dateRuleOf(dateSpec), DueDay(today), k);
}

bool isEarlyBy(QStringView dateSpec, const DueDay &today, int k)
{
    return isEarlyBy(dateRuleOf(dateSpec), today, k);
}

bool isWhollyPast(QStringView dateSpec, QDate today)
{
    const DateRule rule = dateRuleOf(dateSpec);
    switch (rule.kind) {
    case DateKind::SingleDay:
        return QDate::fromJulianDay(rule.julianDay) < today;
    case DateKind::None:
    case DateKind::FixedDate:
    case DateKind::EveryDay:
    case DateKind::Weekly:
    case DateKind::Monthly:
    case DateKind::Lunar:
    case DateKind::SolarTerm:
    case DateKind::MonthWeekday:
    case DateKind::YearWeekday:
    case DateKind::MonthEnd:
    case DateKind::WorkingDay:
    case DateKind::LastWorkingDay:
        break;
    }
    return false;
}

bool isDueToday(QStringView dateSpec, QStringView reminderSetting, QDate today)
{
    return isDueToday(dateSpec, reminderSetting, DueDay(today));
}

bool isDueToday(QStringView dateSpec, QStringView reminderSetting, const DueDay &today)
{
    const std::optional<int> k = leadDaysOf(reminderSetting);
    if (!k)
        return false;
    if (const std::optional<unsigned> leads = quickDueLeads(dateSpec, today))
        return *leads >> *k & 1u;
    const DateRule rule = dateRuleOf(dateSpec);
    if (rule.kind == DateKind::None)
        return false;
    if (isOnTheDay(rule, dateSpec, today))
        return true;
    return *k > 0 && isEarlyBy(rule, today, *k);
}

unsigned dueLeadsOf(QStringView dateSpec, const DueDay &today)
{
    if (const std::optional<unsigned> leads = quickDueLeads(dateSpec, today))
        return *leads;
    const DateRule rule = dateRuleOf(dateSpec);
    if (rule.kind == DateKind::None)
        return 0;
    if (isOnTheDay(rule, dateSpec, today))
        return 0b1111;
    unsigned leads = 0;
    for (int k = 1; k <= 3; ++k) {
        if (isEarlyBy(rule, today, k))
            leads |= 1u << k;
    }
    return leads;
}

bool isDueToday(const ScheduleRecord &record, QDate today)
{
    return isDueToday(record.dateSpec, record.reminderSetting, today);
}
