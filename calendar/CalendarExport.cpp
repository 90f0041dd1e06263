#include "calendar/CalendarExport.h"

#include "core/datafile/DurableFile.h"
#include "core/rules/AlarmRule.h"
#include "core/rules/CalendarMapping.h"
#include "core/rules/DueRule.h"
#include "core/rules/LunarCalendar.h"
#include "core/rules/TextRules.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringEncoder>
#include <array>
#include <cstdlib>
#include <libical/ical.h>
#include <optional>
#include <sys/stat.h>
#include <unordered_map>

namespace {

icaltimetype startOn(const CalendarPlan &plan, QDate day)
{
    icaltimetype t = icaltime_null_time();
    t.year = day.year();
    t.month = day.month();
    t.day = day.day();
    if (plan.minuteOfDay < 0) {
        t.is_date = 1;
    } else {
        t.is_date = 0;
        t.hour = plan.minuteOfDay / 60;
        t.minute = plan.minuteOfDay % 60;
    }
    return t; // no zone: a floating local time
}

icaltimetype startOf(const CalendarPlan &plan)
{
    return startOn(plan, plan.first);
}

icaltimetype utcTimeOf(const QDateTime &stamp)
{
    const QDateTime utc = stamp.toUTC();
    icaltimetype t = icaltime_null_time();
    t.year = utc.date().year();
    t.month = utc.date().month();
    t.day = utc.date().day();
    t.hour = utc.time().hour();
    t.minute = utc.time().minute();
    t.second = utc.time().second();
    t.zone = icaltimezone_get_utc_timezone();
    return t;
}

icalrecurrencetype ruleOf(const CalendarPlan &plan)
{
    icalrecurrencetype rule;
    icalrecurrencetype_clear(&rule);
    switch (plan.repeat) {
    case CalendarRepeat::Daily:
        rule.freq = ICAL_DAILY_RECURRENCE;
        break;
    case CalendarRepeat::Weekly:
        rule.freq = ICAL_WEEKLY_RECURRENCE;
        // The library counts Sunday 1 ... Saturday 7.
        rule.by_day[0] = short(plan.weekday % 7 + 1);
        break;
    case CalendarRepeat::Monthly:
        // Months without the day are passed over, as the program passes them.
        rule.freq = ICAL_MONTHLY_RECURRENCE;
        rule.by_month_day[0] = short(plan.day);
        break;
    case CalendarRepeat::Yearly:
        // Month and day said outright: 29 February recurs in leap years only.
        rule.freq = ICAL_YEARLY_RECURRENCE;
        rule.by_month[0] = short(plan.month);
        rule.by_month_day[0] = short(plan.day);
        break;
    case CalendarRepeat::WeekdayRule:
    case CalendarRepeat::WorkingDays:
        return icalrecurrencetype_from_string(plan.rrule.toLatin1().constData());
    case CalendarRepeat::Once:
    case CalendarRepeat::LunarDays:
    case CalendarRepeat::TermDays:
        break; // no rule: written as RDATEs or not at all
    }
    return rule;
}

// The text of a property as the library writes it (folded, escaped); the
// property is freed.
QByteArray propertyText(icalproperty *property)
{
    char *text = icalproperty_as_ical_string_r(property);
    QByteArray bytes(text);
    std::free(text);
    icalproperty_free(property);
    return bytes;
}

QByteArray componentText(icalcomponent *component)
{
    char *text = icalcomponent_as_ical_string_r(component);
    QByteArray bytes(text);
    std::free(text);
    icalcomponent_free(component);
    return bytes;
}

// An empty component's text split into its BEGIN and END lines.
void beginAndEnd(icalcomponent *component, QByteArray &begin, QByteArray &end)
{
    const QByteArray text = componentText(component);
    const qsizetype split = text.indexOf("\r\n") + 2;
    begin = text.first(split);
    end = text.sliced(split);
}

// Writes events as the library writes a VEVENT with its properties in this
// order: UID, DTSTAMP, DTSTART, RRULE, EXDATEs, RDATEs, the kept date rule,
// the kept time (only where the start cannot say it), the kept setting, the
// kept summary (only with blanks at an end), SUMMARY, then the VALARMs (ACTION, TRIGGER, DESCRIPTION). Every text comes
// from the library; texts that repeat from event to event (the stamp, a
// start, a rule, the alarms) are made once and kept, as thousands of items
// share a few hundred of them, so the one text the library writes for every
// event is its summary.
class EventWriter {
public:
    explicit EventWriter(const QDateTime &stamp)
    {
        beginAndEnd(icalcomponent_new_vevent(), m_eventBegin, m_eventEnd);
        beginAndEnd(icalcomponent_new_valarm(), m_alarmBegin, m_alarmEnd);
        m_stamp = propertyText(icalproperty_new_dtstamp(utcTimeOf(stamp)));
        m_action = propertyText(icalproperty_new_action(ICAL_ACTION_DISPLAY));
        // The alarms say what kind of reminder they are; the calendar shows the
        // event's summary with them.
        for (int days = 0; days <= 3; ++days) {
            icaltriggertype trigger;
            trigger.time = icaltime_null_time();
            trigger.duration = icaldurationtype_from_int(-days * 24 * 60 * 60);
            const QByteArray description =
                days == 0 ? QByteArrayLiteral("Tavrel 工作提示")
                          : QStringLiteral("Tavrel 工作提示：%1").arg(kEarlyWords[days - 1]).toUtf8();
            m_alarms[days] = m_alarmBegin + m_action + propertyText(icalproperty_new_trigger(trigger)) +
                             propertyText(icalproperty_new_description(description.constData())) + m_alarmEnd;
        }
        // A UID is letters, digits, '-', '@' and '.', short of the folding width:
        // the library's line for a placeholder of the same shape takes it as it is.
        const QByteArray uidLine = propertyText(icalproperty_new_uid(kUidPlaceholder));
        const qsizetype at = uidLine.indexOf(kUidPlaceholder);
        m_uidBefore = uidLine.first(at);
        m_uidAfter = uidLine.sliced(at + qsizetype(sizeof kUidPlaceholder) - 1);
    }

    void write(const CalendarPlan &plan, const ScheduleRecord &record, const QByteArray &uid, const QByteArray &summary,
               QByteArray &out)
    {
        out += m_eventBegin;
        if (uid.size() <= kUidPlainLength) {
            out += m_uidBefore;
            out += uid;
            out += m_uidAfter;
        } else {
            out += propertyText(icalproperty_new_uid(uid.constData()));
        }
        out += m_stamp;
        writeStart(plan, out);
        switch (plan.repeat) {
        case CalendarRepeat::Once:
            writeKeptRuleIfAny(plan, out);
            break;
        case CalendarRepeat::LunarDays:
        case CalendarRepeat::TermDays:
            writeDays(plan, plan.days, out);
            writeKeptRule(plan, out);
            break;
        case CalendarRepeat::WorkingDays:
            out += ruleLine(plan);
            writeSkippedDays(plan, out);
            writeDays(plan, plan.days, out);
            writeKeptRule(plan, out);
            break;
        case CalendarRepeat::Daily:
        case CalendarRepeat::Weekly:
        case CalendarRepeat::Monthly:
        case CalendarRepeat::Yearly:
        case CalendarRepeat::WeekdayRule:
            out += ruleLine(plan);
            writeKeptRuleIfAny(plan, out);
            break;
        }
        if (!isSaidByStart(plan, record.time))
            out += ownPropertyText(kTimeProperty, record.time);
        out += settingLine(record.reminderSetting);
        if (hasBlankEnds(record.summary))
            out += ownPropertyText(kSummaryProperty, record.summary);
        out += propertyText(icalproperty_new_summary(summary.constData()));
        if (plan.alarms) {
            out += m_alarms[0];
            if (plan.earlyDays > 0)
                out += m_alarms[plan.earlyDays];
        }
        out += m_eventEnd;
    }

private:
    static constexpr char kUidPlaceholder[] = "UID-PLACEHOLDER";
    static constexpr qsizetype kUidPlainLength = 64;
    static constexpr const char16_t *kEarlyWords[] = {u"提早一天", u"提早两天", u"提早三天"};

    // The library's line for the day (at midnight, or the day alone when the
    // time names no minute), kept per day; the hour and the minute are then
    // the digits after its "T", which hold "0000" for midnight.
    void writeStart(const CalendarPlan &plan, QByteArray &out)
    {
        const qint64 key = plan.first.toJulianDay() * 2 + (plan.minuteOfDay < 0 ? 1 : 0);
        auto it = m_starts.find(key);
        if (it == m_starts.end()) {
            CalendarPlan midnight = plan;
            midnight.minuteOfDay = qMin(plan.minuteOfDay, 0);
            it = m_starts.insert(key, propertyText(icalproperty_new_dtstart(startOf(midnight))));
        }
        const qsizetype at = out.size();
        out += *it;
        if (plan.minuteOfDay > 0) {
            char *clock = out.data() + at + it->indexOf('T', 8) + 1;
            const int hour = plan.minuteOfDay / 60;
            const int minute = plan.minuteOfDay % 60;
            clock[0] = char('0' + hour / 10);
            clock[1] = char('0' + hour % 10);
            clock[2] = char('0' + minute / 10);
            clock[3] = char('0' + minute % 10);
        }
    }

    // One RDATE per day, at the event's time.
    static void writeDays(const CalendarPlan &plan, const QList<QDate> &days, QByteArray &out)
    {
        for (const QDate &day : days) {
            icaldatetimeperiodtype rdate;
            rdate.time = startOn(plan, day);
            rdate.period = icalperiodtype_null_period();
            out += propertyText(icalproperty_new_rdate(rdate));
        }
    }

    // One EXDATE per day the rule gives that is no working day, at the event's time.
    static void writeSkippedDays(const CalendarPlan &plan, QByteArray &out)
    {
        for (const QDate &day : plan.skippedDays)
            out += propertyText(icalproperty_new_exdate(startOn(plan, day)));
    }

    // The date rule itself, so a later import can read the item back: a lunar
    // item's in the property older copies read, the others' in their own.
    static void writeKeptRule(const CalendarPlan &plan, QByteArray &out)
    {
        icalproperty *rule = icalproperty_new_x(plan.keptRule.toUtf8().constData());
        icalproperty_set_x_name(rule, plan.repeat == CalendarRepeat::LunarDays ? kLunarRuleProperty : kRuleProperty);
        out += propertyText(rule);
    }

    // Whether the start says the time text as it is stored: "hh:mm" of the start's minute.
    static bool isSaidByStart(const CalendarPlan &plan, const QString &time)
    {
        if (plan.minuteOfDay < 0 || time.size() != 5 || time[2] != u':')
            return false;
        const int hour = plan.minuteOfDay / 60;
        const int minute = plan.minuteOfDay % 60;
        return time[0] == QChar(u'0' + hour / 10) && time[1] == QChar(u'0' + hour % 10) &&
               time[3] == QChar(u'0' + minute / 10) && time[4] == QChar(u'0' + minute % 10);
    }

    // A text with something in it and a blank at either end.
    static bool hasBlankEnds(const QString &text)
    {
        return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace()) && !text.trimmed().isEmpty();
    }

    // One of the program's own properties holding a stored text as it is; see
    // kSettingProperty for the quotation marks.
    static QByteArray ownPropertyText(const char *name, const QString &text)
    {
        const bool quoted = text.isEmpty() || text.front().isSpace() || text.back().isSpace();
        icalproperty *property = icalproperty_new_x((quoted ? u'"' + text + u'"' : text).toUtf8().constData());
        icalproperty_set_x_name(property, name);
        return propertyText(property);
    }

    // The setting's line, kept per setting: a file holds a handful of them.
    const QByteArray &settingLine(const QString &setting)
    {
        auto it = m_settings.find(setting);
        if (it == m_settings.end())
            it = m_settings.insert(setting, ownPropertyText(kSettingProperty, setting));
        return *it;
    }

    // An odd stored text the rule names otherwise ("每周01"), for the import to say so.
    static void writeKeptRuleIfAny(const CalendarPlan &plan, QByteArray &out)
    {
        if (!plan.keptRule.isEmpty())
            writeKeptRule(plan, out);
    }

    const QByteArray &ruleLine(const CalendarPlan &plan)
    {
        if (!plan.rrule.isEmpty()) {
            auto it = m_textRules.find(plan.rrule);
            if (it == m_textRules.end())
                it = m_textRules.insert(plan.rrule, propertyText(icalproperty_new_rrule(ruleOf(plan))));
            return *it;
        }
        const int key = ((int(plan.repeat) * 8 + plan.weekday) * 13 + plan.month) * 32 + plan.day;
        auto it = m_rules.find(key);
        if (it == m_rules.end())
            it = m_rules.insert(key, propertyText(icalproperty_new_rrule(ruleOf(plan))));
        return *it;
    }

    QByteArray m_eventBegin, m_eventEnd, m_alarmBegin, m_alarmEnd;
    QByteArray m_stamp, m_action, m_uidBefore, m_uidAfter;
    std::array<QByteArray, 4> m_alarms; // BEGIN to END, at the start and 1..3 days before
    QHash<qint64, QByteArray> m_starts;
    QHash<int, QByteArray> m_rules;
    QHash<QString, QByteArray> m_textRules; // by RRULE value
    QHash<QString, QByteArray> m_settings;  // X-TAVREL-SETTING lines by setting
};

// Text appended to out in UTF-8, without a string of its own on the way.
void appendUtf8(QByteArray &out, QStringView text)
{
    const qsizetype at = out.size();
    out.resize(at + text.size() * 3);
    QStringEncoder utf8(QStringEncoder::Utf8);
    char *const end = utf8.appendToBuffer(out.data() + at, text);
    out.truncate(end - out.constData());
}

// The three texts that name an item, in UTF-8, joined by a unit separator,
// into key (its room is reused from item to item).
void itemKeyInto(QByteArray &key, const QString &dateSpec, const QString &time, QByteArrayView summary)
{
    key.truncate(0);
    appendUtf8(key, dateSpec);
    key.append('\x1f');
    appendUtf8(key, time);
    key.append('\x1f');
    key.append(summary);
}

// The SHA-1 of an item's key, which names it among the items.
using ItemDigest = std::array<char, 20>;

struct ItemDigestHash {
    size_t operator()(const ItemDigest &digest) const noexcept { return qHashBits(digest.data(), digest.size(), 0); }
};

// "<digest in hex>-<how many items with the same key come before>@tavrel"
void uidInto(QByteArray &uid, const ItemDigest &digest, int sameBefore)
{
    uid = QByteArray::fromRawData(digest.data(), qsizetype(digest.size())).toHex();
    uid.append('-').append(QByteArray::number(sameBefore)).append("@tavrel");
}

// Digests one item's key after another, with one hasher.
class ItemDigester {
public:
    ItemDigest digestOf(const QByteArray &key)
    {
        m_sha1.reset();
        m_sha1.addData(key);
        const QByteArrayView result = m_sha1.resultView();
        ItemDigest digest;
        std::copy(result.begin(), result.end(), digest.begin());
        return digest;
    }

private:
    QCryptographicHash m_sha1{QCryptographicHash::Sha1};
};

// Why the calendar may not take the place of what is at path: something that
// is there and is neither a file nor a link (a link is replaced, not followed).
std::optional<FileWriteResult> notAFileToReplace(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))
        return std::nullopt;
    FileWriteResult refused;
    refused.step = QStringLiteral("检查目标");
    refused.reason = S_ISDIR(info.st_mode) ? QStringLiteral("那里是一个文件夹")
                                           : QStringLiteral("那里不是普通文件（是管道、设备或套接字），不能用日历替换");
    return refused;
}

} // namespace

QByteArray calendarUidOf(const QString &dateSpec, const QString &time, const QString &summary, int sameBefore)
{
    QByteArray key;
    itemKeyInto(key, dateSpec, time, summary.toUtf8());
    QByteArray uid;
    uidInto(uid, ItemDigester().digestOf(key), sameBefore);
    return uid;
}

CalendarFile calendarOf(const QList<ScheduleRecord> &records, QDate from, const QDateTime &stamp)
{
    CalendarFile result;

    // The calendar's own lines, written by the library; the events go before its end.
    icalcomponent *calendar = icalcomponent_new_vcalendar();
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid("-//Tavrel//Tavrel//ZH"));
    icalcomponent_add_property(calendar, icalproperty_new_calscale("GREGORIAN"));
    icalproperty *name = icalproperty_new_x("Tavrel");
    icalproperty_set_x_name(name, "X-WR-CALNAME");
    icalcomponent_add_property(calendar, name);
    QByteArray head;
    QByteArray tail;
    {
        const QByteArray frame = componentText(calendar);
        const qsizetype endAt = frame.lastIndexOf("END:VCALENDAR\r\n");
        head = frame.first(endAt);
        tail = frame.sliced(endAt);
    }
    result.bytes.reserve(qsizetype(records.size()) * 400 + head.size() + tail.size());
    result.bytes.append(head);

    EventWriter writer(stamp);
    ItemDigester digester;
    // Items with the same key are told apart by how many came before.
    std::unordered_map<ItemDigest, int, ItemDigestHash> seen;
    seen.reserve(size_t(records.size()));
    QByteArray summary;
    QByteArray key;
    QByteArray uid;
    for (const ScheduleRecord &record : records) {
        summary.truncate(0);
        appendUtf8(summary, record.summary);
        itemKeyInto(key, record.dateSpec, record.time, summary);
        const ItemDigest digest = digester.digestOf(key);
        const int sameBefore = seen[digest]++;
        if (record.reminderSetting == ReminderSettings::workDone) {
            ++result.counts.markedDone;
            continue;
        }
        const std::optional<CalendarPlan> plan = calendarPlanOf(record, leadDaysOf(record.reminderSetting), from);
        if (!plan) {
            ++result.counts.neverOnADay;
            continue;
        }
        uidInto(uid, digest, sameBefore);
        writer.write(*plan, record, uid, summary, result.bytes);
        ++result.counts.exported;
    }
    result.bytes.append(tail);
    return result;
}

CalendarExportResult exportCalendarFile(const QList<ScheduleRecord> &records, const QString &path, const QDateTime &now)
{
    CalendarExportResult result;
    const CalendarFile calendar = calendarOf(records, now.date(), now);
    result.counts = calendar.counts;
    // The writer renames a new file over the target: a pipe, a device or a
    // folder there would be replaced by a plain file (as root even /dev/null).
    if (const auto refusal = notAFileToReplace(path)) {
        result.write = *refusal;
        return result;
    }
    result.write = DurableFile::writeWhole(path, calendar.bytes);
    return result;
}

QString CalendarExportResult::errorText(const QString &path) const
{
    if (write.ok())
        return {};
    // After a failed folder sync the new calendar is in place, but may not last a crash.
    if (write.mayBeStored) {
        return QStringLiteral("日历文件“%1”写入时出错（%2），新的日历可能已经保存。")
            .arg(QDir::toNativeSeparators(path), write.detail());
    }
    return QStringLiteral("日历文件“%1”未能写入（%2）。").arg(QDir::toNativeSeparators(path), write.detail());
}
