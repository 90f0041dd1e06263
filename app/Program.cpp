#include "app/Program.h"

#include "core/rules/HolidayCalendar.h"
#include "core/rules/MarkRules.h"
#include "core/store/AlarmClock.h"
#include "core/store/AlarmOutlook.h"
#include "core/store/Clock.h"
#include "core/store/HolidayYears.h"
#include "core/store/ScheduleStore.h"
#include "core/store/Settings.h"
#include "core/store/SnoozeList.h"
#include "core/store/TodayList.h"
#include "output/GridPicture.h"
#include "platform/Dialogs.h"
#include "platform/Notifier.h"
#include "platform/Shell.h"
#include "platform/TempFolder.h"
#include "ui/commands/CommandChangeReport.h"
#include "ui/commands/CommandContext.h"
#include "ui/commands/DeleteCommands.h"
#include "ui/commands/EditCommands.h"
#include "ui/commands/ExportCommands.h"
#include "ui/commands/FestivalCommands.h"
#include "ui/commands/FilterCommands.h"
#include "ui/commands/HolidayCommands.h"
#include "ui/commands/ImportCommands.h"
#include "ui/commands/MarkCommands.h"
#include "ui/common/DocumentOpening.h"
#include "ui/common/HolidayYearNote.h"
#include "ui/common/MenuActions.h"
#include "ui/common/ProgramIcon.h"
#include "ui/common/ProgramLook.h"
#include "ui/common/StepTiming.h"
#include "ui/common/WriteReport.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RecordMenu.h"
#include "ui/main/TrayIcon.h"
#include "ui/reminder/ReminderWindow.h"
#include "ui/reminder/ShownGridPicture.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMenu>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <iterator>

namespace {

constexpr int kStartupLoadDelayMs = 5000;
constexpr int kAlarmTickMs = 1000;
// The reminder window opens at the third half-second tick after the load.
constexpr int kHandOverTicks = 3;
// The alarms whose notification buttons are still answered.
constexpr int kAlarmsRemembered = 16;

const QString kSnoozeKey = QStringLiteral("snooze");
// The delays an alarm offers, on its box and on its notification.
constexpr int kSnoozeMinutes[] = {5, 15};

QString snoozeCaption(int minutes)
{
    return QStringLiteral("%1分钟后再提醒").arg(minutes);
}
const QString kDoneKey = QStringLiteral("done");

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
    // The reminder strip steps back while the main window is in use.
    m_window->installEventFilter(this);
    m_tray->addAutostartItem(m_services.autostart, m_services.dialogs, m_window.get());

    // Every stored record rings, whatever a filter or a query leaves in the grid.
    m_alarmClock = new AlarmClock(
        m_store->storedRecords(), *m_services.clock,
        [this](const QString &title, const QString &text) { showAlarm(title, text); }, this);
    // The alarms put off from a notification, kept across a restart.
    // Read at the first alarm tick, not here: the way to the reminder window waits for no file.
    m_snoozes = std::make_unique<SnoozeList>(QDir(m_services.programFolder).filePath(kSnoozeFileName));
    m_alarmClock->setSnoozes(m_snoozes.get());
    // The holiday years the user imported, over the built-in table: a small file, read once.
    if (const QString problem = HolidayYears::loadCurrent(m_services.programFolder); !problem.isEmpty())
        std::fprintf(stderr, "Tavrel: %s\n", problem.toLocal8Bit().constData());
    if (m_services.notifier)
        connect(m_services.notifier, &Notifier::actionInvoked, this, &Program::takeAlarmAction);
    // The tray's tip is worked out again at the next tick after any change of the stored records.
    const GridModel &records = m_store->storedRecords();
    connect(&records, &QAbstractItemModel::modelReset, this, [this] { m_trayTipStale = true; });
    connect(&records, &QAbstractItemModel::layoutChanged, this, [this] { m_trayTipStale = true; });
    connect(&records, &QAbstractItemModel::rowsInserted, this, [this] { m_trayTipStale = true; });
    connect(&records, &QAbstractItemModel::rowsRemoved, this, [this] { m_trayTipStale = true; });
    connect(&records, &QAbstractItemModel::rowsMoved, this, [this] { m_trayTipStale = true; });
    connect(&records, &QAbstractItemModel::dataChanged, this, [this] { m_trayTipStale = true; });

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
    m_editCommands = new EditCommands(*m_context, this);
    m_filterCommands = new FilterCommands(*m_context, this);
    m_exportCommands = new ExportCommands(*m_context, this);
    m_importCommands = new ImportCommands(*m_context, this);
    m_festivalCommands = new FestivalCommands(*m_context, this);
    m_holidayCommands = new HolidayCommands(*m_context, this);
    // The tray's tip says whether next year's arrangement is there.
    connect(m_holidayCommands, &HolidayCommands::holidaysChanged, this, [this] { m_trayTipStale = true; });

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
    // The main window outlives the members its events are looked at with.
    m_window->removeEventFilter(this);
    delete m_reminderWindow;
}

void Program::showAlarm(const QString &title, const QString &text)
{
    StepTiming::mark("alarm-shown");
    const int serial = ++m_alarmSerial;
    m_alarmRecords.insert(serial, m_alarmClock->ringingRecords());
    while (m_alarmRecords.size() > kAlarmsRemembered)
        m_alarmRecords.erase(m_alarmRecords.begin());
    // Also to the desktop's notifications, which sound and stay in view.
    if (m_services.notifier)
        m_services.notifier->notify(title, text, alarmActions(serial, m_alarmRecords.value(serial)));
    // The box offers the notification's delays too: many desktops show no buttons on a notification.
    const int answer =
        m_services.dialogs->messageOnTop(m_window.get(), title, text, Dialogs::Icon::Information,
                                         {snoozeCaption(kSnoozeMinutes[0]), snoozeCaption(kSnoozeMinutes[1])});
    // Answered, here or on the notification: the notification goes too.
    if (m_services.notifier)
        m_services.notifier->withdraw();
    if (answer >= 1 && answer <= int(std::size(kSnoozeMinutes))) {
        // A button of the box: the notification's buttons no longer answer this alarm.
        const QList<ScheduleRecord> records = m_alarmRecords.take(serial);
        if (!records.isEmpty())
            snoozeAlarm(records, kSnoozeMinutes[answer - 1]);
    }
}

QList<Notifier::Action> Program::alarmActions(int serial, const QList<ScheduleRecord> &records) const
{
    const QString tail = QStringLiteral(":%1").arg(serial);
    QList<Notifier::Action> actions;
    for (const int minutes : kSnoozeMinutes)
        actions.append({kSnoozeKey + QString::number(minutes) + tail, snoozeCaption(minutes)});
    if (records.size() == 1 && markAccepts(records.first(), m_services.clock->today()))
        actions.append({kDoneKey + tail, QStringLiteral("标记完成")});
    return actions;
}

void Program::takeAlarmAction(const QString &key)
{
    // "<what>:<alarm serial>"; an alarm no longer remembered answers nothing.
    const qsizetype colon = key.lastIndexOf(u':');
    bool numeric = false;
    const int serial = colon < 0 ? 0 : key.mid(colon + 1).toInt(&numeric);
    const auto found = m_alarmRecords.constFind(serial);
    if (!numeric || found == m_alarmRecords.cend() || found->isEmpty())
        return;
    const QList<ScheduleRecord> records = *found;
    const QString what = key.left(colon);
    if (what == kDoneKey) {
        m_alarmRecords.erase(found);
        m_services.dialogs->closeMessageOnTop();
        markAlarmDone(records.first());
    } else if (what == kSnoozeKey + QStringLiteral("5") || what == kSnoozeKey + QStringLiteral("15")) {
        m_alarmRecords.erase(found);
        m_services.dialogs->closeMessageOnTop();
        snoozeAlarm(records, what.mid(kSnoozeKey.size()).toInt());
    }
}

void Program::loadSnoozesOnce()
{
    if (m_snoozesLoaded)
        return;
    m_snoozesLoaded = true;
    m_snoozes->load();
}

void Program::snoozeAlarm(const QList<ScheduleRecord> &records, int minutes)
{
    loadSnoozesOnce();
    const FileWriteResult written = m_snoozes->add(records, m_services.clock->now().addSecs(minutes * 60));
    m_trayTipStale = true;
    if (!written.ok())
        reportWriteFailure(*m_services.dialogs, m_window.get(), QStringLiteral("提醒延后文件"), m_snoozes->path(),
                           written,
                           written.mayBeStored ? QString() : QStringLiteral("这次提醒未能延后；到时不会再次提醒。"));
}

void Program::markAlarmDone(const ScheduleRecord &record)
{
    reportChange(*m_context, m_window.get(), m_store->markStoredRecord(record, MarkTexts::done),
                 QStringLiteral("标记"));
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
    // The record menu's items that need no record, here too: the record menu
    // opens only over a row, and a new list has none. The main window shows
    // what they add.
    m_trayMenu->addSeparator();
    // A way to the entry form from the tray, for a list that has nothing yet.
    QAction *add = addNamedAction(m_trayMenu, "托盘添加提醒", QStringLiteral("添加提醒..."));
    connect(add, &QAction::triggered, this, [this] {
        showMainWindow();
        m_window->showForNewEntry();
    });
    const auto addRecordMenuItem = [this](const char *name, RecordMenu::Item item) {
        QAction *recordMenuItem = m_window->recordMenu().action(item);
        QAction *trayItem = addNamedAction(m_trayMenu, name, recordMenuItem->text());
        connect(trayItem, &QAction::triggered, this, [this, recordMenuItem] {
            showMainWindow();
            recordMenuItem->trigger();
        });
    };
    addRecordMenuItem("托盘导入日历", RecordMenu::Item::ImportCalendar);
    addRecordMenuItem("托盘传统节日", RecordMenu::Item::AddFestivals);
    addRecordMenuItem("托盘导入放假安排", RecordMenu::Item::ImportHolidays);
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
    return QDir(m_services.tempFolder).filePath(TempFolder::dayPictureName(m_window->referenceDate()));
}

void Program::runStartupLoad()
{
    m_startupLoadTimer->stop();
    const StepTiming timing("startup-load");
    // The load lets pending events run now and then; an alarm's box opened in
    // one of them would hold the load, note.csv and the reminder window until
    // the user answers it. The alarms of the minutes it takes ring after it.
    const AlarmPause pause(*m_alarmClock);
    TodayLoadInput input;
    input.store = m_store;
    input.today = m_services.clock->today();
    input.locale = m_services.locale;
    input.noteCsvPath = noteCsvPath();
    input.yield = [] { QCoreApplication::processEvents(); };
    const TodayLoadResult result = runTodayLoad(input);
    // The picture of the new list is drawn while the hand-over's ticks run,
    // with the room of the other days' pictures given back first.
    if (const QString picture = todaysPictureFile(); !picture.isEmpty()) {
        TempFolder::removeOtherDayPictures(m_services.tempFolder, QFileInfo(picture).fileName());
        m_todayPicture.start(m_store->todayGrid().rows(), todayPictureStyle(), picture);
    }

    // Only a file read whole may later be rewritten from the grid (the store keeps that).
    if (result.fileExists && !result.readWhole && !m_incompleteReadReported) {
        m_incompleteReadReported = true;
        m_services.dialogs->message(m_window.get(), QStringLiteral("提示"),
                                    QStringLiteral("Tavrel记录文件有损坏或无法完整读取，已显示能读出的记录。\r\n"
                                                   "为保护原文件，在修复之前不会改写它（标记、删除不可用）。"),
                                    Dialogs::Icon::Warning);
    }
    // A file written by hand past the most records the load looks at: told once.
    if (result.recordCount > kMostRecords && !m_tooManyRecordsReported) {
        m_tooManyRecordsReported = true;
        m_services.dialogs->message(m_window.get(), QStringLiteral("提示"),
                                    QStringLiteral("Tavrel记录文件有 %1 条记录，超过了最多的 %2 条：第 %2 条以后的"
                                                   "记录不会提醒，也不能再添加记录。\r\n请删除不再需要的记录。")
                                        .arg(result.recordCount)
                                        .arg(kMostRecords),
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
    loadSnoozesOnce();
    m_alarmClock->checkAlarms();
    refreshTrayTip();
}

void Program::refreshTrayTip()
{
    // Not from a grid a filter is rebuilding; otherwise at a new minute or after a change.
    if (m_alarmClock->isPaused())
        return;
    const QDateTime now = m_services.clock->now();
    const qint64 minute = now.date().toJulianDay() * 1440 + now.time().hour() * 60 + now.time().minute();
    if (!m_trayTipStale && minute == m_trayTipMinute)
        return;
    m_trayTipStale = false;
    m_trayTipMinute = minute;
    QStringList details;
    if (const QString alarms = alarmOutlookText(alarmOutlook(m_store->storedRecords(), m_snoozes->snoozes(), now));
        !alarms.isEmpty())
        details << alarms;
    // From 1 November, until next year's arrangement is imported.
    if (const QString note = comingHolidayYearNote(now.date(), HolidayCalendar::current()); !note.isEmpty())
        details << note;
    m_tray->setDetails(details.join(QLatin1Char('\n')));
}

void Program::openHelp()
{
    openDocumentOrTell(*m_services.shell, m_services.dialogs, m_window.get(), m_services.helpFile, Shell::Show::Normal);
}

void Program::showMainWindow()
{
    // Asked for while the reminder strip is up: the main window comes in front of it.
    reminderStaysOnTop(false);
    m_window->showMainWindow();
}

void Program::reminderStaysOnTop(bool onTop)
{
    if (m_reminderWindow)
        m_reminderWindow->setStaysOnTop(onTop);
}

bool Program::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window.get()) {
        switch (event->type()) {
        case QEvent::WindowActivate:
            // Brought up from the task bar, the tray or a second start: the strip
            // must not stay over the entry form.
            if (m_reminderWindow && m_reminderWindow->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
                reminderStaysOnTop(false);
                m_window->raise();
            }
            break;
        case QEvent::Hide:
            reminderStaysOnTop(true);
            break;
        case QEvent::WindowStateChange:
            if (m_window->isMinimized())
                reminderStaysOnTop(true);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

int Program::reminderHeightTwips() const
{
    return Settings(m_services.programFolder).reminderHeightTwips();
}

void Program::keepReminderHeight(int twips)
{
    const Settings settings(m_services.programFolder);
    const FileWriteResult written = settings.keepReminderHeight(twips);
    if (!written.ok())
        reportWriteFailure(*m_services.dialogs,
                           m_reminderWindow ? static_cast<QWidget *>(m_reminderWindow.data()) : m_window.get(),
                           QStringLiteral("设置文件"), settings.filePath(), written,
                           QStringLiteral("今日提示窗口的高度未能保存，下次打开时仍用原来的高度。"));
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

GridPictureStyle Program::todayPictureStyle() const
{
    // Today's list drawn as the record grid draws itself, at its cell sizes.
    return GridPictureStyle(programGridLook(m_window->palette()), m_window->gridMeasures());
}

void Program::openReminderWindow()
{
    m_handOver->cancel();
    const StepTiming timing("hand-over");
    // The picture file is written before the window shows; one that cannot be
    // written is told, and the window still opens.
    const QString picture = todaysPictureFile();
    FileWriteResult written;
    {
        // The picture begun after the load, unless the list, its look or the
        // date has changed since: then it is drawn again here.
        const StepTiming pictureTiming("picture-wait");
        const std::optional<FileWriteResult> begun =
            m_todayPicture.take(m_store->todayGrid().rows(), todayPictureStyle(), picture);
        written = begun ? *begun : saveGridPictureBmp(m_store->todayGrid(), todayPictureStyle(), picture);
    }
    // Only the picture being shown stays in the temporary folder.
    TempFolder::removeOtherDayPictures(m_services.tempFolder, QFileInfo(picture).fileName());
    if (!written.ok())
        reportWriteFailure(*m_services.dialogs, m_window.get(), QStringLiteral("今日提示图片"), picture, written);

    // An open reminder window is brought forward with its old picture.
    if (!m_reminderWindow) {
        ReminderWindowSetup setup;
        setup.shell = m_services.shell;
        setup.dialogs = m_services.dialogs;
        setup.noteCsvPath = noteCsvPath();
        setup.todaysPicturePath = [this] { return todaysPictureFile(); };
        setup.takePicture = [this]() -> std::unique_ptr<ReminderPicture> {
            return std::make_unique<ShownGridPicture>(m_store->todayGrid(), todayPictureStyle());
        };
        setup.workAreaWidthTwips = m_services.workAreaWidthTwips;
        setup.todaysItemsText = [this] { return todaysItemsText(m_store->todayGrid()); };
        setup.keptHeightTwips = [this] { return reminderHeightTwips(); };
        setup.keepHeight = [this](int twips) { keepReminderHeight(twips); };
        m_reminderWindow = new ReminderWindow(setup);
        connect(m_reminderWindow, &ReminderWindow::opened, this, [this] { m_window->setTodayButtonEnabled(false); });
        connect(m_reminderWindow, &ReminderWindow::closing, this, [this] { m_window->setTodayButtonEnabled(true); });
        connect(m_reminderWindow, &ReminderWindow::mainWindowRequested, this, &Program::showMainWindow);
    }
    // Asked for again: on top again, even over the main window.
    m_reminderWindow->setStaysOnTop(true);
    m_reminderWindow->show();
    m_reminderWindow->raise();
    // Without a tray the window could not be found again once hidden: it
    // stays in the task bar, minimised, and is never unmapped.
    if (trayShown())
        m_window->hide();
    else
        m_window->showMinimized();
}
