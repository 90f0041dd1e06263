#pragma once

#include "core/datafile/ScheduleRecord.h"
#include "core/grid/GridModel.h"
#include "core/rules/DateKind.h"

#include <QDate>
#include <QDialog>

class Dialogs;
class LunarDateBoxes;
class RepeatRuleBoxes;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The small window of 修改Tavrel: the entry form's boxes (the date kind, date,
// time, summary, reminder setting) filled from one record row. "保存" checks
// the boxes as the entry form does, tells the first problem in an "错误" box
// and otherwise hands the record on; "取消" closes it and nothing changes.
class EditDialog : public QDialog {
    Q_OBJECT
public:
    // The date kinds in the order of the "dateKind" choice; 重复 stands for the
    // repeating kinds, chosen in its own list.
    enum Kind { FixedDate, EveryDay, Weekly, Monthly, Lunar, SingleDay, Repeat };

    EditDialog(QWidget *parent, Dialogs &dialogs, const GridModel::Texts &row, QDate today);

    Kind kind() const;
    // Chooses a date kind as the user would: the date box then offers that
    // kind's choices, starting at today's.
    void setKind(Kind kind);
    // The boxes' checks, as the entry form makes them; on success saveRequested.
    void save();

signals:
    // The record the boxes describe, after every check passed.
    void saveRequested(const ScheduleRecord &record);

private:
    void fillFrom(const GridModel::Texts &row);
    void offerDates(Kind kind);
    void normaliseTimeBox();
    // The kind the boxes enter: the choice's, or on 重复 the one its list chose.
    DateKind dateKind() const;
    void showCaption();

    Dialogs &m_dialogs;
    QDate m_today;
    QComboBox *m_kindBox;          // "dateKind"
    QLabel *m_dateCaption;         // "dateCaption": 日期, 每周, 每月, 农历 or 年月日
    QComboBox *m_dateBox;          // "dateBox"
    LunarDateBoxes *m_lunarDate;   // "lunarDate": month, 闰 and day, in the date box's place for 农历
    RepeatRuleBoxes *m_repeatRule; // "repeatRule": the 重复 list and its boxes, in the date box's place for 重复
    QComboBox *m_timeBox;          // "timeBox"
    QLineEdit *m_summaryBox;       // "summaryBox"
    QComboBox *m_settingBox;       // "settingBox"
    QPushButton *m_saveButton;     // "保存"
    QPushButton *m_cancelButton;   // "取消"
};
