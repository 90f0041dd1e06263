/*
 * The main window `days` builds every control at fixed twip positions, ties them to a
 * ScheduleStore, a tray icon, an alarm clock and the grid command objects, and then runs
 * Form_Load. Two timers carry the background work: Timer1 fires once, five seconds after Form_Load
 * or a press of Command5, to load today's records through runTodayLoad and report read or write
 * trouble, and Timer4 checks alarms every second. Geometry is kept in twips in m_geometry, and
 * applyResizeLayout recomputes it from the window size on each resize, giving the grid's summary
 * column whatever width is left. Closing only minimises unless the desktop session is ending; the
 * tray menu's actions show the window, open help or quit.
 */
#include "ui/MainWindow.h"

#include "core/AlarmClock.h"
#include "core/Clock.h"
#include "core/ScheduleStore.h"
#include "core/TodayList.h"
#include "core/Twips.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Notifier.h"
#include "platform/Shell.h"
#include "platform/TempFolder.h"
#include "ui/CommandContext.h"
#include "ui/DeleteCommands.h"
#include "ui/DropDownBox.h"
#include "ui/ExportCommands.h"
#include "ui/FilterCommands.h"
#include "ui/GridView.h"
#include "ui/MainWindowControls.h"
#include "ui/MarkCommands.h"
#include "ui/MenuActions.h"
#include "ui/ProgramIcon.h"
#include "ui/ProgramLook.h"
#include "ui/RecordMenu.h"
#include "ui/ReminderWindow.h"
#include "ui/TrayIcon.h"
#include "ui/TwipsGeometry.h"
#include "ui/Version.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

namespace {

QString twoDigits(int n)
{
    // Zero-pads in base 10 to at least two digits: 7 gives "07", 12 stays "12", and longer numbers
    // are not cut.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// The store reads its folder from m_services, the moved-in member, not from the moved-from
// parameter.
days::days(Services services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), ui(std::make_unique<MainWindowControls>()),
      m_store(new ScheduleStore(m_services.programFolder, this))
{
    setObjectName(QStringLiteral("days"));
    // The close box minimises; X window managers only minimise a window that
    // offers minimising, so the title bar also has a minimise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowSystemMenuHint);
    setWindowIcon(programIcon());
    resize(Twips::size(11880, 8700));
    setFont(programFont(QStringLiteral("宋体"), 9, false));
    // Frame captions sit on the frame's top line, as the controls inside are
    // placed right under it.
    // A style sheet overrides the fonts given to single controls: the entry and
    // period boxes get theirs here too.
    setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px; }"
                                 "QGroupBox::title { subcontrol-origin: margin; left: 6px; top: -3px; padding: 0 2px; }"
                                 "#Combo1, #Combo2, #Combo3, #Combo4, #Text1 { font: %1; }")
                      .arg(styleSheetFont(QStringLiteral("System"), 12, true)));

    // The controls must exist before what follows: RecordMenu takes MSFlexGrid1, TrayIcon takes
    // the tray menu, and CommandContext takes DTPicker1, Combo1, Text2 and Timer3.
    createEntryForm();
    createRecordList();
    createQueryFrame();
    createHiddenControls();
    m_recordMenu = new RecordMenu(*m_store, *ui->MSFlexGrid1, this);
    createTrayMenu();
    connectEntryForm();

    // Needs ui->tim, so createTrayMenu must already have run.
    m_tray = std::make_unique<TrayIcon>(programIcon(), ui->tim, this);
    connect(m_tray.get(), &TrayIcon::showRequested, this, &days::showMainWindow);
    m_tray->addAutostartItem(m_services.autostart, m_services.dialogs, this);
    m_alarmClock = new AlarmClock(
        m_store->recordGrid(), *m_services.clock,
        [this](const QString &title, const QString &text) {
            // Also to the desktop's notifications, which sound and stay in view.
            if (m_services.notifier)
                m_services.notifier->notify(title, text);
            // The withdraw below runs only once this call has returned.
            m_services.dialogs->messageOnTop(this, title, text, Dialogs::Icon::Information);
            // Answered: the notification goes too.
            if (m_services.notifier)
                m_services.notifier->withdraw();
        },
        this);

    // Built after m_recordMenu and m_alarmClock because it holds references to both.
    m_commands.reset(new CommandContext{*m_store, *ui->MSFlexGrid1, *m_recordMenu, *m_alarmClock, m_services, this,
                                        ui->DTPicker1, ui->Combo1, ui->Text2, ui->Timer3});
    // The grid commands, each an object of its own acting through the store.
    new MarkCommands(*m_commands, this);
    new DeleteCommands(*m_commands, this);
    new FilterCommands(*m_commands, this);
    new ExportCommands(*m_commands, this);

    // A logging-off desktop must be able to close us.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { m_sessionEnding = true; });

    // Runs last: it uses m_tray and the store's grids, which exist only from here on.
    Form_Load();
}

days::~days()
{
    // Deleted by hand here; deleting a null pointer does nothing.
    delete m_reminderWindow;
}

day3 *days::reminderWindow() const
{
    return m_reminderWindow;
}

// Creates the label under the given parent and hands it to place with its object name and twip
// box.
QLabel *days::label(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height)
{
    return place(new QLabel(text, parent), name, left, top, width, height);
}

QPushButton *days::button(QWidget *parent, const char *name, const QString &text, int left, int top, int width,
                          int height)
{
    return place(new QPushButton(text, parent), name, left, top, width, height);
}

void days::createEntryForm()
{
    // The tab pages stay empty; Frame1 is a sibling placed over the strip, not a child of any tab.
    ui->TabStrip1 = place(new QTabWidget(this), "TabStrip1", 120, 120, 11775, 1695);
    for (const QString &caption :
         {QStringLiteral("指定日期"), QStringLiteral("每天"), QStringLiteral("每周"), QStringLiteral("每月")})
        ui->TabStrip1->addTab(new QWidget, caption);

    ui->Frame1 = place(new QGroupBox(this), "Frame1", 240, 600, 11535, 1095);
    ui->Frame1->setTitle(QStringLiteral("添加Tavrel (日期格式：MM-DD 时间格式：hh:mm "
                                        "可下拉相应窗口选择；提示设定如选择提早，则在提早那天和当天均给予提示）"));
    ui->Label1 = label(ui->Frame1, "Label1", QStringLiteral("日期"), 480, 360, 735, 255);
    ui->Label1->setEnabled(false);
    ui->Combo3 = place(new DropDownBox(ui->Frame1), "Combo3", 120, 600, 1200, 360);
    ui->Combo3->setEditable(true);
    ui->Combo3->setFont(systemBoldFont());
    // Same spot as Combo3 and hidden; Form_Load still gives it today's date.
    ui->DTPicker2 = place(new QDateEdit(ui->Frame1), "DTPicker2", 100, 600, 1200, 350);
    ui->DTPicker2->setCalendarPopup(true);
    ui->DTPicker2->hide();
    ui->Label2 = label(ui->Frame1, "Label2", QStringLiteral("时 间"), 1560, 360, 615, 255);
    ui->Combo4 = place(new QComboBox(ui->Frame1), "Combo4", 1350, 600, 975, 360);
    ui->Combo4->setEditable(true);
    ui->Combo4->setFont(systemBoldFont());
    // Half-hour steps from 16 to 37: 16 gives "08:00", 17 gives "08:30", 37 gives "18:30", 22
    // entries in all.
    for (int halfHour = 16; halfHour <= 37; ++halfHour)
        ui->Combo4->addItem(twoDigits(halfHour / 2) + (halfHour % 2 ? QStringLiteral(":30") : QStringLiteral(":00")));
    ui->Label3 = label(ui->Frame1, "Label3", QStringLiteral("工  作  提  要"), 4680, 360, 1455, 255);
    ui->Text1 = place(new QLineEdit(ui->Frame1), "Text1", 2400, 600, 6615, 350);
    ui->Text1->setFont(systemBoldFont());
    ui->Label5 = label(ui->Frame1, "Label5", QStringLiteral("提示设定"), 9240, 360, 975, 255);
    ui->Combo2 = place(new QComboBox(ui->Frame1), "Combo2", 9120, 600, 1335, 360);
    ui->Combo2->setEditable(true);
    ui->Combo2->setFont(systemBoldFont());
    ui->Combo2->addItems({ReminderSettings::onTheDay, ReminderSettings::oneDayEarly, ReminderSettings::twoDaysEarly,
                          ReminderSettings::threeDaysEarly});
    ui->Combo2->setCurrentText(ReminderSettings::onTheDay);
    ui->Command3 = button(ui->Frame1, "Command3", QStringLiteral("保存"), 10560, 600, 855, 375);
    ui->Command3->setFont(songBoldFont());
    ui->Command6 = button(ui->Frame1, "Command6", QStringLiteral("帮助"), 10560, 200, 855, 300);
    connect(ui->Command6, &QPushButton::clicked, this, &days::Command6_Click);
}

void days::createRecordList()
{
    ui->Frame2 = place(new QGroupBox(QStringLiteral("已存Tavrel记录"), this), "Frame2", 120, 1900, 9255, 6375);
    ui->MSFlexGrid1 = place(new GridView(ui->Frame2), "MSFlexGrid1", 120, 360, 9015, 5415);
    ui->MSFlexGrid1->setLook(programGridLook(palette()));
    ui->MSFlexGrid1->setGridModel(&m_store->recordGrid());

    // Not placed and hidden, so it has no entry in m_geometry and applyResizeLayout leaves it
    // alone; it still mirrors the today grid.
    ui->MSFlexGrid2 = new GridView(this);
    ui->MSFlexGrid2->setObjectName(QStringLiteral("MSFlexGrid2"));
    ui->MSFlexGrid2->setLook(programGridLook(palette()));
    ui->MSFlexGrid2->setGridModel(&m_store->todayGrid());
    ui->MSFlexGrid2->hide();
}

void days::createQueryFrame()
{
    ui->Frame3 = place(new QGroupBox(QStringLiteral("查询Tavrel"), this), "Frame3", 9480, 1920, 2295, 6375);
    ui->Label4 = label(ui->Frame3, "Label4", QStringLiteral("以此日期计算"), 150, 360, 1500, 255);
    // Replaces the given width and height with the size the text needs.
    ui->Label4->adjustSize();
    ui->DTPicker1 = place(new QDateEdit(ui->Frame3), "DTPicker1", 120, 600, 2055, 320);
    ui->DTPicker1->setCalendarPopup(true);
    ui->DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    ui->Combo1 = place(new QComboBox(ui->Frame3), "Combo1", 120, 1200, 975, 360);
    ui->Combo1->setEditable(true);
    ui->Combo1->setFont(systemBoldFont());
    ui->Combo1->addItems(
        {QStringLiteral("当天"), QStringLiteral("本周"), QStringLiteral("本月"), QStringLiteral("全部")});
    ui->Combo1->setCurrentText(QStringLiteral("全部"));
    ui->Label7 = label(ui->Frame3, "Label7", QStringLiteral("实模式查询不考虑提前"), 1200, 1200, 975, 375);
    ui->Label7->setWordWrap(true);
    ui->Label10 = label(ui->Frame3, "Label10", QStringLiteral("按照条件"), 200, 1920, 735, 255);
    ui->Command1 = button(ui->Frame3, "Command1", QStringLiteral("查询"), 960, 1800, 975, 375);
    ui->Command1->setFont(songBoldFont());
    connect(ui->Command1, &QPushButton::clicked, this, &days::Command1_Click);

    // An etched separator: a dark line with a light one just under it.
    ui->Line4 = place(new QFrame(ui->Frame3), "Line4", 120, 2385, 2040, 15);
    ui->Line4->setStyleSheet(QStringLiteral("background: palette(dark)"));
    ui->Line3 = place(new QFrame(ui->Frame3), "Line3", 120, 2400, 2040, 15);
    ui->Line3->setStyleSheet(QStringLiteral("background: palette(base)"));
    ui->Label8 = label(ui->Frame3, "Label8", QStringLiteral("窗口内容"), 200, 2760, 735, 255);
    ui->Command2 = button(ui->Frame3, "Command2", QStringLiteral("表格打印"), 960, 2640, 975, 375);
    ui->Command2->setFont(songBoldFont());
    ui->Picture1 = place(new QLabel(ui->Frame3), "Picture1", 240, 3120, 255, 255);
    ui->Picture1->hide();
    ui->Command4 = button(ui->Frame3, "Command4", QStringLiteral("彩色图表"), 960, 3360, 975, 375);
    ui->Picture2 = place(new QLabel(ui->Frame3), "Picture2", 360, 3600, 480, 480);
    ui->Picture2->setPixmap(programPixmap(32));
    ui->Command5 = button(ui->Frame3, "Command5", QStringLiteral("今天提示"), 960, 3960, 975, 375);
    connect(ui->Command5, &QPushButton::clicked, this, &days::Command5_Click);
    ui->Label9 = label(ui->Frame3, "Label9", QStringLiteral("考虑提前"), 200, 4080, 735, 255);
    ui->Label6 = label(ui->Frame3, "Label6",
                       QStringLiteral("说明：一周的定义是周一至周日（1-7）。要使用[删除]或[标记]某一Tavrel前，"
                                      "先选择“全部”后按[查询]，然后在左边窗口选定后按右键弹出菜单"),
                       240, 4560, 1815, 1335);
    ui->Label6->setWordWrap(true);
    ui->Label6->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Chinese fonts here are taller than the ones the frame was drawn with:
    // the wrapped labels grow downwards so that no line is cut off.
    for (QLabel *wrapped : {ui->Label7, ui->Label6}) {
        // The needed height comes in pixels for the label's current width and is turned back into
        // twips; the box only ever grows, never shrinks.
        const QRect r = m_geometry.of(wrapped);
        const int needed = fromPixels(wrapped->heightForWidth(Twips::toPixels(r.width())));
        if (needed > r.height())
            m_geometry.set(wrapped, QRect(r.x(), r.y(), r.width(), needed));
    }
}

void days::createHiddenControls()
{
    // Hidden holders that start at "0": Text2 goes to CommandContext, and Timer4_Timer writes the
    // last alarm minute into Text3.
    ui->Text2 = new QLineEdit(QStringLiteral("0"), this);
    ui->Text2->setObjectName(QStringLiteral("Text2"));
    ui->Text2->hide();
    ui->Text3 = new QLineEdit(QStringLiteral("0"), this);
    ui->Text3->setObjectName(QStringLiteral("Text3"));
    ui->Text3->hide();

    auto makeTimer = [this](const char *name, int interval) {
        auto *timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(name));
        timer->setInterval(interval);
        return timer;
    };
    // Single-shot five-second wait before the today load; Timer2 and Timer3 tick every 500 ms and
    // Timer4 every second.
    ui->Timer1 = makeTimer("Timer1", 5000);
    ui->Timer1->setSingleShot(true);
    ui->Timer2 = makeTimer("Timer2", 500);
    ui->Timer3 = makeTimer("Timer3", 500);
    ui->Timer4 = makeTimer("Timer4", 1000);
    connect(ui->Timer1, &QTimer::timeout, this, &days::Timer1_Timer);
    connect(ui->Timer2, &QTimer::timeout, this, &days::Timer2_Timer);
    connect(ui->Timer4, &QTimer::timeout, this, &days::Timer4_Timer);
}

void days::createTrayMenu()
{
    ui->tim = new QMenu(QStringLiteral("tim"), this);
    ui->tim->setObjectName(QStringLiteral("tim"));
    QAction *showMain = addNamedAction(ui->tim, "Morlen", QStringLiteral("[Tavrel]主窗口"));
    addNamedAction(ui->tim, "返回", QStringLiteral("返回现状"));
    QAction *help = addNamedAction(ui->tim, "关于", QStringLiteral("关于[Tavrel]"));
    QAction *exit = addNamedAction(ui->tim, "关闭", QStringLiteral("退出运行"));
    connect(showMain, &QAction::triggered, this, &days::showMainWindow);
    connect(help, &QAction::triggered, this, &days::Command6_Click);
    // Quits without asking: the icon is taken down first, and quitting is skipped if no quit
    // callback was given.
    connect(exit, &QAction::triggered, this, [this] {
        // Every record is saved when entered: end at once, taking the icon away.
        m_tray->removeTrayIcon();
        if (m_services.quit)
            m_services.quit();
    });
}

void days::Form_Load()
{
    // The two-string arg fills %1 and %2 in one pass; each later arg fills the lowest % number
    // left, so the revision follows the minor number with no dot between them.
    setWindowTitle(QStringLiteral("%1   %2 V%3.%4%5")
                       .arg(Version::productName, Version::credits)
                       .arg(Version::major)
                       .arg(Version::minor)
                       .arg(Version::revision));
    // The tray icon appears before the grids are reset and the timers start.
    m_tray->addTrayIcon();
    const QDateTime now = m_services.clock->now();
    ui->DTPicker1->setDate(now.date());
    ui->DTPicker2->setDate(now.date());
    // The cast gives both list elements the same type, GridModel*, so one initializer list can
    // hold the record grid and the today grid.
    for (GridModel *grid : {static_cast<GridModel *>(&m_store->recordGrid()), &m_store->todayGrid()}) {
        grid->resetToHeaderRow();
        for (int c = 0; c < GridModel::kColumns; ++c)
            grid->setColumnWidth(c, GridModel::kDefaultColumnWidths[size_t(c)]);
    }
    // Lets the grid resets reach their views before the entry boxes are filled.
    yield();
    // Month and day, each two digits: 5 March gives "03-05"; the time box below gives 9:07 as
    // "09:07".
    ui->Combo3->setEditText(twoDigits(now.date().month()) + QLatin1Char('-') + twoDigits(now.date().day()));
    ui->Combo4->setEditText(twoDigits(now.time().hour()) + QLatin1Char(':') + twoDigits(now.time().minute()));
    // Fits the controls to the window's current size before the timers start.
    applyResizeLayout();
    yield();
    // Alarm checks begin now; the first today load follows five seconds later.
    ui->Timer4->start();
    ui->Timer1->start();
}

void days::yield()
{
    QCoreApplication::processEvents();
}

QString days::noteCsvPath() const
{
    // The note table lives in the program folder, under the fixed kNoteFileName.
    return QDir(m_services.programFolder).filePath(kNoteFileName);
}

QString days::todaysPictureFile() const
{
    // No private temporary folder could be made: no picture, rather than one in the working folder.
    if (m_services.tempFolder.isEmpty())
        return {};
    // The picture is named after the date chosen in DTPicker1, not the clock's today.
    const QDate reference = ui->DTPicker1->date();
    return QDir(m_services.tempFolder).filePath(TempFolder::dayPictureName(reference));
}

QString days::helpFilePath() const
{
    return m_services.helpFile;
}

void days::Timer1_Timer()
{
    ui->Timer1->stop();
    // The load gets the store, the clock's date, the locale, the note file's path and a way to
    // process events while it works.
    TodayLoadInput input;
    input.store = m_store;
    input.today = m_services.clock->today();
    input.locale = m_services.locale;
    input.noteCsvPath = noteCsvPath();
    input.yield = [this] { yield(); };
    const TodayLoadResult result = runTodayLoad(input);

    // Only a file read whole may later be rewritten from the grid (the store keeps that).
    if (result.fileExists && !result.fileReadWhole && !m_incompleteReadReported) {
        m_incompleteReadReported = true;
        m_services.dialogs->message(this, QStringLiteral("提示"),
                                    QStringLiteral("Tavrel记录文件有损坏或无法完整读取，已显示能读出的记录。\r\n"
                                                   "为保护原文件，在修复之前不会改写它（标记、删除不可用）。"),
                                    Dialogs::Icon::Warning);
    }
    if (!result.noteWritten)
        m_services.dialogs->message(this, QStringLiteral("错误"),
                                    QStringLiteral("今日提示表格“%1”未能写入（%2）。")
                                        .arg(QDir::toNativeSeparators(noteCsvPath()), result.noteError),
                                    Dialogs::Icon::Critical);
    // Timer2 starts only after the load has finished.
    ui->Timer2->start();
}

void days::Command5_Click()
{
    // Pressing twice within the five seconds gives one run: start() restarts the wait.
    ui->Timer1->start();
}

void days::Command6_Click()
{
    // Opens whatever path the services give as the help file, in a normal window.
    m_services.shell->open(helpFilePath(), Shell::Show::Normal);
}

void days::Timer4_Timer()
{
    m_alarmClock->checkAlarms();
    // Text3 always holds the minute of the alarm clock's last alarm.
    ui->Text3->setText(m_alarmClock->lastAlarmMinute());
}

void days::applyResizeLayout()
{
    // Window size in pixels, turned into twips for the layout.
    applyResizeLayout(fromPixels(width()), fromPixels(height()));
}

void days::applyResizeLayout(int W, int H)
{
    // Each step stands alone: one that would give a negative size is skipped.
    auto apply = [this](QWidget *w, int left, int top, int width, int height) {
        if (width >= 0 && height >= 0)
            m_geometry.set(w, QRect(left, top, width, height));
    };
    auto moveTo = [this](QWidget *w, int left) {
        const QRect r = m_geometry.of(w);
        m_geometry.set(w, QRect(left, r.y(), r.width(), r.height()));
    };
    const QRect tab = m_geometry.of(ui->TabStrip1);
    // With W = 12000: the tab strip is 11800 wide, Frame1 11600, Frame2 runs from 100 to 9700 and
    // Frame3 from 9700 to 12000, so the two frames meet and Frame3 ends at W.
    apply(ui->TabStrip1, 50, 100, W - 200, tab.height());
    const QRect frame1 = m_geometry.of(ui->Frame1);
    // Frame1 sits so its bottom meets the tab strip's bottom: 1695 - 1095 gives a top of 600.
    apply(ui->Frame1, 100, tab.height() - frame1.height(), W - 400, frame1.height());
    apply(ui->Frame2, 100, 2000, W - 2400, H - 2300);
    apply(ui->Frame3, W - 2300, 2000, 2300, H - 2300);
    const QRect frame2 = m_geometry.of(ui->Frame2);
    // Read after Frame2 was set, so the grid follows Frame2's new size, inset by 100 at the left
    // and 200 at the top.
    apply(ui->MSFlexGrid1, 100, 200, frame2.width() - 200, frame2.height() - 200);
    const QRect text1 = m_geometry.of(ui->Text1);
    apply(ui->Text1, text1.x(), text1.y(), W / 2, text1.height());
    // Read again rather than reusing text1, since the step above may have been dropped.
    const QRect summary = m_geometry.of(ui->Text1);
    // The row to the right of Text1 follows its new width: Combo2 50 twips after it, both buttons
    // 50 twips after Combo2, and Label5 100 twips inside Combo2's left edge.
    moveTo(ui->Combo2, summary.x() + summary.width() + 50);
    const QRect setting = m_geometry.of(ui->Combo2);
    moveTo(ui->Command3, setting.x() + setting.width() + 50);
    moveTo(ui->Command6, setting.x() + setting.width() + 50);
    moveTo(ui->Label5, setting.x() + 100);
    yield();
    RecordGrid &records = m_store->recordGrid();
    // The summary column takes what the other three leave: a grid 9000 wide with 1000, 1200 and
    // 1500 leaves 5300. Both grids get it, so the hidden today grid keeps the same widths.
    const int column2 = m_geometry.of(ui->MSFlexGrid1).width() - records.columnWidth(0) - records.columnWidth(1) -
                        records.columnWidth(3);
    if (column2 >= 0) {
        records.setColumnWidth(2, column2);
        m_store->todayGrid().setColumnWidth(2, column2);
    }
    yield();
}

void days::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyResizeLayout();
}

void days::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Command5 is enabled again on every paint, and any paint of a window that is neither
    // maximised nor minimised queues a maximise.
    ui->Command5->setEnabled(true);
    // Queued with zero delay so the state change happens after the paint, not inside it.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
        QTimer::singleShot(0, this, &days::maximise);
}

void days::showMainWindow()
{
    // Also when the close box left it minimised: it comes back maximised, in
    // front. Mapping it anew is what every window manager takes as a restore.
    if (windowState() & Qt::WindowMinimized)
        hide();
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    show();
    raise();
    activateWindow();
}

void days::maximise()
{
    // Never undoes a minimise, as the queued call from paintEvent may come late.
    if (windowState() & Qt::WindowMinimized)
        return;
    setWindowState(windowState() | Qt::WindowMaximized);
    // A window manager may refuse to maximise a window without a maximise
    // button (while Qt still reports the state): then fill the work area ourselves.
    QTimer::singleShot(200, this, [this] {
        const QScreen *screen = this->screen();
        if (!screen || !isVisible() || (windowState() & Qt::WindowMinimized))
            return;
        const QRect area = screen->availableGeometry();
        // The window's decorations are taken off the work area: an area of 1920x1040 with a
        // 1924x1070 frame around a 1920x1040 client leaves 1916x1010.
        const QSize inner = area.size() - (frameGeometry().size() - size());
        if (size() != inner) {
            move(area.topLeft());
            resize(inner);
        }
    });
}

void days::closeEvent(QCloseEvent *event)
{
    // The session flag is set from commitDataRequest; then the close goes ahead, so logging off is
    // not held up.
    if (m_sessionEnding) {
        event->accept();
        return;
    }
    // Any other close keeps the window alive and only minimises it.
    event->ignore();
    showMinimized();
    yield();
}

void days::showTrayMenu(const QPoint &globalPos)
{
    ui->tim->popup(globalPos);
}

// Children that do not use a click pass it on to the window; the tray menu is
// only for the window's own bare surface.
bool days::isOverBareSurface(const QMouseEvent *event) const
{
    // childAt gives null only where no child widget lies under the point.
    return childAt(mapFromGlobal(event->globalPosition().toPoint())) == nullptr;
}

void days::mouseMoveEvent(QMouseEvent *event)
{
    // Only while the right button alone is held, and again on each move over the bare surface.
    if (event->buttons() == Qt::RightButton && isOverBareSurface(event))
        showTrayMenu(event->globalPosition().toPoint());
}

void days::mouseReleaseEvent(QMouseEvent *event)
{
    // A release of any button over the bare surface opens the tray menu.
    if (isOverBareSurface(event))
        showTrayMenu(event->globalPosition().toPoint());
}
