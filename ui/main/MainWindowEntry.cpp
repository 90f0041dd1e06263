// The entry form: date kinds on the tab strip, picking a fixed date, the time
// box, and saving an item after its checks and the user's confirmation.
#include "ui/main/MainWindow.h"

#include "core/Clock.h"
#include "core/EntryValidation.h"
#include "core/ScheduleStore.h"
#include "platform/Dialogs.h"
#include "ui/common/ChangeReport.h"
#include "ui/main/DropDownBox.h"
#include "ui/main/GridView.h"
#include "ui/main/MainWindowControls.h"
#include "ui/common/NoticeBox.h"
#include "ui/common/WriteReport.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {
QString monthDay(QDate date)
{
    return date.toString(QStringLiteral("MM-dd"));
}
} // namespace

void MainWindow::connectEntryForm()
{
    // Every click on a tab applies its state, also on the tab already selected;
    // a change by keyboard does too.
    connect(ui->dateKindTabs->tabBar(), &QTabBar::tabBarClicked, this, &MainWindow::applyDateKind);
    connect(ui->dateKindTabs, &QTabWidget::currentChanged, this, &MainWindow::applyDateKind);
    connect(ui->dateBox, &DropDownBox::dropDown, this, &MainWindow::showDatePicker);
    // The date box follows every change of the picker, typed or picked, so the
    // date saved is the one the picker shows; a day picked from the calendar
    // also puts the date box back in the picker's place.
    connect(ui->datePicker, &QDateEdit::dateChanged, this, &MainWindow::followPickedDate);
    connect(ui->datePicker->calendarWidget(), &QCalendarWidget::clicked, this, &MainWindow::takePickedDate);
    connect(ui->datePicker->calendarWidget(), &QCalendarWidget::activated, this, &MainWindow::takePickedDate);
    connect(ui->saveButton, &QPushButton::clicked, this, &MainWindow::saveEntry);
    // Enter in the summary box saves, as the button does.
    connect(ui->summaryBox, &QLineEdit::returnPressed, ui->saveButton, &QPushButton::click);
    ui->datePicker->installEventFilter(this);
    ui->timeBox->installEventFilter(this);
    if (ui->timeBox->lineEdit())
        ui->timeBox->lineEdit()->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A digit typed with the cursor at the start of the month or the day
    // replaces that part, as the picker does when the part is selected; put
    // before the old digits it would make a date that does not exist and be dropped.
    if (watched == ui->datePicker && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        const auto *field = ui->datePicker->findChild<QLineEdit *>();
        if (typed.size() == 1 && typed[0].isDigit() && field && !field->hasSelectedText()) {
            const int at = field->cursorPosition();
            if (at == 0 || (at <= field->text().size() && !field->text().at(at - 1).isDigit()))
                ui->datePicker->setSelectedSection(ui->datePicker->currentSection());
        }
    }
    if (event->type() == QEvent::FocusOut && (watched == ui->timeBox || watched == ui->timeBox->lineEdit()))
        normaliseTimeBox();
    return QWidget::eventFilter(watched, event);
}

void MainWindow::applyDateKind(int tab)
{
    const QDate today = m_services.clock->today();
    ui->dateBox->clear();
    switch (tab) {
    case 0: // 指定日期: the picker stands in the date box's place until a date is picked
        ui->dateCaption->setText(DateCaptions::fixedDate);
        ui->dateCaption->setEnabled(false);
        ui->dateBox->setEnabled(true);
        // The picker starts at today again; the date box says what it shows.
        ui->datePicker->setDate(today);
        ui->dateBox->setEditText(monthDay(ui->datePicker->date()));
        ui->dateBox->hide();
        ui->datePicker->show();
        break;
    case 1: // 每天
        ui->dateCaption->setText(DateCaptions::fixedDate);
        ui->dateCaption->setEnabled(false);
        ui->dateBox->setEditText(QStringLiteral("每天"));
        ui->dateBox->setEnabled(false);
        ui->dateBox->show();
        ui->datePicker->hide();
        break;
    case 2: // 每周: weekday digits, Monday 1
        ui->dateCaption->setText(DateCaptions::weekly);
        ui->dateCaption->setEnabled(true);
        ui->dateBox->setEnabled(true);
        for (int d = 1; d <= 7; ++d)
            ui->dateBox->addItem(QString::number(d));
        ui->dateBox->setEditText(QString::number(today.dayOfWeek()));
        ui->dateBox->show();
        ui->datePicker->hide();
        break;
    case 3: // 每月: days 01日 to 30日
        ui->dateCaption->setText(DateCaptions::monthly);
        ui->dateCaption->setEnabled(true);
        ui->dateBox->setEnabled(true);
        for (int d = 1; d <= 30; ++d)
            ui->dateBox->addItem(QStringLiteral("%1日").arg(d, 2, 10, QLatin1Char('0')));
        ui->dateBox->setEditText(QStringLiteral("%1日").arg(today.day(), 2, 10, QLatin1Char('0')));
        ui->dateBox->show();
        ui->datePicker->hide();
        break;
    default:
        break;
    }
}

void MainWindow::showDatePicker()
{
    if (ui->dateKindTabs->currentIndex() != 0)
        return;
    ui->datePicker->show();
    ui->dateBox->hide();
}

void MainWindow::followPickedDate(QDate picked)
{
    ui->dateBox->setEditText(monthDay(picked));
}

void MainWindow::takePickedDate(QDate picked)
{
    followPickedDate(picked);
    ui->datePicker->hide();
    ui->dateBox->show();
}

void MainWindow::normaliseTimeBox()
{
    const QString normalised = normaliseTime(ui->timeBox->currentText());
    if (normalised != ui->timeBox->currentText())
        ui->timeBox->setEditText(normalised);
}

void MainWindow::saveEntry()
{
    // A month and day still being typed in the picker count as entered.
    if (ui->datePicker->isVisible() && ui->dateKindTabs->currentIndex() == 0) {
        ui->datePicker->interpretText();
        followPickedDate(ui->datePicker->date());
    }
    const EntryCheck check =
        checkEntry({ui->dateCaption->text(), ui->dateCaption->isEnabled(), ui->dateBox->currentText(),
                    ui->timeBox->currentText(), ui->summaryBox->text(), ui->settingBox->currentText()});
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
    ui->recordView->setCurrentIndex(grid.index(grid.rowCount() - 1, GridModel::kColumns - 1));
}
