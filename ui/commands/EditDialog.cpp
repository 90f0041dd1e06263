/*
 * Builds the dialog that edits one stored record: a kind choice; a date area shown as either the
 * plain date box, the lunar boxes or the repeat-rule boxes, all three in one grid cell; then time,
 * summary and reminder setting. fillFrom puts an existing row's texts into the boxes once, at
 * construction. setKind runs only on a user's choice and fills in today's date in that kind's
 * form. On 保存 the fields are checked with checkEntry: an accepted record is sent out by
 * saveRequested, and an error shows in a box. The dialog does not close itself on save.
 */
#include "ui/commands/EditDialog.h"

#include "core/rules/DateKind.h"
#include "core/rules/EntryValidation.h"
#include "core/rules/LunarCalendar.h"
#include "core/rules/WeekdayNames.h"
#include "platform/Dialogs.h"
#include "ui/common/BoxWidth.h"
#include "ui/common/LunarDateBoxes.h"
#include "ui/common/RepeatRuleBoxes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <iterator>

namespace {

QString twoDigits(int value)
{
    // Pads to two digits with a leading zero: 7 gives "07", 12 stays "12".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QComboBox *editableBox(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    // Return checks what was typed; it never adds the text to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

} // namespace

EditDialog::EditDialog(QWidget *parent, Dialogs &dialogs, const GridModel::Texts &row, QDate today)
    : QDialog(parent), m_dialogs(dialogs), m_today(today)
{
    setObjectName(QStringLiteral("EditDialog"));
    setWindowTitle(QStringLiteral("修改Tavrel"));

    m_kindBox = new QComboBox(this);
    m_kindBox->setObjectName(QStringLiteral("dateKind"));
    // The item order matches the Kind enum, so an index converts straight to a Kind; the
    // static_assert below ties the first six items to kDateKinds.
    m_kindBox->addItems({QStringLiteral("指定日期"), QStringLiteral("每天"), QStringLiteral("每周"),
                         QStringLiteral("每月"), QStringLiteral("农历"), QStringLiteral("一次性"),
                         QStringLiteral("重复")});
    m_dateCaption = new QLabel(captionOf(DateKind::FixedDate), this);
    m_dateCaption->setObjectName(QStringLiteral("dateCaption"));
    m_dateBox = editableBox(this, "dateBox");
    // Wide enough for the longest date it shows, a single day with its year.
    m_dateBox->setMinimumWidth(comboWidthFor(*m_dateBox, QStringLiteral("0000-00-00")));
    m_lunarDate = new LunarDateBoxes(this);
    m_lunarDate->hide();
    m_repeatRule = new RepeatRuleBoxes(today, this);
    m_repeatRule->hide();
    m_timeBox = editableBox(this, "timeBox");
    // The entry form's choices: every half hour from 08:00 to 18:30.
    for (int halfHour = 16; halfHour <= 37; ++halfHour)
        m_timeBox->addItem(twoDigits(halfHour / 2) + (halfHour % 2 ? QStringLiteral(":30") : QStringLiteral(":00")));
    m_summaryBox = new QLineEdit(this);
    m_summaryBox->setObjectName(QStringLiteral("summaryBox"));
    m_summaryBox->setMinimumWidth(320);
    m_settingBox = editableBox(this, "settingBox");
    m_settingBox->addItems({ReminderSettings::onTheDay, ReminderSettings::oneDayEarly, ReminderSettings::twoDaysEarly,
                            ReminderSettings::threeDaysEarly});
    m_saveButton = new QPushButton(QStringLiteral("保存"), this);
    m_saveButton->setObjectName(QStringLiteral("保存"));
    m_saveButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("取消"), this);
    m_cancelButton->setObjectName(QStringLiteral("取消"));

    auto *boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("日期方式"), this), 0, 0);
    boxes->addWidget(m_dateCaption, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("时 间"), this), 0, 2);
    boxes->addWidget(new QLabel(QStringLiteral("工  作  提  要"), this), 0, 3);
    boxes->addWidget(new QLabel(QStringLiteral("提示设定"), this), 0, 4);
    boxes->addWidget(m_kindBox, 1, 0);
    boxes->addWidget(m_dateBox, 1, 1);
    // All three date widgets share cell (1,1); offerDates makes exactly one of them visible.
    boxes->addWidget(m_lunarDate, 1, 1);
    boxes->addWidget(m_repeatRule, 1, 1);
    boxes->addWidget(m_timeBox, 1, 2);
    boxes->addWidget(m_summaryBox, 1, 3);
    boxes->addWidget(m_settingBox, 1, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(buttons);

    fillFrom(row);
    // A kind chosen by the user offers that kind's dates; filling does not.
    connect(m_kindBox, &QComboBox::activated, this, [this](int index) { setKind(Kind(index)); });
    connect(m_repeatRule, &RepeatRuleBoxes::changed, this, &EditDialog::showCaption);
    connect(m_timeBox->lineEdit(), &QLineEdit::editingFinished, this, &EditDialog::normaliseTimeBox);
    connect(m_saveButton, &QPushButton::clicked, this, &EditDialog::save);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The choice lists the first six date kinds in their order; 重复 stands for the rest.
static_assert(std::size(kDateKinds) >= EditDialog::SingleDay + 1 &&
              kDateKinds[EditDialog::FixedDate] == DateKind::FixedDate &&
              kDateKinds[EditDialog::EveryDay] == DateKind::EveryDay &&
              kDateKinds[EditDialog::Weekly] == DateKind::Weekly &&
              kDateKinds[EditDialog::Monthly] == DateKind::Monthly &&
              kDateKinds[EditDialog::Lunar] == DateKind::Lunar &&
              kDateKinds[EditDialog::SingleDay] == DateKind::SingleDay);

EditDialog::Kind EditDialog::kind() const
{
    return Kind(m_kindBox->currentIndex());
}

void EditDialog::offerDates(Kind kind)
{
    m_kindBox->setCurrentIndex(kind);
    // Clearing drops the previous kind's list of choices before the new kind's are added.
    m_dateBox->clear();
    // 每天 has no date to choose, so the box stays visible but disabled.
    m_dateBox->setEnabled(kind != EveryDay);
    m_dateBox->setVisible(kind != Lunar && kind != Repeat);
    m_lunarDate->setVisible(kind == Lunar);
    m_repeatRule->setVisible(kind == Repeat);
    showCaption();
    if (kind == Weekly) {
        for (int d = 1; d <= 7; ++d)
            m_dateBox->addItem(WeekdayNames::nameOf(d));
    } else if (kind == Monthly) {
        for (int d = 1; d <= 30; ++d)
            m_dateBox->addItem(twoDigits(d) + QStringLiteral("日"));
    }
}

DateKind EditDialog::dateKind() const
{
    // 重复 takes its kind from the repeat-rule boxes; every other choice maps by index through
    // kDateKinds.
    return kind() == Repeat ? m_repeatRule->kind() : kDateKinds[kind()];
}

void EditDialog::showCaption()
{
    m_dateCaption->setText(captionOf(dateKind()));
    // The caption is enabled only when isCaptionStored holds for the current kind.
    m_dateCaption->setEnabled(isCaptionStored(dateKind()));
}

void EditDialog::setKind(Kind kind)
{
    offerDates(kind);
    // Each case puts today's date into that kind's own form: month-day for 指定日期, the weekday name
    // for 每周, the day of the month with 日 for 每月, and the full date for 一次性.
    switch (kind) {
    case FixedDate:
        m_dateBox->setEditText(m_today.toString(QStringLiteral("MM-dd")));
        break;
    case EveryDay:
        m_dateBox->setEditText(QStringLiteral("每天"));
        break;
    case Weekly:
        m_dateBox->setEditText(WeekdayNames::nameOf(m_today.dayOfWeek()));
        break;
    case Monthly:
        m_dateBox->setEditText(twoDigits(m_today.day()) + QStringLiteral("日"));
        break;
    case Lunar:
        // When today has no lunar date, the lunar boxes keep what they hold.
        if (const std::optional<::Lunar::Date> lunar = ::Lunar::dateOf(m_today))
            m_lunarDate->setMonthDay({lunar->month, lunar->leap, lunar->day});
        break;
    case SingleDay:
        m_dateBox->setEditText(m_today.toString(QStringLiteral("yyyy-MM-dd")));
        break;
    case Repeat:
        m_repeatRule->startAt(DateKind::MonthWeekday);
        break;
    }
}

void EditDialog::fillFrom(const GridModel::Texts &row)
{
    EnteredDate entered = enteredDateOf(row[0]);
    // A kind missing from kDateKinds gives an index equal to the table's size, which is past
    // SingleDay, so it is tried in the repeat boxes like a repeating kind.
    const auto listed = std::find(std::begin(kDateKinds), std::end(kDateKinds), entered.kind);
    const auto index = listed - std::begin(kDateKinds);
    // A repeating kind goes into the 重复 boxes; a text they cannot show, whole as a text of no kind.
    const bool repeating = index > SingleDay && m_repeatRule->setEntered(entered);
    const bool offered = index <= SingleDay || repeating;
    // One of the first six kinds keeps its index; a repeating kind the boxes accept becomes
    // Repeat; anything else falls back to 指定日期, with the whole cell text as the date.
    const Kind kind = repeating ? Repeat : offered ? Kind(index) : FixedDate;
    if (!offered)
        entered = {DateKind::FixedDate, row[0]};
    offerDates(kind);
    if (kind == Lunar) {
        // The lunar boxes take the month and day read from the stored text; if none can be read,
        // they stay as they are.
        if (const auto md = ::Lunar::monthDayOf(dateSpecOf(entered.kind, entered.typed)))
            m_lunarDate->setMonthDay(*md);
    } else if (kind != Repeat) {
        // A weekly date is stored as a digit and shown as the weekday name.
        m_dateBox->setEditText(kind == Weekly ? WeekdayNames::nameOfDigit(entered.typed) : entered.typed);
    }
    // Columns 1 to 3 hold the time, summary and reminder setting, and they go into their boxes
    // unchanged.
    m_timeBox->setEditText(row[1]);
    m_summaryBox->setText(row[2]);
    m_settingBox->setEditText(row[3]);
}

void EditDialog::normaliseTimeBox()
{
    // The time is written back only when normaliseTime changes it.
    const QString normalised = normaliseTime(m_timeBox->currentText());
    if (normalised != m_timeBox->currentText())
        m_timeBox->setEditText(normalised);
}

void EditDialog::save()
{
    // The weekday shown as 周三 is stored as its digit, 每周3.
    const QString dateText = kind() == Lunar    ? m_lunarDate->dateText()
                             : kind() == Repeat ? m_repeatRule->typed()
                             : kind() == Weekly ? WeekdayNames::digitOf(m_dateBox->currentText())
                                                : m_dateBox->currentText();
    const EntryCheck check =
        checkEntry({dateKind(), dateText, m_timeBox->currentText(), m_summaryBox->text(), m_settingBox->currentText()});
    // On a problem the error box shows and nothing is emitted, so the dialog stays open for a
    // correction.
    if (check.problem) {
        m_dialogs.message(this, QStringLiteral("错误"), *check.problem, Dialogs::Icon::Critical);
        return;
    }
    // The checked record, not the raw texts, goes to the receiver.
    emit saveRequested(check.record);
}
