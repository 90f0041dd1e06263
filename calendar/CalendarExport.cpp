#include "calendar/CalendarExport.h"

#include "core/AlarmRule.h"
#include "core/DateKind.h"
#include "core/DueRule.h"
#include "core/DurableFile.h"
#include "core/TextRules.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <cstdlib>
#include <libical/ical.h>
#include <memory>
#include <optional>

namespace {

enum class Repeat { Daily, Weekly, Monthly, Yearly };

// One record as an event: how it repeats, its first day and its alarms.
struct EventPlan {
    Repeat repeat = Repeat::Daily;
    int weekday = 0;      // Weekly: Monday 1 ... Sunday 7
    int month = 0;        // Yearly
    int day = 0;          // Monthly, Yearly: day of the month
    QDate first;          // the first occurrence on or after the export's day
    int minuteOfDay = -1; // -1: the time names no minute, the event lasts the day
    bool alarms = false;  // the reminder setting is one of the four
    int earlyDays = 0;    // an alarm this many days before the start; 0 for none
};

QDate nextWeekday(QDate from, int weekday)
{
    return from.addDays((weekday - from.dayOfWeek() + 7) % 7);
}

// Day `day` of the first month, from the month of `from` on, that has it.
QDate nextMonthDay(QDate from, int day)
{
    QDate month(from.year(), from.month(), 1);
    for (int i = 0; i < 14; ++i, month = month.addMonths(1)) {
        if (day <= month.daysInMonth()) {
            const QDate date(month.year(), month.month(), day);
            if (date >= from)
                return date;
        }
    }
    return {};
}

// The date (month, day) in the first year, from the year of `from` on, that has it
// (29 February comes back within eight years).
QDate nextYearDay(QDate from, int month, int day)
{
    for (int year = from.year(); year <= from.year() + 8; ++year) {
        if (QDate::isValid(year, month, day) && QDate(year, month, day) >= from)
            return QDate(year, month, day);
    }
    return {};
}

// The event of a record, or nothing when its date rule names no day of any year.
// The date rule is read as the due-today rule and the query read it.
std::optional<EventPlan> planOf(const ScheduleRecord &record, std::optional<int> leadDays, QDate from)
{
    EventPlan plan;
    const DateRule rule = dateRuleOf(record.dateSpec);
    switch (rule.kind) {
    case DateKind::EveryDay:
        plan.repeat = Repeat::Daily;
        plan.first = from;
        break;
    case DateKind::Weekly: {
        const auto weekday = wholeIn(rule.weekday, 1, 7);
        if (!weekday)
            return std::nullopt;
        plan.repeat = Repeat::Weekly;
        plan.weekday = *weekday;
        plan.first = nextWeekday(from, *weekday);
        break;
    }
    case DateKind::Monthly: {
        const auto day = wholeIn(rule.day, 1, 31);
        if (!day)
            return std::nullopt;
        plan.repeat = Repeat::Monthly;
        plan.day = *day;
        plan.first = nextMonthDay(from, *day);
        break;
    }
    case DateKind::FixedDate: {
        // A leap year admits every month and day any year has.
        const auto date = calendarDateOf(record.dateSpec, 2000);
        if (!date)
            return std::nullopt;
        plan.repeat = Repeat::Yearly;
        plan.month = date->month();
        plan.day = date->day();
        plan.first = nextYearDay(from, plan.month, plan.day);
        break;
    }
    case DateKind::None:
        return std::nullopt;
    }
    if (!plan.first.isValid())
        return std::nullopt;

    plan.minuteOfDay = alarmKeyOf(record.dateSpec, record.time).minuteOfDay;
    plan.alarms = leadDays.has_value();
    const int k = leadDays.value_or(0);
    // The early alarm only where the program reminds early (see the header).
    switch (plan.repeat) {
    case Repeat::Daily: // every day is a day of its own: an early alarm would ring with the day's own
        break;
    case Repeat::Weekly:
        plan.earlyDays = plan.weekday - k >= 1 ? k : 0;
        break;
    case Repeat::Monthly:
        plan.earlyDays = plan.day - k >= 1 ? k : 0;
        break;
    case Repeat::Yearly:
        plan.earlyDays = plan.month == 2 && plan.day == 29 ? 0 : k;
        break;
    }
    return plan;
}

struct ComponentFree {
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

icaltimetype startOf(const EventPlan &plan)
{
    icaltimetype t = icaltime_null_time();
    t.year = plan.first.year();
    t.month = plan.first.month();
    t.day = plan.first.day();
    if (plan.minuteOfDay < 0) {
        t.is_date = 1;
    } else {
        t.is_date = 0;
        t.hour = plan.minuteOfDay / 60;
        t.minute = plan.minuteOfDay % 60;
    }
    return t; // no zone: a floating local time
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

icalrecurrencetype ruleOf(const EventPlan &plan)
{
    icalrecurrencetype rule;
    icalrecurrencetype_clear(&rule);
    switch (plan.repeat) {
    case Repeat::Daily:
        rule.freq = ICAL_DAILY_RECURRENCE;
        break;
    case Repeat::Weekly:
        rule.freq = ICAL_WEEKLY_RECURRENCE;
        // The library counts Sunday 1 ... Saturday 7.
        rule.by_day[0] = short(plan.weekday % 7 + 1);
        break;
    case Repeat::Monthly:
        // Months without the day are passed over, as the program passes them.
        rule.freq = ICAL_MONTHLY_RECURRENCE;
        rule.by_month_day[0] = short(plan.day);
        break;
    case Repeat::Yearly:
        // Month and day said outright: 29 February recurs in leap years only.
        rule.freq = ICAL_YEARLY_RECURRENCE;
        rule.by_month[0] = short(plan.month);
        rule.by_month_day[0] = short(plan.day);
        break;
    }
    return rule;
}

icalcomponent *alarmOf(int daysBefore, const char *description)
{
    icalcomponent *alarm = icalcomponent_new_valarm();
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    icaltriggertype trigger;
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_from_int(-daysBefore * 24 * 60 * 60);
    icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
    icalcomponent_add_property(alarm, icalproperty_new_description(description));
    return alarm;
}

// Appends the component's text as the library writes it (folded, escaped).
void appendText(icalcomponent *component, QByteArray &out)
{
    char *text = icalcomponent_as_ical_string_r(component);
    out.append(text);
    std::free(text);
}

} // namespace

QByteArray calendarUidOf(const QString &dateSpec, const QString &time, const QString &summary, int sameBefore)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(dateSpec.toUtf8());
    hash.addData(QByteArrayView("\x1f", 1));
    hash.addData(time.toUtf8());
    hash.addData(QByteArrayView("\x1f", 1));
    hash.addData(summary.toUtf8());
    return hash.result().toHex() + '-' + QByteArray::number(sameBefore) + "@tavrel";
}

CalendarFile calendarOf(const QList<ScheduleRecord> &records, QDate from, const QDateTime &stamp)
{
    CalendarFile result;
    const icaltimetype stampTime = utcTimeOf(stamp);

    // The calendar's own lines, written by the library; the events go before its end.
    QByteArray frame;
    {
        Component calendar(icalcomponent_new_vcalendar());
        icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
        icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Tavrel//Tavrel//ZH"));
        icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
        icalproperty *name = icalproperty_new_x("Tavrel");
        icalproperty_set_x_name(name, "X-WR-CALNAME");
        icalcomponent_add_property(calendar.get(), name);
        appendText(calendar.get(), frame);
    }
    static constexpr QByteArrayView kEnd("END:VCALENDAR\r\n");
    const qsizetype endAt = frame.lastIndexOf(kEnd);
    result.bytes.reserve(qsizetype(records.size()) * 400 + frame.size());
    result.bytes.append(frame.first(endAt));

    QHash<QString, int> seen;
    seen.reserve(records.size());
    for (const ScheduleRecord &record : records) {
        const QString key = record.dateSpec + QChar(0x1f) + record.time + QChar(0x1f) + record.summary;
        const int sameBefore = seen[key]++;
        if (record.reminderSetting == ReminderSettings::workDone) {
            ++result.counts.markedDone;
            continue;
        }
        const std::optional<EventPlan> plan = planOf(record, leadDaysOf(record.reminderSetting), from);
        if (!plan) {
            ++result.counts.neverOnADay;
            continue;
        }
        const QByteArray summary = record.summary.toUtf8();
        Component event(icalcomponent_new_vevent());
        icalcomponent_add_property(
            event.get(),
            icalproperty_new_uid(calendarUidOf(record.dateSpec, record.time, record.summary, sameBefore).constData()));
        icalcomponent_add_property(event.get(), icalproperty_new_dtstamp(stampTime));
        icalcomponent_add_property(event.get(), icalproperty_new_dtstart(startOf(*plan)));
        icalcomponent_add_property(event.get(), icalproperty_new_rrule(ruleOf(*plan)));
        icalcomponent_add_property(event.get(), icalproperty_new_summary(summary.constData()));
        if (plan->alarms) {
            icalcomponent_add_component(event.get(), alarmOf(0, summary.constData()));
            if (plan->earlyDays > 0)
                icalcomponent_add_component(event.get(), alarmOf(plan->earlyDays, summary.constData()));
        }
        appendText(event.get(), result.bytes);
        ++result.counts.exported;
    }
    result.bytes.append(kEnd);
    return result;
}

CalendarExportResult exportCalendarFile(const QList<ScheduleRecord> &records, const QString &path, const QDateTime &now)
{
    CalendarExportResult result;
    const CalendarFile calendar = calendarOf(records, now.date(), now);
    result.counts = calendar.counts;
    if (const QString error = DurableFile::writeWhole(path, calendar.bytes); !error.isEmpty())
        result.error = QStringLiteral("日历文件“%1”无法写入（%2）。").arg(QDir::toNativeSeparators(path), error);
    return result;
}
