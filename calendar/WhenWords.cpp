/*
 * Puts into words when an event happens. whenWords takes the DTSTART or DUE value and describes
 * either the program's own rule or the first RRULE through ruleWords, else the date. It then adds
 * the clock time with its zone, then UNTIL and COUNT, then the numbers of RDATEs and EXDATEs.
 * ruleWords reads libical's BYDAY, BYMONTHDAY and BYMONTH arrays and phrases them for each
 * frequency. Where the rule names no weekday, day or month, it falls back to the start's.
 */
#include "calendar/WhenWords.h"

#include "core/rules/LunarCalendar.h"

#include <QDate>
#include <QStringList>

namespace {

const QString kWeekdayNames[] = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
                                 QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("日")};

QString dateWords(int year, int month, int day)
{
    return QStringLiteral("%1年%2月%3日").arg(year).arg(month).arg(day);
}

QString clockWords(const icaltimetype &time)
{
    // Seconds appear only when non-zero: "09:30", but "09:30:15".
    QString words = QStringLiteral("%1:%2").arg(time.hour, 2, 10, QChar(u'0')).arg(time.minute, 2, 10, QChar(u'0'));
    if (time.second != 0)
        words += QStringLiteral(":%1").arg(time.second, 2, 10, QChar(u'0'));
    return words;
}

// Monday 0 ... Sunday 6 from the library's Sunday 1 ... Saturday 7.
int mondayFirst(int sundayFirst)
{
    // Sunday 1 gives (1+5)%7 = 6, and Monday 2 gives 0.
    return (sundayFirst + 5) % 7;
}

QString weekdayList(const QList<int> &mondayFirstDays)
{
    QStringList names;
    for (int day : mondayFirstDays)
        names << kWeekdayNames[day];
    return names.join(u'、');
}

QList<short> valuesOf(const short *list, int size)
{
    QList<short> values;
    // Reading stops at the first ICAL_RECURRENCE_ARRAY_MAX, which marks the unused places, or at
    // the array's size.
    for (int i = 0; i < size && list[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        values << list[i];
    return values;
}

// "每 2 周", or the unit alone for every one.
QString everyWords(int interval, const QString &unit, const QString &one)
{
    // everyWords(2, "周", "每周") gives "每 2 周"; an interval of 1 gives the last argument alone.
    return interval > 1 ? QStringLiteral("每 %1 %2").arg(interval).arg(unit) : one;
}

QString ruleWords(const icalrecurrencetype &rule, const icaltimetype &start)
{
    const QList<short> days = valuesOf(rule.by_day, ICAL_BY_DAY_SIZE);
    const QList<short> monthDays = valuesOf(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const QList<short> months = valuesOf(rule.by_month, ICAL_BY_MONTH_SIZE);
    const QDate startDate(start.year, start.month, start.day);

    // Only a Chinese-calendar rule with exactly one month and one day is read as lunar; any other
    // lunar rule falls through to the Gregorian phrasing.
    if (rule.rscale && qstricmp(rule.rscale, "CHINESE") == 0 && months.size() == 1 && monthDays.size() == 1) {
        const int month = icalrecurrencetype_month_month(months[0]);
        const bool leap = icalrecurrencetype_month_is_leap(months[0]) != 0;
        const QString text = Lunar::textOf(Lunar::MonthDay{month, leap, monthDays[0]});
        // A month and day the lunar text parses back gives "农历八月十五", with "每 2 年的" before it for
        // an interval of 2; otherwise the digits are shown.
        if (Lunar::monthDayOf(text))
            return everyWords(rule.interval, QStringLiteral("年的"), QString()) + text;
        return QStringLiteral("农历每年 %1月%2日").arg(month).arg(monthDays[0]);
    }

    QStringList plainDays; // 周一, 第 2 个周一, 最后一个周五
    QList<int> weekdays;
    for (short day : days) {
        const int weekday = mondayFirst(int(icalrecurrencetype_day_day_of_week(day)));
        const int position = icalrecurrencetype_day_position(day);
        // BYDAY=MO,WE gives weekdays 0 and 2; 2MO gives "第 2 个周一", -1FR "最后一个周五" and -2FR "倒数第 2
        // 个周五".
        if (position == 0)
            weekdays << weekday;
        else if (position == -1)
            plainDays << QStringLiteral("最后一个周%1").arg(kWeekdayNames[weekday]);
        else if (position < 0)
            plainDays << QStringLiteral("倒数第 %1 个周%2").arg(-position).arg(kWeekdayNames[weekday]);
        else
            plainDays << QStringLiteral("第 %1 个周%2").arg(position).arg(kWeekdayNames[weekday]);
    }
    if (!weekdays.isEmpty())
        plainDays.prepend(QStringLiteral("周") + weekdayList(weekdays));
    QStringList dayOfMonth;
    for (short day : monthDays)
        dayOfMonth << (day > 0 ? QStringLiteral("%1日").arg(day) : QStringLiteral("倒数第 %1 天").arg(-day));
    QStringList monthNames;
    for (short month : months)
        monthNames << QStringLiteral("%1月").arg(icalrecurrencetype_month_month(month));

    switch (rule.freq) {
    case ICAL_SECONDLY_RECURRENCE:
        return everyWords(rule.interval, QStringLiteral("秒"), QStringLiteral("每秒"));
    case ICAL_MINUTELY_RECURRENCE:
        return everyWords(rule.interval, QStringLiteral("分钟"), QStringLiteral("每分钟"));
    case ICAL_HOURLY_RECURRENCE:
        return everyWords(rule.interval, QStringLiteral("小时"), QStringLiteral("每小时"));
    case ICAL_DAILY_RECURRENCE:
        // A daily rule limited to weekdays reads as the weekly one; with an interval above 1, its
        // weekdays are left out of the words.
        if (!weekdays.isEmpty() && rule.interval <= 1)
            return QStringLiteral("每周") + weekdayList(weekdays);
        return everyWords(rule.interval, QStringLiteral("天"), QStringLiteral("每天"));
    case ICAL_WEEKLY_RECURRENCE: {
        // With no BYDAY, the start's weekday is the day: a start on a Thursday gives "每周四".
        if (plainDays.isEmpty() && startDate.isValid())
            plainDays << QStringLiteral("周") + kWeekdayNames[startDate.dayOfWeek() - 1];
        const QString days = plainDays.join(u'、');
        if (rule.interval > 1)
            return QStringLiteral("每 %1 周的%2").arg(rule.interval).arg(days);
        // Plain weekdays merge into 每周 ("每周一、三"); a rule of positions only reads "每周的第 2 个周一".
        return days.startsWith(u'周') ? QStringLiteral("每周") + days.mid(1) : QStringLiteral("每周的") + days;
    }
    case ICAL_MONTHLY_RECURRENCE: {
        QStringList which = dayOfMonth + plainDays;
        if (which.isEmpty())
            which << QStringLiteral("%1日").arg(start.day);
        return everyWords(rule.interval, QStringLiteral("个月"), QStringLiteral("每月")) + u' ' + which.join(u'、');
    }
    case ICAL_YEARLY_RECURRENCE: {
        if (monthNames.isEmpty())
            monthNames << QStringLiteral("%1月").arg(start.month);
        QStringList which = dayOfMonth + plainDays;
        if (which.isEmpty())
            which << QStringLiteral("%1日").arg(start.day);
        // BYMONTH=5;BYDAY=2SU reads "每年 5月第 2 个周日".
        return everyWords(rule.interval, QStringLiteral("年"), QStringLiteral("每年")) + u' ' + monthNames.join(u'、') +
               which.join(u'、');
    }
    default:
        // Any other frequency gives no words, so whenWords shows the date and points to the file's
        // text.
        return {};
    }
}

int countOf(icalcomponent *event, icalproperty_kind kind)
{
    return icalcomponent_count_properties(event, kind);
}

} // namespace

QString whenWords(icalcomponent *event, icalproperty *start, const QString &ownRule)
{
    if (!start)
        return QStringLiteral("没有日期");
    const icaltimetype time =
        icalproperty_isa(start) == ICAL_DUE_PROPERTY ? icalproperty_get_due(start) : icalproperty_get_dtstart(start);
    QStringList words;
    icalproperty *ruleProperty = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    QString rule;
    // The program's own rule replaces the RRULE's words, and then its RRULE, RDATEs and EXDATEs
    // add nothing below.
    if (!ownRule.isEmpty())
        rule = ownRule;
    else if (ruleProperty)
        rule = ruleWords(icalproperty_get_rrule(ruleProperty), time);
    words << (rule.isEmpty() ? dateWords(time.year, time.month, time.day) : rule);
    if (!time.is_date) {
        QString clock = clockWords(time);
        icalparameter *tzid = icalproperty_get_first_parameter(start, ICAL_TZID_PARAMETER);
        // A zone's name follows the clock ("14:00（Asia/Shanghai 时间）"); a UTC time says UTC, and a
        // floating time has no mark.
        if (tzid)
            clock += QStringLiteral("（%1 时间）").arg(QString::fromUtf8(icalparameter_get_tzid(tzid)));
        else if (icaltime_is_utc(time))
            clock += QStringLiteral("（UTC）");
        words << clock;
    }
    QString text = words.join(u' ');
    if (ruleProperty && ownRule.isEmpty()) {
        const icalrecurrencetype parsed = icalproperty_get_rrule(ruleProperty);
        if (!icaltime_is_null_time(parsed.until))
            text +=
                QStringLiteral("，到%1为止").arg(dateWords(parsed.until.year, parsed.until.month, parsed.until.day));
        if (parsed.count > 0)
            text += QStringLiteral("，共 %1 次").arg(parsed.count);
        // Only the first RRULE is described, so a second one, or a rule with no words, sends the
        // reader to the file's text.
        if (rule.isEmpty() || countOf(event, ICAL_RRULE_PROPERTY) > 1)
            text += QStringLiteral("，重复规则见文件原文");
    }
    if (ownRule.isEmpty()) {
        if (const int extra = countOf(event, ICAL_RDATE_PROPERTY))
            text += QStringLiteral("，另加 %1 个日子").arg(extra);
        if (const int skipped = countOf(event, ICAL_EXDATE_PROPERTY))
            text += QStringLiteral("，除去 %1 个日子").arg(skipped);
    }
    return text;
}
