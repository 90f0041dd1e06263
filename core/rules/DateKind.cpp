#include "core/rules/DateKind.h"

#include "core/datafile/SameText.h"
#include "core/rules/LunarCalendar.h"
#include "core/rules/SolarTermNames.h"
#include "core/rules/TextRules.h"

#include <QDate>

namespace {

constexpr QStringView kEveryDay = u"每天";
constexpr QStringView kEveryWeek = u"每周";
constexpr QStringView kEveryMonth = u"每月";
constexpr QStringView kEveryYear = u"每年";
constexpr QStringView kLunar = u"农历";
constexpr QStringView kSolarTerm = u"节气";
constexpr QStringView kWorkingDay = u"工作日";
constexpr QStringView kDateCaption = u"日期";

// The caption in front of the date box, and whether it is stored in front of
// the typed text.
struct KindTexts {
    QStringView caption;
    bool captionStored = false;
};

KindTexts kindTexts(DateKind kind)
{
    switch (kind) {
    case DateKind::None:
    case DateKind::FixedDate:
    case DateKind::EveryDay:
        return {kDateCaption, false};
    case DateKind::Weekly:
        return {kEveryWeek, true};
    case DateKind::Monthly:
        return {kEveryMonth, true};
    case DateKind::Lunar:
        // The month and day follow the caption: "农历" + "闰六月初一".
        return {kLunar, true};
    case DateKind::SingleDay:
        return {u"年月日", false};
    case DateKind::SolarTerm:
        return {kSolarTerm, true};
    case DateKind::MonthWeekday:
        // "每月" + "第2个星期一"
        return {kEveryMonth, true};
    case DateKind::YearWeekday:
        // "每年" + "5月第2个星期日"
        return {kEveryYear, true};
    case DateKind::MonthEnd:
    case DateKind::WorkingDay:
    case DateKind::LastWorkingDay:
        // One text each, typed whole as 每天 is.
        return {kDateCaption, false};
    }
    return {kDateCaption, false};
}

// "YYYY-" and at least one more character: written as a single day.
bool startsWithYear(QStringView date)
{
    if (date.size() < 6 || date[4] != u'-')
        return false;
    for (qsizetype i = 0; i < 4; ++i) {
        if (date[i] < u'0' || date[i] > u'9')
            return false;
    }
    return true;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int digitsValue(QStringView text)
{
    int value = 0;
    for (QChar c : text)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

// The Julian day of a Gregorian date, 0 when the calendar has no such day
// (year 0, month 13, 29 February of a common year). Worked out here rather
// than through a QDate: every record of a list may be a single day.
qint64 julianDayOf(int year, int month, int day)
{
    static constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > kLengths[month - 1] + (month == 2 && leap ? 1 : 0))
        return 0;
    // Days from the civil date, counted from 1 March so the leap day comes last.
    const int y = month <= 2 ? year - 1 : year;
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return qint64(era) * 146097 + dayOfEra + 1721120;
}

// A text led by "每月": a day of the month ("每月05日") unless "第" or "最后"
// follows, which name a weekday of the month, its last day or last working
// day; the rule read is kept in `rule` so a caller reads the text once.
DateKind monthRuleKindOf(QStringView dateSpec, MonthWeekday::Rule &rule)
{
    const QStringView rest = dateSpec.sliced(kEveryMonth.size());
    if (!rest.startsWith(u'第') && !rest.startsWith(u"最后"))
        return DateKind::Monthly;
    rule = MonthWeekday::ruleOf(dateSpec).value_or(MonthWeekday::Rule{});
    switch (rule.kind) {
    case MonthWeekday::Kind::LastDayOfMonth:
        return DateKind::MonthEnd;
    case MonthWeekday::Kind::LastWorkingDay:
        return DateKind::LastWorkingDay;
    case MonthWeekday::Kind::WeekdayOfMonth:
    case MonthWeekday::Kind::WeekdayOfYear:
    case MonthWeekday::Kind::WorkingDay:
    case MonthWeekday::Kind::None:
        break;
    }
    return DateKind::MonthWeekday;
}

// dateKindOf, with the MonthWeekday rule of a 每月 text read on the way.
DateKind kindOf(QStringView dateSpec, MonthWeekday::Rule &monthRule)
{
    // The tests in their order; the first character tells which can hold.
    if (dateSpec.isEmpty())
        return DateKind::None;
    const QChar first = dateSpec.front();
    if (first == u'每') {
        if (sameText(dateSpec, kEveryDay))
            return DateKind::EveryDay;
        if (startsWithText(dateSpec, kEveryWeek))
            return DateKind::Weekly;
        if (startsWithText(dateSpec, kEveryMonth))
            return monthRuleKindOf(dateSpec, monthRule);
        if (startsWithText(dateSpec, kEveryYear))
            return DateKind::YearWeekday;
        return DateKind::None;
    }
    if (first == u'农')
        return startsWithText(dateSpec, kLunar) ? DateKind::Lunar : DateKind::None;
    if (first == u'节')
        return startsWithText(dateSpec, kSolarTerm) ? DateKind::SolarTerm : DateKind::None;
    if (first == u'工')
        return sameText(dateSpec, kWorkingDay) ? DateKind::WorkingDay : DateKind::None;
    if (hasSingleDayShape(dateSpec))
        return DateKind::SingleDay;
    if (startsWithAscii(dateSpec) && dateSpec.size() >= 5)
        return DateKind::FixedDate;
    return DateKind::None;
}

} // namespace

QString captionOf(DateKind kind)
{
    return kindTexts(kind).caption.toString();
}

bool isCaptionStored(DateKind kind)
{
    return kindTexts(kind).captionStored;
}

QString dateSpecOf(DateKind kind, QStringView typed)
{
    const KindTexts texts = kindTexts(kind);
    QString dateSpec = texts.captionStored ? texts.caption.toString() : QString();
    dateSpec.append(typed);
    return dateSpec;
}

EnteredDate enteredDateOf(QStringView dateSpec)
{
    const DateKind kind = dateKindOf(dateSpec);
    switch (kind) {
    case DateKind::Lunar:
        if (!Lunar::monthDayOf(dateSpec))
            break;
        [[fallthrough]];
    case DateKind::Weekly:
    case DateKind::Monthly:
        return {kind, dateSpec.sliced(kindTexts(kind).caption.size()).toString()};
    case DateKind::SolarTerm:
        if (dateRuleOf(dateSpec).solarTerm < 0)
            break;
        return {kind, dateSpec.sliced(kindTexts(kind).caption.size()).toString()};
    case DateKind::MonthWeekday:
    case DateKind::YearWeekday:
        if (dateRuleOf(dateSpec).monthWeekday.kind == MonthWeekday::Kind::None)
            break;
        return {kind, dateSpec.sliced(kindTexts(kind).caption.size()).toString()};
    case DateKind::EveryDay:
    case DateKind::SingleDay:
    case DateKind::MonthEnd:
    case DateKind::WorkingDay:
    case DateKind::LastWorkingDay:
        return {kind, dateSpec.toString()};
    case DateKind::FixedDate:
    case DateKind::None:
        break;
    }
    return {DateKind::FixedDate, dateSpec.toString()};
}

EnteredDate writtenDateOf(QStringView date)
{
    // Led by a year: checked as a single day, so "2026-1-9" is told the single day's form.
    if (startsWithYear(date))
        return {DateKind::SingleDay, date.toString()};
    const DateKind kind = dateKindOf(date);
    if (kindTexts(kind).captionStored)
        return {kind, date.sliced(kindTexts(kind).caption.size()).toString()};
    switch (kind) {
    case DateKind::MonthEnd:
    case DateKind::WorkingDay:
    case DateKind::LastWorkingDay:
        return {kind, date.toString()};
    case DateKind::None:
    case DateKind::FixedDate:
    case DateKind::EveryDay:
    case DateKind::Weekly:
    case DateKind::Monthly:
    case DateKind::Lunar:
    case DateKind::SingleDay:
    case DateKind::SolarTerm:
    case DateKind::MonthWeekday:
    case DateKind::YearWeekday:
        break;
    }
    return {DateKind::FixedDate, date.toString()};
}

bool isInSingleDayYears(qint64 julianDay)
{
    static const qint64 first = julianDayOf(kFirstSingleDayYear, 1, 1);
    static const qint64 last = julianDayOf(kLastSingleDayYear, 12, 31);
    return julianDay >= first && julianDay <= last;
}

bool hasSingleDayShape(QStringView dateSpec)
{
    if (dateSpec.size() != 10 || dateSpec[4] != u'-' || dateSpec[7] != u'-')
        return false;
    for (qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!isDigit(dateSpec[i]))
            return false;
    }
    return true;
}

DateKind dateKindOf(QStringView dateSpec)
{
    MonthWeekday::Rule monthRule;
    return kindOf(dateSpec, monthRule);
}

DateRule dateRuleOf(QStringView dateSpec)
{
    DateRule rule;
    rule.kind = kindOf(dateSpec, rule.monthWeekday);
    rule.asciiLed = startsWithAscii(dateSpec);
    switch (rule.kind) {
    case DateKind::Weekly:
        rule.weekday = leadingValue(dateSpec.right(1));
        break;
    case DateKind::Monthly:
        rule.day = leadingValue(dateSpec.mid(2, 2));
        break;
    case DateKind::FixedDate:
        rule.month = leadingValue(dateSpec.left(2));
        rule.day = leadingValue(dateSpec.right(2));
        break;
    case DateKind::Lunar:
        if (const auto md = Lunar::monthDayOf(dateSpec))
            rule.lunarCode = Lunar::codeOf(*md);
        break;
    case DateKind::SingleDay:
        rule.julianDay = julianDayOf(digitsValue(dateSpec.first(4)), digitsValue(dateSpec.sliced(5, 2)),
                                     digitsValue(dateSpec.sliced(8, 2)));
        break;
    case DateKind::SolarTerm:
        rule.solarTerm = SolarTerms::termNamed(dateSpec.sliced(kSolarTerm.size())).value_or(-1);
        break;
    case DateKind::MonthWeekday:
    case DateKind::MonthEnd:
    case DateKind::LastWorkingDay:
        break; // read with the kind
    case DateKind::YearWeekday:
        rule.monthWeekday = MonthWeekday::ruleOf(dateSpec).value_or(MonthWeekday::Rule{});
        break;
    case DateKind::WorkingDay:
        rule.monthWeekday = MonthWeekday::Rule{MonthWeekday::Kind::WorkingDay};
        break;
    case DateKind::EveryDay:
    case DateKind::None:
        break;
    }
    return rule;
}
