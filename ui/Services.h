#pragma once

#include <QLocale>
#include <QString>
#include <functional>

class Clock;
class Dialogs;
class Shell;

// What the windows need from outside: the clock, the boxes, the shell and the
// folders. The program passes the real ones; tests pass doubles.
struct Services {
    Clock *clock = nullptr;
    Dialogs *dialogs = nullptr;
    Shell *shell = nullptr;
    QString programFolder;
    QString tempFolder;
    QLocale locale = QLocale::system();
    // Desktop work-area width in twips, for the reminder window.
    std::function<int()> workAreaWidthTwips;
    // Ends the program ("退出运行"); tests count the calls instead.
    std::function<void()> quit;
};
