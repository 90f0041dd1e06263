#include "core/rules/DateKind.h"

#include "core/datafile/SameText.h"
#include "core/rules/LunarCalendar.h"
#include "core/rules/TextRules.h"

#include <QDate>

namespace {

constexpr QStringView kEveryDay = u"每天";
constexpr QStringView kEveryWeek = u"每周";
constexpr QStringView kEveryMonth = u"每月";
constexpr QStringView kLunar = u"农历";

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

} // namespace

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
    if (sameText(dateSpec, kEveryDay))
        return DateKind::EveryDay;
    if (startsWithText(dateSpec, kEveryWeek))
        return DateKind::Weekly;
    if (startsWithText(dateSpec, kEveryMonth))
        return DateKind::Monthly;
    if (startsWithText(dateSpec, kLunar))
        return DateKind::Lunar;
    if (hasSingleDayShape(dateSpec))
        return DateKind::SingleDay;
    if (startsWithAscii(dateSpec) && dateSpec.size() >= 5)
        return DateKind::FixedDate;
    return DateKind::None;
}

DateRule dateRuleOf(QStringView dateSpec)
{
    DateRule rule;
    rule.kind = dateKindOf(dateSpec);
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
    case DateKind::SingleDay: {
        const QDate date(digitsValue(dateSpec.first(4)), digitsValue(dateSpec.sliced(5, 2)),
                         digitsValue(dateSpec.sliced(8, 2)));
        if (date.isValid())
            rule.julianDay = date.toJulianDay();
        break;
    }
    case DateKind::EveryDay:
    case DateKind::None:
        break;
    }
    return rule;
}
