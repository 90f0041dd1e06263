#include "core/DueRule.h"

#include "core/DateKind.h"
#include "core/TextRules.h"

namespace {

// A fixed date means that month and day of today's year; it names today when
// month and day match and the date exists in that year (02-29 only in leap years).
bool fixedDateIsToday(const DateRule &rule, QDate today)
{
    return rule.month == today.month() && rule.day == today.day();
}

bool isOnTheDay(const DateRule &rule, QStringView dateSpec, QDate today)
{
    switch (rule.kind) {
    case DateKind::EveryDay:
        return true;
    case DateKind::Weekly:
        return dateSpec.back() == QChar(u'0' + weekdayOf(today));
    case DateKind::Monthly:
        return rule.day == today.day();
    case DateKind::FixedDate:
        return fixedDateIsToday(rule, today);
    case DateKind::None:
        break;
    }
    return false;
}

bool isEarlyBy(const DateRule &rule, QDate today, int k)
{
    if (k < 1 || k > 3)
        return false;
    const int d = today.day();
    switch (rule.kind) {
    case DateKind::Weekly:
        // Not wrapped: an early day never falls in the week before.
        return weekdayOf(today) + k == rule.weekday;
    case DateKind::Monthly:
        // Not wrapped: the 1st to 3rd get no early day at the end of the month before.
        return d + k == rule.day;
    case DateKind::FixedDate: {
        // December gets its early day within December like every other month; the
        // month is never wrapped from 12 to 1, so no early day crosses a year end.
        if (rule.month < 1 || rule.month > 12)
            return false;
        const int m = today.month();
        const int length = daysInMonthTable(m);
        if (rule.month == m && rule.day == d + k && d + k <= length)
            return true;
        // Day D of the next month lies k days ahead when today is day L - (k - D).
        return rule.month == m + 1 && rule.day >= 1 && rule.day <= k && d == length - (k - int(rule.day)) &&
               rule.day == int(rule.day);
    }
    case DateKind::EveryDay:
    case DateKind::None:
        break;
    }
    return false;
}

} // namespace

std::optional<int> leadDaysOf(QStringView reminderSetting)
{
    if (reminderSetting == ReminderSettings::onTheDay)
        return 0;
    if (reminderSetting == ReminderSettings::oneDayEarly)
        return 1;
    if (reminderSetting == ReminderSettings::twoDaysEarly)
        return 2;
    if (reminderSetting == ReminderSettings::threeDaysEarly)
        return 3;
    return std::nullopt;
}

bool isOnTheDay(QStringView dateSpec, QDate today)
{
    return isOnTheDay(dateRuleOf(dateSpec), dateSpec, today);
}

bool isEarlyBy(QStringView dateSpec, QDate today, int k)
{
    return isEarlyBy(dateRuleOf(dateSpec), today, k);
}

bool isDueToday(QStringView dateSpec, QStringView reminderSetting, QDate today)
{
    const std::optional<int> k = leadDaysOf(reminderSetting);
    if (!k)
        return false;
    const DateRule rule = dateRuleOf(dateSpec);
    if (isOnTheDay(rule, dateSpec, today))
        return true;
    return *k > 0 && isEarlyBy(rule, today, *k);
}

bool isDueToday(const ScheduleRecord &record, QDate today)
{
    return isDueToday(record.dateSpec, record.reminderSetting, today);
}
