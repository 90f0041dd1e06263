#pragma once

#include "core/datafile/ScheduleRecord.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QTimeZone>
#include <array>
#include <functional>

// Items from other calendars: an iCalendar file (RFC 5545), read by libical,
// each VEVENT and VTODO taken as zero or more records of this program, and for
// every one of them what became of it, so nothing is lost without a word.
//
// How an event becomes records:
// - no repetition: one day with its year ("2026-12-20"); daily: 每天; weekly on
//   one day: 每周N, on several days: one record for each; monthly on a day:
//   每月NN日 (01 to 30, the days the entry form takes); yearly on a month and
//   day: "MM-DD"; a lunar yearly rule (RSCALE=CHINESE) or the program's own
//   lunar property: the lunar rule ("农历八月十五"); an Nth weekday or the
//   month's last day (BYDAY=2MO, BYDAY=-1FR, BYMONTH=5;BYDAY=2SU,
//   BYMONTHDAY=-1 and the spellings MonthWeekday::ruleOf reads): its rule
//   ("每月第2个星期一", "每月最后一个星期五", "每年5月第2个星期日", "每月最后一天");
//   the program's own X-TAVREL-RULE ("节气清明", "工作日", "每月最后一个工作日"):
//   that rule, after the entry form's check (a text it refuses is refused with
//   its message). Another program's Monday-to-Friday rule stays five weekly
//   records: it would ring on public holidays, 工作日 does not.
// - Anything those rules cannot say (every second week, the fifth Monday, a
//   changed single occurrence, extra days) is refused with the reason.
// - A time with a zone is converted to the machine's local time (through the
//   system's zone of that name when it knows one; a zone the file defines
//   itself only when its definition is of bounded cost); a floating time is
//   kept; an event of whole days takes the chosen all-day time. A date or a
//   time no calendar has (02-30, 25:60, 24:00) is refused, seconds dropped are
//   said.
// - An event of several days reminds on its first day, as a stated change; a
//   single day already past is stored as it is but said to be past (the
//   window leaves it unticked).
// - A repetition rule the library cannot read is refused with the reason, not
//   taken as a single day; every event of the file has one row, also one after
//   a stray END or inside a nested calendar.
// - Alarms one, two or three whole days before give 提早一天/两天/三天; at the
//   start or none: 指定那天; any other offset: 指定那天, as a stated change.
// - The program's own X-TAVREL-SETTING, X-TAVREL-TIME and X-TAVREL-SUMMARY
//   give the stored texts back while the alarms, the start and the summary
//   are still those the export wrote for them; otherwise they are passed
//   over, as a stated change. Their texts pass the same storable check.
// - The summary is made storable (no quotation marks, line breaks or
//   characters outside GBK), as a stated change; an empty one is "（无标题）".

// What became of one event of the file.
enum class ImportOutcome {
    Exact,         // 照原样导入
    Changed,       // 导入但有改变 (the note says what changed)
    Split,         // 拆成几条
    AlreadyStored, // 已有相同记录，跳过
    Refused,       // 不能导入 (the note says why)
};
inline constexpr int kImportOutcomeCount = 5;
QString outcomeText(ImportOutcome outcome);

struct ImportRow {
    QString summary;   // as the file has it
    QString when;      // the start and the repetition in words ("每周一、三 09:30")
    QString fileText;  // the same as the file writes it ("DTSTART:... RRULE:...")
    bool past = false; // a single day before today: it will never be reminded of
    // What will be stored; for AlreadyStored the records already stored, for Refused none.
    QList<ScheduleRecord> records;
    ImportOutcome outcome = ImportOutcome::Refused;
    QString note; // the changes made, the parts, or why it is refused

    bool importable() const
    {
        return outcome == ImportOutcome::Exact || outcome == ImportOutcome::Changed || outcome == ImportOutcome::Split;
    }

    // As the events were read, before comparing with the stored records.
    QList<ScheduleRecord> mapped;
    ImportOutcome mappedOutcome = ImportOutcome::Refused;
    QString mappedNote;
};

struct ImportOptions {
    QTime allDayTime = QTime(9, 0); // the time an event of whole days takes
    QTimeZone localZone = QTimeZone::systemTimeZone();
    QDate today = QDate::currentDate(); // a single day before it is past
};

struct CalendarImport {
    QString problem; // why the file is no calendar at all; empty when it was read
    QList<ImportRow> rows;
    bool stopped = false; // the progress callback asked to stop

    std::array<int, kImportOutcomeCount> counts() const;
    // The records of the importable rows chosen (every one when `chosen` is
    // empty), in the order of the file.
    QList<ScheduleRecord> recordsToAdd(const QList<bool> &chosen = {}) const;
};

// Told now and then how far the reading has come; returns false to stop.
using ImportProgress = std::function<bool(qint64 done, qint64 total)>;

// The import of an iCalendar file's bytes, each event compared with the
// stored records.
CalendarImport planCalendarImport(const QByteArray &bytes, const QList<ScheduleRecord> &stored,
                                  const ImportOptions &options = {}, const ImportProgress &progress = {});

// Compares every row with the stored records again: an event whose records
// are all stored (as many times as the file and the store hold them) is
// skipped, one with some of them stored keeps the rest.
void settleAgainstStored(QList<ImportRow> &rows, const QList<ScheduleRecord> &stored);

// One line of the terminal's report: outcome, summary, when, the records to
// store (each as date, time, summary and setting joined by blanks, several
// joined by " | "), note; tab-separated, the tabs and line breaks in the texts as blanks.
QByteArray reportLine(const ImportRow &row);
// One record as the report shows it.
QString recordWords(const ScheduleRecord &record);

// The file named, read whole when it is a regular file within the size
// limit; it is opened without blocking, so a FIFO or a device never hangs.
struct CalendarFileRead {
    QByteArray bytes;
    QString problem; // why it was not read, naming the file; empty when read
};
CalendarFileRead readCalendarFile(const QString &path);

// The largest calendar file read: some 100,000 events.
inline constexpr qint64 kLargestCalendarFile = 48 * 1024 * 1024;
