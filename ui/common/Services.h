#pragma once

#include <QLocale>
#include <QString>
#include <functional>

class Autostart;
class Clipboard;
class Clock;
class Dialogs;
class Notifier;
class Shell;

// What the windows need from outside: the clock, the boxes, the shell and the
// folders. The program passes the real ones; tests pass doubles.
struct Services {
    Clock *clock = nullptr;
    Dialogs *dialogs = nullptr;
    Shell *shell = nullptr;
    Clipboard *clipboard = nullptr;
    // The data folder: where "Tavrel.db", "note.csv", "~temp.csv" and "表格图像"
    // live (the executable's folder only in portable use; see DataFolder).
    QString programFolder;
    QString tempFolder;
    QLocale locale = QLocale::system();
    // Desktop work-area width in twips, for the reminder window.
    std::function<int()> workAreaWidthTwips;
    // The help page that "帮助", "关于[Tavrel]" and the About window open.
    QString helpFile;
    // Alarms also go to the desktop's notifications; null in tests that do not look.
    Notifier *notifier = nullptr;
    // The tray's "开机自动运行"; null in tests that do not look.
    Autostart *autostart = nullptr;
    // Ends the program ("退出运行"); tests count the calls instead.
    std::function<void()> quit;
    // Whether the tray icon shows now; unset, the tray icon itself is asked.
    std::function<bool()> trayShown;
};
