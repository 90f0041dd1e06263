#pragma once

#include "core/rules/MonthWeekdayRule.h"

#include <QString>
#include <QStringView>

// The kinds of date rule an item is stored with. Everything that depends on a
// kind lives in core/rules, each concern in one file with one switch over the
// kinds (no `default:`, so the compiler names every switch a new kind must
// join). To add a kind:
//   1. here: its enumerator, and it in kDateKinds;
//   2. DateKind.cpp: its caption and stored prefix (kindTexts), how a stored
//      text is recognised (dateKindOf) and read (dateRuleOf), and how a stored
//      text comes back into the entry boxes (enteredDateOf);
//   3. EntryValidation.cpp: its entry check and message (dateProblem);
//   4. DueRule.cpp: the day it falls on and its early days;
//   5. PeriodSelection.cpp: the days it falls on in a period;
//   6. RowOrdering.cpp: its place in the date order;
//   7. MarkRules.cpp: whether a mark may be set yet;
//   8. AlarmRule.cpp: the alarm's reading of it;
//   9. CalendarMapping.cpp: its calendar event, and the reverse for an import
//      (a repetition the plan cannot say yet also needs its libical form in
//      calendar/CalendarExport.cpp's ruleOf and its reading in CalendarImport.cpp);
//  10. ListedDays.cpp: the first day it falls on in a listed span (--list,
//      --due), and WorkingDayNote.cpp when it counts working days;
//  11. tests/core/test_date_kinds.cpp: its case, which the test requires.
// The surfaces only map their own controls or words to a DateKind: the entry
// form's tabs (kTabKinds) and its 重复 boxes (ui/common/RepeatRuleBoxes, for a
// repeating kind), 修改Tavrel...'s choice (in kDateKinds' order), the
// terminal's words (writtenDateOf needs nothing new for a stored caption).
enum class DateKind {
    None,
    FixedDate,
    EveryDay,
    Weekly,
    Monthly,
    Lunar,
    SingleDay,
    SolarTerm,      // 节气清明
    MonthWeekday,   // 每月第2个星期一, 每月最后一个星期五
    YearWeekday,    // 每年5月第2个星期日, 每年11月最后一个星期四
    MonthEnd,       // 每月最后一天
    WorkingDay,     // 工作日
    LastWorkingDay, // 每月最后一个工作日
};

// Every kind a user can enter, in the order the entry form offers them.
inline constexpr DateKind kDateKinds[] = {DateKind::FixedDate, DateKind::EveryDay,     DateKind::Weekly,
                                          DateKind::Monthly,   DateKind::Lunar,        DateKind::SingleDay,
                                          DateKind::SolarTerm, DateKind::MonthWeekday, DateKind::YearWeekday,
                                          DateKind::MonthEnd,  DateKind::WorkingDay,   DateKind::LastWorkingDay};

// A dateSpec taken apart once, by the classification tests in their order:
// "每天"; "每周" + weekday digit; "每月第…" and "每月最后…" (a weekday of the
// month, its last day or last working day, as MonthWeekday::ruleOf reads
// them); "每月" + two digits + "日"; "每年" + a month's weekday; "工作日";
// "农历" + a lunar month and day; "节气" + a term's name; ten ASCII characters
// "YYYY-MM-DD", one day with its year; an ASCII-led text of at least 5
// characters "MM-DD"; anything else matches no date rule. A text led by "每年",
// "节气", or "每月第" / "每月最后" that names no day is of its kind and falls on
// no day, as a lunar text of no lunar day.
struct DateRule {
    DateKind kind = DateKind::None;
    double weekday = 0; // Weekly: leadingValue of the last character (1 = Monday)
    double day = 0;     // Monthly: leadingValue of characters 3-4; FixedDate: of the last two
    double month = 0;   // FixedDate: leadingValue of the first two characters
    // The text starts with an ASCII character. The alarm reads any such text
    // as a month and day, also one shorter than a fixed date's five characters.
    bool asciiLed = false;
    // Lunar: Lunar::codeOf the month and day; 0 when the text names none.
    int lunarCode = 0;
    // SingleDay: the Julian day of the date; 0 when the text names no date.
    qint64 julianDay = 0;
    // SolarTerm: the term's index in SolarTerms::kNames (0 小寒 ... 23 冬至); -1
    // when the text names no term.
    int solarTerm = -1;
    // MonthWeekday, YearWeekday, MonthEnd, WorkingDay, LastWorkingDay: the rule
    // the text names; Kind::None when it names none.
    MonthWeekday::Rule monthWeekday;
};

DateKind dateKindOf(QStringView dateSpec);
DateRule dateRuleOf(QStringView dateSpec);

// "YYYY-MM-DD": ten ASCII characters, digits and the two dashes in their places.
bool hasSingleDayShape(QStringView dateSpec);

// The years a single day is entered, imported and exported with: those every
// part of the program handles (the calendar file's library writes no year
// after 3000). A stored day outside them is still read and reminded.
inline constexpr int kFirstSingleDayYear = 1;
inline constexpr int kLastSingleDayYear = 3000;
// Whether a single day's Julian day (DateRule::julianDay) lies in those years.
bool isInSingleDayYears(qint64 julianDay);

// How a date of a kind is entered: the caption shown in front of the date box,
// and whether that caption is stored in front of the typed text ("每周" + "3"
// is stored as "每周3"; "年月日" + "2026-01-09" as "2026-01-09"). None has the
// fixed date's caption: a text of no kind is shown and checked as one. The new
// kinds: "节气" + "清明"; "每月" + "第2个星期一"; "每年" + "5月第2个星期日";
// the three of one text each ("每月最后一天", "工作日", "每月最后一个工作日")
// are typed whole under the caption 日期, as 每天 is.
QString captionOf(DateKind kind);
bool isCaptionStored(DateKind kind);

// The stored date rule of a date typed for a kind: the caption in front when it
// is stored, the typed text alone otherwise.
QString dateSpecOf(DateKind kind, QStringView typed);

// A date rule as the entry boxes hold it: the kind and the text after the caption.
struct EnteredDate {
    DateKind kind = DateKind::FixedDate;
    QString typed;
};

// A stored date rule back in the entry boxes (修改Tavrel...). A text that
// names no day of its kind comes back as a fixed date's text, whole: it is
// shown as it is and the date check then says what is wrong.
EnteredDate enteredDateOf(QStringView dateSpec);

// A whole date written in one line (the terminal's "--add"), the check it
// gets: a text led by a four-digit year and a dash is a single day; a kind
// whose caption is stored ("每周", "每月", "农历", "节气", "每年") or that is one
// text ("工作日") is recognised as dateKindOf does; anything else is checked as
// a fixed date (MM-DD or 每天).
EnteredDate writtenDateOf(QStringView date);
