#include "ui/Program.h"

#include "core/AlarmClock.h"
#include "core/Clock.h"
#include "core/ScheduleStore.h"
#include "core/TodayList.h"
#include "output/GridPicture.h"
#include "platform/Dialogs.h"
#include "platform/Notifier.h"
#include "platform/Shell.h"
#include "ui/CommandContext.h"
#include "ui/DeleteCommands.h"
#include "ui/DocumentOpening.h"
#include "ui/ExportCommands.h"
#include "ui/FilterCommands.h"
#include "ui/MainWindow.h"
#include "ui/MarkCommands.h"
#include "ui/MenuActions.h"
#include "ui/ProgramIcon.h"
#include "ui/ProgramLook.h"
#include "ui/ReminderWindow.h"
#include "ui/TrayIcon.h"
#include "ui/WriteReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QTimer>

namespace {

constexpr int kStartupLoadDelayMs = 5000;
constexpr int kAlarmTickMs = 1000;
// The reminder window opens at the third half-second tick after the load.
constexpr int kHandOverTicks = 3;

QTimer *namedTimer(QObject *parent, const char *name, int interval)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(interval);
    return timer;
}

// The today grid as a screen reader reads it: the title, then each due item
// as its date, time, work and setting; one item after another.
QString todaysItemsText(const GridModel &today)
{
    QStringList parts;
    if (today.rowCount() > 0)
        parts << today.text(0, 2).simplified();
    for (int r = 2; r < today.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < GridModel::kColumns; ++c) {
            const QString cell = today.text(r, c).simplified();
            if (!cell.isEmpty())
                cells << cell;
        }
        parts << cells.join(QLatin1Char(' '));
    }
    if (today.rowCount() <= 2)
        parts << QStringLiteral("今天没有要提示的工作");
    return parts.join(QStringLiteral("；"));
}

} // namespace

Program::Program(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_store(new ScheduleStore(m_services.programFolder, this))
{
    setObjectName(QStringLiteral("Program"));
    m_window = std::make_unique<MainWindow>(m_services, *m_store);
    createTrayMenu();
    m_tray = std::make_unique<TrayIcon>(programIcon(), m_trayMenu, this);
    connect(m_tray.get(), &TrayIcon::showRequested, this, &Program::showMainWindowInsteadOfReminder);
    m_window->setTrayCheck([this] { return trayShown(); });
    connect(m_window.get(), &MainWindow::endRequested, this, &Program::quit);
    m_tray->addAutostartItem(m_services.autostart, m_services.dialogs, m_window.get());

    m_alarmClock = new AlarmClock(
        m_store->recordGrid(), *m_services.clock,
        [this](const QString &title, const QString &text) {
            // Also to the desktop's notifications, which sound and stay in view.
            if (m_services.notifier)
                m_services.notifier->notify(title, text);
            m_services.dialogs->messageOnTop(m_window.get(), title, text, Dialogs::Icon::Information);
        },
        this);

    m_startupLoadTimer = namedTimer(this, "Timer1", kStartupLoadDelayMs);
    m_startupLoadTimer->setSingleShot(true);
    connect(m_startupLoadTimer, &QTimer::timeout, this, &Program::runStartupLoad);
    m_alarmTimer = namedTimer(this, "Timer4", kAlarmTickMs);
    connect(m_alarmTimer, &QTimer::timeout, this, &Program::checkAlarms);
    m_handOver = new DeferredOpening(
        m_openingDelay, kHandOverTicks, [this] { openReminderWindow(); }, this);
    m_handOver->timer()->setObjectName(QStringLiteral("Timer2"));

    // The grid commands, each an object of its own acting through the store.
    m_context.reset(new CommandContext{*m_store, m_window->recordView(), m_window->recordMenu(), *m_alarmClock,
                                       m_services, m_window.get(), *m_window, m_openingDelay});
    m_markCommands = new MarkCommands(*m_context, this);
    m_deleteCommands = new DeleteCommands(*m_context, this);
    m_filterCommands = new FilterCommands(*m_context, this);
    m_exportCommands = new ExportCommands(*m_context, this);

    connect(m_window.get(), &MainWindow::todayReminderRequested, this, &Program::remindToday);
    connect(m_window.get(), &MainWindow::helpRequested, this, &Program::openHelp);
    connect(m_window.get(), &MainWindow::tableExportRequested, m_exportCommands, &ExportCommands::exportTable);
    connect(m_window.get(), &MainWindow::colourChartRequested, m_exportCommands, &ExportCommands::showColourChart);

    m_tray->addTrayIcon();
    m_alarmTimer->start();
    m_startupLoadTimer->start();
}

Program::~Program()
{
    delete m_reminderWindow;
}

ReminderWindow *Program::reminderWindow() const
{
    return m_reminderWindow;
}

void Program::createTrayMenu()
{
    // Parented to the main window: it also opens over the window's bare surface.
    m_trayMenu = new QMenu(QStringLiteral("tim"), m_window.get());
    m_trayMenu->setObjectName(QStringLiteral("tim"));
    QAction *showMain = addNamedAction(m_trayMenu, "Morlen", QStringLiteral("[Tavrel]主窗口"));
    addNamedAction(m_trayMenu, "返回", QStringLiteral("返回现状"));
    QAction *help = addNamedAction(m_trayMenu, "关于", QStringLiteral("关于[Tavrel]"));
    QAction *exit = addNamedAction(m_trayMenu, "关闭", QStringLiteral("退出运行"));
    connect(showMain, &QAction::triggered, this, &Program::showMainWindow);
    connect(help, &QAction::triggered, this, &Program::openHelp);
    connect(exit, &QAction::triggered, this, &Program::quit);
    m_window->setTrayMenu(m_trayMenu);
}

void Program::quit()
{
    // Every record is saved when entered: end at once, taking the icon away.
    m_tray->removeTrayIcon();
    if (m_services.quit)
        m_services.quit();
}

QString Program::noteCsvPath() const
{
    return QDir(m_services.programFolder).filePath(kNoteFileName);
}

QString Program::todaysPictureFile() const
{
    // No private temporary folder could be made: no picture, rather than one in the working folder.
    if (m_services.tempFolder.isEmpty())
        return {};
    const QDate reference = m_window->referenceDate();
    return QDir(m_services.tempFolder)
        .filePath(QStringLiteral("%1-%2.bmp").arg(reference.month()).arg(reference.day()));
}

void Program::runStartupLoad()
{
    m_startupLoadTimer->stop();
    TodayLoadInput input;
    input.store = m_store;
    input.today = m_services.clock->today();
    input.locale = m_services.locale;
    input.noteCsvPath = noteCsvPath();
    input.yield = [] { QCoreApplication::processEvents(); };
    const TodayLoadResult result = runTodayLoad(input);

    // Only a file read whole may later be rewritten from the grid (the store keeps that).
    if (result.fileExists && !result.readWhole && !m_incompleteReadReported) {
        m_incompleteReadReported = true;
        m_services.dialogs->message(m_window.get(), QStringLiteral("提示"),
                                    QStringLiteral("Tavrel记录文件有损坏或无法完整读取，已显示能读出的记录。\r\n"
                                                   "为保护原文件，在修复之前不会改写它（标记、删除不可用）。"),
                                    Dialogs::Icon::Warning);
    }
    if (!result.noteWrite.ok())
        reportWriteFailure(*m_services.dialogs, m_window.get(), QStringLiteral("今日提示表格"), noteCsvPath(),
                           result.noteWrite);
    m_handOver->start();
}

void Program::remindToday()
{
    // Pressing twice within the five seconds gives one run: start() restarts the wait.
    m_startupLoadTimer->start();
}

void Program::tickReminderHandOver()
{
    m_handOver->tick();
}

void Program::checkAlarms()
{
    m_alarmClock->checkAlarms();
}

void Program::openHelp()
{
    openDocumentOrTell(*m_services.shell, m_services.dialogs, m_window.get(), m_services.helpFile, Shell::Show::Normal);
}

void Program::showMainWindow()
{
    m_window->showMainWindow();
}

void Program::showMainWindowInsteadOfReminder()
{
    showMainWindow();
    if (m_reminderWindow)
        m_reminderWindow->close();
}

bool Program::trayShown() const
{
    // An icon set visible on a desktop without a notification area shows nowhere.
    return m_services.trayShown ? m_services.trayShown() : TrayIcon::isAvailable() && m_tray->isShown();
}

void Program::openReminderWindow()
{
    m_handOver->cancel();
    const GridPictureStyle pictureStyle(programGridLook(m_window->palette()), m_window->gridMeasures());
    // A picture that cannot be written is told; the window still opens.
    const QString picture = todaysPictureFile();
    if (const FileWriteResult written = saveGridPictureBmp(m_store->todayGrid(), pictureStyle, picture); !written.ok())
        reportWriteFailure(*m_services.dialogs, m_window.get(), QStringLiteral("今日提示图片"), picture, written);

    // An open reminder window is brought forward with its old picture.
    if (!m_reminderWindow) {
        ReminderWindowSetup setup;
        setup.shell = m_services.shell;
        setup.dialogs = m_services.dialogs;
        setup.noteCsvPath = noteCsvPath();
        setup.todaysPicturePath = [this] { return todaysPictureFile(); };
        setup.takePicture = [this](qreal ratio) {
            const GridPictureStyle style(programGridLook(m_window->palette()), m_window->gridMeasures());
            return renderGridImage(m_store->todayGrid(), style, ratio);
        };
        setup.workAreaWidthTwips = m_services.workAreaWidthTwips;
        setup.todaysItemsText = [this] { return todaysItemsText(m_store->todayGrid()); };
        m_reminderWindow = new ReminderWindow(setup);
        connect(m_reminderWindow, &ReminderWindow::opened, this, [this] { m_window->setTodayButtonEnabled(false); });
        connect(m_reminderWindow, &ReminderWindow::closing, this, [this] { m_window->setTodayButtonEnabled(true); });
        connect(m_reminderWindow, &ReminderWindow::mainWindowRequested, this, &Program::showMainWindow);
    }
    m_reminderWindow->show();
    m_reminderWindow->raise();
    // Without a tray the window could not be found again once hidden: it
    // stays in the task bar, minimised, and is never unmapped.
    if (trayShown())
        m_window->hide();
    else
        m_window->showMinimized();
}
