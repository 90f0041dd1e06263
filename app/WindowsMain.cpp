#include "app/WindowsMain.h"

#include "app/Program.h"
#include "core/store/Clock.h"
#include "platform/Autostart.h"
#include "platform/ChineseLocale.h"
#include "platform/Clipboard.h"
#include "platform/DataFolder.h"
#include "platform/Dialogs.h"
#include "platform/EndSignals.h"
#include "platform/Fonts.h"
#include "platform/InstalledData.h"
#include "platform/InstanceChannel.h"
#include "platform/Notifier.h"
#include "platform/Shell.h"
#include "platform/SingleInstance.h"
#include "platform/SystemInfo.h"
#include "platform/TempFolder.h"
#include "ui/common/ProgramIcon.h"
#include "ui/common/StepTiming.h"
#include "ui/main/AboutWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/main/TaskBarKeeper.h"
#include "ui/main/TrayIcon.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// A second start waits this long for the running copy to answer.
constexpr int kHandOverTimeoutMs = 5000;
// A login start gives the desktop's panel this long to offer its tray.
constexpr int kTrayWaitAtLoginMs = 10000;
constexpr int kTrayPollMs = 250;

void printLine(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// Nothing ends without a word: on the terminal and, since a program started
// from a menu has no terminal, in a box.
int refuseToRun(const QString &text)
{
    printLine(stderr, QStringLiteral("Tavrel: %1\n").arg(text));
    QMessageBox::critical(nullptr, QStringLiteral("错误"), text);
    return 1;
}

// Runs then() once the tray is there or the time is up.
void whenTrayReadyOrLate(QObject *context, int timeoutMs, std::function<void()> then)
{
    auto *poll = new QTimer(context);
    const QDeadlineTimer deadline(timeoutMs);
    auto done = std::make_shared<bool>(false);
    auto check = [poll, deadline, done, then = std::move(then)] {
        if (*done || (!TrayIcon::isAvailable() && !deadline.hasExpired()))
            return;
        *done = true;
        poll->stop();
        poll->deleteLater();
        then();
    };
    QObject::connect(poll, &QTimer::timeout, context, check);
    poll->start(kTrayPollMs);
    QTimer::singleShot(0, context, check);
}

} // namespace

int runTavrel(int argc, char *argv[], const WindowsStart &start)
{
    // Chinese whatever the locale: Simplified Chinese glyphs (asked before Qt
    // starts fontconfig), Qt's own texts, dates and weekday names.
    preferSimplifiedChineseGlyphs();
    QApplication app(argc, argv);
    // A logout's SIGHUP and SIGTERM end the program as "退出" does, so what
    // follows exec() runs: the notification withdrawn, today's picture, the
    // socket and the lock removed. Taken from the start; a signal that comes
    // before the event loop runs is answered as soon as it does.
    EndSignals endSignals;
    // Until the program is assembled, a signal ends whatever runs: also a
    // start-up error box, which waits in an event loop of its own.
    auto endBeforeStart =
        QObject::connect(&endSignals, &EndSignals::endRequested, &app, [] { QCoreApplication::exit(0); });
    QApplication::setApplicationName(QStringLiteral("Tavrel"));
    if (const QString problem = ChineseLocale::install(app); !problem.isEmpty())
        printLine(stderr, QStringLiteral("Tavrel: %1\n").arg(problem));
    // The main window lives hidden in the tray: only "退出运行" ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    installFontSubstitutions();
    QApplication::setWindowIcon(programIcon());

    QString dataFolder = DataFolder::chooseForThisProgram(start.dataDir);
    if (const QString problem = DataFolder::prepare(dataFolder); !problem.isEmpty())
        return refuseToRun(problem);
    // One folder reached by two paths is one data folder, for the lock too.
    dataFolder = QFileInfo(dataFolder).canonicalFilePath();

    // A second copy asks the running one to show its main window and ends before any window shows.
    SingleInstance instance(dataFolder);
    switch (instance.acquire()) {
    case SingleInstance::Result::Failed:
        return refuseToRun(instance.problem());
    case SingleInstance::Result::RunningElsewhere:
        if (InstanceChannel::askToShow(SingleInstance::channelName(dataFolder), kHandOverTimeoutMs))
            return 0;
        return refuseToRun(QStringLiteral("Tavrel 已经在运行（数据文件夹“%1”），但没有回应显示主窗口的请求。\r\n"
                                          "请在任务栏或系统托盘中找到它。")
                               .arg(QDir::toNativeSeparators(dataFolder)));
    case SingleInstance::Result::Acquired:
        break;
    }
    InstanceChannel channel(SingleInstance::channelName(dataFolder));
    if (!channel.listen())
        printLine(stderr, QStringLiteral("Tavrel: 无法建立本地通道，再次启动时不能显示已运行的主窗口。\n"));

    SystemClock clock;
    QtDialogs dialogs;
    DesktopShell shell;
    QtClipboard clipboard;
    DesktopNotifier notifier;
    // A login start keeps the data folder it was given.
    const QStringList dataArguments =
        start.dataDir.isEmpty() ? QStringList() : QStringList{QStringLiteral("--data-dir"), dataFolder};
    Autostart autostart(Autostart::userFolder(), QCoreApplication::applicationFilePath(), dataArguments);
    Services services;
    services.clock = &clock;
    services.dialogs = &dialogs;
    services.shell = &shell;
    services.clipboard = &clipboard;
    services.programFolder = dataFolder;
    // Pictures apart for each data folder, as the lock is.
    services.tempFolder = TempFolder::privateSubfolder(TempFolder::path(), SingleInstance::baseName(dataFolder));
    services.locale = ChineseLocale::locale();
    services.helpFile = InstalledData::helpFilePath();
    services.notifier = &notifier;
    services.autostart = &autostart;
    services.workAreaWidthTwips = [] { return SystemInfo::workAreaWidthTwips(); };
    services.quit = [] { QCoreApplication::exit(0); };

    std::unique_ptr<Program> program;
    std::unique_ptr<TaskBarKeeper> keeper;
    QPointer<AboutWindow> about;
    auto createMainWindow = [&] {
        const StepTiming timing("program-start");
        program = std::make_unique<Program>(services);
        keeper = std::make_unique<TaskBarKeeper>(&program->mainWindow(), &TrayIcon::isAvailable, &dialogs);
        // After the About window has gone: the box must not sit over it.
        QTimer::singleShot(0, keeper.get(), &TaskBarKeeper::start);
    };
    QObject::connect(&channel, &InstanceChannel::showRequested, &app, [&] {
        if (program) {
            program->showMainWindowInsteadOfReminder();
        } else if (about) {
            about->show();
            about->raise();
            about->activateWindow();
        }
    });

    if (start.autostart) {
        // A login start goes straight to the tray, once the panel offers one.
        whenTrayReadyOrLate(&app, kTrayWaitAtLoginMs, createMainWindow);
    } else {
        about = new AboutWindow(services, SystemInfo::operatingSystemName(), createMainWindow);
        about->setAttribute(Qt::WA_DeleteOnClose);
        about->show();
    }
    QObject::disconnect(endBeforeStart);
    QObject::connect(&endSignals, &EndSignals::endRequested, &app, [&program] {
        if (program)
            program->quit();
        else
            QCoreApplication::exit(0);
    });
    const int code = QApplication::exec();
    keeper.reset();
    program.reset();
    // Today's picture is shown only while the program runs.
    TempFolder::removeDayPictures(services.tempFolder);
    if (!services.tempFolder.isEmpty())
        QDir().rmdir(services.tempFolder); // only when nothing else is left in it
    return code;
}
