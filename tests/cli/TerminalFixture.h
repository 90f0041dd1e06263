#pragma once

// The terminal commands run in this process on a data folder, parsed from a
// command line as the executable parses it.
#include "RecordFixture.h"
#include "app/CommandLine.h"
#include "cli/TerminalRun.h"

#include <QDir>
#include <QTemporaryDir>

namespace TerminalFixture {

// The arguments after the program's name, parsed as the executable parses
// them, run on the folder at `now`. A command line the parser refuses gives
// exit code 2 and the parser's problem, as the executable does.
inline TerminalResult run(const QString &folder, const QStringList &arguments, const QDateTime &now)
{
    const CommandLine line = CommandLine::parse(QStringList{QStringLiteral("Tavrel")} + arguments);
    if (line.action == CommandLine::Action::Refuse) {
        TerminalResult refused;
        refused.exitCode = TerminalExit::badUsage;
        refused.err = line.problem.toUtf8();
        return refused;
    }
    if (line.action != CommandLine::Action::Terminal)
        return TerminalResult{-1, {}, "not a terminal command"};
    return runTerminalCommand(line.terminal, folder, now);
}

// Tab-separated output lines back into records (the fifth field, a lunar
// item's solar day, left out).
inline QList<ScheduleRecord> recordsOfLines(const QByteArray &out)
{
    QList<ScheduleRecord> records;
    for (const QString &line : QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u'\t');
        records.append({f.value(0), f.value(1), f.value(2), f.value(3)});
        if (f.size() != 5)
            records.last().summary += QStringLiteral("<%1 fields>").arg(f.size());
    }
    return records;
}

// The fifth field of each output line: the solar day of a lunar item, empty for any other.
inline QStringList solarDaysOfLines(const QByteArray &out)
{
    QStringList days;
    for (const QString &line : QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts))
        days << line.section(u'\t', 4, 4);
    return days;
}

// What a tab-separated line shows of a record: separators inside a field are blanks.
inline ScheduleRecord asPrinted(ScheduleRecord r)
{
    for (QString *field : {&r.dateSpec, &r.time, &r.summary, &r.reminderSetting}) {
        field->replace(u'\t', u' ');
        field->replace(u'\r', u' ');
        field->replace(u'\n', u' ');
    }
    return r;
}

} // namespace TerminalFixture
