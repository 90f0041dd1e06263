/*
 * Builds the 重复 row of combo boxes and turns their indexes into a DateKind plus the text that
 * follows the kind's caption. startAt and setEntered set the kind and its boxes, then
 * showBoxesOfKind hides the unused boxes and refreshes the note, then changed is emitted. Each
 * list maps index to value by position: months are index+1, ordinals 0–3 are 第1–4个 and 4 is the
 * last, and weekdays run from 0 (Monday) to 6 (Sunday).
 */
#include "ui/common/RepeatRuleBoxes.h"

#include "core/rules/MonthWeekdayRule.h"
#include "core/rules/SolarTermNames.h"
#include "core/rules/SolarTerms.h"
#include "core/rules/WorkingDayNote.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

namespace {

// The list's captions, in the order of kKinds.
const QString kKindCaptions[] = {QStringLiteral("每月第几个星期几"), QStringLiteral("每年某月第几个星期几"),
                                 QStringLiteral("每月最后一天"),     QStringLiteral("节气"),
                                 QStringLiteral("工作日"),           QStringLiteral("每月最后一个工作日")};
// Adding a kind without its caption, or a caption without its kind, stops the build.
static_assert(std::size(kKindCaptions) == std::size(RepeatRuleBoxes::kKinds));

const QString kWeekdays[] = {QStringLiteral("星期一"), QStringLiteral("星期二"), QStringLiteral("星期三"),
                             QStringLiteral("星期四"), QStringLiteral("星期五"), QStringLiteral("星期六"),
                             QStringLiteral("星期日")};
// 第1个 to 第4个, then 最后一个.
constexpr int kOrdinals = 5;

QComboBox *namedBox(QWidget *parent, const char *name, const QString &accessibleName)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(accessibleName);
    return box;
}

// Turns a rule's ordinal into an index in the ordinal box: 3 gives index 2, and
// MonthWeekday::kLast gives index 4 (最后一个).
int ordinalIndexOf(int ordinal)
{
    return ordinal == MonthWeekday::kLast ? kOrdinals - 1 : ordinal - 1;
}

// The term that begins on today or next.
int nextTermFrom(QDate today)
{
    // Scans the terms in index order and returns the first whose day in today's year falls on or
    // after today. It falls back to term 0 when none does, for example after the year's last term.
    for (int term = 0; term < SolarTerms::kCount; ++term) {
        const std::optional<QDate> day = SolarTerms::dayOf(today.year(), term);
        if (day && *day >= today)
            return term;
    }
    return 0;
}

} // namespace

RepeatRuleBoxes::RepeatRuleBoxes(QDate today, QWidget *parent)
    : QWidget(parent), m_today(today), m_kind(namedBox(this, "repeatKind", QStringLiteral("重复"))),
      m_month(namedBox(this, "repeatMonth", QStringLiteral("月份"))),
      m_ordinal(namedBox(this, "repeatOrdinal", QStringLiteral("第几个"))),
      m_weekday(namedBox(this, "repeatWeekday", QStringLiteral("星期"))),
      m_term(namedBox(this, "repeatTerm", QStringLiteral("节气"))), m_note(new QLabel(this))
{
    setObjectName(QStringLiteral("repeatRule"));
    for (const QString &caption : kKindCaptions)
        m_kind->addItem(caption);
    for (int month = 1; month <= 12; ++month)
        m_month->addItem(QStringLiteral("%1月").arg(month));
    for (int ordinal = 1; ordinal < kOrdinals; ++ordinal)
        m_ordinal->addItem(QStringLiteral("第%1个").arg(ordinal));
    m_ordinal->addItem(QStringLiteral("最后一个"));
    for (const QString &weekday : kWeekdays)
        m_weekday->addItem(weekday);
    for (const QStringView name : SolarTerms::kNames)
        m_term->addItem(name.toString());
    m_note->setObjectName(QStringLiteral("repeatNote"));

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(QStringLiteral("重复"), this);
    caption->setBuddy(m_kind);
    row->addWidget(caption);
    for (QComboBox *box : {m_kind, m_month, m_ordinal, m_weekday, m_term})
        row->addWidget(box);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(row);
    column->addWidget(m_note);

    // activated fires only on the user's picks, not on setCurrentIndex, so startAt and setEntered
    // do not call back into themselves. Picking a kind resets the other boxes to today.
    connect(m_kind, &QComboBox::activated, this, [this](int index) { startAt(kKinds[index]); });
    for (QComboBox *box : {m_month, m_ordinal, m_weekday, m_term})
        connect(box, &QComboBox::activated, this, &RepeatRuleBoxes::changed);
    // Sets the first kind at once, so the boxes shown and the note match it before the widget
    // appears.
    startAt(kKinds[0]);
}

DateKind RepeatRuleBoxes::kind() const
{
    // max guards against index -1 when no item is current.
    return kKinds[std::max(0, m_kind->currentIndex())];
}

QString RepeatRuleBoxes::typed() const
{
    // Each kind's rule holds only the parts its boxes give.
    MonthWeekday::Rule rule;
    // Index 4 becomes kLast; any other index i becomes ordinal i+1, so index 1 gives 第2个.
    const int ordinal =
        m_ordinal->currentIndex() == kOrdinals - 1 ? MonthWeekday::kLast : m_ordinal->currentIndex() + 1;
    switch (kind()) {
    case DateKind::SolarTerm:
        return m_term->currentText();
    case DateKind::MonthWeekday:
        // Weekday 1 is Monday. Month 0 means every month.
        rule = {MonthWeekday::Kind::WeekdayOfMonth, ordinal, m_weekday->currentIndex() + 1, 0};
        break;
    case DateKind::YearWeekday:
        rule = {MonthWeekday::Kind::WeekdayOfYear, ordinal, m_weekday->currentIndex() + 1, m_month->currentIndex() + 1};
        break;
    case DateKind::MonthEnd:
        rule.kind = MonthWeekday::Kind::LastDayOfMonth;
        break;
    case DateKind::WorkingDay:
        rule.kind = MonthWeekday::Kind::WorkingDay;
        break;
    case DateKind::LastWorkingDay:
        rule.kind = MonthWeekday::Kind::LastWorkingDay;
        break;
    // Kinds outside the list give empty text.
    default:
        return {};
    }
    // The stored text without the caption the kind stores in front of it.
    return enteredDateOf(MonthWeekday::textOf(rule)).typed;
}

QString RepeatRuleBoxes::note() const
{
    // The note is judged at m_today, the date given at construction, not at the clock's current
    // date.
    return workingDayFallbackNote(dateSpecOf(kind(), typed()), m_today, m_today);
}

void RepeatRuleBoxes::startAt(DateKind kind)
{
    // A kind not in the list is ignored: nothing changes and no signal is sent.
    const auto *listed = std::find(std::begin(kKinds), std::end(kKinds), kind);
    if (listed == std::end(kKinds))
        return;
    m_kind->setCurrentIndex(int(listed - std::begin(kKinds)));
    // Today's weekday counted in its month; a fifth one is the month's last.
    const int occurrence = (m_today.day() - 1) / 7 + 1;
    m_ordinal->setCurrentIndex(std::min(occurrence, kOrdinals) - 1);
    // QDate::dayOfWeek counts 1 for Monday to 7 for Sunday, matching kWeekdays.
    m_weekday->setCurrentIndex(m_today.dayOfWeek() - 1);
    m_month->setCurrentIndex(m_today.month() - 1);
    m_term->setCurrentIndex(nextTermFrom(m_today));
    showBoxesOfKind();
    emit changed();
}

bool RepeatRuleBoxes::setEntered(const EnteredDate &entered)
{
    const auto *listed = std::find(std::begin(kKinds), std::end(kKinds), entered.kind);
    if (listed == std::end(kKinds))
        return false;
    // The text is parsed before any box is touched, so every false return leaves the widget as it
    // was.
    const DateRule rule = dateRuleOf(dateSpecOf(entered.kind, entered.typed));
    if (rule.kind != entered.kind)
        return false;
    if (entered.kind == DateKind::SolarTerm) {
        if (rule.solarTerm < 0)
            return false;
        m_term->setCurrentIndex(rule.solarTerm);
    } else {
        const MonthWeekday::Rule &weekdayRule = rule.monthWeekday;
        if (weekdayRule.kind == MonthWeekday::Kind::None)
            return false;
        // Parts the rule leaves at zero keep their previous boxes. For example, a month-end rule
        // leaves the hidden weekday boxes as they stood.
        if (weekdayRule.ordinal != 0)
            m_ordinal->setCurrentIndex(ordinalIndexOf(weekdayRule.ordinal));
        if (weekdayRule.weekday != 0)
            m_weekday->setCurrentIndex(weekdayRule.weekday - 1);
        if (weekdayRule.month != 0)
            m_month->setCurrentIndex(weekdayRule.month - 1);
    }
    // The kind is set only after its boxes, so typed() and the note read the new values.
    m_kind->setCurrentIndex(int(listed - std::begin(kKinds)));
    showBoxesOfKind();
    emit changed();
    return true;
}

void RepeatRuleBoxes::showBoxesOfKind()
{
    const DateKind shown = kind();
    const bool weekday = shown == DateKind::MonthWeekday || shown == DateKind::YearWeekday;
    m_month->setVisible(shown == DateKind::YearWeekday);
    m_ordinal->setVisible(weekday);
    m_weekday->setVisible(weekday);
    m_term->setVisible(shown == DateKind::SolarTerm);
    // The note is recomputed only here, when the kind is shown, not when the other boxes change.
    const QString text = note();
    m_note->setText(text);
    m_note->setVisible(!text.isEmpty());
}
