#include "ui/main/MainWindow.h"

#include "core/Version.h"
#include "core/rules/WorkingDayNote.h"
#include "core/store/Clock.h"
#include "core/store/ScheduleStore.h"
#include "output/Twips.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "ui/common/ProgramIcon.h"
#include "ui/common/ProgramLook.h"
#include "ui/common/TwipsGeometry.h"
#include "ui/main/DropDownBox.h"
#include "ui/main/GridView.h"
#include "ui/main/MainWindowControls.h"
#include "ui/main/NamedComboAccessible.h"
#include "ui/main/NarrowedListNote.h"
#include "ui/main/RecordMenu.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

namespace {

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

const QString kEmptyListHint = QStringLiteral("还没有工作提示：在上方选好日期和时间，填写工作提要，按[保存]即可添加。");

} // namespace

MainWindow::MainWindow(Services services, ScheduleStore &store, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_store(store), m_ui(std::make_unique<MainWindowControls>())
{
    setObjectName(QStringLiteral("days"));
    // The boxes are read out by their captions' names (set below), not their text.
    installNamedComboAccessibility();
    // The close box minimises; X window managers only minimise a window that
    // offers minimising, so the title bar also has a minimise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowSystemMenuHint);
    setWindowIcon(programIcon());
    resize(Twips::size(kFormWidth, kFormHeight));
    setFont(programFont(QStringLiteral("宋体"), 9, false));
    // Frame captions sit on the frame's top line, as the controls inside are
    // placed right under it.
    // A style sheet overrides the fonts given to single controls: the entry and
    // period boxes get theirs here too.
    setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px; }"
                                 "QGroupBox::title { subcontrol-origin: margin; left: 6px; top: -3px; padding: 0 2px; }"
                                 "#Combo1, #Combo2, #Combo3, #Combo4, #Text1 { font: %1; }")
                      .arg(styleSheetFont(QStringLiteral("System"), 12, true)));

    m_ui->surfaceScroll = new QScrollArea(this);
    m_ui->surfaceScroll->setObjectName(QStringLiteral("daysScroll"));
    m_ui->surfaceScroll->setFrameShape(QFrame::NoFrame);
    m_ui->surface = new QWidget;
    m_ui->surface->setObjectName(QStringLiteral("daysSurface"));
    m_ui->surfaceScroll->setWidget(m_ui->surface);
    // The surface covers the window: its painting is the window's.
    m_ui->surface->installEventFilter(this);
    createEntryForm();
    createRecordList();
    createQueryFrame();
    m_recordMenu = new RecordMenu(m_store, *m_ui->recordView, this);
    connectEntryForm();

    // A logging-off desktop must be able to close us.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { m_sessionEnding = true; });

    loadForm();
}

MainWindow::~MainWindow() = default;

GridView &MainWindow::recordView() const
{
    return *m_ui->recordView;
}

GridMeasures MainWindow::gridMeasures() const
{
    // The hidden today grid is measured as the record grid, its date column
    // fitted to today's dates.
    return m_ui->todayView->measures();
}

QDate MainWindow::referenceDate() const
{
    return m_ui->referenceDate->date();
}

QString MainWindow::periodText() const
{
    return m_ui->periodBox->currentText();
}

void MainWindow::setTodayButtonEnabled(bool enabled)
{
    m_ui->todayButton->setEnabled(enabled);
}

QLabel *MainWindow::label(QWidget *parent, const char *name, const QString &text, int left, int top, int width,
                          int height)
{
    return place(new QLabel(text, parent), name, left, top, width, height);
}

QPushButton *MainWindow::button(QWidget *parent, const char *name, const QString &text, int left, int top, int width,
                                int height)
{
    return place(new QPushButton(text, parent), name, left, top, width, height);
}

void MainWindow::createEntryForm()
{
    m_ui->dateKindTabs = place(new QTabWidget(m_ui->surface), "TabStrip1", 120, 120, 11775, 1695);
    // The specified kinds, then a lunar month and day, a single day with its
    // year, and the repeating kinds chosen from one list.
    for (const QString &caption :
         {QStringLiteral("指定日期"), QStringLiteral("每天"), QStringLiteral("每周"), QStringLiteral("每月"),
          QStringLiteral("农历"), QStringLiteral("一次性"), QStringLiteral("重复")})
        m_ui->dateKindTabs->addTab(new QWidget, caption);

    m_ui->entryFrame = place(new QGroupBox(m_ui->surface), "Frame1", 240, 600, 11535, 1095);
    m_ui->entryFrame->setTitle(
        QStringLiteral("添加Tavrel (日期格式：MM-DD 时间格式：hh:mm "
                       "可下拉相应窗口选择；提示设定如选择提早，则在提早那天和当天均给予提示）"));
    m_ui->dateCaption = label(m_ui->entryFrame, "Label1", QStringLiteral("日期"), 480, 360, 735, 255);
    m_ui->dateCaption->setEnabled(false);
    m_ui->dateBox = place(new DropDownBox(m_ui->entryFrame), "Combo3", 120, 600, 1200, 360);
    m_ui->dateBox->setEditable(true);
    m_ui->dateBox->setInsertPolicy(QComboBox::NoInsert);
    m_ui->dateBox->setFont(systemBoldFont());
    m_ui->datePicker = place(new QDateEdit(m_ui->entryFrame), "DTPicker2", 100, 600, 1200, 350);
    m_ui->datePicker->setCalendarPopup(true);
    // The program's week runs Monday to Sunday (本周, 每周1 is Monday): so do its calendars.
    m_ui->datePicker->calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    // Month and day, as the date box shows them: a display that fits the
    // picker's narrow box and takes a typed "12-25".
    m_ui->datePicker->setDisplayFormat(QStringLiteral("MM-dd"));
    m_ui->datePicker->setFont(systemBoldFont());
    m_ui->datePicker->hide();
    m_ui->timeCaption = label(m_ui->entryFrame, "Label2", QStringLiteral("时 间"), 1560, 360, 615, 255);
    m_ui->timeBox = place(new CaptionedComboBox(m_ui->entryFrame), "Combo4", 1350, 600, 975, 360);
    m_ui->timeBox->setEditable(true);
    m_ui->timeBox->setInsertPolicy(QComboBox::NoInsert);
    m_ui->timeBox->setFont(systemBoldFont());
    for (int halfHour = 16; halfHour <= 37; ++halfHour)
        m_ui->timeBox->addItem(twoDigits(halfHour / 2) +
                               (halfHour % 2 ? QStringLiteral(":30") : QStringLiteral(":00")));
    m_ui->summaryCaption = label(m_ui->entryFrame, "Label3", QStringLiteral("工  作  提  要"), 4680, 360, 1455, 255);
    m_ui->summaryBox = place(new QLineEdit(m_ui->entryFrame), "Text1", 2400, 600, 6615, 350);
    m_ui->summaryBox->setFont(systemBoldFont());
    m_ui->settingCaption = label(m_ui->entryFrame, "Label5", QStringLiteral("提示设定"), 9240, 360, 975, 255);
    m_ui->settingBox = place(new CaptionedComboBox(m_ui->entryFrame), "Combo2", 9120, 600, 1335, 360);
    m_ui->settingBox->setEditable(true);
    m_ui->settingBox->setInsertPolicy(QComboBox::NoInsert);
    m_ui->settingBox->setFont(systemBoldFont());
    m_ui->settingBox->addItems({ReminderSettings::onTheDay, ReminderSettings::oneDayEarly,
                                ReminderSettings::twoDaysEarly, ReminderSettings::threeDaysEarly});
    m_ui->settingBox->setCurrentText(ReminderSettings::onTheDay);
    m_ui->saveButton = button(m_ui->entryFrame, "Command3", QStringLiteral("保存"), 10560, 600, 855, 375);
    m_ui->saveButton->setFont(songBoldFont());
    m_ui->helpButton = button(m_ui->entryFrame, "Command6", QStringLiteral("帮助"), 10560, 200, 855, 300);
    connect(m_ui->helpButton, &QPushButton::clicked, this, &MainWindow::helpRequested);

    // A screen reader names each box after its caption, not after its value.
    m_ui->dateBox->setAccessibleName(QStringLiteral("日期"));
    m_ui->datePicker->setAccessibleName(QStringLiteral("日期"));
    m_ui->timeBox->setAccessibleName(QStringLiteral("时间"));
    m_ui->summaryBox->setAccessibleName(QStringLiteral("工作提要"));
    m_ui->settingBox->setAccessibleName(QStringLiteral("提示设定"));
}

void MainWindow::createRecordList()
{
    m_ui->recordFrame =
        place(new QGroupBox(QStringLiteral("已存Tavrel记录"), m_ui->surface), "Frame2", 120, 1900, 9255, 6375);
    m_ui->recordView = place(new GridView(m_ui->recordFrame), "MSFlexGrid1", 120, 360, 9015, 5415);
    m_ui->recordView->setLook(programGridLook(palette()));
    m_ui->recordView->setGridModel(&m_store.recordGrid());
    // A working-day item of a year whose holidays are not known says it counts Monday to Friday.
    m_ui->recordView->setDateNote([this](const QString &dateText) {
        const QDate today = m_services.clock->today();
        return workingDayFallbackNote(dateText, today, today);
    });
    // Under the grid, shown only while it lists fewer records than are stored.
    place(new NarrowedListNote(m_store, m_ui->recordFrame), "narrowedNote", 120, 5820, 9015, 255);
    m_ui->recordView->setAccessibleName(QStringLiteral("已存Tavrel记录"));

    m_ui->emptyListHint = new QLabel(kEmptyListHint, m_ui->recordView->viewport());
    m_ui->emptyListHint->setObjectName(QStringLiteral("emptyListHint"));
    m_ui->emptyListHint->setFont(programFont(QStringLiteral("宋体"), 9, false));
    m_ui->emptyListHint->hide();
    const RecordGrid &records = m_store.recordGrid();
    connect(&records, &QAbstractItemModel::modelReset, this, &MainWindow::updateEmptyListHint);
    connect(&records, &QAbstractItemModel::rowsInserted, this, &MainWindow::updateEmptyListHint);
    connect(&records, &QAbstractItemModel::rowsRemoved, this, &MainWindow::updateEmptyListHint);

    m_ui->todayView = new GridView(m_ui->surface);
    m_ui->todayView->setObjectName(QStringLiteral("MSFlexGrid2"));
    m_ui->todayView->setLook(programGridLook(palette()));
    m_ui->todayView->setGridModel(&m_store.todayGrid());
    m_ui->todayView->hide();
}

void MainWindow::updateEmptyListHint()
{
    // Only a data file without items: a query or a filter that finds nothing
    // says nothing here.
    const bool noItem = m_store.recordGrid().rowCount() <= 1 && m_store.file().size() <= 0;
    QLabel *hint = m_ui->emptyListHint;
    if (noItem) {
        const int top = Twips::toPixels(m_ui->recordView->measures().titleRowHeight) + 6;
        hint->setGeometry(6, top, std::max(0, m_ui->recordView->viewport()->width() - 12), hint->sizeHint().height());
    }
    hint->setVisible(noItem);
}

void MainWindow::createQueryFrame()
{
    m_ui->queryFrame =
        place(new QGroupBox(QStringLiteral("查询Tavrel"), m_ui->surface), "Frame3", 9480, 1920, 2295, 6375);
    m_ui->referenceCaption = label(m_ui->queryFrame, "Label4", QStringLiteral("以此日期计算"), 150, 360, 1500, 255);
    m_ui->referenceCaption->adjustSize();
    m_ui->referenceDate = place(new QDateEdit(m_ui->queryFrame), "DTPicker1", 120, 600, 2055, 320);
    m_ui->referenceDate->setCalendarPopup(true);
    m_ui->referenceDate->calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    m_ui->referenceDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_ui->periodBox = place(new CaptionedComboBox(m_ui->queryFrame), "Combo1", 120, 1200, 975, 360);
    m_ui->periodBox->setEditable(true);
    m_ui->periodBox->setInsertPolicy(QComboBox::NoInsert);
    m_ui->periodBox->setFont(systemBoldFont());
    m_ui->periodBox->addItems(
        {QStringLiteral("当天"), QStringLiteral("本周"), QStringLiteral("本月"), QStringLiteral("全部")});
    m_ui->periodBox->setCurrentText(QStringLiteral("全部"));
    m_ui->referenceDate->setAccessibleName(QStringLiteral("以此日期计算"));
    m_ui->periodBox->setAccessibleName(QStringLiteral("查询条件"));
    m_ui->periodHint = label(m_ui->queryFrame, "Label7", QStringLiteral("实模式查询不考虑提前"), 1200, 1200, 975, 375);
    m_ui->periodHint->setWordWrap(true);
    m_ui->queryCaption = label(m_ui->queryFrame, "Label10", QStringLiteral("按照条件"), 200, 1920, 735, 255);
    m_ui->queryButton = button(m_ui->queryFrame, "Command1", QStringLiteral("查询"), 960, 1800, 975, 375);
    m_ui->queryButton->setFont(songBoldFont());
    connect(m_ui->queryButton, &QPushButton::clicked, this, &MainWindow::queryPeriod);

    // An etched separator: a dark line with a light one just under it.
    m_ui->separatorDark = place(new QFrame(m_ui->queryFrame), "Line4", 120, 2385, 2040, 15);
    m_ui->separatorDark->setStyleSheet(QStringLiteral("background: palette(dark)"));
    m_ui->separatorLight = place(new QFrame(m_ui->queryFrame), "Line3", 120, 2400, 2040, 15);
    m_ui->separatorLight->setStyleSheet(QStringLiteral("background: palette(base)"));
    m_ui->outputCaption = label(m_ui->queryFrame, "Label8", QStringLiteral("窗口内容"), 200, 2760, 735, 255);
    m_ui->tableButton = button(m_ui->queryFrame, "Command2", QStringLiteral("表格打印"), 960, 2640, 975, 375);
    m_ui->tableButton->setFont(songBoldFont());
    m_ui->tableIcon = place(new QLabel(m_ui->queryFrame), "Picture1", 240, 3120, 255, 255);
    m_ui->tableIcon->hide();
    m_ui->chartButton = button(m_ui->queryFrame, "Command4", QStringLiteral("彩色图表"), 960, 3360, 975, 375);
    m_ui->reminderIcon = place(new QLabel(m_ui->queryFrame), "Picture2", 360, 3600, 480, 480);
    m_ui->reminderIcon->setPixmap(programPixmap(32));
    m_ui->tableIcon->setAccessibleName(QStringLiteral("表格"));
    m_ui->reminderIcon->setAccessibleName(QStringLiteral("今天提示"));
    m_ui->todayButton = button(m_ui->queryFrame, "Command5", QStringLiteral("今天提示"), 960, 3960, 975, 375);
    connect(m_ui->todayButton, &QPushButton::clicked, this, &MainWindow::todayReminderRequested);
    connect(m_ui->tableButton, &QPushButton::clicked, this, &MainWindow::tableExportRequested);
    connect(m_ui->chartButton, &QPushButton::clicked, this, &MainWindow::colourChartRequested);
    m_ui->todayCaption = label(m_ui->queryFrame, "Label9", QStringLiteral("考虑提前"), 200, 4080, 735, 255);
    m_ui->usageNote = label(m_ui->queryFrame, "Label6",
                            QStringLiteral("说明：一周的定义是周一至周日（1-7）。要使用[删除]或[标记]某一Tavrel前，"
                                           "先选择“全部”后按[查询]，然后在左边窗口选定后按右键弹出菜单"),
                            240, 4560, 1815, 1335);
    m_ui->usageNote->setWordWrap(true);
    m_ui->usageNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Chinese fonts here are taller than the ones the frame was drawn with:
    // the wrapped labels grow downwards so that no line is cut off.
    for (QLabel *wrapped : {m_ui->periodHint, m_ui->usageNote}) {
        const QRect r = m_geometry.of(wrapped);
        const int needed = fromPixels(wrapped->heightForWidth(Twips::toPixels(r.width())));
        if (needed > r.height())
            m_geometry.set(wrapped, QRect(r.x(), r.y(), r.width(), needed));
    }
}

void MainWindow::loadForm()
{
    setWindowTitle(QStringLiteral("%1   %2 V%3.%4%5")
                       .arg(Version::productName, Version::credits)
                       .arg(Version::major)
                       .arg(Version::minor)
                       .arg(Version::revision));
    const QDateTime now = m_services.clock->now();
    m_ui->referenceDate->setDate(now.date());
    m_ui->datePicker->setDate(now.date());
    yield();
    m_ui->dateBox->setEditText(twoDigits(now.date().month()) + QLatin1Char('-') + twoDigits(now.date().day()));
    m_ui->timeBox->setEditText(twoDigits(now.time().hour()) + QLatin1Char(':') + twoDigits(now.time().minute()));
    applyResizeLayout();
    yield();
}

void MainWindow::yield()
{
    QCoreApplication::processEvents();
}

void MainWindow::applyResizeLayout()
{
    fitSurface();
    applyResizeLayout(fromPixels(m_ui->surface->width()), fromPixels(m_ui->surface->height()));
}

void MainWindow::fitSurface()
{
    m_ui->surfaceScroll->setGeometry(rect());
    // The surface is the window's size, but never smaller than the form was
    // drawn for; a side too short for it takes a scroll bar, which the other
    // side then makes room for.
    const QSize least = Twips::size(kFormWidth, kFormHeight);
    QSize room = size();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (room.width() < least.width())
        room.rheight() -= bar;
    if (room.height() < least.height())
        room.rwidth() -= bar;
    m_ui->surface->resize(room.expandedTo(least));
}

void MainWindow::applyResizeLayout(int W, int H)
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
    const QRect tab = m_geometry.of(m_ui->dateKindTabs);
    apply(m_ui->dateKindTabs, 50, 100, W - 200, tab.height());
    const QRect frame1 = m_geometry.of(m_ui->entryFrame);
    apply(m_ui->entryFrame, 100, tab.height() - frame1.height(), W - 400, frame1.height());
    apply(m_ui->recordFrame, 100, 2000, W - 2400, H - 2300);
    apply(m_ui->queryFrame, W - 2300, 2000, 2300, H - 2300);
    const QRect frame2 = m_geometry.of(m_ui->recordFrame);
    apply(m_ui->recordView, 100, 200, frame2.width() - 200, frame2.height() - 200);
    const QRect text1 = m_geometry.of(m_ui->summaryBox);
    // A wider date box moves the summary box's left edge, not its right one.
    apply(m_ui->summaryBox, text1.x(), text1.y(), W / 2 - m_dateBoxExtra, text1.height());
    const QRect summary = m_geometry.of(m_ui->summaryBox);
    moveTo(m_ui->settingBox, summary.x() + summary.width() + 50);
    const QRect setting = m_geometry.of(m_ui->settingBox);
    moveTo(m_ui->saveButton, setting.x() + setting.width() + 50);
    moveTo(m_ui->helpButton, setting.x() + setting.width() + 50);
    moveTo(m_ui->settingCaption, setting.x() + 100);
    yield();
    // The summary column takes what the grid's width leaves; today's list is measured alike.
    GridMeasures measures = m_ui->recordView->givenMeasures();
    const int column2 = m_geometry.of(m_ui->recordView).width() - measures.columnWidths[0] - measures.columnWidths[1] -
                        measures.columnWidths[3];
    if (column2 >= 0) {
        measures.columnWidths[2] = column2;
        m_ui->recordView->setMeasures(measures);
        m_ui->todayView->setMeasures(measures);
    }
    updateEmptyListHint();
    yield();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyResizeLayout();
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    followPaint();
}

void MainWindow::followPaint()
{
    m_ui->todayButton->setEnabled(true);
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
        QTimer::singleShot(0, this, &MainWindow::maximise);
}

void MainWindow::showMainWindow()
{
    // Also when it was left minimised: it comes back maximised, in front. The
    // minimised window stays mapped and is restored by a change of state (the
    // desktop's own way); hiding and showing it again in one step could be
    // taken by the window manager as withdrawing it.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    show();
    raise();
    activateWindow();
}

void MainWindow::showForNewEntry()
{
    showMainWindow();
    // Also before the window manager has made the window active: the focus
    // goes there once it is.
    m_ui->summaryBox->setFocus(Qt::OtherFocusReason);
}

void MainWindow::maximise()
{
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
        const QSize inner = area.size() - (frameGeometry().size() - size());
        if (size() != inner) {
            move(area.topLeft());
            resize(inner);
        }
    });
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_sessionEnding) {
        event->accept();
        return;
    }
    event->ignore();
    // With a tray icon to come back through, the window goes there, whether
    // the close box, Alt+F4 or the window manager's menu asked.
    if (m_trayShown && m_trayShown()) {
        hide();
        return;
    }
    if (m_trayShown) {
        const Dialogs::Answer answer =
            m_services.dialogs->message(this, QStringLiteral("Tavrel"),
                                        QStringLiteral("这个桌面没有系统托盘，主窗口是 Tavrel 在屏幕上唯一的窗口。\r\n"
                                                       "要结束 Tavrel 吗？按[是]结束运行，按[否]最小化到任务栏。"),
                                        Dialogs::Icon::None, Dialogs::Buttons::YesNo);
        if (answer == Dialogs::Answer::Ok) {
            emit endRequested();
            return;
        }
    }
    showMinimized();
    yield();
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // Alt+F4 that no window manager took for itself closes the window as its close box does.
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainWindow::showTrayMenu(const QPoint &globalPos)
{
    if (m_trayMenu)
        m_trayMenu->popup(globalPos);
}

// Children that do not use a click pass it on to the window; the tray menu is
// only for the window's own bare surface.
bool MainWindow::isOverBareSurface(const QMouseEvent *event) const
{
    const QWidget *under = childAt(mapFromGlobal(event->globalPosition().toPoint()));
    return under == nullptr || under == m_ui->surface || under == m_ui->surfaceScroll->viewport();
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::RightButton && isOverBareSurface(event))
        showTrayMenu(event->globalPosition().toPoint());
}

void MainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (isOverBareSurface(event))
        showTrayMenu(event->globalPosition().toPoint());
}
