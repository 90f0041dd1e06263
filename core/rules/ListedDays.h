#pragma once

#include "core/rules/LunarDays.h"
#include "core/rules/MonthWeekdayRule.h"
#include "core/rules/SolarTermNames.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringView>
#include <array>
#include <vector>

// The day an item of a real calendar falls on first within the days a
// terminal listing covers (the period asked, or the days --due looks ahead):
// a lunar item's solar day, a solar term's day, the first day of a weekday,
// month-end or working-day rule. A script need not work out these calendars
// itself. Everything that depends only on the span is worked out once.
class ListedDays {
public:
    ListedDays(QDate first, QDate last);

    // An invalid date for a rule of another kind, or one that falls on none of the days.
    QDate dayOf(QStringView dateSpec) const;
    // The note of a working-day rule counted Monday to Friday in a year of the
    // span whose holiday arrangement is unknown; empty otherwise.
    QString noteOf(QStringView dateSpec) const;

private:
    QDate m_first;
    QDate m_last;
    LunarDays m_lunar;
    std::array<QDate, SolarTerms::kCount> m_terms; // the first day each term begins in the span
    std::vector<MonthWeekday::DayFacts> m_facts;   // each day of the span, for the weekday rules
    mutable QHash<quint64, QDate> m_ruleDays;      // by a rule's Match: a long list has few distinct rules
};
