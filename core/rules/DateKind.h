#pragma once

#include <QStringView>

enum class DateKind { None, FixedDate, EveryDay, Weekly, Monthly };

// A dateSpec taken apart once, by the classification tests in their order:
// "每天"; "每周" + weekday digit; "每月" + two digits + "日"; an ASCII-led text of
// at least 5 characters "MM-DD"; anything else matches no date rule.
struct DateRule {
    DateKind kind = DateKind::None;
    double weekday = 0; // Weekly: leadingValue of the last character (1 = Monday)
    double day = 0;     // Monthly: leadingValue of characters 3-4; FixedDate: of the last two
    double month = 0;   // FixedDate: leadingValue of the first two characters
    // The text starts with an ASCII character. The alarm reads any such text
    // as a month and day, also one shorter than a fixed date's five characters.
    bool asciiLed = false;
};

DateKind dateKindOf(QStringView dateSpec);
DateRule dateRuleOf(QStringView dateSpec);
