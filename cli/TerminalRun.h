#pragma once

#include "cli/TerminalCommand.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// What a terminal command printed and how it ended: 0 done, 1 the data file or
// the output could not be read or written, 2 a wrong command line or an entry
// the entry form's checks refuse.
struct TerminalResult {
    int exitCode = 0;
    QByteArray out; // UTF-8
    QByteArray err; // UTF-8, every line starting "Tavrel: "
};

namespace TerminalExit {
inline constexpr int ok = 0;
inline constexpr int fileProblem = 1;
inline constexpr int badUsage = 2;
// --import-ics: some events were not imported (already stored, or refused).
inline constexpr int notAllImported = 3;
} // namespace TerminalExit

// Runs one command on the data folder as of `now` (the clock's time; "--date"
// stands in for its day). Reading never takes the single-instance lock, so it
// runs beside a windowed copy; "--add" appends as the entry form does, and a
// windowed copy notices the changed file before it rewrites it.
TerminalResult runTerminalCommand(const TerminalCommand &command, const QString &dataFolder, const QDateTime &now);

// The whole run in the executable: a QCoreApplication (no window system), the
// data folder chosen as for the windows, the command, its output written.
// Returns the exit code.
int runTerminal(const TerminalCommand &command, const QString &dataDirOption, int argc, char *argv[]);
