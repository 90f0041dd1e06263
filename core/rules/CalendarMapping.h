#pragma once

#include "core/datafile/ScheduleRecord.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// A stored item as a calendar event, described without the calendar library:
// calendar/ writes the plan as an iCalendar event (a repetition rule, RDATEs
// or one day, and the program's X- property for a lunar item) and reads such
// an event back through the date rule texts of DateKind.h. Each kind's
// mapping lives in calendarPlanOf.

// How an event repeats: a repetition rule's frequency, one day, or a list of days.
enum class CalendarRepeat { Daily, Weekly, Monthly, Yearly, Once, LunarDays };

// A lunar item's days are listed for this many years from the export's year:
// calendar programs and servers do not take a Chinese-calendar RRULE.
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
    QList<QDate> days;    // LunarDays: every day after the first, in order
    QString lunarRule;    // LunarDays: the item's date rule, kept for a later import
};

// The event of a record, or nothing when its date rule names no day of any
// year. `from` is the export's day; leadDays the reminder setting's early days.
std::optional<CalendarPlan> calendarPlanOf(const ScheduleRecord &record, std::optional<int> leadDays, QDate from);

// The reverse, for an import: the stored date rule of an event that repeats
// as the plan says (its repeat and the parts that repeat uses: weekday; day;
// month and day; first for Once; lunarRule for LunarDays, "农历" + month and day).
QString dateSpecOf(const CalendarPlan &plan);
