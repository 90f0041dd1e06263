#pragma once

#include "core/datafile/ScheduleRecord.h"
#include "core/rules/LunarCalendar.h"
#include "core/rules/MonthWeekdayRule.h"
#include "core/rules/SolarTermNames.h"

#include <QDate>
#include <QList>
#include <QStringView>
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

// The periods of the query box and which stored items each one lists.

enum class QueryPeriod { Today, ThisWeek, ThisMonth, All };

// From the exact text of the period box: "当天", "本周", "本月", "全部".
// Any other text is no period, and such a query lists nothing.
std::optional<QueryPeriod> queryPeriodOf(QStringView text);

// Decides for one period, reference date R and current year Y which dateSpecs
// are listed. Everything that depends only on (period, R, Y) is worked out once
// in the constructor (which monthly days, fixed dates and lunar month-days fall
// in the period), so the test per record is a classification and a bit test.
// Lunar items, single days, solar terms and the weekday, month-end and
// working-day rules are listed by their real days: 当天 on R, 本周 in the
// Monday-to-Sunday week that holds R, 本月 in R's month of R's year.
class PeriodSelector {
public:
    PeriodSelector(QueryPeriod period, QDate reference, int currentYear);

    bool selects(QStringView dateSpec) const;
    bool selects(const ScheduleRecord &record) const { return selects(record.dateSpec); }

private:
    using DayMask = std::uint32_t; // bit d set: day d (1..31) is listed

    void prepareToday(QDate reference, int currentYear);
    void prepareWeek(QDate reference, int currentYear);
    void prepareDays(QDate first, QDate last);

    QueryPeriod m_period;
    bool m_listsDated = false;             // false when R is not a date: only All lists anything
    int m_referenceMonth = 0;              // RM
    QChar m_referenceWeekday;              // Today: the digit of the weekday of R
    DayMask m_monthlyDays = 0;             // Today, ThisWeek: listed days of "每月" items
    std::array<DayMask, 13> m_fixedDays{}; // Today, ThisWeek: listed days of each month 1..12
    qint64 m_firstDay = 0;                 // the period's days as Julian days, for single days
    qint64 m_lastDay = -1;
    std::bitset<Lunar::kCodeCount> m_lunarCodes;      // the lunar month-days that fall in the period
    QDate m_outsideTables;                            // a day of the period without a lunar date, if any
    std::bitset<SolarTerms::kCount> m_solarTerms;     // the terms that begin in the period
    QDate m_outsideTermTable;                         // a day of the period the term table does not reach, if any
    std::vector<MonthWeekday::DayFacts> m_monthFacts; // each day of the period, for the weekday rules
};
