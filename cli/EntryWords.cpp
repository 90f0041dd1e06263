/*
 * Turns what a user writes in the terminal into the entry form's fields, and the form's messages
 * into terminal text. storedDateText rewrites free spellings of a date into the stored ones before
 * writtenDateOf classifies them. entryFieldsOf fills the fields from the entry's words.
 * terminalMessage replaces each known entry-form message with one that lists the accepted forms.
 */
#include "cli/EntryWords.h"

#include "core/rules/SolarTermNames.h"
#include "core/rules/WeekdayNames.h"

namespace {

// A weekday rule as one may write it ("每月第二个周一", "每年5月最后一个星期天")
// in its stored words: digits for 第一个 ... 第四个, 星期 for 周, 星期日 for 星期天.
QString storedWeekdayRuleText(const QString &date)
{
    // 每月第二个周一 becomes 每月第2个星期一; 每年5月最后一个周天 becomes 每年5月最后一个星期天 and then 每年5月最后一个星期日, since 周 is
    // replaced before 天 is checked.
    QString text = date;
    const QString numerals = QStringLiteral("一二三四");
    // Only 一 to 四 become digits; 第五个 stays as written and is left to the form's check.
    for (int i = 0; i < numerals.size(); ++i)
        text.replace(QStringLiteral("第%1个").arg(numerals[i]), QStringLiteral("第%1个").arg(i + 1));
    if (text.size() >= 2 && text[text.size() - 2] == u'周' && !text.endsWith(QStringLiteral("星期") + text.back()))
        text.replace(text.size() - 2, 1, QStringLiteral("星期"));
    if (text.endsWith(QStringLiteral("星期天")))
        text.replace(text.size() - 1, 1, QStringLiteral("日"));
    return text;
}

} // namespace

QString storedDateText(const QString &date)
{
    // 每周三 is 每周 and the weekday's name without its 周.
    const QString weekly = captionOf(DateKind::Weekly);
    // 每周三 is one character longer than 每周; a name that WeekdayNames does not list falls through to
    // the later forms unchanged.
    if (date.size() == weekly.size() + 1 && date.startsWith(weekly)) {
        const QString name = QStringLiteral("周") + date.back();
        if (WeekdayNames::names().contains(name))
            return weekly + WeekdayNames::digitOf(name);
    }
    const QString lunar = captionOf(DateKind::Lunar);
    if (date.startsWith(lunar)) {
        QString text = date;
        // The month starts after the lunar caption and an optional 闰; a month written 十一月 or 十二月
        // is replaced by 冬月 or 腊月.
        const qsizetype month = lunar.size() + (text.mid(lunar.size()).startsWith(u'闰') ? 1 : 0);
        if (text.mid(month).startsWith(QStringLiteral("十一月")))
            text.replace(month, 3, QStringLiteral("冬月"));
        else if (text.mid(month).startsWith(QStringLiteral("十二月")))
            text.replace(month, 3, QStringLiteral("腊月"));
        return text;
    }
    // A term by its name alone ("冬至") is the term's item.
    if (SolarTerms::termNamed(date))
        return captionOf(DateKind::SolarTerm) + date;
    const QString everyMonth = captionOf(DateKind::MonthWeekday);
    const QString everyYear = captionOf(DateKind::YearWeekday);
    // Requiring 个 keeps forms like 每月最后一天 out, so only Nth-weekday or last-weekday rules are
    // rewritten.
    if ((date.startsWith(everyMonth) || date.startsWith(everyYear)) && date.contains(u'个'))
        return storedWeekdayRuleText(date);
    return date;
}

EntryFields entryFieldsOf(const QStringList &entry)
{
    EntryFields fields;
    // A missing date, time or summary reads as empty through value(), and a missing setting as
    // ReminderSettings::onTheDay.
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
                              "农历八月十五、年-月-日（如 2026-12-20）、节气清明、每月第2个星期一、"
                              "每年5月第2个星期日、每月最后一天、工作日 或 每月最后一个工作日，数字用半角");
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
    if (problem == EntryMessages::badSolarTerm)
        return QStringLiteral("节气写错了；写作 节气 加二十四节气之一（小寒 至 冬至，如 节气清明），或只写节气名");
    if (problem == EntryMessages::badMonthWeekday) {
        return QStringLiteral("每月第几个星期写错了；写作 每月第N个星期X（N 为 1 至 4）或 每月最后一个星期X，"
                              "X 为 一 至 日（如 每月第2个星期一）；或 每月最后一天、每月最后一个工作日");
    }
    if (problem == EntryMessages::badYearWeekday) {
        return QStringLiteral("每年第几个星期写错了；写作 每年M月第N个星期X 或 每年M月最后一个星期X，"
                              "M 为 1 至 12（不补 0），N 为 1 至 4，X 为 一 至 日（如 每年5月第2个星期日）");
    }
    // A message with no terminal wording is passed on as it stands.
    return problem;
}
