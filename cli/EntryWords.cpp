#include "cli/EntryWords.h"

#include "core/rules/WeekdayNames.h"

QString storedDateText(const QString &date)
{
    // 每周三 is 每周 and the weekday's name without its 周.
    const QString weekly = captionOf(DateKind::Weekly);
    if (date.size() == weekly.size() + 1 && date.startsWith(weekly)) {
        const QString name = QStringLiteral("周") + date.back();
        if (WeekdayNames::names().contains(name))
            return weekly + WeekdayNames::digitOf(name);
    }
    const QString lunar = captionOf(DateKind::Lunar);
    if (date.startsWith(lunar)) {
        QString text = date;
        const qsizetype month = lunar.size() + (text.mid(lunar.size()).startsWith(u'闰') ? 1 : 0);
        if (text.mid(month).startsWith(QStringLiteral("十一月")))
            text.replace(month, 3, QStringLiteral("冬月"));
        else if (text.mid(month).startsWith(QStringLiteral("十二月")))
            text.replace(month, 3, QStringLiteral("腊月"));
        return text;
    }
    return date;
}

EntryFields entryFieldsOf(const QStringList &entry)
{
    EntryFields fields;
    const EnteredDate date = writtenDateOf(storedDateText(entry.value(0)));
    fields.dateKind = date.kind;
    fields.dateText = date.typed;
    // The time box puts a typed time in shape when it loses the focus.
    fields.timeText = normaliseTime(entry.value(1));
    fields.summaryText = entry.value(2);
    fields.reminderText = entry.size() > 3 ? entry.at(3) : ReminderSettings::onTheDay;
    return fields;
}

QString terminalMessage(const QString &problem)
{
    // A date of no kind is checked as MM-DD: every form is named.
    if (problem == EntryMessages::badFixedDate) {
        return QStringLiteral("日期写错了；写作 MM-DD（如 01-09）、每天、每周1 至 每周7、每月01日 至 每月30日、"
                              "农历八月十五 或 年-月-日（如 2026-12-20），数字用半角");
    }
    if (problem == EntryMessages::badWeekday)
        return QStringLiteral("星期写错了；写作 每周1 至 每周7（周一为 1），或 每周一 至 每周日");
    if (problem == EntryMessages::badMonthDay)
        return QStringLiteral("每月的日期写错了；写作 每月01日 至 每月30日");
    if (problem == EntryMessages::badTime)
        return QStringLiteral("时间写错了；写作 时:分，00:00 至 23:59（如 08:30）");
    if (problem == EntryMessages::badReminder)
        return QStringLiteral("提示设定写错了；写作 指定那天、提早一天、提早两天 或 提早三天，或者不写");
    if (problem == EntryMessages::badLunarDate) {
        return QStringLiteral("农历日期写错了；写作 农历 加月和日，月为 正月 至 腊月（十一月、十二月 也可），"
                              "闰月前加 闰，日为 初一 至 三十（如 农历八月十五）");
    }
    return problem;
}
