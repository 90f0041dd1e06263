#pragma once

#include "core/datafile/ScheduleRecord.h"
#include "core/rules/DateKind.h"

#include <QString>
#include <QStringView>
#include <optional>

// The checks of the entry form's save command and the small text rules of the
// form (time normalising, building the stored date rule). Pure functions on texts.

namespace EntryMessages {
inline const QString badFixedDate = QStringLiteral("日期填写错误；如此写 01-09 才正确（请用半角数字）");
inline const QString badWeekday = QStringLiteral("星期选择错误；如此选择 1 至 7 一位数才正确");
inline const QString badMonthDay = QStringLiteral("日期选择错误；如此选择 01日 至 30日 才正确");
inline const QString badTime = QStringLiteral("时间设定选择错误；请下拉选择其中一个或正确输入");
inline const QString badReminder = QStringLiteral("提示设定选择错误；请下拉选择其中一个才正确");
inline const QString missingSummary = QStringLiteral("工作提要未填写");
inline const QString badLunarDate = QStringLiteral("农历日期选择错误；如此选择 正月 至 腊月、初一 至 三十 才正确");
inline const QString badSingleDay = QStringLiteral(
    "日期填写错误；如此写 2026-01-09 才正确（请用半角数字，并且是日历上有的一天，年份在 1 至 3000 之间）");
inline const QString badSolarTerm =
    QStringLiteral("节气选择错误；如此选择 小寒 至 冬至 二十四节气之一（如 清明、冬至）才正确");
inline const QString badMonthWeekday = QStringLiteral("每月第几个星期填写错误；如此写 第2个星期一 或 最后一个星期五 "
                                                      "才正确（第1个 至 第4个或最后一个，星期一 至 星期日）");
inline const QString badYearWeekday =
    QStringLiteral("每年第几个星期填写错误；如此写 5月第2个星期日 或 11月最后一个星期四 "
                   "才正确（1月 至 12月，第1个 至 第4个或最后一个，星期一 至 星期日）");
inline const QString badMonthEnd = QStringLiteral("日期填写错误；如此写 每月最后一天 才正确");
inline const QString badWorkingDay = QStringLiteral("日期填写错误；如此写 工作日 才正确");
inline const QString badLastWorkingDay = QStringLiteral("日期填写错误；如此写 每月最后一个工作日 才正确");
inline const QString singleDayOutOfYears = QStringLiteral("日期的年份超出 1 至 3000 年，无法保存");
} // namespace EntryMessages

// Nothing when the entry may be saved; otherwise the message of the first check
// that failed: date (by its kind), time, reminder setting, completeness.
std::optional<QString> validateEntry(DateKind dateKind, QStringView dateText, QStringView timeText,
                                     QStringView reminderText, QStringView summaryText);

// What the entry form's four boxes hold when 保存 is pressed.
struct EntryFields {
    DateKind dateKind = DateKind::FixedDate; // which date check applies, and how the date is stored
    QString dateText;                        // the date box's text, after the caption
    QString timeText;
    QString summaryText;
    QString reminderText;
};

// Every check a save makes, in its order: the entry checks above, then whether
// the file can hold the texts. The record to store, or the message for the
// "错误" box of the first check that failed. The entry form and the edit
// dialog both save through this.
struct EntryCheck {
    std::optional<QString> problem;
    ScheduleRecord record;
};
EntryCheck checkEntry(const EntryFields &fields);

// The time box's text after it loses the focus ("0830" -> "08:30", "8" -> "80:00").
QString normaliseTime(QStringView timeText);

// Nothing when the text can be written into a file line and read back unchanged;
// otherwise a message for the "错误" box naming the field by its caption
// ("工作提要不能含有引号（"）"). The file line has no escape for a quotation mark
// or a line break, and code page 936 has no byte for some characters.
std::optional<QString> storableTextProblem(QStringView fieldCaption, QStringView text);

// The same test over the four fields of a record about to be saved, in field order.
std::optional<QString> storableRecordProblem(const ScheduleRecord &record);
