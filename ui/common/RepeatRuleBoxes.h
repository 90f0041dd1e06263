#pragma once

#include "core/rules/DateKind.h"

#include <QDate>
#include <QWidget>

class QComboBox;
class QLabel;

// The 重复 choice of the entry form and 修改Tavrel..., as phones offer it: a
// "重复" list of the repeating kinds (每月第几个星期几 ... 每月最后一个工作日) and the
// boxes the kind chosen needs: the month (1月 to 12月), the ordinal (第1个 to
// 第4个, 最后一个), the weekday (星期一 to 星期日) or the solar term. It gives a
// DateKind and the text typed after the kind's caption, which the entry check
// takes as it takes every other date; a working-day kind in a year whose
// holiday arrangement is not known says under the boxes that it counts Monday
// to Friday.
class RepeatRuleBoxes : public QWidget {
    Q_OBJECT
public:
    // The kinds of the "重复" list, in its order.
    static constexpr DateKind kKinds[] = {DateKind::MonthWeekday, DateKind::YearWeekday, DateKind::MonthEnd,
                                          DateKind::SolarTerm,    DateKind::WorkingDay,  DateKind::LastWorkingDay};

    explicit RepeatRuleBoxes(QDate today, QWidget *parent = nullptr);

    DateKind kind() const;
    // The text after the kind's caption: "第2个星期一", "5月第2个星期日", "清明", "工作日".
    QString typed() const;
    // The note on a working-day kind in a year the holiday table lacks; else empty.
    QString note() const;

    // Chooses a kind as the user would, its boxes starting at today (its
    // weekday counted in the month, its month, the next solar term).
    void startAt(DateKind kind);
    // A date as the entry boxes hold it; false (and nothing changed) when it is
    // none of the list's kinds or names no rule.
    bool setEntered(const EnteredDate &entered);

signals:
    void changed();

private:
    void showBoxesOfKind();

    QDate m_today;
    QComboBox *m_kind;    // "repeatKind"
    QComboBox *m_month;   // "repeatMonth"
    QComboBox *m_ordinal; // "repeatOrdinal"
    QComboBox *m_weekday; // "repeatWeekday"
    QComboBox *m_term;    // "repeatTerm"
    QLabel *m_note;       // "repeatNote"
};
