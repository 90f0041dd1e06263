#pragma once

#include "core/datafile/FileWriteResult.h"
#include "core/datafile/ScheduleRecord.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// The stored items as an iCalendar file (RFC 5545), for the calendar programs a
// user already has. Every item that is not marked "工作完成" becomes one event:
// its next day on or after the day of the export, at its time as a floating
// local time (the wall-clock time wherever the calendar is read), repeated as
// its date rule repeats; an alarm at the start, and for "提早一天", "提早两天" and
// "提早三天" one that many days earlier; a UID that stays the same from one export
// to the next, so importing again updates the events instead of adding copies.
//
// Where the calendar's days and the program's reminders part:
// - An early alarm is given only where the program itself reminds early: a
//   weekly or monthly item is never reminded early across the start of a week
//   or a month (每周1 "提早一天" has no Sunday reminder, 每月02日 "提早三天" none
//   at the end of the month before), and 02-29 never has an early day. A fixed
//   date in January keeps its early alarm in December, which the program's rule
//   (never wrapping the month from 12 to 1) does not give.
// - An item with a custom mark is not due any more but still listed: it is an
//   event without alarms.
// - A date rule that names no day in any year (02-30, 13-01, 每月32日, an empty or
//   unknown text) is left out and counted; so is a single day after the last
//   year a single day may name (kLastSingleDayYear), which the library cannot write.
// - A time that names no minute (the alarm clock never rings for it) gives an
//   event for the whole day.
// - A single day "YYYY-MM-DD" is one event with no recurrence. A lunar item
//   ("农历八月十五") is one event on its days from the export's year for 30
//   years, as RDATEs (calendar servers refuse RRULE:RSCALE=CHINESE and most
//   programs ignore it), with its date rule kept in X-TAVREL-LUNAR. A solar
//   term ("节气清明") is listed the same way, on the days the term table gives
//   (a year outside it is left out, and said once), with its date rule kept
//   in X-TAVREL-RULE.
// - An Nth weekday or a month's last day ("每月第2个星期一", "每年5月第2个星期日",
//   "每月最后一天") is an RRULE calendars read as they are (BYDAY=2MO;
//   BYMONTH=5;BYDAY=2SU; BYMONTHDAY=-1).
// - "工作日" and "每月最后一个工作日" are Monday to Friday (the last of them in
//   the month) as an RRULE, with EXDATEs for the days off and RDATEs for the
//   make-up days of every year the holiday table knows from the export's
//   year on; later years are Monday to Friday, as the program falls back to
//   them. The date rule is kept in X-TAVREL-RULE.
// - Lunar items, single days and all of these get their early alarms across
//   month and year ends, as the program reminds them.
// - What the event cannot say is kept in the program's own properties, so the
//   import gives back the same four texts: the setting always (an early day
//   without its alarm, a custom mark), the time where it is no "hh:mm", the
//   summary where it has blanks at an end.

// The property that keeps a lunar item's date rule ("农历八月十五"), as older
// copies read it.
inline constexpr char kLunarRuleProperty[] = "X-TAVREL-LUNAR";
// The property that keeps the date rule of the other kinds an RRULE cannot
// name ("节气清明", "工作日", "每月最后一个工作日").
inline constexpr char kRuleProperty[] = "X-TAVREL-RULE";
// The reminder setting as stored, on every event: the alarms cannot say an
// early day the program never rings, nor a mark of the user's own.
inline constexpr char kSettingProperty[] = "X-TAVREL-SETTING";
// The time as stored, where it is no "hh:mm" the start can say ("9:05", a
// text that names no minute and gives a whole-day event).
inline constexpr char kTimeProperty[] = "X-TAVREL-TIME";
// The summary as stored, where it begins or ends with a blank (a reader of
// the file trims the event's summary).
inline constexpr char kSummaryProperty[] = "X-TAVREL-SUMMARY";
// An empty text, or one that begins or ends with a blank, is written between
// quotation marks ("", " 暂停 "): a reader takes no empty value and trims the
// blanks, and a stored text never holds a quotation mark.

struct CalendarCounts {
    int exported = 0;    // events written
    int markedDone = 0;  // left out: marked "工作完成"
    int neverOnADay = 0; // left out: the date rule names no day in any year
};

struct CalendarFile {
    QByteArray bytes; // UTF-8, CR LF line ends, folded by the library
    CalendarCounts counts;
};

// The calendar of the records in file order. Events begin on or after `from`;
// `stamp` is the time the calendar is made (every event's DTSTAMP, in UTC).
CalendarFile calendarOf(const QList<ScheduleRecord> &records, QDate from, const QDateTime &stamp);

// The UID of the index-th record of the list: a hash of its date rule, time and
// summary (not of the reminder setting, which a mark changes) and how many
// earlier records have the same three texts, so two equal items keep two events.
QByteArray calendarUidOf(const QString &dateSpec, const QString &time, const QString &summary, int sameBefore);

struct CalendarExportResult {
    FileWriteResult write; // how writing the file went
    CalendarCounts counts;
    bool ok() const { return write.ok(); }
    // A sentence naming the file and why it could not be written; empty when written.
    QString errorText(const QString &path) const;
};

// The calendar of the records, as of `now`, written whole to `path` through the
// program's checked file writer.
CalendarExportResult exportCalendarFile(const QList<ScheduleRecord> &records, const QString &path,
                                        const QDateTime &now = QDateTime::currentDateTime());

// The suffix and the save dialog's filter of a calendar file.
inline const QString kCalendarSuffix = QStringLiteral("ics");
inline const QString kCalendarFilter = QStringLiteral("iCalendar 日历 (*.ics)");
