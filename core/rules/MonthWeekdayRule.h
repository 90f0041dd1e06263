#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Items that fall on a weekday counted within the month, on the month's last
// day, or on working days: the rule, its stored text, the days it falls on and
// its calendar rule text. Pure: nothing here reads the clock or a table; the
// working days come from a test the caller passes in.
//
// The stored texts, exactly (nothing else is read, no blanks, ASCII digits):
//
//   规则     = 每月规则 | 每年规则 | "每月最后一天" | "工作日" | "每月最后一个工作日"
//   每月规则 = "每月" 第几 星期                   每月第2个星期一, 每月最后一个星期五
//   每年规则 = "每年" 月份 "月" 第几 星期         每年5月第2个星期日, 每年11月最后一个星期四
//   第几     = "第" ("1" | "2" | "3" | "4") "个" | "最后一个"
//   星期     = "星期" ("一" | "二" | "三" | "四" | "五" | "六" | "日")
//   月份     = "1" ... "12", without a leading zero
//
// 星期天 is not read: one rule has one text, so that finding, sorting and
// comparing items by their text keeps working; a form may offer 星期天 and
// store 星期日. There is no 第5个: not every month has a fifth Monday.
namespace MonthWeekday {

enum class Kind : std::uint8_t {
    None,
    WeekdayOfMonth, // 每月第N个星期X, 每月最后一个星期X
    WeekdayOfYear,  // 每年M月第N个星期X, 每年M月最后一个星期X
    LastDayOfMonth, // 每月最后一天
    WorkingDay,     // 工作日
    LastWorkingDay, // 每月最后一个工作日
};

inline constexpr int kLast = -1; // the ordinal of 最后一个

struct Rule {
    Kind kind = Kind::None;
    int ordinal = 0; // 1..4 or kLast; the weekday kinds only
    int weekday = 0; // Monday 1 ... Sunday 7; the weekday kinds only
    int month = 0;   // 1..12; WeekdayOfYear only
    friend bool operator==(const Rule &, const Rule &) = default;
};

// The rule a stored text names, nothing for any other text.
std::optional<Rule> ruleOf(QStringView text);
// The stored text of a rule (empty for Kind::None or a rule out of range).
QString textOf(const Rule &rule);

// Whether a day is a working day. The holiday table provides one; without
// it, Monday to Friday.
using WorkingDayTest = std::function<bool(QDate)>;
bool isMondayToFriday(QDate day);

// What the rules look at on one day, worked out once for all records.
struct DayFacts {
    int month = 0;
    int weekday = 0;    // Monday 1 ... Sunday 7
    int occurrence = 0; // which of its weekday in the month, 1..5
    bool lastOfWeekday = false;
    bool lastDayOfMonth = false;
    bool workingDay = false;
    bool lastWorkingDay = false; // no working day follows it in its month
    std::uint32_t bits = 0;      // the facts above packed, for Match
};
DayFacts factsOf(QDate day, const WorkingDayTest &isWorkingDay = {});

// A rule as a mask and value over DayFacts::bits: whether it falls on a day
// is one AND and one compare, whatever its kind.
struct Match {
    std::uint32_t mask = 0;
    std::uint32_t value = 1u << 31; // never set in bits: Kind::None falls on no day
};
Match matchOf(const Rule &rule);

inline bool falls(Match match, const DayFacts &day)
{
    return (day.bits & match.mask) == match.value;
}
bool falls(const Rule &rule, const DayFacts &day);

// A day and the three after it, for items reminded 0..3 days early: an item
// with k early days is due on the day itself and k days before it, across
// month and year ends.
struct DueFacts {
    std::array<DayFacts, 4> days;
    explicit DueFacts(QDate today, const WorkingDayTest &isWorkingDay = {});
};
// For each lead k of 0..3 days, bit k: whether an item with that lead is due
// (as dueLeadsOf in DueRule).
inline unsigned dueLeadsOf(Match match, const DueFacts &today)
{
    if (falls(match, today.days[0]))
        return 0b1111u;
    return unsigned(falls(match, today.days[1])) << 1 | unsigned(falls(match, today.days[2])) << 2 |
           unsigned(falls(match, today.days[3])) << 3;
}
inline bool isDue(Match match, const DueFacts &today, int earlyDays)
{
    return earlyDays >= 0 && earlyDays <= 3 && (dueLeadsOf(match, today) >> earlyDays & 1u);
}

// The days from first to last, both included, on which the rule falls.
QList<QDate> daysIn(const Rule &rule, QDate first, QDate last, const WorkingDayTest &isWorkingDay = {});

// The day that orders the rule among a year's items: for 每年 rules the day in
// `year`; for the monthly rules the day in `month` of `year` (for 工作日 its
// first working day). Nothing for Kind::None or a month without such a day.
std::optional<QDate> orderingDay(const Rule &rule, int year, int month, const WorkingDayTest &isWorkingDay = {});

// The calendar rule (RRULE value) a rule is exported with:
//   每月第2个星期一      FREQ=MONTHLY;BYDAY=2MO
//   每月最后一个星期五   FREQ=MONTHLY;BYDAY=-1FR
//   每年5月第2个星期日   FREQ=YEARLY;BYMONTH=5;BYDAY=2SU
//   每月最后一天         FREQ=MONTHLY;BYMONTHDAY=-1
//   工作日               FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR
//   每月最后一个工作日   FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1
// The two working-day rules name Monday to Friday only: the days off and the
// make-up days are the exporter's EXDATEs and RDATEs, and the rule itself its
// X- property.
QString rruleOf(const Rule &rule);

// The parts of a calendar rule that decide which of these rules it is. COUNT
// and UNTIL are not among them: an end is the importer's business.
struct RRuleParts {
    enum class Frequency { Other, Daily, Weekly, Monthly, Yearly };
    struct WeekdayNum {
        int ordinal = 0; // 0: every such weekday
        int weekday = 0; // Monday 1 ... Sunday 7
    };
    Frequency frequency = Frequency::Other;
    int interval = 1;
    std::vector<int> byMonth;
    std::vector<WeekdayNum> byDay;
    std::vector<int> byMonthDay;
    std::vector<int> bySetPos;
    bool otherParts = false; // BYWEEKNO, BYYEARDAY, BYHOUR, ...: none of these rules
};

// The parts of an RRULE value ("FREQ=MONTHLY;BYDAY=2MO"); nothing when it does
// not parse. COUNT, UNTIL and WKST are skipped.
std::optional<RRuleParts> rrulePartsOf(QStringView rrule);

// The rule a calendar rule is, nothing when it is none of them. Read besides
// the exported forms: BYDAY=MO;BYSETPOS=2 for BYDAY=2MO (monthly, and yearly
// with one BYMONTH); a monthly rule with one BYMONTH for the yearly rule;
// BYMONTHDAY=28,29,30,31;BYSETPOS=-1 for the month's last day; an INTERVAL of
// 1. Refused: BYDAY=5MO and BYDAY=-2MO (not every month has them, and no text
// names them), a yearly BYDAY without one BYMONTH (a weekday of the year), any
// INTERVAL above 1. Monday to Friday is never read as 工作日: another program's
// weekday rule rings on public holidays, 工作日 does not; the program's own
// export names its working-day rules in its X- property, read by ruleOf.
std::optional<Rule> ruleOf(const RRuleParts &parts);

} // namespace MonthWeekday
