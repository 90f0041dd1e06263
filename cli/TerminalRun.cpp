/*
 * Carries out a parsed TerminalCommand on the data folder without opening a window. runTerminal
 * creates a QCoreApplication, chooses the data folder and calls runTerminalCommand. That function
 * takes today from --date or the clock and dispatches on kind to listing, today's reminders,
 * adding an entry, exporting or importing an iCalendar file, or importing holiday arrangements.
 * Each path returns a TerminalResult with stdout bytes, stderr bytes and an exit code, and
 * runTerminal writes them at the end. Paths that write prepare the data folder first and tell a
 * write that surely failed apart from one whose data may already be stored.
 */
#include "cli/TerminalRun.h"

#include "calendar/CalendarExport.h"
#include "calendar/CalendarImport.h"
#include "calendar/HolidayCalendarFile.h"
#include "cli/EntryWords.h"
#include "core/rules/DueRule.h"
#include "core/rules/EntryValidation.h"
#include "core/rules/ListedDays.h"
#include "core/rules/PeriodSelection.h"
#include "core/store/HolidayYears.h"
#include "core/store/ScheduleStore.h"
#include "core/store/TodayList.h"
#include "platform/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <optional>

namespace {

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

void tell(TerminalResult &result, const QString &text)
{
    // Every message carries the "Tavrel: " prefix and a newline; several tells pile up in stderr
    // in the order they were made.
    result.err.append(QStringLiteral("Tavrel: %1\n").arg(text).toUtf8());
}

TerminalResult refused(int code, const QString &text)
{
    // A result with nothing on stdout, one stderr line and the given exit code; callers return it
    // straight away.
    TerminalResult result;
    result.exitCode = code;
    tell(result, text);
    return result;
}

// The period by its English or Chinese name.
std::optional<QueryPeriod> periodNamed(const QString &name)
{
    // The English names are matched here; any other text, the Chinese names included, is left to
    // queryPeriodOf and its answer is returned as is.
    if (name == QLatin1String("today"))
        return QueryPeriod::Today;
    if (name == QLatin1String("week"))
        return QueryPeriod::ThisWeek;
    if (name == QLatin1String("month"))
        return QueryPeriod::ThisMonth;
    if (name == QLatin1String("all"))
        return QueryPeriod::All;
    return queryPeriodOf(name);
}

// A field on one line of tab-separated output: the separators it holds become blanks.
void appendField(QByteArray &out, const QString &text)
{
    // Tab, CR and LF are single bytes in UTF-8 and never occur inside a multi-byte sequence, whose
    // bytes are all 0x80 or above. Replacing bytes after conversion therefore cannot damage a
    // character, and it keeps each record on one line with five columns.
    QByteArray bytes = text.toUtf8();
    for (char &c : bytes) {
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    }
    out.append(bytes);
}

// The first day in the days listed that an item of a real calendar falls on
// (lunar, solar term, weekday, month-end, working day), as "YYYY-MM-DD"; empty
// for any other.
QString solarDayText(const ListedDays &days, const ScheduleRecord &record)
{
    // When dayOf gives an invalid QDate, toString yields an empty string; recordText tests for
    // that to leave the column empty or to omit the "day" key.
    return days.dayOf(record.dateSpec).toString(QStringLiteral("yyyy-MM-dd"));
}

QByteArray recordText(const QList<ScheduleRecord> &records, bool json, const ListedDays &days)
{
    if (json) {
        // One compact line with a trailing newline. "day" and "note" are inserted only when
        // non-empty, so readers must treat both keys as optional.
        QJsonArray array;
        for (const ScheduleRecord &r : records) {
            QJsonObject object{{QStringLiteral("date"), r.dateSpec},
                               {QStringLiteral("time"), r.time},
                               {QStringLiteral("summary"), r.summary},
                               {QStringLiteral("setting"), r.reminderSetting}};
            if (const QString day = solarDayText(days, r); !day.isEmpty())
                object.insert(QStringLiteral("day"), day);
            if (const QString note = days.noteOf(r.dateSpec); !note.isEmpty())
                object.insert(QStringLiteral("note"), note);
            array.append(object);
        }
        return QJsonDocument(array).toJson(QJsonDocument::Compact) + '\n';
    }
    // Room for the longest the lines can be (a UTF-16 unit gives at most three
    // bytes of UTF-8), so the text never grows by copying.
    qsizetype room = 0;
    for (const ScheduleRecord &r : records)
        room += 3 * (r.dateSpec.size() + r.time.size() + r.summary.size() + r.reminderSetting.size()) + 15;
    QByteArray out;
    out.reserve(room);
    for (const ScheduleRecord &r : records) {
        appendField(out, r.dateSpec);
        out.append('\t');
        appendField(out, r.time);
        out.append('\t');
        appendField(out, r.summary);
        out.append('\t');
        appendField(out, r.reminderSetting);
        out.append('\t');
        // The day column holds only digits and dashes, so its Latin-1 bytes equal its UTF-8 and it
        // needs no separator cleaning.
        out.append(solarDayText(days, r).toLatin1());
        out.append('\n');
    }
    return out;
}

// A data file that cannot be read at all (a FIFO, a device, a folder, no
// permission) is an error; a missing one is a new user's empty list.
std::optional<TerminalResult> unreadable(const ScheduleFile &file, const ReadResult &read)
{
    if (!read.exists)
        return std::nullopt;
    // A file that exists and is regular but was only partly read is not refused here; listed still
    // prints what was read, and tellIfIncomplete reports the partial read.
    if (!read.regular) {
        return refused(TerminalExit::fileProblem,
                       QStringLiteral("数据文件“%1”不是普通文件（是管道、设备或文件夹），无法读取。")
                           .arg(nativePath(file.dataPath())));
    }
    return std::nullopt;
}

// A data file that was not read whole is told; what could be read is still given.
void tellIfIncomplete(TerminalResult &result, const ScheduleFile &file, const ReadResult &read)
{
    if (read.readWhole)
        return;
    // The exit code turns to fileProblem even though the records that were read are still printed.
    result.exitCode = TerminalExit::fileProblem;
    tell(result, QStringLiteral("数据文件“%1”无法完整读取（文件损坏或不能读）；只用了能读出的记录。")
                     .arg(nativePath(file.dataPath())));
}

// A working-day rule listed over a year whose holiday arrangement is unknown
// is counted Monday to Friday: said once, for the first such item.
void tellWorkingDayFallback(TerminalResult &result, const QList<ScheduleRecord> &records, const ListedDays &days)
{
    // Stops at the first record with a note, so a list with many working-day items gives only one
    // stderr line.
    for (const ScheduleRecord &r : records) {
        if (const QString note = days.noteOf(r.dateSpec); !note.isEmpty()) {
            tell(result, QStringLiteral("%1（工作日、每月最后一个工作日的记录）").arg(note));
            return;
        }
    }
}

// The records as listed, or why the file could not be read.
TerminalResult listed(const TerminalCommand &command, const ScheduleFile &file, const ReadResult &read,
                      const ListedDays &days)
{
    // The file check comes first, so a non-regular data file leaves stdout empty. Stderr gets the
    // working-day note before the incomplete-read warning.
    if (auto problem = unreadable(file, read))
        return *problem;
    TerminalResult result;
    result.out = recordText(read.records, command.json, days);
    tellWorkingDayFallback(result, read.records, days);
    tellIfIncomplete(result, file, read);
    return result;
}

TerminalResult listPeriod(const TerminalCommand &command, const ScheduleFile &file, QDate today)
{
    const std::optional<QueryPeriod> period = periodNamed(command.period);
    // An unknown period is refused as bad usage before the data file is read.
    if (!period) {
        return refused(TerminalExit::badUsage,
                       QStringLiteral("时段“%1”不对；请用 today、week、month、all（或 当天、本周、本月、全部）。")
                           .arg(command.period));
    }
    // The days of the period; for all, the year from today on.
    QDate first = today;
    QDate last = today;
    switch (*period) {
    case QueryPeriod::Today:
        break;
    case QueryPeriod::ThisWeek:
        // dayOfWeek runs from 1 for Monday to 7 for Sunday. For Friday 2025-05-16 it is 5, so
        // first is 2025-05-12 and last is 2025-05-18.
        first = today.addDays(1 - today.dayOfWeek());
        last = first.addDays(6);
        break;
    case QueryPeriod::ThisMonth:
        first = QDate(today.year(), today.month(), 1);
        // The first day of the next month, less one day, gives the month's end: for 2025-02-10,
        // 2025-03-01 minus a day is 2025-02-28.
        last = first.addMonths(1).addDays(-1);
        break;
    case QueryPeriod::All:
        // A year from today, counting today: from 2025-05-16 the days run to 2026-05-15.
        last = today.addYears(1).addDays(-1);
        break;
    }
    // The day taken as today is in the current year.
    return listed(command, file, file.readAll(periodFilter(*period, today, today.year())), ListedDays(first, last));
}

// Today's list holds the items due today and those reminded of up to three days early.
constexpr int kMostDaysEarly = 3;

TerminalResult listDue(const TerminalCommand &command, const ScheduleFile &file, QDate today)
{
    // The days searched run from today to three days on, four days in all: for 2025-05-16 they are
    // 05-16 to 05-19.
    return listed(command, file, readDueRecords(file, today), ListedDays(today, today.addDays(kMostDaysEarly)));
}

TerminalResult addRecord(const TerminalCommand &command, const QString &dataFolder, QDate today)
{
    // The same checks as the entry form's 保存, told in a terminal's words.
    const EntryCheck check = checkEntry(entryFieldsOf(command.entry));
    // A refused entry touches nothing on disk: the folder is prepared and the file opened only
    // after the check passes.
    if (check.problem)
        return refused(TerminalExit::badUsage, terminalMessage(*check.problem));
    const ScheduleRecord &record = check.record;

    if (const QString problem = DataFolder::prepare(dataFolder); !problem.isEmpty())
        return refused(TerminalExit::fileProblem, problem);
    ScheduleStore store(dataFolder);
    const WriteResult written = store.append(record);
    const QString path = nativePath(store.file().dataPath());
    // Tested before the plain failure, because a write that may have stored the record needs the
    // message asking the user to look with --list all, not the one saying the file is unchanged.
    if (written.mayBeStored()) {
        return refused(TerminalExit::fileProblem,
                       QStringLiteral("写入数据文件“%1”时出错（%2），这条Tavrel记录可能已经保存；"
                                      "请用 Tavrel --list all 查看。")
                           .arg(path, written.file.detail()));
    }
    if (!written) {
        return refused(
            TerminalExit::fileProblem,
            QStringLiteral("Tavrel记录未能保存到文件“%1”（%2）；文件保持原样。").arg(path, written.file.detail()));
    }
    // Stored as asked, but a day gone by never rings.
    TerminalResult result;
    // The record is kept and the exit code stays as for success; only a note goes to stderr.
    if (isWhollyPast(record.dateSpec, today)) {
        tell(result, QStringLiteral("已保存；但 %1 已经过去，这条记录不会再提示。").arg(record.dateSpec));
    }
    return result;
}

TerminalResult missingFile(const ScheduleFile &file)
{
    return refused(TerminalExit::fileProblem, QStringLiteral("数据文件“%1”不存在。").arg(nativePath(file.dataPath())));
}

TerminalResult exportCalendar(const TerminalCommand &command, const ScheduleFile &file, const QDateTime &now)
{
    TerminalResult result;
    const ReadResult read = file.readAll();
    // Unlike listing, exporting from a data file that does not exist is an error.
    if (!read.exists)
        return missingFile(file);
    if (auto problem = unreadable(file, read))
        return *problem;
    // A calendar of part of the items would stand for all of them: the
    // calendar file, if there is one, stays as it was.
    if (!read.readWhole) {
        return refused(
            TerminalExit::fileProblem,
            QStringLiteral("数据文件“%1”无法完整读取（文件损坏或不能读）；日历文件“%2”没有写入，原有的保持不变。")
                .arg(nativePath(file.dataPath()), nativePath(command.calendarPath)));
    }
    const CalendarExportResult exported = exportCalendarFile(read.records, command.calendarPath, now);
    if (!exported.ok()) {
        result.exitCode = TerminalExit::fileProblem;
        tell(result, exported.errorText(command.calendarPath));
        return result;
    }
    // Skipped records are only reported on stderr; they do not change the exit code.
    if (exported.counts.neverOnADay > 0) {
        tell(result,
             QStringLiteral("%1 条记录的日期是程序从不提示的日期（如 02-30、13-01）或 3000 年以后的一天，没有导出。")
                 .arg(exported.counts.neverOnADay));
    }
    if (exported.counts.markedDone > 0)
        tell(result, QStringLiteral("%1 条已标记“工作完成”的记录没有导出。").arg(exported.counts.markedDone));
    return result;
}

// How many events had each outcome, on one line.
QString outcomeCounts(const CalendarImport &import)
{
    const auto counts = import.counts();
    QStringList parts;
    // Relies on the ImportOutcome values 0 to kImportOutcomeCount − 1 being the indexes of counts,
    // and gives one "name：n 个" part per outcome.
    for (int i = 0; i < kImportOutcomeCount; ++i)
        parts << QStringLiteral("%1：%2 个").arg(outcomeText(ImportOutcome(i))).arg(counts[size_t(i)]);
    return parts.join(QStringLiteral("；"));
}

TerminalResult importCalendar(const TerminalCommand &command, const QString &dataFolder, QDate today)
{
    const CalendarFileRead file = readCalendarFile(command.calendarPath);
    if (!file.problem.isEmpty())
        return refused(TerminalExit::fileProblem, file.problem);
    const ScheduleFile data(dataFolder);
    const ReadResult stored = data.readAll();
    // The plan compares events with the stored records, so it needs all of them; after a partial
    // read nothing is imported.
    if (!stored.readWhole) {
        return refused(TerminalExit::fileProblem,
                       QStringLiteral("数据文件“%1”无法完整读取，不知道哪些记录已经保存；没有导入。")
                           .arg(nativePath(data.dataPath())));
    }
    ImportOptions options;
    // The text was checked by take or is the default "09:00", so the parse gives a valid time.
    options.allDayTime = QTime::fromString(command.allDayTime, QStringLiteral("HH:mm"));
    options.today = today;
    CalendarImport import = planCalendarImport(file.bytes, stored.records, options);
    if (!import.problem.isEmpty()) {
        return refused(TerminalExit::fileProblem,
                       QStringLiteral("“%1”：%2").arg(nativePath(command.calendarPath), import.problem));
    }

    TerminalResult result;
    qsizetype added = 0;
    // In a dry run, or when the plan has nothing to add, the data folder is neither prepared nor
    // written.
    if (!command.dryRun && !import.recordsToAdd().isEmpty()) {
        if (const QString problem = DataFolder::prepare(dataFolder); !problem.isEmpty())
            return refused(TerminalExit::fileProblem, problem);
        ScheduleStore store(dataFolder);
        // Compared again with what is stored when the records are added: another
        // writer may have added some of them meanwhile.
        const ScheduleStore::CheckedAppend appended = store.appendChosen([&](const QList<ScheduleRecord> &now) {
            // This changes import.rows in place, so the report lines and counts below show the
            // outcomes checked against the records present at the time of writing.
            settleAgainstStored(import.rows, now);
            return import.recordsToAdd();
        });
        const QString path = nativePath(store.file().dataPath());
        if (!appended.readWhole) {
            return refused(TerminalExit::fileProblem,
                           QStringLiteral("数据文件“%1”无法完整读取，不知道哪些记录已经保存；没有导入。").arg(path));
        }
        if (appended.write.mayBeStored()) {
            return refused(TerminalExit::fileProblem,
                           QStringLiteral("写入数据文件“%1”时出错（%2），导入的记录可能已经保存；"
                                          "请用 Tavrel --list all 查看。")
                               .arg(path, appended.write.file.detail()));
        }
        if (!appended.write) {
            return refused(TerminalExit::fileProblem,
                           QStringLiteral("导入的记录未能保存到文件“%1”（%2）；文件保持原样，一条也没有添加。")
                               .arg(path, appended.write.file.detail()));
        }
        // Can be fewer than the plan first found, when rows were settled as already stored inside
        // appendChosen.
        added = appended.added;
    }
    // A report line goes to stdout for every row, in a dry run as well.
    for (const ImportRow &row : std::as_const(import.rows))
        result.out += reportLine(row);
    tell(result, outcomeCounts(import));
    if (command.dryRun) {
        // The dry-run number is the plan's, not checked again against the file.
        tell(result, QStringLiteral("试运行：没有写入，会添加 %1 条记录。").arg(import.recordsToAdd().size()));
    } else {
        tell(result, QStringLiteral("添加了 %1 条记录。").arg(added));
    }
    const auto counts = import.counts();
    // Events left out for either reason give notAllImported, even when the others were added.
    if (counts[size_t(ImportOutcome::AlreadyStored)] > 0 || counts[size_t(ImportOutcome::Refused)] > 0)
        result.exitCode = TerminalExit::notAllImported;
    return result;
}

bool writeAll(FILE *stream, const QByteArray &bytes)
{
    // An empty text skips fwrite but is still flushed; a short write or a failed flush returns
    // false.
    if (!bytes.isEmpty() && std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) != size_t(bytes.size()))
        return false;
    return std::fflush(stream) == 0;
}

// A year's holiday arrangement into the data folder's Tavrel-holidays.json.
TerminalResult importHolidays(const TerminalCommand &command, const QString &dataFolder)
{
    // The folder is prepared first because the arrangement is saved into it.
    if (const QString problem = DataFolder::prepare(dataFolder); !problem.isEmpty())
        return refused(TerminalExit::fileProblem, problem);
    const HolidayYears::ImportResult imported = HolidayCalendarFile::importFile(command.holidayPath, dataFolder);
    if (!imported.refusal.isEmpty()) {
        return refused(TerminalExit::fileProblem, QStringLiteral("放假安排没有导入：%1").arg(imported.refusal));
    }
    const QString kept = nativePath(imported.keptPath);
    if (!imported.write.ok()) {
        // mayBeStored chooses between a message saying the arrangement may already be saved and
        // one saying the file is unchanged.
        return refused(
            TerminalExit::fileProblem,
            imported.write.mayBeStored
                ? QStringLiteral("写入“%1”时出错（%2），放假安排可能已经保存。").arg(kept, imported.write.detail())
                : QStringLiteral("放假安排未能保存到“%1”（%2）；文件保持原样。").arg(kept, imported.write.detail()));
    }
    QStringList years;
    // The years are joined with "、": 2025 and 2026 give "2025、2026".
    for (const int year : imported.years)
        years.append(QString::number(year));
    TerminalResult result;
    result.out =
        QStringLiteral("已导入 %1 年的放假安排，保存在 %2\n").arg(years.join(QStringLiteral("、")), kept).toUtf8();
    return result;
}

} // namespace

TerminalResult runTerminalCommand(const TerminalCommand &command, const QString &dataFolder, const QDateTime &now)
{
    const ScheduleFile file(dataFolder);
    // A valid --date overrides the clock for every command, including the year used in listing.
    const QDate today = command.date.isValid() ? command.date : now.date();
    switch (command.kind) {
    case TerminalCommand::Kind::List:
        return listPeriod(command, file, today);
    case TerminalCommand::Kind::Due:
        return listDue(command, file, today);
    case TerminalCommand::Kind::Add:
        return addRecord(command, dataFolder, today);
    case TerminalCommand::Kind::ExportCalendar:
        // The export sees the chosen day with the current time of day, so --date shifts only the
        // date.
        return exportCalendar(command, file, QDateTime(today, now.time()));
    case TerminalCommand::Kind::ImportCalendar:
        return importCalendar(command, dataFolder, today);
    case TerminalCommand::Kind::ImportHolidays:
        return importHolidays(command, dataFolder);
    // No command reaches the bad-usage refusal below the switch.
    case TerminalCommand::Kind::None:
        break;
    }
    return refused(TerminalExit::badUsage, QStringLiteral("没有给出命令。"));
}

int runTerminal(const TerminalCommand &command, const QString &dataDirOption, int argc, char *argv[])
{
    // Files and texts only: no window system is touched.
    QCoreApplication app(argc, argv);
    const TerminalResult result =
        runTerminalCommand(command, DataFolder::chooseForThisProgram(dataDirOption), QDateTime::currentDateTime());
    // stdout is written before stderr; a failure writing stderr is not reported.
    const bool printed = writeAll(stdout, result.out);
    writeAll(stderr, result.err);
    // An output failure changes the exit code only when it would otherwise be ok; an error code
    // already chosen is kept.
    if (!printed && result.exitCode == TerminalExit::ok) {
        writeAll(stderr, QStringLiteral("Tavrel: 无法写出结果（标准输出已关闭？）。\n").toUtf8());
        return TerminalExit::fileProblem;
    }
    return result.exitCode;
}
