/*
 * Reads and writes the weekday, month-end and working-day rules, both as their stored Chinese text
 * and as RRULE values, and tests days against them. factsWith reduces a day once to DayFacts,
 * whose bits pack the month, the weekday, the occurrence and four flags. matchOf turns a rule into
 * a mask and a value over those bits, so testing a day is one AND and one compare. DueFacts,
 * daysIn and orderingDay all build on factsWith and matchOf; an empty working-day test is replaced
 * by Monday to Friday. rrulePartsOf splits an RRULE into RRuleParts, and ruleOf maps those parts
 * to a Rule or refuses them.
 */
#include "core/rules/MonthWeekdayRule.h"

#include <algorithm>

namespace MonthWeekday {

namespace {

constexpr QStringView kEveryMonth = u"每月";
constexpr QStringView kEveryYear = u"每年";
constexpr QStringView kLastDayOfMonth = u"每月最后一天";
constexpr QStringView kWorkingDay = u"工作日";
constexpr QStringView kLastWorkingDay = u"每月最后一个工作日";
constexpr QStringView kLastOne = u"最后一个";
constexpr QStringView kWeek = u"星期";
// Index 0 is 一 (Monday), so a name's position plus one gives the weekday 1..7. find is given a
// length of 7, so the array's terminator is never searched.
constexpr char16_t kWeekdayNames[] = u"一二三四五六日";
// These are in the same Monday-first order as kWeekdayNames, so one index serves both.
constexpr const char *kWeekdayCodes[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

// DayFacts::bits, field by field.
constexpr int kMonthShift = 0;      // 4 bits, 1..12
constexpr int kWeekdayShift = 4;    // 3 bits, 1..7
constexpr int kOccurrenceShift = 7; // 3 bits, 1..5
constexpr std::uint32_t kMonthMask = 0xFu << kMonthShift;
constexpr std::uint32_t kWeekdayMask = 0x7u << kWeekdayShift;
constexpr std::uint32_t kOccurrenceMask = 0x7u << kOccurrenceShift;
// The three fields take bits 0 to 9 and the four flags bits 10 to 13. Bit 31 is never set, so
// Match's default value can never equal masked bits.
constexpr std::uint32_t kLastOfWeekdayBit = 1u << 10;
constexpr std::uint32_t kLastDayBit = 1u << 11;
constexpr std::uint32_t kWorkingDayBit = 1u << 12;
constexpr std::uint32_t kLastWorkingDayBit = 1u << 13;

// 0, 5 and negatives other than kLast are refused. A WeekdayNum with ordinal 0 must therefore take
// its ordinal from BYSETPOS.
bool isOrdinal(int ordinal)
{
    return (ordinal >= 1 && ordinal <= 4) || ordinal == kLast;
}

// Requires the fields a kind does not use to be zero, so that two rules with one meaning compare
// equal. WeekdayOfYear checks its month and then falls through to the weekday checks; the last
// condition lets only WeekdayOfYear carry a month.
bool isValid(const Rule &rule)
{
    switch (rule.kind) {
    case Kind::WeekdayOfYear:
        if (rule.month < 1 || rule.month > 12)
            return false;
        [[fallthrough]];
    case Kind::WeekdayOfMonth:
        return isOrdinal(rule.ordinal) && rule.weekday >= 1 && rule.weekday <= 7 &&
               (rule.kind == Kind::WeekdayOfYear || rule.month == 0);
    case Kind::LastDayOfMonth:
    case Kind::WorkingDay:
    case Kind::LastWorkingDay:
        return rule.ordinal == 0 && rule.weekday == 0 && rule.month == 0;
    case Kind::None:
        break;
    }
    return false;
}

// "第N个" or "最后一个" then "星期X" at the start of text, all of it: the
// ordinal and the weekday, nothing when the text is anything else.
std::optional<std::pair<int, int>> ordinalWeekdayOf(QStringView text)
{
    int ordinal = 0;
    if (text.startsWith(kLastOne)) {
        ordinal = kLast;
        text = text.sliced(kLastOne.size());
    } else if (text.size() >= 3 && text[0] == u'第' && text[1] >= u'1' && text[1] <= u'4' && text[2] == u'个') {
        ordinal = text[1].unicode() - u'0';
        text = text.sliced(3);
    } else {
        return std::nullopt;
    }
    if (text.size() != kWeek.size() + 1 || !text.startsWith(kWeek))
        return std::nullopt;
    // For 星期日 the search finds 日 at index 6, giving weekday 7. 星期天 passes the length check, but 天
    // is not among the names, so it is refused.
    const char16_t *name = std::char_traits<char16_t>::find(kWeekdayNames, 7, text.back().unicode());
    if (name == nullptr)
        return std::nullopt;
    return std::pair{ordinal, int(name - kWeekdayNames) + 1};
}

// "M月" at the start of text: 1..12 without a leading zero, and what follows.
std::optional<std::pair<int, QStringView>> monthOf(QStringView text)
{
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // A leading 0 is refused so that each month has one text; 05月 never parses.
    if (text.isEmpty() || !isDigit(text[0]) || text[0] == u'0')
        return std::nullopt;
    int month = text[0].unicode() - u'0';
    qsizetype at = 1;
    // At most two digits are read. "123月" gives 12 and then meets 3 where 月 must be, so it fails;
    // "13月" fails the range check.
    if (text.size() > 1 && isDigit(text[1])) {
        month = month * 10 + (text[1].unicode() - u'0');
        at = 2;
    }
    if (month > 12 || text.size() <= at || text[at] != u'月')
        return std::nullopt;
    return std::pair{month, text.sliced(at + 1)};
}

QString ordinalWeekdayText(const Rule &rule)
{
    // kLast is written as 最后一个 and 2 as 第2个. rule.weekday must be 1..7; textOf ensures this
    // through isValid before calling.
    const QString ordinal = rule.ordinal == kLast ? kLastOne.toString() : QStringLiteral("第%1个").arg(rule.ordinal);
    return ordinal + kWeek.toString() + QChar(kWeekdayNames[rule.weekday - 1]);
}

// The returned reference points either to the caller's function or to a function-local static.
// Both outlive this call.
const WorkingDayTest &orMondayToFriday(const WorkingDayTest &isWorkingDay)
{
    static const WorkingDayTest mondayToFriday = isMondayToFriday;
    return isWorkingDay ? isWorkingDay : mondayToFriday;
}

DayFacts factsWith(QDate day, const WorkingDayTest &isWorkingDay)
{
    DayFacts facts;
    // An invalid day keeps all-zero bits. No valid rule matches zero bits, since each one demands
    // a weekday 1..7 or a set flag.
    if (!day.isValid())
        return facts;
    int year = 0;
    int dayOfMonth = 0;
    day.getDate(&year, &facts.month, &dayOfMonth);
    const int length = day.daysInMonth();
    facts.weekday = day.dayOfWeek();
    // This counts 7-day blocks: day 15 gives 14/7 + 1 = 3, the third such weekday; days 29 to 31
    // give 5.
    facts.occurrence = (dayOfMonth - 1) / 7 + 1;
    // In a 30-day month, day 24 is the last of its weekday (31 > 30), while day 23 is not (30 is
    // not > 30).
    facts.lastOfWeekday = dayOfMonth + 7 > length;
    facts.lastDayOfMonth = dayOfMonth == length;
    facts.workingDay = isWorkingDay(day);
    // Only a working day can be the last one. The loop tests each later day of the month and stops
    // at the first working day it finds, so days early in the month call the test many times.
    if (facts.workingDay) {
        facts.lastWorkingDay = true;
        for (int later = dayOfMonth + 1; later <= length && facts.lastWorkingDay; ++later)
            facts.lastWorkingDay = !isWorkingDay(QDate(year, facts.month, later));
    }
    facts.bits = std::uint32_t(facts.month) << kMonthShift | std::uint32_t(facts.weekday) << kWeekdayShift |
                 std::uint32_t(facts.occurrence) << kOccurrenceShift | (facts.lastOfWeekday ? kLastOfWeekdayBit : 0u) |
                 (facts.lastDayOfMonth ? kLastDayBit : 0u) | (facts.workingDay ? kWorkingDayBit : 0u) |
                 (facts.lastWorkingDay ? kLastWorkingDayBit : 0u);
    return facts;
}

int weekdayOfCode(QStringView code)
{
    for (int i = 0; i < 7; ++i) {
        // The comparison ignores case, so "mo" also gives 1. The result 0 means no code matched,
        // and callers treat it as failure.
        if (code.compare(QLatin1StringView(kWeekdayCodes[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

// A signed whole number, ASCII digits only ("+2", "-1", "12"); nothing for
// anything else, an empty text or more than four digits.
std::optional<int> integerOf(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        text = text.sliced(1);
    }
    // Four digits keep the value well inside int. A lone sign leaves an empty text and fails.
    if (text.isEmpty() || text.size() > 4)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return negative ? -value : value;
}

std::optional<std::vector<int>> integersOf(QStringView list)
{
    std::vector<int> values;
    for (QStringView item : list.tokenize(u',')) {
        const std::optional<int> value = integerOf(item);
        if (!value)
            return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

std::optional<std::vector<RRuleParts::WeekdayNum>> weekdayNumsOf(QStringView list)
{
    std::vector<RRuleParts::WeekdayNum> days;
    // An item under two characters cannot hold a code. "-1FR" gives ordinal -1 and weekday 5; "FR"
    // gives 0, meaning every Friday.
    for (QStringView item : list.tokenize(u',')) {
        if (item.size() < 2)
            return std::nullopt;
        const int weekday = weekdayOfCode(item.last(2));
        const QStringView ordinal = item.chopped(2);
        const std::optional<int> value = ordinal.isEmpty() ? std::optional<int>(0) : integerOf(ordinal);
        // An explicit ordinal of 0, as in "0MO" or "+0MO", is refused, so that 0 keeps meaning "no
        // ordinal".
        if (weekday == 0 || !value || (!ordinal.isEmpty() && *value == 0))
            return std::nullopt;
        days.push_back({*value, weekday});
    }
    return days;
}

// The weekday rules' ordinal and weekday from one BYDAY, alone or with one
// BYSETPOS; nothing for anything else.
std::optional<std::pair<int, int>> ordinalWeekdayOf(const RRuleParts &parts)
{
    // A BYMONTHDAY next to BYDAY makes some other rule.
    if (parts.byDay.size() != 1 || !parts.byMonthDay.empty())
        return std::nullopt;
    const RRuleParts::WeekdayNum day = parts.byDay.front();
    int ordinal = day.ordinal;
    // A bare weekday takes its ordinal from a single BYSETPOS, so BYDAY=MO;BYSETPOS=2 gives (2,
    // 1). A BYSETPOS beside an ordinal weekday, or more than one BYSETPOS, is refused.
    if (ordinal == 0 && parts.bySetPos.size() == 1)
        ordinal = parts.bySetPos.front();
    else if (!parts.bySetPos.empty())
        return std::nullopt;
    if (!isOrdinal(ordinal))
        return std::nullopt;
    return std::pair{ordinal, day.weekday};
}

bool isLastDayOfMonth(const RRuleParts &parts)
{
    if (!parts.byDay.empty() || !parts.byMonth.empty())
        return false;
    if (parts.byMonthDay == std::vector<int>{-1})
        return parts.bySetPos.empty();
    // The list is sorted and deduplicated first, so 31,30,29,28 or a repeated 30 still match
    // 28..31.
    std::vector<int> days = parts.byMonthDay;
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days == std::vector<int>{28, 29, 30, 31} && parts.bySetPos == std::vector<int>{-1};
}

} // namespace

std::optional<Rule> ruleOf(QStringView text)
{
    // Exact texts are tried before the 每月 prefix. 每月最后一天 and 每月最后一个工作日 also start with 每月, and the
    // weekday parse would refuse them.
    if (text == kLastDayOfMonth)
        return Rule{Kind::LastDayOfMonth};
    if (text == kWorkingDay)
        return Rule{Kind::WorkingDay};
    if (text == kLastWorkingDay)
        return Rule{Kind::LastWorkingDay};
    if (text.startsWith(kEveryMonth)) {
        if (const auto ordinalWeekday = ordinalWeekdayOf(text.sliced(kEveryMonth.size())))
            return Rule{Kind::WeekdayOfMonth, ordinalWeekday->first, ordinalWeekday->second};
        return std::nullopt;
    }
    if (text.startsWith(kEveryYear)) {
        const auto month = monthOf(text.sliced(kEveryYear.size()));
        if (!month)
            return std::nullopt;
        // 每年5月第2个星期日 gives month 5 and the rest 第2个星期日, then (2, 7): WeekdayOfYear with ordinal 2,
        // weekday 7 and month 5.
        if (const auto ordinalWeekday = ordinalWeekdayOf(month->second))
            return Rule{Kind::WeekdayOfYear, ordinalWeekday->first, ordinalWeekday->second, month->first};
    }
    return std::nullopt;
}

QString textOf(const Rule &rule)
{
    // Refusing invalid rules here keeps ordinalWeekdayText from indexing kWeekdayNames with a
    // weekday outside 1..7.
    if (!isValid(rule))
        return {};
    switch (rule.kind) {
    case Kind::WeekdayOfMonth:
        return kEveryMonth.toString() + ordinalWeekdayText(rule);
    case Kind::WeekdayOfYear:
        return kEveryYear.toString() + QString::number(rule.month) + u'月' + ordinalWeekdayText(rule);
    case Kind::LastDayOfMonth:
        return kLastDayOfMonth.toString();
    case Kind::WorkingDay:
        return kWorkingDay.toString();
    case Kind::LastWorkingDay:
        return kLastWorkingDay.toString();
    case Kind::None:
        break;
    }
    return {};
}

bool isMondayToFriday(QDate day)
{
    return day.dayOfWeek() <= 5;
}

DayFacts factsOf(QDate day, const WorkingDayTest &isWorkingDay)
{
    return factsWith(day, orMondayToFriday(isWorkingDay));
}

Match matchOf(const Rule &rule)
{
    if (!isValid(rule))
        return {};
    // Example: 每月第2个星期一 gives the weekday and occurrence masks and the value 1<<4 | 2<<7 = 272. An
    // invalid rule returns the default Match, which matches no day.
    Match match;
    switch (rule.kind) {
    case Kind::WeekdayOfYear:
    case Kind::WeekdayOfMonth:
        match.mask = kWeekdayMask;
        match.value = std::uint32_t(rule.weekday) << kWeekdayShift;
        // 最后一个 tests the flag rather than the occurrence, since the last Monday can be the fourth
        // or the fifth.
        if (rule.ordinal == kLast) {
            match.mask |= kLastOfWeekdayBit;
            match.value |= kLastOfWeekdayBit;
        } else {
            match.mask |= kOccurrenceMask;
            match.value |= std::uint32_t(rule.ordinal) << kOccurrenceShift;
        }
        if (rule.kind == Kind::WeekdayOfYear) {
            match.mask |= kMonthMask;
            match.value |= std::uint32_t(rule.month) << kMonthShift;
        }
        break;
    case Kind::LastDayOfMonth:
        match = {kLastDayBit, kLastDayBit};
        break;
    case Kind::WorkingDay:
        match = {kWorkingDayBit, kWorkingDayBit};
        break;
    case Kind::LastWorkingDay:
        match = {kLastWorkingDayBit, kLastWorkingDayBit};
        break;
    case Kind::None:
        break;
    }
    return match;
}

bool falls(const Rule &rule, const DayFacts &day)
{
    return falls(matchOf(rule), day);
}

DueFacts::DueFacts(QDate today, const WorkingDayTest &isWorkingDay)
{
    // The test is resolved once, outside the loop, so all four days use the same working-day rule.
    const WorkingDayTest &test = orMondayToFriday(isWorkingDay);
    for (size_t ahead = 0; ahead < days.size(); ++ahead)
        days[ahead] = factsWith(today.addDays(qint64(ahead)), test);
}

QList<QDate> daysIn(const Rule &rule, QDate first, QDate last, const WorkingDayTest &isWorkingDay)
{
    QList<QDate> days;
    const Match match = matchOf(rule);
    // A zero mask comes only from an invalid rule, which matches no day; returning early skips the
    // walk.
    if (!first.isValid() || !last.isValid() || match.mask == 0)
        return days;
    const WorkingDayTest &test = orMondayToFriday(isWorkingDay);
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        if (falls(match, factsWith(day, test)))
            days.append(day);
    }
    return days;
}

std::optional<QDate> orderingDay(const Rule &rule, int year, int month, const WorkingDayTest &isWorkingDay)
{
    // For a yearly rule the month argument is replaced by the rule's own month. A month outside
    // 1..12 makes the first day invalid and gives nothing.
    if (rule.kind == Kind::WeekdayOfYear)
        month = rule.month;
    const QDate first(year, month, 1);
    if (!first.isValid())
        return std::nullopt;
    // The whole month is collected and its first match is returned: the one day of a weekday rule,
    // or the first working day for 工作日.
    const QList<QDate> days = daysIn(rule, first, first.addDays(first.daysInMonth() - 1), isWorkingDay);
    if (days.isEmpty())
        return std::nullopt;
    return days.front();
}

QString rruleOf(const Rule &rule)
{
    if (!isValid(rule))
        return {};
    const auto byDay = [&] {
        // QString::number writes kLast as -1, so 每月最后一个星期五 gives BYDAY=-1FR.
        return QString::number(rule.ordinal) + QLatin1StringView(kWeekdayCodes[rule.weekday - 1]);
    };
    switch (rule.kind) {
    case Kind::WeekdayOfMonth:
        return QStringLiteral("FREQ=MONTHLY;BYDAY=") + byDay();
    case Kind::WeekdayOfYear:
        return QStringLiteral("FREQ=YEARLY;BYMONTH=%1;BYDAY=").arg(rule.month) + byDay();
    case Kind::LastDayOfMonth:
        return QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=-1");
    case Kind::WorkingDay:
        return QStringLiteral("FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR");
    case Kind::LastWorkingDay:
        return QStringLiteral("FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1");
    case Kind::None:
        break;
    }
    return {};
}

std::optional<RRuleParts> rrulePartsOf(QStringView rrule)
{
    RRuleParts parts;
    bool sawFrequency = false;
    bool sawInterval = false;
    for (QStringView part : rrule.split(u';')) {
        const qsizetype equals = part.indexOf(u'=');
        // A part without a name, a value or an '=' fails the whole rule. This includes an empty
        // rrule and a trailing ';', both of which leave an empty part.
        if (equals <= 0 || equals + 1 == part.size())
            return std::nullopt;
        // Names are upper-cased, so "freq=monthly" reads like "FREQ=MONTHLY"; the FREQ value is
        // upper-cased too.
        const QString name = part.first(equals).toString().toUpper();
        const QStringView value = part.sliced(equals + 1);
        if (name == u"FREQ") {
            // A repeated FREQ, INTERVAL, BY list or BYDAY fails rather than letting the later one
            // win.
            if (sawFrequency)
                return std::nullopt;
            sawFrequency = true;
            const QString frequency = value.toString().toUpper();
            parts.frequency = frequency == u"DAILY"     ? RRuleParts::Frequency::Daily
                              : frequency == u"WEEKLY"  ? RRuleParts::Frequency::Weekly
                              : frequency == u"MONTHLY" ? RRuleParts::Frequency::Monthly
                              : frequency == u"YEARLY"  ? RRuleParts::Frequency::Yearly
                                                        : RRuleParts::Frequency::Other;
        } else if (name == u"INTERVAL") {
            const std::optional<int> interval = integerOf(value);
            if (sawInterval || !interval || *interval < 1)
                return std::nullopt;
            sawInterval = true;
            parts.interval = *interval;
        } else if (name == u"BYMONTH" || name == u"BYMONTHDAY" || name == u"BYSETPOS") {
            std::vector<int> &list = name == u"BYMONTH"      ? parts.byMonth
                                     : name == u"BYMONTHDAY" ? parts.byMonthDay
                                                             : parts.bySetPos;
            const auto values = integersOf(value);
            if (!list.empty() || !values)
                return std::nullopt;
            list = *values;
        } else if (name == u"BYDAY") {
            const auto days = weekdayNumsOf(value);
            if (!parts.byDay.empty() || !days)
                return std::nullopt;
            parts.byDay = *days;
        } else if (name != u"COUNT" && name != u"UNTIL" && name != u"WKST") {
            parts.otherParts = true;
        }
    }
    if (!sawFrequency)
        return std::nullopt;
    return parts;
}

std::optional<Rule> ruleOf(const RRuleParts &parts)
{
    // An absent INTERVAL leaves the default of 1, so INTERVAL=1 and no INTERVAL read as the same
    // rule.
    if (parts.otherParts || parts.interval != 1)
        return std::nullopt;
    const bool monthly = parts.frequency == RRuleParts::Frequency::Monthly;
    const bool yearly = parts.frequency == RRuleParts::Frequency::Yearly;
    if (!monthly && !yearly)
        return std::nullopt;
    // The month end is tried first, because its parts have no BYDAY and would fail the weekday
    // reading.
    if (monthly && isLastDayOfMonth(parts))
        return Rule{Kind::LastDayOfMonth};
    const auto ordinalWeekday = ordinalWeekdayOf(parts);
    // A monthly rule with exactly one BYMONTH goes on to WeekdayOfYear.
    // FREQ=YEARLY;BYMONTH=11;BYDAY=-1TH gives WeekdayOfYear with ordinal -1, weekday 4 and month
    // 11.
    if (!ordinalWeekday || parts.byMonth.size() > 1)
        return std::nullopt;
    if (parts.byMonth.empty()) {
        // A yearly BYDAY alone counts the weekdays of the whole year.
        if (yearly)
            return std::nullopt;
        return Rule{Kind::WeekdayOfMonth, ordinalWeekday->first, ordinalWeekday->second};
    }
    const int month = parts.byMonth.front();
    if (month < 1 || month > 12)
        return std::nullopt;
    return Rule{Kind::WeekdayOfYear, ordinalWeekday->first, ordinalWeekday->second, month};
}

} // namespace MonthWeekday
