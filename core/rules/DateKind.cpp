#include "core/rules/DateKind.h"

#include "core/datafile/SameText.h"
#include "core/rules/TextRules.h"

namespace {

constexpr QStringView kEveryDay = u"每天";
constexpr QStringView kEveryWeek = u"每周";
constexpr QStringView kEveryMonth = u"每月";

} // namespace

DateKind dateKindOf(QStringView dateSpec)
{
    if (sameText(dateSpec, kEveryDay))
        return DateKind::EveryDay;
    if (startsWithText(dateSpec, kEveryWeek))
        return DateKind::Weekly;
    if (startsWithText(dateSpec, kEveryMonth))
        return DateKind::Monthly;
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
    case DateKind::EveryDay:
    case DateKind::None:
        break;
    }
    return rule;
}
