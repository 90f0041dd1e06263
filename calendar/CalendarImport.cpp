#include "calendar/CalendarImport.h"

#include "calendar/CalendarExport.h"
#include "calendar/CalendarLines.h"
#include "calendar/WhenWords.h"
#include "calendar/ZoneDefinition.h"
#include "core/rules/AlarmRule.h"
#include "core/rules/CalendarMapping.h"
#include "core/rules/LunarCalendar.h"

#include "core/datafile/Gbk.h"
#include "core/datafile/ScheduleFile.h"
#include "core/rules/EntryValidation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <libical/ical.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kNoTitle = QStringLiteral("（无标题）");

// The stored text of a lunar month and day, as the entry form and the export write it.
QString lunarRuleText(int month, bool leap, int day)
{
    return Lunar::textOf(Lunar::MonthDay{month, leap, day});
}

bool isLunarRuleText(const QString &text)
{
    return Lunar::monthDayOf(text).has_value();
}

// ---- texts from the library ----

QString fromLibrary(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// A property as the file has it, on one line.
QString propertyWords(icalproperty *property)
{
    char *text = icalproperty_as_ical_string_r(property);
    QString words = QString::fromUtf8(text).remove(QStringLiteral("\r\n ")).trimmed();
    std::free(text);
    return words;
}

QString clockText(int hour, int minute)
{
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QChar(u'0')).arg(minute, 2, 10, QChar(u'0'));
}

QString dayText(QDate date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// "1 天 2 小时 15 分钟"
QString spanWords(int seconds)
{
    seconds = std::abs(seconds);
    QStringList parts;
    if (seconds / 86400)
        parts << QStringLiteral("%1 天").arg(seconds / 86400);
    if (seconds % 86400 / 3600)
        parts << QStringLiteral("%1 小时").arg(seconds % 86400 / 3600);
    if (seconds % 3600 / 60)
        parts << QStringLiteral("%1 分钟").arg(seconds % 3600 / 60);
    if (seconds % 60 || parts.isEmpty())
        parts << QStringLiteral("%1 秒").arg(seconds % 60);
    return parts.join(u' ');
}

// ---- one event ----

// What one event becomes before the stored records are looked at.
struct Mapping {
    QStringList dateSpecs; // one per record; empty when refused
    QString time;
    QString setting = ReminderSettings::onTheDay;
    QString summary;
    QStringList changes;
    QString refusal;
};

// What the reading of one file keeps across its events.
struct ImportContext {
    const ImportOptions &options;
    QHash<const icaltimezone *, QString> zoneProblems; // each zone the file defines, checked once
};

// The start of the event in local terms: its date and time as they will be
// stored, and what the conversion changed.
struct LocalStart {
    QDate date;
    QString time;
    int dayShift = 0; // the local day minus the file's day
    QString refusal;  // why there is no local start
};

// The instant of a start with a zone: through the system's zone of that name
// when it knows one, otherwise through the file's own definition when it is of
// bounded cost.
std::optional<QDateTime> instantOf(icalproperty *property, icaltimetype start, ImportContext &context,
                                   QString &zoneName, QString &refusal)
{
    const QDate date(start.year, start.month, start.day);
    const QTime time(start.hour, start.minute, start.second);
    if (icaltime_is_utc(start)) {
        zoneName = QStringLiteral("UTC");
        return QDateTime(date, time, QTimeZone::utc());
    }
    icalparameter *tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    zoneName = tzid ? fromLibrary(icalparameter_get_tzid(tzid)) : QStringLiteral("UTC");
    const QByteArray id = zoneName.toUtf8();
    if (QTimeZone::isTimeZoneIdAvailable(id))
        return QDateTime(date, time, QTimeZone(id));
    if (!start.zone) {
        refusal = QStringLiteral("不认识的时区“%1”，无法换算为本地时间").arg(zoneName);
        return std::nullopt;
    }
    auto checked = context.zoneProblems.find(start.zone);
    if (checked == context.zoneProblems.end())
        checked = context.zoneProblems.insert(
            start.zone, zoneDefinitionProblem(icaltimezone_get_component(const_cast<icaltimezone *>(start.zone))));
    if (!checked->isEmpty()) {
        refusal = *checked;
        return std::nullopt;
    }
    return QDateTime::fromSecsSinceEpoch(qint64(icaltime_as_timet_with_zone(start, start.zone)), QTimeZone::utc());
}

QString allDayChange(const QString &time)
{
    return QStringLiteral("全天的事件定在 %1 提示").arg(time);
}

LocalStart localStartOf(icalproperty *property, icaltimetype start, ImportContext &context, Mapping &mapping)
{
    LocalStart local;
    const QDate fileDate(start.year, start.month, start.day);
    if (!fileDate.isValid()) {
        local.refusal = QStringLiteral("文件中的日期 %1-%2-%3 在日历上没有")
                            .arg(start.year, 4, 10, QChar(u'0'))
                            .arg(start.month, 2, 10, QChar(u'0'))
                            .arg(start.day, 2, 10, QChar(u'0'));
        return local;
    }
    if (start.is_date) {
        local.date = fileDate;
        local.time = context.options.allDayTime.toString(QStringLiteral("HH:mm"));
        mapping.changes << allDayChange(local.time);
        return local;
    }
    // The entry form takes 00:00 to 23:59 only.
    if (start.hour > 23 || start.minute > 59 || start.second > 59) {
        local.refusal = QStringLiteral("文件中的时间 %1:%2:%3 不存在（一天只有 00:00 至 23:59）")
                            .arg(start.hour, 2, 10, QChar(u'0'))
                            .arg(start.minute, 2, 10, QChar(u'0'))
                            .arg(start.second, 2, 10, QChar(u'0'));
        return local;
    }
    if (start.second != 0)
        mapping.changes << QStringLiteral("秒数（%1 秒）不能保存").arg(start.second);
    if (!start.zone && !icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
        // Floating: the wall-clock time wherever it is read.
        local.date = fileDate;
        local.time = clockText(start.hour, start.minute);
        return local;
    }
    QString zoneName;
    const std::optional<QDateTime> instant = instantOf(property, start, context, zoneName, local.refusal);
    if (!instant)
        return local;
    const QDateTime there = instant->toTimeZone(context.options.localZone);
    local.date = there.date();
    local.time = clockText(there.time().hour(), there.time().minute());
    local.dayShift = int(fileDate.daysTo(local.date));
    const QString fileTime = clockText(start.hour, start.minute);
    if (local.time != fileTime || local.dayShift != 0) {
        QString change = QStringLiteral("时间从 %1 %2 换算为本地 %3").arg(zoneName, fileTime, local.time);
        if (local.dayShift != 0)
            change += QStringLiteral("（本地日期从 %1 变为 %2）").arg(dayText(fileDate), dayText(local.date));
        mapping.changes << change;
    }
    return local;
}

bool listEmpty(const short *list)
{
    return list[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

QList<short> listOf(const short *list, int size)
{
    QList<short> values;
    for (int i = 0; i < size && list[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        values << list[i];
    return values;
}

// The stored date rule of an event repeating so, as the export maps it.
QString specOf(CalendarRepeat repeat, int weekday, int month = 0, int day = 0)
{
    CalendarPlan plan;
    plan.repeat = repeat;
    plan.weekday = weekday;
    plan.month = month;
    plan.day = day;
    return dateSpecOf(plan);
}

// The Nth-weekday or month-end rule a repetition rule is (BYDAY=2MO,
// BYDAY=-1FR, BYMONTH=5;BYDAY=2SU, BYMONTHDAY=-1 and the other spellings
// MonthWeekday::ruleOf reads), or nothing.
QString weekdayRuleSpec(const icalrecurrencetype &rule)
{
    if (rule.rscale && *rule.rscale)
        return {};
    char *text = icalrecurrencetype_as_string_r(const_cast<icalrecurrencetype *>(&rule));
    CalendarPlan plan;
    plan.repeat = CalendarRepeat::WeekdayRule;
    plan.rrule = QString::fromUtf8(text);
    std::free(text);
    return dateSpecOf(plan);
}

// The date rules of a repeating event, or why it cannot be said.
QString ruleSpecs(const icalrecurrencetype &rule, const LocalStart &local, Mapping &mapping)
{
    if (const QString spec = weekdayRuleSpec(rule); !spec.isEmpty()) {
        if (local.dayShift != 0)
            return QStringLiteral("换算为本地时间后日期会改变，“%1”不再是那一天，Tavrel 不能表示").arg(spec);
        mapping.dateSpecs << spec;
        return {};
    }
    const auto hasAny = [](const short *list) { return !listEmpty(list); };
    if (hasAny(rule.by_second) || hasAny(rule.by_minute) || hasAny(rule.by_hour))
        return QStringLiteral("按时、分、秒重复，Tavrel 的日期规则不能表示");
    if (hasAny(rule.by_year_day) || hasAny(rule.by_week_no) || hasAny(rule.by_set_pos))
        return QStringLiteral("按一年中的第几天、第几周或第几次重复，Tavrel 的日期规则不能表示");
    if (rule.interval > 1)
        return QStringLiteral("每隔 %1 个周期重复一次，Tavrel 的日期规则只能每个周期都提示").arg(rule.interval);

    const QList<short> days = listOf(rule.by_day, ICAL_BY_DAY_SIZE);
    for (short day : days) {
        if (icalrecurrencetype_day_position(day) != 0)
            return QStringLiteral("按“第几个星期几”重复（如最后一个星期五），Tavrel 的日期规则不能表示");
    }
    // A weekday of the library (Sunday 1 ... Saturday 7) as the program's (Monday 1 ... Sunday 7),
    // moved with the local day.
    const auto weekdayOf = [&](short day) {
        const int sundayFirst = int(icalrecurrencetype_day_day_of_week(day));
        return ((sundayFirst + 5 + local.dayShift) % 7 + 7) % 7 + 1;
    };
    const QList<short> monthDays = listOf(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const QList<short> months = listOf(rule.by_month, ICAL_BY_MONTH_SIZE);

    if (rule.rscale && *rule.rscale) {
        if (QString::fromLatin1(rule.rscale).compare(QLatin1String("CHINESE"), Qt::CaseInsensitive) != 0)
            return QStringLiteral("用的是 %1 历法，Tavrel 只认公历和农历").arg(fromLibrary(rule.rscale));
        if (rule.freq != ICAL_YEARLY_RECURRENCE || months.size() != 1 || monthDays.size() != 1 || !days.isEmpty())
            return QStringLiteral("农历规则不是每年一个月中的一天，Tavrel 不能表示");
        const int month = icalrecurrencetype_month_month(months[0]);
        const bool leap = icalrecurrencetype_month_is_leap(months[0]) != 0;
        if (month < 1 || month > 12 || monthDays[0] < 1 || monthDays[0] > 30)
            return QStringLiteral("农历日期不存在");
        if (local.dayShift != 0)
            return QStringLiteral("换算为本地时间后农历日期会改变，Tavrel 不能表示");
        mapping.dateSpecs << lunarRuleText(month, leap, monthDays[0]);
        return {};
    }

    switch (rule.freq) {
    case ICAL_DAILY_RECURRENCE:
        if (!months.isEmpty() || !monthDays.isEmpty())
            return QStringLiteral("每天重复但只在某些月或某些日，Tavrel 的日期规则不能表示");
        if (days.isEmpty()) {
            mapping.dateSpecs << specOf(CalendarRepeat::Daily, 0);
            return {};
        }
        for (short day : days)
            mapping.dateSpecs << specOf(CalendarRepeat::Weekly, weekdayOf(day));
        return {};
    case ICAL_WEEKLY_RECURRENCE:
        if (!months.isEmpty() || !monthDays.isEmpty())
            return QStringLiteral("每周重复但只在某些月或某些日，Tavrel 的日期规则不能表示");
        if (days.isEmpty()) {
            mapping.dateSpecs << specOf(CalendarRepeat::Weekly, local.date.dayOfWeek());
            return {};
        }
        for (short day : days)
            mapping.dateSpecs << specOf(CalendarRepeat::Weekly, weekdayOf(day));
        return {};
    case ICAL_MONTHLY_RECURRENCE: {
        if (!days.isEmpty())
            return QStringLiteral("每月按星期几重复，Tavrel 的日期规则不能表示");
        if (!months.isEmpty())
            return QStringLiteral("每月重复但只在某些月，Tavrel 的日期规则不能表示");
        QList<int> wanted;
        if (monthDays.isEmpty())
            wanted << local.date.day();
        for (short day : monthDays) {
            if (day < 1)
                return QStringLiteral("每月倒数第 %1 天，Tavrel 的日期规则不能表示").arg(-day);
            wanted << day + local.dayShift;
        }
        for (int day : wanted) {
            if (day < 1 || day > 30)
                return QStringLiteral("每月 %1 日：Tavrel 的每月日期只能是 01日 至 30日").arg(day);
            mapping.dateSpecs << specOf(CalendarRepeat::Monthly, 0, 0, day);
        }
        return {};
    }
    case ICAL_YEARLY_RECURRENCE: {
        if (!days.isEmpty())
            return QStringLiteral("每年按星期几重复，Tavrel 的日期规则不能表示");
        if (months.size() > 1 || monthDays.size() > 1)
            return QStringLiteral("每年在几个日子重复，Tavrel 的日期规则不能表示");
        for (short month : months) {
            if (icalrecurrencetype_month_is_leap(month))
                return QStringLiteral("公历没有闰月");
        }
        int month = months.isEmpty() ? 0 : months[0];
        int day = monthDays.isEmpty() ? 0 : monthDays[0];
        if (month == 0 || day == 0) {
            const QDate fileDate = local.date.addDays(-local.dayShift);
            month = month ? month : fileDate.month();
            day = day ? day : fileDate.day();
        }
        // A leap year has every month and day a year can have.
        QDate date(2000, month, day);
        if (!date.isValid())
            return QStringLiteral("日期 %1 月 %2 日不存在").arg(month).arg(day);
        date = date.addDays(local.dayShift);
        mapping.dateSpecs << specOf(CalendarRepeat::Yearly, 0, date.month(), date.day());
        return {};
    }
    default:
        return QStringLiteral("按时、分、秒重复，Tavrel 的日期规则不能表示");
    }
}

// The reminder setting from the event's alarms; what they are, for a
// comparison with those the export gives (nothing when some are of another kind).
std::optional<CalendarAlarms> settingFromAlarms(icalcomponent *event, Mapping &mapping)
{
    bool atStart = false;
    int alarmCount = 0;
    static const QString early[] = {ReminderSettings::oneDayEarly, ReminderSettings::twoDaysEarly,
                                    ReminderSettings::threeDaysEarly};
    int earlyDays = 0;
    QStringList others;
    for (icalcomponent *alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); alarm;
         alarm = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
        icalproperty *trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        if (!trigger)
            continue;
        const icaltriggertype value = icalproperty_get_trigger(trigger);
        icalparameter *related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
        const bool fromEnd = related && icalparameter_get_related(related) == ICAL_RELATED_END;
        if (!icaltime_is_null_time(value.time)) {
            others << QStringLiteral("在 %1 的提醒").arg(propertyWords(trigger).section(u':', 1));
            continue;
        }
        const int seconds = icaldurationtype_as_int(value.duration);
        if (fromEnd) {
            others << QStringLiteral("结束时的提醒");
        } else if (seconds == 0) {
            atStart = true;
            ++alarmCount;
            continue;
        } else if (seconds < 0 && seconds % 86400 == 0 && seconds >= -3 * 86400) {
            earlyDays = std::max(earlyDays, -seconds / 86400);
            ++alarmCount;
            continue;
        } else if (seconds < 0) {
            others << QStringLiteral("提前 %1的提醒").arg(spanWords(seconds));
        } else {
            others << QStringLiteral("开始后 %1的提醒").arg(spanWords(seconds));
        }
    }
    if (earlyDays > 0)
        mapping.setting = early[earlyDays - 1];
    if (!others.isEmpty())
        mapping.changes << QStringLiteral("%1改为%2")
                               .arg(others.join(u'、'),
                                    earlyDays > 0 ? QStringLiteral("提早提示") : QStringLiteral("当天提醒"));
    // Two alarms a day apart, say, are no pair the export writes.
    if (!others.isEmpty() || alarmCount != int(atStart) + int(earlyDays > 0))
        return std::nullopt;
    return CalendarAlarms{atStart, earlyDays};
}

// The stored text one of the program's own properties keeps (X-TAVREL-TIME,
// X-TAVREL-SETTING, X-TAVREL-SUMMARY): the value, out of the quotation marks
// the export puts around an empty text or one with blanks at its ends;
// nothing when the event has no such property.
std::optional<QString> ownTextOf(icalcomponent *event, const char *name)
{
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        if (qstricmp(icalproperty_get_x_name(p), name) != 0)
            continue;
        const QString value = fromLibrary(icalproperty_get_x(p));
        if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
            return value.sliced(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

// The time, the setting and the summary the export kept for what the event
// cannot say (X-TAVREL-TIME, X-TAVREL-SETTING, X-TAVREL-SUMMARY), taken while
// the event still says what the export wrote for them: a start another
// program moved, alarms it changed or a summary it rewrote are read as
// without the property, and the note says the property was passed over.
void keptTexts(icalcomponent *event, icaltimetype start, const std::optional<CalendarAlarms> &alarms,
               const QString &summary, Mapping &mapping)
{
    if (mapping.dateSpecs.size() != 1)
        return;
    if (const std::optional<QString> kept = ownTextOf(event, kSummaryProperty)) {
        // Only blanks at the ends: an empty summary is still written as "（无标题）".
        if (!kept->trimmed().isEmpty() && kept->trimmed() == summary.trimmed())
            mapping.summary = *kept;
        else
            mapping.changes
                << QStringLiteral("%1“%2”与事件的标题不符，按标题导入").arg(QLatin1String(kSummaryProperty), *kept);
    }
    const QString &dateSpec = mapping.dateSpecs.first();
    if (const std::optional<QString> time = ownTextOf(event, kTimeProperty)) {
        const int minute = alarmKeyOf(dateSpec, *time).minuteOfDay;
        const bool said =
            minute < 0 ? bool(start.is_date) : !start.is_date && mapping.time == clockText(minute / 60, minute % 60);
        if (said) {
            if (start.is_date)
                mapping.changes.removeOne(allDayChange(mapping.time));
            mapping.time = *time;
        } else {
            mapping.changes << QStringLiteral("%1“%2”与事件的开始时间不符，按开始时间导入")
                                   .arg(QLatin1String(kTimeProperty), *time);
        }
    }
    if (const std::optional<QString> setting = ownTextOf(event, kSettingProperty)) {
        if (alarms && *alarms == calendarAlarmsOf(dateSpec, *setting)) {
            mapping.setting = *setting;
        } else {
            mapping.changes << QStringLiteral("%1“%2”与事件的提醒不符，按提醒导入为“%3”")
                                   .arg(QLatin1String(kSettingProperty), *setting, mapping.setting);
        }
    }
}

// The summary as the data file can hold it.
void storableSummary(const QString &text, Mapping &mapping)
{
    QString summary;
    summary.reserve(text.size());
    QStringList fixes;
    bool quote = false;
    bool lineBreak = false;
    bool nul = false;
    QByteArray scratch;
    // The line must stay one the data file's readers take back: a longer summary is cut.
    qsizetype bytes = 0; // the summary so far in code page 936, counted high: two bytes beyond ASCII
    bool cut = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if ((cut = bytes + 4 > kLongestSummaryBytes))
            break;
        bytes += c.unicode() < 0x80 && c != u'"' ? 1 : (c.isHighSurrogate() ? 4 : 2);
        if (c == kNulMark) {
            nul = true;
        } else if (c == u'"') {
            summary += u'＂';
            quote = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            summary += u' ';
            lineBreak = true;
        } else {
            const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QStringView one = QStringView(text).sliced(i, length);
            scratch.truncate(0);
            if (Gbk::encodeAppend(one, scratch)) {
                summary += u'?';
                fixes << QStringLiteral("“%1”").arg(one.toString());
            } else {
                summary += one;
            }
            i += length - 1;
        }
    }
    if (cut)
        mapping.changes << QStringLiteral("工作提要过长，只保留了前 %1 个字").arg(summary.size());
    if (nul)
        mapping.changes << QStringLiteral("工作提要中的空字符（NUL）删去了");
    if (quote)
        mapping.changes << QStringLiteral("工作提要中的引号（\"）换成了“＂”");
    if (lineBreak)
        mapping.changes << QStringLiteral("工作提要中的换行换成了空格");
    if (!fixes.isEmpty())
        mapping.changes << QStringLiteral("工作提要中无法保存的字符%1换成了“?”").arg(fixes.join(u'、'));
    if (summary.trimmed().isEmpty()) {
        summary = kNoTitle;
        mapping.changes << QStringLiteral("没有工作提要，写作“%1”").arg(kNoTitle);
    }
    mapping.summary = summary;
}

// The program's own X- property of that name (a lunar item's, or the kept
// date rule of the other kinds), or nothing.
QString ownPropertyOf(icalcomponent *event, const char *name)
{
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        if (qstricmp(icalproperty_get_x_name(p), name) == 0)
            return fromLibrary(icalproperty_get_x(p)).trimmed();
    }
    return {};
}

// The date rule the export kept in X-TAVREL-RULE, as the entry form would
// store it: empty when the text is of a kind kept elsewhere (the event is
// then read by its own repetition), `refusal` set when the entry check
// refuses it.
QString keptRuleSpec(const QString &kept, Mapping &mapping, QString &refusal)
{
    // Checked as the kind it starts like, so a wrong term gets the term's message.
    const DateKind kind = dateKindOf(kept);
    const QString caption = captionOf(kind);
    const QString typed = isCaptionStored(kind) && kept.startsWith(caption) ? kept.mid(caption.size()) : kept;
    const EntryCheck check = checkEntry({kind, typed, mapping.time, mapping.summary, ReminderSettings::onTheDay});
    if (check.problem && kind != DateKind::None && !isKeptInProperty(kind)) {
        // An odd stored text of a kind the event's own rule says ("每周01"):
        // the rule's text, as the entry form would have it, with the reason.
        mapping.changes << QStringLiteral("日期规则“%1”不对（%2），按事件的重复规则导入").arg(kept, *check.problem);
        return {};
    }
    if (check.problem) {
        refusal = QStringLiteral("日期规则“%1”不对：%2").arg(kept, *check.problem);
        return {};
    }
    return isKeptInProperty(dateKindOf(check.record.dateSpec)) ? check.record.dateSpec : QString();
}

int countOf(icalcomponent *event, icalproperty_kind kind)
{
    return icalcomponent_count_properties(event, kind);
}

// Why a property that says when the event happens could not be read (the
// library drops it and leaves a note in its place), or nothing.
QString unreadableTiming(icalcomponent *event)
{
    static const QRegularExpression which(QStringLiteral(" in ([A-Za-z-]+) property"));
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_XLICERROR_PROPERTY)) {
        const QString text = fromLibrary(icalproperty_get_xlicerror(p));
        const QString name = which.match(text).captured(1).toUpper();
        if (!QStringList{"RRULE", "RDATE", "DTSTART", "DUE"}.contains(name))
            continue;
        const qsizetype at = text.indexOf(QLatin1String("property: "));
        QString value = at < 0 ? QString() : text.mid(at + 10).trimmed();
        value.replace(QLatin1String("\\;"), QLatin1String(";")).replace(QLatin1String("\\,"), QLatin1String(","));
        // A value of hundreds of parts says enough in its beginning.
        if (value.size() > 60)
            value = value.first(60) + u'…';
        if (name == QLatin1String("RRULE"))
            return QStringLiteral("重复规则“RRULE:%1”无法读出（写法不对或数值超出范围），不知道哪些天该提示")
                .arg(value);
        return QStringLiteral("“%1:%2”无法读出（写法不对或数值超出范围）").arg(name, value);
    }
    return {};
}

// How many days the event covers by its DTEND or DURATION; 1 when it gives neither.
int daysCovered(icalcomponent *event, icaltimetype start)
{
    icaltimetype end = icaltime_null_time();
    if (icalproperty *p = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        end = icalproperty_get_dtend(p);
    } else if (icalproperty *p = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        const icaldurationtype span = icalproperty_get_duration(p);
        if (!span.is_neg)
            end = icaltime_add(start, span);
    }
    const QDate from(start.year, start.month, start.day);
    const QDate to(end.year, end.month, end.day);
    if (icaltime_is_null_time(end) || !from.isValid() || !to.isValid())
        return 1;
    if (start.is_date)
        return int(std::clamp<qint64>(from.daysTo(to), 1, 1 << 30));
    const QDateTime first(from, QTime(start.hour, start.minute, start.second));
    const QDateTime last(to, QTime(end.hour, end.minute, end.second));
    if (!first.isValid() || !last.isValid() || last <= first)
        return 1;
    // The day of its last second.
    return int(std::clamp<qint64>(from.daysTo(last.addSecs(-1).date()) + 1, 1, 1 << 30));
}

void mapEvent(icalcomponent *event, ImportContext &context, ImportRow &row)
{
    Mapping mapping;
    const icalcomponent_kind kind = icalcomponent_isa(event);
    const QString summary = fromLibrary(icalcomponent_get_summary(event));
    storableSummary(summary, mapping);
    row.summary = QString(summary).replace(kNulMark, u'\u2400'); // a NUL shown as "␀"

    const auto refuse = [&](const QString &why) {
        row.mappedOutcome = ImportOutcome::Refused;
        row.mappedNote = why;
    };
    // A to-do is due on its DUE; an event starts at its DTSTART.
    icalproperty *startProperty = icalcomponent_get_first_property(
        event, kind == ICAL_VTODO_COMPONENT ? ICAL_DUE_PROPERTY : ICAL_DTSTART_PROPERTY);
    QStringList when;
    if (startProperty)
        when << propertyWords(startProperty);
    for (icalproperty_kind extra : {ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY}) {
        for (icalproperty *p = icalcomponent_get_first_property(event, extra); p;
             p = icalcomponent_get_next_property(event, extra))
            when << propertyWords(p);
    }
    const QString lunar = ownPropertyOf(event, kLunarRuleProperty);
    if (!lunar.isEmpty())
        when << QStringLiteral("%1:%2").arg(QLatin1String(kLunarRuleProperty), lunar);
    const QString kept = lunar.isEmpty() ? ownPropertyOf(event, kRuleProperty) : QString();
    if (!kept.isEmpty())
        when.insert(qMin<qsizetype>(when.size(), 1), QStringLiteral("%1:%2").arg(QLatin1String(kRuleProperty), kept));
    // RDATEs of a lunar item or a solar term can be long: the first few say enough.
    if (when.size() > 4)
        when = when.mid(0, 4) << QStringLiteral("…");
    row.fileText = when.join(u' ');
    row.when = whenWords(event, startProperty, lunar.isEmpty() ? kept : lunar);

    if (kind == ICAL_VJOURNAL_COMPONENT)
        return refuse(QStringLiteral("日志（VJOURNAL）没有要提示的时间"));
    if (const QString why = unreadableTiming(event); !why.isEmpty())
        return refuse(why);
    if (!startProperty) {
        return refuse(kind == ICAL_VTODO_COMPONENT ? QStringLiteral("待办事项没有截止日期（DUE）")
                                                   : QStringLiteral("事件没有日期（DTSTART）"));
    }
    if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY))
        return refuse(QStringLiteral("这是重复事件中改动过的一次（RECURRENCE-ID），Tavrel 不能单独保存"));
    const icaltimetype start =
        kind == ICAL_VTODO_COMPONENT ? icalcomponent_get_due(event) : icalcomponent_get_dtstart(event);
    if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start))
        return refuse(QStringLiteral("日期无法读出"));
    const LocalStart local = localStartOf(startProperty, start, context, mapping);
    if (!local.refusal.isEmpty())
        return refuse(local.refusal);
    if (!local.date.isValid())
        return refuse(QStringLiteral("日期无法读出"));
    mapping.time = local.time;

    const int rules = countOf(event, ICAL_RRULE_PROPERTY);
    const int extraDays = countOf(event, ICAL_RDATE_PROPERTY);
    QString keptSpec;
    if (!kept.isEmpty()) {
        QString refusal;
        keptSpec = keptRuleSpec(kept, mapping, refusal);
        if (!refusal.isEmpty())
            return refuse(refusal);
    }
    if (!lunar.isEmpty()) {
        if (!isLunarRuleText(lunar))
            return refuse(QStringLiteral("农历日期“%1”不对").arg(lunar));
        mapping.dateSpecs << lunar;
    } else if (!keptSpec.isEmpty()) {
        // Its RRULE, EXDATEs and RDATEs are the days the rule gives, written out.
        mapping.dateSpecs << keptSpec;
    } else if (rules > 1) {
        return refuse(QStringLiteral("有几条重复规则（RRULE），Tavrel 的日期规则不能表示"));
    } else if (extraDays > 0) {
        return refuse(QStringLiteral("另外加了 %1 个日子（RDATE），Tavrel 的日期规则不能表示").arg(extraDays));
    } else if (rules == 0) {
        CalendarPlan once;
        once.repeat = CalendarRepeat::Once;
        once.first = local.date;
        mapping.dateSpecs << dateSpecOf(once);
    } else {
        const icalrecurrencetype rule =
            icalproperty_get_rrule(icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY));
        const QString why = ruleSpecs(rule, local, mapping);
        if (!why.isEmpty())
            return refuse(why);
        if (!icaltime_is_null_time(rule.until))
            mapping.changes << QStringLiteral("重复到 %1 为止的限制不能保存")
                                   .arg(dayText(QDate(rule.until.year, rule.until.month, rule.until.day)));
        if (rule.count > 0)
            mapping.changes << QStringLiteral("重复 %1 次的限制不能保存").arg(rule.count);
        if (const int skipped = countOf(event, ICAL_EXDATE_PROPERTY))
            mapping.changes << QStringLiteral("%1 个取消的日子（EXDATE）不能保存，那些天也会提示").arg(skipped);
    }
    mapping.dateSpecs.removeDuplicates();
    if (kind == ICAL_VEVENT_COMPONENT) {
        if (const int days = daysCovered(event, start); days > 1)
            mapping.changes << QStringLiteral("持续 %1 天，只在第一天提示").arg(days);
    }
    const std::optional<CalendarAlarms> alarms = settingFromAlarms(event, mapping);
    keptTexts(event, start, alarms, summary, mapping);

    for (const QString &dateRule : std::as_const(mapping.dateSpecs))
        row.mapped << ScheduleRecord{dateRule, mapping.time, mapping.summary, mapping.setting};
    // A last guard: whatever the entry form would refuse is not stored.
    for (const ScheduleRecord &record : std::as_const(row.mapped)) {
        if (const auto problem = storableRecordProblem(record)) {
            row.mapped.clear();
            return refuse(*problem);
        }
    }
    QStringList notes = mapping.changes;
    if (row.mapped.size() > 1) {
        row.mappedOutcome = ImportOutcome::Split;
        notes.prepend(QStringLiteral("拆成 %1 条：%2").arg(row.mapped.size()).arg(mapping.dateSpecs.join(u'、')));
    } else {
        row.mappedOutcome = notes.isEmpty() ? ImportOutcome::Exact : ImportOutcome::Changed;
    }
    // Stored as the file has it, but never reminded of.
    if (rules == 0 && lunar.isEmpty() && keptSpec.isEmpty() && local.date < context.options.today) {
        row.past = true;
        notes.prepend(QStringLiteral("已经过去，不会再提示"));
    }
    row.mappedNote = notes.join(QStringLiteral("；"));
}

// The text of a record that tells equal records apart.
QString keyOf(const ScheduleRecord &record)
{
    return record.dateSpec + u'\x1f' + record.time + u'\x1f' + record.summary + u'\x1f' + record.reminderSetting;
}

// Gives the library the file one line at a time (the lines end in LF and are
// unfolded already).
struct LineSource {
    const char *next = nullptr;
    const char *end = nullptr;
};

char *nextLine(char *out, size_t size, void *data)
{
    auto *source = static_cast<LineSource *>(data);
    if (source->next >= source->end)
        return nullptr;
    const size_t left = size_t(source->end - source->next);
    const void *lf = std::memchr(source->next, '\n', std::min(left, size - 1));
    const size_t take = lf ? size_t(static_cast<const char *>(lf) - source->next) + 1 : std::min(left, size - 1);
    std::memcpy(out, source->next, take);
    out[take] = '\0';
    source->next += take;
    return out;
}

struct ComponentFree {
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

} // namespace

QString outcomeText(ImportOutcome outcome)
{
    switch (outcome) {
    case ImportOutcome::Exact:
        return QStringLiteral("照原样导入");
    case ImportOutcome::Changed:
        return QStringLiteral("导入但有改变");
    case ImportOutcome::Split:
        return QStringLiteral("拆成几条");
    case ImportOutcome::AlreadyStored:
        return QStringLiteral("已有相同记录，跳过");
    case ImportOutcome::Refused:
        return QStringLiteral("不能导入");
    }
    return {};
}

std::array<int, kImportOutcomeCount> CalendarImport::counts() const
{
    std::array<int, kImportOutcomeCount> counts{};
    for (const ImportRow &row : rows)
        ++counts[size_t(row.outcome)];
    return counts;
}

QList<ScheduleRecord> CalendarImport::recordsToAdd(const QList<bool> &chosen) const
{
    QList<ScheduleRecord> records;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].importable() && (chosen.isEmpty() || chosen.value(i)))
            records << rows[i].records;
    }
    return records;
}

void settleAgainstStored(QList<ImportRow> &rows, const QList<ScheduleRecord> &stored)
{
    // How many stored copies of each record are not yet matched by an event.
    QHash<QString, int> unmatched;
    unmatched.reserve(stored.size());
    for (const ScheduleRecord &record : stored)
        ++unmatched[keyOf(record)];
    for (ImportRow &row : rows) {
        row.records.clear();
        row.outcome = row.mappedOutcome;
        row.note = row.mappedNote;
        if (row.mappedOutcome == ImportOutcome::Refused)
            continue;
        QList<ScheduleRecord> present;
        for (const ScheduleRecord &record : std::as_const(row.mapped)) {
            auto it = unmatched.find(keyOf(record));
            if (it != unmatched.end() && *it > 0) {
                --*it;
                present << record;
            } else {
                row.records << record;
            }
        }
        if (row.records.isEmpty()) {
            row.records = present;
            row.outcome = ImportOutcome::AlreadyStored;
            row.note.clear();
        } else if (!present.isEmpty()) {
            row.note += (row.note.isEmpty() ? QString() : QStringLiteral("；")) +
                        QStringLiteral("其中 %1 条已有相同记录，跳过").arg(present.size());
        }
    }
}

namespace {

bool isEvent(icalcomponent *component)
{
    const icalcomponent_kind kind = icalcomponent_isa(component);
    return kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT || kind == ICAL_VJOURNAL_COMPONENT;
}

// The events, to-dos and journal entries in and under a component, in the
// order of the file: also those in a nested calendar or inside another event
// (a missing END). The nesting is bounded before the library reads the file.
void collectEvents(icalcomponent *component, std::vector<icalcomponent *> &events)
{
    if (isEvent(component))
        events.push_back(component);
    for (icalcomponent *c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        collectEvents(c, events);
    }
}

// How often the reading asks whether to stop: every this many lines, and every
// this many events mapped.
constexpr qint64 kLinesBetweenAsks = 256;
constexpr qsizetype kEventsBetweenAsks = 16;

} // namespace

CalendarImport planCalendarImport(const QByteArray &bytes, const QList<ScheduleRecord> &stored,
                                  const ImportOptions &options, const ImportProgress &progress)
{
    CalendarImport result;
    const CalendarLines lines = calendarLinesOf(bytes);
    if (!lines.problem.isEmpty()) {
        result.problem = lines.problem;
        return result;
    }
    const QByteArrayView text(lines.text);

    // The library parses line by line; each calendar comes out once its END is read.
    LineSource source{text.data(), text.data() + text.size()};
    std::unique_ptr<icalparser, decltype(&icalparser_free)> parser(icalparser_new(), &icalparser_free);
    icalparser_set_gen_data(parser.get(), &source);
    std::vector<ComponentPtr> calendars;
    qint64 lineCount = 0;
    const char *lastEnd = text.data();
    for (;;) {
        char *line = icalparser_get_line(parser.get(), nextLine);
        if (!line)
            break;
        icalcomponent *done = icalparser_add_line(parser.get(), line);
        // The line is the caller's to free, as the library's own parse loop does.
        icalmemory_free_buffer(line);
        if (done) {
            calendars.emplace_back(done);
            lastEnd = source.next;
        }
        if (++lineCount % kLinesBetweenAsks == 0 && progress && !progress(source.next - text.data(), text.size() * 2)) {
            result.stopped = true;
            return result;
        }
    }
    // Lines after the last calendar's END belong to one cut off before its own.
    const bool unfinished = !QByteArrayView(lastEnd, text.data() + text.size() - lastEnd).trimmed().isEmpty();
    // The parser frees what it still holds of an unfinished calendar.
    if (calendars.empty()) {
        result.problem = QStringLiteral("文件不完整：没有读到 END:VCALENDAR，可能只下载或复制了一部分。");
        return result;
    }

    std::vector<icalcomponent *> events;
    for (const ComponentPtr &calendar : calendars)
        collectEvents(calendar.get(), events);
    result.rows.reserve(qsizetype(events.size()) + 1);
    ImportContext context{options, {}};
    qsizetype done = 0;
    for (icalcomponent *event : events) {
        ImportRow row;
        mapEvent(event, context, row);
        result.rows.append(std::move(row));
        if (++done % kEventsBetweenAsks == 0 && progress &&
            !progress(text.size() + text.size() * done / qsizetype(events.size()), text.size() * 2)) {
            result.stopped = true;
            return result;
        }
    }
    // Every event of the file has its row: those the library could not place
    // (after a stray END, in a calendar cut off) are told, each on its own.
    const qsizetype lost = lines.eventBegins - qsizetype(events.size());
    for (qsizetype i = 0; i < lost; ++i) {
        ImportRow row;
        row.mappedNote = unfinished ? QStringLiteral("这个事件在最后一个 END:VCALENDAR 之后，没有写完，无法读出")
                                    : QStringLiteral("这个事件的 BEGIN 和 END 不配对，无法读出");
        result.rows.append(row);
    }
    if (unfinished && lost <= 0) {
        ImportRow cut;
        cut.mappedNote = QStringLiteral("文件在最后一个 END:VCALENDAR 之后还有没写完的内容，那部分无法读出");
        result.rows.append(cut);
    }
    settleAgainstStored(result.rows, stored);
    return result;
}

QString recordWords(const ScheduleRecord &record)
{
    return QStringList{record.dateSpec, record.time, record.summary, record.reminderSetting}.join(u' ');
}

QByteArray reportLine(const ImportRow &row)
{
    QStringList records;
    for (const ScheduleRecord &record : row.records)
        records << recordWords(record);
    QByteArray line;
    const QString fields[] = {outcomeText(row.outcome), row.summary, row.when, records.join(QStringLiteral(" | ")),
                              row.note};
    for (const QString &field : fields) {
        if (!line.isEmpty())
            line.append('\t');
        QByteArray bytes = field.toUtf8();
        for (char &c : bytes) {
            if (c == '\t' || c == '\r' || c == '\n')
                c = ' ';
        }
        line.append(bytes);
    }
    line.append('\n');
    return line;
}

CalendarFileRead readCalendarFile(const QString &path)
{
    CalendarFileRead read;
    const QString shown = QDir::toNativeSeparators(path);
    const QByteArray name = QFile::encodeName(path);
    // Without blocking: opening a FIFO with no writer would wait for one.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        read.problem =
            QStringLiteral("无法打开日历文件“%1”（%2）。").arg(shown, QString::fromLocal8Bit(std::strerror(errno)));
        return read;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        read.problem = QStringLiteral("“%1”不是普通文件（是文件夹、管道或设备），不能导入。").arg(shown);
        return read;
    }
    if (info.st_size > kLargestCalendarFile) {
        ::close(fd);
        read.problem = QStringLiteral("日历文件“%1”太大（%2 MB，最多 %3 MB），不能导入。")
                           .arg(shown)
                           .arg(info.st_size / (1024 * 1024))
                           .arg(kLargestCalendarFile / (1024 * 1024));
        return read;
    }
    // The file may grow while it is read: never more than the limit.
    read.bytes.resize(qsizetype(info.st_size) + 1);
    qsizetype got = 0;
    for (;;) {
        if (got == read.bytes.size()) {
            if (got > kLargestCalendarFile)
                break;
            read.bytes.resize(std::min<qsizetype>(got * 2, kLargestCalendarFile + 1));
        }
        const ssize_t n = ::read(fd, read.bytes.data() + got, size_t(read.bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            read.problem =
                QStringLiteral("日历文件“%1”读取失败（%2）。").arg(shown, QString::fromLocal8Bit(std::strerror(errno)));
            ::close(fd);
            read.bytes.clear();
            return read;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    read.bytes.truncate(got);
    if (got > kLargestCalendarFile) {
        read.bytes.clear();
        read.problem = QStringLiteral("日历文件“%1”太大（最多 %2 MB），不能导入。")
                           .arg(shown)
                           .arg(kLargestCalendarFile / (1024 * 1024));
    }
    return read;
}
