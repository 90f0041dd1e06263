#pragma once

#include "core/datafile/ScheduleRecord.h"
#include "core/rules/DateKind.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// A stored item as a calendar event, described without the calendar library:
// calendar/ writes the plan as an iCalendar event (a repetition rule, RDATEs
// and EXDATEs, or one day, and the program's X- property where the rule alone
// cannot carry the item) and reads such an event back through the date rule
// texts of DateKind.h. Each kind's mapping lives in calendarPlanOf.

// How an event repeats: a repetition rule's frequency, one day, a list of days
// (lunar days, solar terms), an Nth-weekday or month-end rule (its RRULE
// text), or the working days (Monday to Friday, less the days off, plus the
// make-up days).
enum class CalendarRepeat { Daily, Weekly, Monthly, Yearly, Once, LunarDays, TermDays, WeekdayRule, WorkingDays };

// A lunar item's or a solar term's days are listed for this many years from
// the export's year: calendar programs and servers take neither a
// Chinese-calendar RRULE nor the Sun's longitude.
inline constexpr int kLunarYears = 30;

// One record as an event: how it repeats, its first day and its alarms.
struct CalendarPlan {
    CalendarRepeat repeat = CalendarRepeat::Daily;
    int weekday = 0;      // Weekly: Monday 1 ... Sunday 7
    int month = 0;        // Yearly
    int day = 0;          // Monthly, Yearly: day of the month
    QDate first;          // the first occurrence on or after the export's day
    int minuteOfDay = -1; // -1: the time names no minute, the event lasts the day
    bool alarms = false;  // the reminder setting is one of the four
    int earlyDays = 0;    // an alarm this many days before the start; 0 for none
    // LunarDays, TermDays: every day after the first, in order; WorkingDays:
    // the make-up days the rule does not give (RDATEs), in order.
    QList<QDate> days;
    QList<QDate> skippedDays; // WorkingDays: the days off the rule gives (EXDATEs), in order
    QString rrule;            // WeekdayRule, WorkingDays: the RRULE value (MonthWeekday::rruleOf)
    // LunarDays, TermDays, WorkingDays: the item's date rule, kept in the
    // program's X- property for a later import (see isKeptInProperty); the
    // other kinds: a stored text their rule names otherwise ("每周01").
    QString keptRule;
};

// The event of a record, or nothing when its date rule names no day of any
// year. `from` is the export's day; leadDays the reminder setting's early days.
std::optional<CalendarPlan> calendarPlanOf(const ScheduleRecord &record, std::optional<int> leadDays, QDate from);

// The reverse, for an import: the stored date rule of an event that repeats
// as the plan says (its repeat and the parts that repeat uses: weekday; day;
// month and day; first for Once; rrule for WeekdayRule, read as
// MonthWeekday::ruleOf reads it, empty when it is none of those rules;
// keptRule for the kinds that keep it).
QString dateSpecOf(const CalendarPlan &plan);

// The alarms the export gives an item: one at the start when the setting is one
// of the four, and one `earlyDays` before it where the program reminds early
// (0 for none). The import compares an event's alarms with them, to know that
// no other program has changed them since.
struct CalendarAlarms {
    bool atStart = false;
    int earlyDays = 0;
    friend bool operator==(const CalendarAlarms &, const CalendarAlarms &) = default;
};
CalendarAlarms calendarAlarmsOf(QStringView dateSpec, QStringView reminderSetting);

// Whether the export keeps a kind's date rule in its X- property: the rule
// its days are written with (a list, or Monday to Friday with exceptions)
// does not say which rule it was.
bool isKeptInProperty(DateKind kind);
