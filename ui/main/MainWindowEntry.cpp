// The entry form: date kinds on the tab strip, picking a fixed date, the time
// box, and saving an item after its checks and the user's confirmation.
#include "ui/main/MainWindow.h"

#include "core/rules/EntryValidation.h"
#include "core/rules/LunarCalendar.h"
#include "core/rules/WeekdayNames.h"
#include "core/store/Clock.h"
#include "core/store/ScheduleStore.h"
#include "platform/Dialogs.h"
#include "ui/common/BoxWidth.h"
#include "ui/common/ChangeReport.h"
#include "ui/common/LunarCalendarWidget.h"
#include "ui/common/LunarDateBoxes.h"
#include "ui/common/NoticeBox.h"
#include "ui/common/RepeatRuleBoxes.h"
#include "ui/common/WriteReport.h"
#include "ui/main/DropDownBox.h"
#include "ui/main/GridView.h"
#include "ui/main/MainWindowControls.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

constexpr int kWeeklyTab = 2;
// The tabs after the specified four.
constexpr int kLunarTab = 4;
constexpr int kSingleDayTab = 5;
// Its kind is the one chosen in its 重复 list.
constexpr int kRepeatTab = 6;

// The date kind each tab enters, in the order of the tabs (the 重复 tab's is chosen).
constexpr DateKind kTabKinds[] = {DateKind::FixedDate, DateKind::EveryDay, DateKind::Weekly,
                                  DateKind::Monthly,   DateKind::Lunar,    DateKind::SingleDay};

DateKind kindOfTab(int tab)
{
    return tab >= 0 && tab < int(std::size(kTabKinds)) ? kTabKinds[tab] : DateKind::None;
}

QString monthDay(QDate date)
{
    return date.toString(QStringLiteral("MM-dd"));
}

QString fullDate(QDate date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// Today's lunar month and day after the caption "农历" ("八月十五"); 正月初一
// outside the lunar tables.
QString lunarTextOf(QDate date)
{
    Lunar::MonthDay md{1, false, 1};
    if (const std::optional<Lunar::Date> lunar = Lunar::dateOf(date))
        md = Lunar::MonthDay{lunar->month, lunar->leap, lunar->day};
    return Lunar::textOf(md).mid(2);
}

// The entry frame's caption names the date format of the tab shown; the first
// tab keeps the form's own caption.
// A note (the working days of a year whose holidays are not known) follows the format.
QString entryFrameTitle(int tab, const QString &note = {})
{
    static const QString formatOfTab[] = {
        QStringLiteral("日期格式：MM-DD"),          QStringLiteral("每天提示"),
        QStringLiteral("星期：周一至周日"),         QStringLiteral("日期格式：01日至30日"),
        QStringLiteral("农历日期：下拉选择月和日"), QStringLiteral("日期格式：YYYY-MM-DD"),
        QStringLiteral("重复方式：下拉选择"),
    };
    QString format = formatOfTab[tab >= 0 && tab < int(std::size(formatOfTab)) ? tab : 0];
    if (!note.isEmpty())
        format += QStringLiteral("，") + note;
    return QStringLiteral("添加Tavrel (%1 时间格式：hh:mm "
                          "可下拉相应窗口选择；提示设定如选择提早，则在提早那天和当天均给予提示）")
        .arg(format);
}

// The widest text a date box of the lunar tab shows ("闰腊月廿九" and the like).
QString widestLunarText(const QFontMetrics &metrics)
{
    QString widest;
    int widestAdvance = 0;
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= 30; ++day) {
            const QString text = Lunar::textOf(Lunar::MonthDay{month, true, day}).mid(2);
            const int advance = metrics.horizontalAdvance(text);
            if (advance > widestAdvance) {
                widest = text;
                widestAdvance = advance;
            }
        }
    return widest;
}

} // namespace

// The date box and the picker keep their width on the specified tabs; on the
// lunar and single-day tabs they are as wide as their longest text, and the
// time box and the summary box move right by as much.
void MainWindow::fitDateBoxes(int tab)
{
    int needed = 0;
    if (tab == kLunarTab)
        needed = comboWidthFor(*m_ui->dateBox, widestLunarText(m_ui->dateBox->fontMetrics()));
    else if (tab == kSingleDayTab)
        needed =
            std::max(comboWidthFor(*m_ui->dateBox, QStringLiteral("0000-00-00")), m_ui->datePicker->sizeHint().width());
    else if (tab == kRepeatTab)
        needed = std::max(comboWidthFor(*m_ui->dateBox, QStringLiteral("每月最后一个工作日")),
                          comboWidthFor(*m_ui->dateBox, QStringLiteral("12月最后一个星期日")));
    const int extra = std::max(0, fromPixels(needed) - kDateBoxWidth);
    if (extra == m_dateBoxExtra)
        return;
    const int shift = extra - m_dateBoxExtra;
    m_dateBoxExtra = extra;
    for (QWidget *box : {static_cast<QWidget *>(m_ui->dateBox), static_cast<QWidget *>(m_ui->datePicker)}) {
        const QRect r = m_geometry.of(box);
        m_geometry.set(box, QRect(r.x(), r.y(), kDateBoxWidth + extra, r.height()));
    }
    for (QWidget *moved : {static_cast<QWidget *>(m_ui->timeCaption), static_cast<QWidget *>(m_ui->timeBox),
                           static_cast<QWidget *>(m_ui->summaryBox)}) {
        const QRect r = m_geometry.of(moved);
        m_geometry.set(moved, r.translated(shift, 0));
    }
    applyResizeLayout();
}

void MainWindow::connectEntryForm()
{
    // Every click on a tab applies its state, also on the tab already selected;
    // a change by keyboard does too.
    connect(m_ui->dateKindTabs->tabBar(), &QTabBar::tabBarClicked, this, &MainWindow::applyDateKind);
    connect(m_ui->dateKindTabs, &QTabWidget::currentChanged, this, &MainWindow::applyDateKind);
    connect(m_ui->dateBox, &DropDownBox::dropDown, this, &MainWindow::showDatePicker);
    // The date box follows every change of the picker, typed or picked, so the
    // date saved is the one the picker shows; a day picked from the calendar
    // also puts the date box back in the picker's place.
    connect(m_ui->datePicker, &QDateEdit::dateChanged, this, &MainWindow::followPickedDate);
    // Both pickers drop down a calendar with the lunar days and the festivals.
    LunarCalendarWidget::installOn(m_ui->datePicker, m_services.clock);
    LunarCalendarWidget::installOn(m_ui->referenceDate, m_services.clock);
    connect(m_ui->datePicker->calendarWidget(), &QCalendarWidget::clicked, this, &MainWindow::takePickedDate);
    connect(m_ui->datePicker->calendarWidget(), &QCalendarWidget::activated, this, &MainWindow::takePickedDate);
    connect(m_ui->saveButton, &QPushButton::clicked, this, &MainWindow::saveEntry);
    // Enter in the summary box saves, as the button does.
    connect(m_ui->summaryBox, &QLineEdit::returnPressed, m_ui->saveButton, &QPushButton::click);
    m_ui->datePicker->installEventFilter(this);
    m_ui->timeBox->installEventFilter(this);
    if (m_ui->timeBox->lineEdit())
        m_ui->timeBox->lineEdit()->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->surface && event->type() == QEvent::Paint) {
        const bool handled = QWidget::eventFilter(watched, event);
        followPaint();
        return handled;
    }
    // A digit typed with the cursor at the start of the month or the day
    // replaces that part, as the picker does when the part is selected; put
    // before the old digits it would make a date that does not exist and be dropped.
    if (watched == m_ui->datePicker && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        const auto *field = m_ui->datePicker->findChild<QLineEdit *>();
        // A digit over a selection that takes in both parts (Ctrl+A) begins a
        // whole month-day: it goes to the month, wherever the cursor was, on
        // the first of the month so that no month is refused for its days.
        // On the 一次性 tab the picker shows the year first: a whole date begins
        // there, on 1 January.
        if (typed.size() == 1 && typed[0].isDigit() && field && field->selectedText().contains(u'-')) {
            const QDate shown = m_ui->datePicker->date();
            const bool withYear = m_ui->dateKindTabs->currentIndex() == kSingleDayTab;
            m_ui->datePicker->setDate(QDate(shown.year(), withYear ? 1 : shown.month(), 1));
            m_ui->datePicker->setSelectedSection(withYear ? QDateTimeEdit::YearSection : QDateTimeEdit::MonthSection);
        } else if (typed.size() == 1 && typed[0].isDigit() && field && !field->hasSelectedText()) {
            const int at = field->cursorPosition();
            if (at == 0 || (at <= field->text().size() && !field->text().at(at - 1).isDigit()))
                m_ui->datePicker->setSelectedSection(m_ui->datePicker->currentSection());
        }
    }
    if (event->type() == QEvent::FocusOut && (watched == m_ui->timeBox || watched == m_ui->timeBox->lineEdit()))
        normaliseTimeBox();
    return QWidget::eventFilter(watched, event);
}

void MainWindow::applyDateKind(int tab)
{
    const QDate today = m_services.clock->today();
    m_ui->dateBox->clear();
    // On the 重复 tab the date box says what the list and its boxes chose; it is not typed in.
    if (QLineEdit *typed = m_ui->dateBox->lineEdit())
        typed->setReadOnly(tab == kRepeatTab);
    if (tab == kRepeatTab) {
        if (!m_ui->repeatRule)
            createRepeatChoice();
        m_ui->repeatRule->startAt(DateKind::MonthWeekday);
    }
    if (const DateKind kind = enteredKind(tab); kind != DateKind::None) {
        m_ui->dateCaption->setText(captionOf(kind));
        m_ui->dateCaption->setEnabled(isCaptionStored(kind));
    }
    switch (tab) {
    case 0: // 指定日期: the picker stands in the date box's place until a date is picked
        m_ui->dateBox->setEnabled(true);
        m_ui->datePicker->setDisplayFormat(QStringLiteral("MM-dd"));
        // The picker starts at today again; the date box says what it shows.
        m_ui->datePicker->setDate(today);
        m_ui->dateBox->setEditText(monthDay(m_ui->datePicker->date()));
        m_ui->dateBox->hide();
        m_ui->datePicker->show();
        break;
    case 1: // 每天
        m_ui->dateBox->setEditText(QStringLiteral("每天"));
        m_ui->dateBox->setEnabled(false);
        m_ui->dateBox->show();
        m_ui->datePicker->hide();
        break;
    case kWeeklyTab: // 每周: 周一 to 周日, stored as the digits 1 to 7
        m_ui->dateBox->setEnabled(true);
        for (int d = 1; d <= 7; ++d)
            m_ui->dateBox->addItem(WeekdayNames::nameOf(d));
        m_ui->dateBox->setEditText(WeekdayNames::nameOf(today.dayOfWeek()));
        m_ui->dateBox->show();
        m_ui->datePicker->hide();
        break;
    case 3: // 每月: days 01日 to 30日
        m_ui->dateBox->setEnabled(true);
        for (int d = 1; d <= 30; ++d)
            m_ui->dateBox->addItem(QStringLiteral("%1日").arg(d, 2, 10, QLatin1Char('0')));
        m_ui->dateBox->setEditText(QStringLiteral("%1日").arg(today.day(), 2, 10, QLatin1Char('0')));
        m_ui->dateBox->show();
        m_ui->datePicker->hide();
        break;
    case kLunarTab: // 农历: the month and day after the caption, today's to begin with
        m_ui->dateBox->setEnabled(true);
        m_ui->dateBox->setEditText(lunarTextOf(today));
        m_ui->dateBox->show();
        m_ui->datePicker->hide();
        break;
    case kSingleDayTab: // 一次性: one day with its year, picked like a fixed date
        m_ui->dateBox->setEnabled(true);
        m_ui->datePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        m_ui->datePicker->setDate(today);
        m_ui->dateBox->setEditText(fullDate(m_ui->datePicker->date()));
        m_ui->dateBox->hide();
        m_ui->datePicker->show();
        break;
    case kRepeatTab: // 重复: the text of the kind chosen, after its caption
        m_ui->dateBox->setEnabled(true);
        m_ui->dateBox->setEditText(m_ui->repeatRule->typed());
        m_ui->dateBox->show();
        m_ui->datePicker->hide();
        break;
    default:
        break;
    }
    m_ui->entryFrame->setTitle(entryFrameTitle(tab, tab == kRepeatTab ? m_ui->repeatRule->note() : QString()));
    fitDateBoxes(tab);
}

DateKind MainWindow::enteredKind(int tab) const
{
    if (tab == kRepeatTab)
        return m_ui->repeatRule ? m_ui->repeatRule->kind() : DateKind::None;
    return kindOfTab(tab);
}

void MainWindow::createRepeatChoice()
{
    m_ui->repeatChoice = new QFrame(this, Qt::Popup);
    m_ui->repeatChoice->setObjectName(QStringLiteral("repeatChoice"));
    m_ui->repeatChoice->setFrameShape(QFrame::StyledPanel);
    m_ui->repeatRule = new RepeatRuleBoxes(m_services.clock->today(), m_ui->repeatChoice);
    auto *ok = new QPushButton(QStringLiteral("确定"), m_ui->repeatChoice);
    ok->setObjectName(QStringLiteral("repeatChoiceOk"));
    auto *layout = new QHBoxLayout(m_ui->repeatChoice);
    layout->addWidget(m_ui->repeatRule);
    layout->addWidget(ok, 0, Qt::AlignTop);
    connect(ok, &QPushButton::clicked, this, &MainWindow::takeRepeatChoice);
}

void MainWindow::showRepeatChoice()
{
    m_ui->repeatChoice->adjustSize();
    m_ui->repeatChoice->move(m_ui->dateBox->mapToGlobal(QPoint(0, m_ui->dateBox->height())));
    m_ui->repeatChoice->show();
}

void MainWindow::takeRepeatChoice()
{
    const DateKind kind = m_ui->repeatRule->kind();
    m_ui->dateCaption->setText(captionOf(kind));
    m_ui->dateCaption->setEnabled(isCaptionStored(kind));
    m_ui->dateBox->setEditText(m_ui->repeatRule->typed());
    m_ui->entryFrame->setTitle(entryFrameTitle(kRepeatTab, m_ui->repeatRule->note()));
    m_ui->repeatChoice->hide();
}

void MainWindow::showDatePicker()
{
    const int tab = m_ui->dateKindTabs->currentIndex();
    if (tab == kLunarTab) {
        showLunarChoice();
        return;
    }
    if (tab == kRepeatTab) {
        showRepeatChoice();
        return;
    }
    if (tab != 0 && tab != kSingleDayTab)
        return;
    m_ui->datePicker->show();
    m_ui->dateBox->hide();
}

void MainWindow::followPickedDate(QDate picked)
{
    m_ui->dateBox->setEditText(m_ui->dateKindTabs->currentIndex() == kSingleDayTab ? fullDate(picked)
                                                                                   : monthDay(picked));
}

void MainWindow::showLunarChoice()
{
    if (!m_ui->lunarChoice) {
        m_ui->lunarChoice = new QFrame(this, Qt::Popup);
        m_ui->lunarChoice->setObjectName(QStringLiteral("lunarChoice"));
        m_ui->lunarChoice->setFrameShape(QFrame::StyledPanel);
        m_ui->lunarDate = new LunarDateBoxes(m_ui->lunarChoice);
        auto *ok = new QPushButton(QStringLiteral("确定"), m_ui->lunarChoice);
        ok->setObjectName(QStringLiteral("lunarChoiceOk"));
        auto *layout = new QHBoxLayout(m_ui->lunarChoice);
        layout->addWidget(m_ui->lunarDate);
        layout->addWidget(ok);
        connect(ok, &QPushButton::clicked, this, &MainWindow::takeLunarChoice);
    }
    // The choice starts at what the date box says, when that is a lunar date.
    if (const auto md = Lunar::monthDayOf(dateSpecOf(DateKind::Lunar, m_ui->dateBox->currentText())))
        m_ui->lunarDate->setMonthDay(*md);
    m_ui->lunarChoice->move(m_ui->dateBox->mapToGlobal(QPoint(0, m_ui->dateBox->height())));
    m_ui->lunarChoice->show();
}

void MainWindow::takeLunarChoice()
{
    if (!m_ui->lunarDate)
        return;
    m_ui->dateBox->setEditText(m_ui->lunarDate->dateText());
    m_ui->lunarChoice->hide();
}

void MainWindow::takePickedDate(QDate picked)
{
    followPickedDate(picked);
    m_ui->datePicker->hide();
    m_ui->dateBox->show();
}

void MainWindow::normaliseTimeBox()
{
    const QString normalised = normaliseTime(m_ui->timeBox->currentText());
    if (normalised != m_ui->timeBox->currentText())
        m_ui->timeBox->setEditText(normalised);
}

void MainWindow::saveEntry()
{
    // A month and day still being typed in the picker count as entered.
    const int tab = m_ui->dateKindTabs->currentIndex();
    if (m_ui->datePicker->isVisible() && (tab == 0 || tab == kSingleDayTab)) {
        m_ui->datePicker->interpretText();
        followPickedDate(m_ui->datePicker->date());
    }
    // The weekday shown as 周三 is stored as its digit, 每周3.
    const QString dateText =
        tab == kWeeklyTab ? WeekdayNames::digitOf(m_ui->dateBox->currentText()) : m_ui->dateBox->currentText();
    const EntryCheck check = checkEntry({enteredKind(tab), dateText, m_ui->timeBox->currentText(),
                                         m_ui->summaryBox->text(), m_ui->settingBox->currentText()});
    if (check.problem) {
        m_services.dialogs->message(this, QStringLiteral("错误"), *check.problem, Dialogs::Icon::Critical);
        return;
    }
    const ScheduleRecord &record = check.record;
    if (m_services.dialogs->message(this, QStringLiteral("保存"), QStringLiteral("按[确定]保存此Tavrel"),
                                    Dialogs::Icon::None, Dialogs::Buttons::OkCancel) != Dialogs::Answer::Ok)
        return;

    const WriteResult written = m_store.append(record);
    if (written.mayBeStored()) {
        // The line may be in the file although writing it failed: the grid is
        // read again, so it shows what the file holds, and the user is told so.
        reloadEveryRecord();
        reportWriteFailure(*m_services.dialogs, this, kDataFileRole, m_store.file().dataPath(), written.file,
                           mayBeStoredConsequence(QStringLiteral("这条Tavrel记录")));
        return;
    }
    if (!written) {
        reportWriteFailure(*m_services.dialogs, this, kDataFileRole, m_store.file().dataPath(), written.file,
                           QStringLiteral("Tavrel记录未能保存；请检查数据文件夹是否可写后再按[保存]。"));
        return;
    }
    const RecordGrid &grid = m_store.recordGrid();
    m_ui->recordView->setCurrentIndex(grid.index(grid.rowCount() - 1, GridModel::kColumns - 1));
}
