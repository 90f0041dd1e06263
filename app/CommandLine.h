#pragma once

#include "cli/TerminalCommand.h"

#include <QString>
#include <QStringList>

// The program's own options, read before any window system is touched so that
// "--help" and "--version" work on a machine without a display. Options of Qt
// itself (one dash: -platform, -session ID, -style ...) are left to Qt.
struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, Refuse, Terminal };

    Action action = Action::Run;
    bool autostart = false;     // "--autostart": a login start, straight into the tray
    QString dataDir;            // "--data-dir DIR"; empty when not given
    bool platformGiven = false; // Qt's "-platform NAME" chooses the window system itself
    QString problem;            // for Refuse: what was wrong, in Chinese
    TerminalCommand terminal;   // for Terminal: --list, --due, --add or --export-ics

    // arguments as the program got them, the program's name first.
    static CommandLine parse(const QStringList &arguments);

    static QString helpText();
    static QString versionText();
};

// True when a window system can be reached: DISPLAY or WAYLAND_DISPLAY is set,
// QT_QPA_PLATFORM names one, or the command line chose one.
bool displayAvailable(const CommandLine &commandLine);
