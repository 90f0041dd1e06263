/*
 * Builds a Program whose platform services are fakes owned by the fixture, and keeps the program
 * with a pointer to its main window. services() gathers the fakes into a Services value; open()
 * builds the program from that value or from one a test changed first. The fixture must outlive
 * the program, since the services point back into it.
 */
#pragma once

#include "FakeClipboard.h"
#include "FakeDialogs.h"
#include "FakeShell.h"
#include "FindControl.h"
#include "FixedClock.h"
#include "app/Program.h"
#include "core/store/AlarmClock.h"
#include "core/store/ScheduleStore.h"
#include "ui/main/DropDownBox.h"
#include "ui/main/GridView.h"
#include "ui/main/MainWindow.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

// The program with its main window over a temporary program folder, a fixed
// clock and answered boxes.
struct MainWindowFixture {
    QTemporaryDir folder;
    QTemporaryDir temp;
    FixedClock clock{QDateTime(QDate(2025, 5, 16), QTime(9, 0, 0))}; // a Friday
    FakeDialogs dialogs;
    FakeShell shell;
    FakeClipboard clipboard;
    int quitCalls = 0;
    bool trayShown = true; // the desktop offers a tray and the icon shows
    // Declared after the fakes, so the program is destroyed before the objects its services point
    // at.
    std::unique_ptr<Program> running;
    MainWindow *window = nullptr;

    Services services()
    {
        Services s;
        s.clock = &clock;
        s.dialogs = &dialogs;
        s.shell = &shell;
        s.clipboard = &clipboard;
        s.programFolder = folder.path();
        s.helpFile = folder.filePath(QStringLiteral("Tavrel.HLP"));
        s.tempFolder = temp.path();
        s.locale = QLocale(QLocale::Chinese, QLocale::China);
        // Layout reads this fixed width instead of the real screen's.
        s.workAreaWidthTwips = [] { return 19200; };
        // quit only counts calls, so a test sees the program asked to end while it keeps running.
        s.quit = [this] { ++quitCalls; };
        s.trayShown = [this] { return trayShown; };
        return s;
    }
    MainWindow &open() { return open(services()); }
    MainWindow &open(const Services &given)
    {
        // A second open destroys the earlier program; window is then repointed into the new one.
        running = std::make_unique<Program>(given);
        window = &running->mainWindow();
        // Tests drive the timers by calling their handlers.
        control<QTimer>(*running, "Timer1")->stop();
        control<QTimer>(*running, "Timer4")->stop();
        return *window;
    }
    Program &program() { return *running; }
    QString path(const QString &name) const { return folder.filePath(name); }
};
