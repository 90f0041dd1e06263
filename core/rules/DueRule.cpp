#include "core/rules/DueRule.h"

#include "core/rules/DateKind.h"
#include "core/rules/TextRules.h"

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
    case DateKind::EveryDay:
    case DateKind::None:
        break;
    }
    return false;
}

} // namespace

DueDay::DueDay(QDate today) : date(today)
{
    int year = 0;
    today.getDate(&year, &month, &day);
    weekday = weekdayOf(today);
    monthLength = daysInMonthTable(month);
    julianDay = today.toJulianDay();
    for (int ahead = 0; ahead < 4; ++ahead)
        lunar[size_t(ahead)] = Lunar::codesOn(today.addDays(ahead));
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

bool isDueToday(QStringView dateSpec, QStringView reminderSetting, QDate today)
{
    return isDueToday(dateSpec, reminderSetting, DueDay(today));
}

bool isDueToday(QStringView dateSpec, QStringView reminderSetting, const DueDay &today)
{
    const std::optional<int> k = leadDaysOf(reminderSetting);
    if (!k)
        return false;
    const DateRule rule = dateRuleOf(dateSpec);
    if (rule.kind == DateKind::None)
        return false;
    if (isOnTheDay(rule, dateSpec, today))
        return true;
    return *k > 0 && isEarlyBy(rule, today, *k);
}

unsigned dueLeadsOf(QStringView dateSpec, const DueDay &today)
{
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
