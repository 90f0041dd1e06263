// The entry form: date kinds on the tab strip, picking a fixed date, the time
// box, and saving an item after its checks and the user's confirmation.
#include "ui/MainWindow.h"

#include "core/Clock.h"
#include "core/EntryValidation.h"
#include "core/ScheduleStore.h"
#include "platform/Dialogs.h"
#include "ui/ChangeReport.h"
#include "ui/CommandContext.h"
#include "ui/DropDownBox.h"
#include "ui/GridView.h"
#include "ui/MainWindowControls.h"
#include "ui/NoticeBox.h"

#include <QDateEdit>
#include <QDir>
#include <QEvent>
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

void days::connectEntryForm()
{
    // Every click on a tab applies its state, also on the tab already selected;
    // a change by keyboard does too.
    connect(ui->TabStrip1->tabBar(), &QTabBar::tabBarClicked, this, &days::TabStrip1_Click);
    connect(ui->TabStrip1, &QTabWidget::currentChanged, this, &days::TabStrip1_Click);
    connect(ui->Combo3, &DropDownBox::dropDown, this, &days::Combo3_DropDown);
    connect(ui->DTPicker2, &QDateEdit::dateChanged, this, &days::DTPicker2_Change);
    connect(ui->Command3, &QPushButton::clicked, this, &days::Command3_Click);
    ui->Combo4->installEventFilter(this);
    if (ui->Combo4->lineEdit())
        ui->Combo4->lineEdit()->installEventFilter(this);
}

bool days::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && (watched == ui->Combo4 || watched == ui->Combo4->lineEdit()))
        Combo4_LostFocus();
    return QWidget::eventFilter(watched, event);
}

void days::TabStrip1_Click(int tab)
{
    const QDate today = m_services.clock->today();
    ui->Combo3->clear();
    switch (tab) {
    case 0: // 指定日期: the picker stands in the date box's place until a date is picked
        ui->Label1->setText(DateCaptions::fixedDate);
        ui->Label1->setEnabled(false);
        ui->Combo3->setEnabled(true);
        ui->Combo3->setEditText(monthDay(today));
        ui->Combo3->hide();
        ui->DTPicker2->show();
        break;
    case 1: // 每天
        ui->Label1->setText(DateCaptions::fixedDate);
        ui->Label1->setEnabled(false);
        ui->Combo3->setEditText(QStringLiteral("每天"));
        ui->Combo3->setEnabled(false);
        ui->Combo3->show();
        ui->DTPicker2->hide();
        break;
    case 2: // 每周: weekday digits, Monday 1
        ui->Label1->setText(DateCaptions::weekly);
        ui->Label1->setEnabled(true);
        ui->Combo3->setEnabled(true);
        for (int d = 1; d <= 7; ++d)
            ui->Combo3->addItem(QString::number(d));
        ui->Combo3->setEditText(QString::number(today.dayOfWeek()));
        ui->Combo3->show();
        ui->DTPicker2->hide();
        break;
    case 3: // 每月: days 01日 to 30日
        ui->Label1->setText(DateCaptions::monthly);
        ui->Label1->setEnabled(true);
        ui->Combo3->setEnabled(true);
        for (int d = 1; d <= 30; ++d)
            ui->Combo3->addItem(QStringLiteral("%1日").arg(d, 2, 10, QLatin1Char('0')));
        ui->Combo3->setEditText(QStringLiteral("%1日").arg(today.day(), 2, 10, QLatin1Char('0')));
        ui->Combo3->show();
        ui->DTPicker2->hide();
        break;
    default:
        break;
    }
}

void days::Combo3_DropDown()
{
    if (ui->TabStrip1->currentIndex() != 0)
        return;
    ui->DTPicker2->show();
    ui->Combo3->hide();
}

void days::DTPicker2_Change(QDate picked)
{
    ui->DTPicker2->hide();
    ui->Combo3->setEditText(monthDay(picked));
    ui->Combo3->show();
}

void days::Combo4_LostFocus()
{
    const QString normalised = normaliseTime(ui->Combo4->currentText());
    if (normalised != ui->Combo4->currentText())
        ui->Combo4->setEditText(normalised);
}

void days::Command3_Click()
{
    const QString dateText = ui->Combo3->currentText();
    const QString timeText = ui->Combo4->currentText();
    const QString setting = ui->Combo2->currentText();
    const QString summary = ui->Text1->text();
    if (const auto problem = validateEntry(ui->Label1->text(), dateText, timeText, setting, summary)) {
        m_services.dialogs->message(this, QStringLiteral("错误"), *problem, Dialogs::Icon::Critical);
        return;
    }
    const ScheduleRecord record{buildDateSpec(ui->Label1->text(), ui->Label1->isEnabled(), dateText), timeText, summary,
                                setting};
    // A text the file cannot hold faithfully is refused before anything is asked or stored.
    if (const auto problem = storableRecordProblem(record)) {
        m_services.dialogs->message(this, QStringLiteral("错误"), *problem, Dialogs::Icon::Critical);
        return;
    }
    if (m_services.dialogs->message(this, QStringLiteral("保存"), QStringLiteral("按[确定]保存此Tavrel"),
                                    Dialogs::Icon::None, Dialogs::Buttons::OkCancel) != Dialogs::Answer::Ok)
        return;

    const WriteResult written = m_store->append(record);
    if (written.mayBeStored()) {
        // The line may be in the file although writing it failed: the grid is
        // read again, so it shows what the file holds, and the user is told so.
        reloadEveryRecord(*m_commands);
        showNotice(*m_services.dialogs, this,
                   mayBeStoredNotice(QStringLiteral("这条Tavrel记录"), written.detail, m_store->file().dataPath()));
        return;
    }
    if (!written) {
        m_services.dialogs->message(
            this, QStringLiteral("错误"),
            QStringLiteral("Tavrel记录未能保存到文件“%1”（%2）；请检查数据文件夹是否可写后再按[保存]。")
                .arg(QDir::toNativeSeparators(m_store->file().dataPath()), written.detail),
            Dialogs::Icon::Critical);
        return;
    }
    const RecordGrid &grid = m_store->recordGrid();
    ui->MSFlexGrid1->setCurrentIndex(grid.index(grid.rowCount() - 1, GridModel::kColumns - 1));
}
