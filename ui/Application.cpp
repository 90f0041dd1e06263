/*
 * Builds the Qt application, keeps to one running copy per program folder, installs font
 * substitutions and the icon, and refuses to start without GBK conversion. It then fills a
 * Services bundle with the real clock, dialogs and shell and shows the About window first. The
 * main window is created only when the About window is confirmed, and it is destroyed once the
 * event loop returns.
 */
#include "ui/Application.h"

#include "core/Clock.h"
#include "core/Gbk.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "platform/SingleInstance.h"
#include "platform/SystemInfo.h"
#include "platform/TempFolder.h"
#include "ui/AboutWindow.h"
#include "ui/MainWindow.h"
#include "ui/ProgramIcon.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <memory>

int runTavrel(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrel"));
    // The main window lives hidden in the tray: only "退出运行" ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // A second copy ends before any window shows.
    SingleInstance instance(ProgramFolder::path());
    // When acquire fails, this copy leaves with exit code 0, so a second start is not reported as
    // an error.
    if (!instance.acquire())
        return 0;

    installFontSubstitutions();
    QApplication::setWindowIcon(programIcon());

    // The check runs before any service or window exists; the text goes to stderr as well as to a
    // box, and exit code 1 marks the start as failed.
    if (!Gbk::isAvailable()) {
        const QString text =
            QStringLiteral("本系统缺少 GBK（代码页 936）文字转换，Tavrel 无法读写记录文件，程序将退出。");
        std::fprintf(stderr, "Tavrel: %s\n", text.toLocal8Bit().constData());
        QMessageBox::critical(nullptr, QStringLiteral("错误"), text);
        return 1;
    }

    SystemClock clock;
    QtDialogs dialogs;
    DesktopShell shell;
    // Services holds raw pointers to clock, dialogs and shell, which are locals of this function,
    // so everything that keeps a copy of it must be gone before this function returns.
    Services services;
    services.clock = &clock;
    services.dialogs = &dialogs;
    services.shell = &shell;
    services.programFolder = ProgramFolder::path();
    services.tempFolder = TempFolder::path();
    services.workAreaWidthTwips = [] { return SystemInfo::workAreaWidthTwips(); };
    // Ending the event loop with 0 makes exec below return 0.
    services.quit = [] { QCoreApplication::exit(0); };

    std::unique_ptr<days> mainWindow;
    // The callback captures mainWindow and services by reference and runs on the About window's
    // 确定, which is the only place the main window is made.
    auto *about = new frmAbout(services, SystemInfo::operatingSystemName(),
                               [&] { mainWindow = std::make_unique<days>(services); });
    // The About window deletes itself when closed, so no pointer to it is kept; closing it
    // unconfirmed calls services.quit.
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
    const int code = QApplication::exec();
    // The main window is destroyed here, while the clock, dialogs, shell and QApplication it uses
    // still exist.
    mainWindow.reset();
    return code;
}
