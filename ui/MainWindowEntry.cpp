// The entry form: date kinds on the tab strip, picking a fixed date, the time
// box, and saving an item after its checks and the user's confirmation.
#include "ui/MainWindow.h"

#include "core/Clock.h"
#include "core/EntryValidation.h"
#include "core/TodayList.h"
#include "platform/Dialogs.h"
#include "ui/DropDownBox.h"
#include "ui/GridView.h"

#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {
QString monthDay(QDate date)
{
    return date.toString(QStringLiteral("MM-dd"));
}
} // namespace

void days::connectEntryForm()
{
    connect(TabStrip1, &QTabWidget::currentChanged, this, &days::TabStrip1_Click);
    connect(Combo3, &DropDownBox::dropDown, this, &days::Combo3_DropDown);
    connect(DTPicker2, &QDateEdit::dateChanged, this, &days::DTPicker2_Change);
    connect(Command3, &QPushButton::clicked, this, &days::Command3_Click);
    Combo4->installEventFilter(this);
    if (Combo4->lineEdit())
        Combo4->lineEdit()->installEventFilter(this);
}

bool days::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && (watched == Combo4 || watched == Combo4->lineEdit()))
        Combo4_LostFocus();
    return QWidget::eventFilter(watched, event);
}

void days::TabStrip1_Click(int tab)
{
    const QDate today = m_services.clock->today();
    Combo3->clear();
    switch (tab) {
    case 0: // 指定日期: the picker stands in the date box's place until a date is picked
        Label1->setText(DateCaptions::fixedDate);
        Label1->setEnabled(false);
        Combo3->setEnabled(true);
        Combo3->setEditText(monthDay(today));
        Combo3->hide();
        DTPicker2->show();
        break;
    case 1: // 每天
        Label1->setText(DateCaptions::fixedDate);
        Label1->setEnabled(false);
        Combo3->setEditText(QStringLiteral("每天"));
        Combo3->setEnabled(false);
        Combo3->show();
        DTPicker2->hide();
        break;
    case 2: // 每周: weekday digits, Monday 1
        Label1->setText(DateCaptions::weekly);
        Label1->setEnabled(true);
        Combo3->setEnabled(true);
        for (int d = 1; d <= 7; ++d)
            Combo3->addItem(QString::number(d));
        Combo3->setEditText(QString::number(today.dayOfWeek()));
        Combo3->show();
        DTPicker2->hide();
        break;
    case 3: // 每月: days 01日 to 30日
        Label1->setText(DateCaptions::monthly);
        Label1->setEnabled(true);
        Combo3->setEnabled(true);
        for (int d = 1; d <= 30; ++d)
            Combo3->addItem(QStringLiteral("%1日").arg(d, 2, 10, QLatin1Char('0')));
        Combo3->setEditText(QStringLiteral("%1日").arg(today.day(), 2, 10, QLatin1Char('0')));
        Combo3->show();
        DTPicker2->hide();
        break;
    default:
        break;
    }
}

void days::Combo3_DropDown()
{
    if (TabStrip1->currentIndex() != 0)
        return;
    DTPicker2->show();
    Combo3->hide();
}

void days::DTPicker2_Change(QDate picked)
{
    DTPicker2->hide();
    Combo3->setEditText(monthDay(picked));
    Combo3->show();
}

void days::Combo4_LostFocus()
{
    const QString normalised = normaliseTime(Combo4->currentText());
    if (normalised != Combo4->currentText())
        Combo4->setEditText(normalised);
}

void days::Command3_Click()
{
    const QString dateText = Combo3->currentText();
    const QString timeText = Combo4->currentText();
    const QString setting = Combo2->currentText();
    const QString summary = Text1->text();
    if (const auto problem = validateEntry(Label1->text(), dateText, timeText, setting, summary)) {
        m_services.dialogs->message(this, QStringLiteral("错误"), *problem, Dialogs::Icon::Critical);
        return;
    }
    const ScheduleRecord record{buildDateSpec(Label1->text(), Label1->isEnabled(), dateText), timeText, summary,
                                setting};
    // A text the file cannot hold faithfully is refused before anything is asked or stored.
    if (const auto problem = storableRecordProblem(record)) {
        m_services.dialogs->message(this, QStringLiteral("错误"), *problem, Dialogs::Icon::Critical);
        return;
    }
    if (m_services.dialogs->message(this, QStringLiteral("保存"), QStringLiteral("按[确定]保存此Tavrel"),
                                    Dialogs::Icon::None, Dialogs::Buttons::OkCancel) != Dialogs::Answer::Ok)
        return;

    // The row is shown only once the record is in the file: a row that looks
    // saved is saved.
    const WriteResult written = m_file.appendRecord(record);
    if (!written) {
        m_services.dialogs->message(
            this, QStringLiteral("错误"),
            QStringLiteral("Tavrel记录未能保存到文件（%1）；请检查程序文件夹是否可写后再按[保存]。")
                .arg(written.detail.isEmpty() ? m_file.dataPath() : written.detail),
            Dialogs::Icon::Critical);
        return;
    }
    m_recordGrid.appendRow(recordGridRow(record));
    const int last = m_recordGrid.rowCount() - 1;
    MSFlexGrid1->setCurrentIndex(m_recordGrid.index(last, GridModel::kColumns - 1));
}
