#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

// The commands that answer on a terminal without any window: list a period,
// today's reminders, add an item, export or import an iCalendar file, import a
// year's holiday arrangement. Read from the
// command line with the program's other options.
struct TerminalCommand {
    enum class Kind { None, List, Due, Add, ExportCalendar, ImportCalendar, ImportHolidays };

    Kind kind = Kind::None;
    QString period;       // --list: the period as given (today, week, month, all, 当天, 本周, 本月, 全部)
    QDate date;           // --date: the day taken as today; invalid when not given
    bool json = false;    // --json: a JSON array instead of tab-separated lines
    QStringList entry;    // --add: date, time, summary and the optional reminder setting
    QString calendarPath; // --export-ics: the file to write; --import-ics: the file to read
    QString holidayPath;  // --import-holidays: the file to read
    bool dryRun = false;  // --dry-run: --import-ics reports and writes nothing
    QString allDayTime = QStringLiteral("09:00"); // --all-day-time: the time of an all-day event
    bool allDayTimeGiven = false;
    // More than one command was given (the first is kept).
    bool repeated = false;

    // True for the options this struct takes.
    static bool isOption(const QString &argument);

    // Takes the option at arguments[i] and its values, leaving i at the last
    // argument used. Returns an empty text, or what was wrong (Chinese).
    QString take(const QStringList &arguments, qsizetype &i);

    // After every argument was read: an empty text when the options make one
    // command, otherwise what was wrong.
    QString problem() const;

    // The lines of the usage and of the options for "--help".
    static QString usageLines();
    static QString helpText();
};
