#include "core/rules/RowOrdering.h"

#include "core/rules/DateKind.h"
#include "core/rules/LunarCalendar.h"
#include "core/rules/SolarTerms.h"
#include "core/rules/TextRules.h"

#include <algorithm>
#include <vector>

namespace {

struct KeyedRow {
    qint64 day; // Julian day of the calendar date
    double hour;
    double minute;
    int row;
};

// Smaller date, then smaller hour, then smaller minute: the comparison the
// selection makes. hour and minute come from leadingValue and are never NaN,
// so this is a strict weak order.
bool keyLess(const KeyedRow &a, const KeyedRow &b)
{
    if (a.day != b.day)
        return a.day < b.day;
    if (a.hour != b.hour)
        return a.hour < b.hour;
    return a.minute < b.minute;
}

// A row's place in the date order: kept where it stands (a rule that names no
// day of the year: 每天, 每周, 每月 and the other monthly rules, 工作日, a lunar
// or term text of no day), or ordered by the day it names in `year` (a term's
// day, "每年5月第2个星期日" that year); an ordered row without a day that year
// goes after the dated rows. ASCII-led texts of no kind are read as MM-DD.
struct OrderingKey {
    bool ordered = false;
    std::optional<QDate> date;
};

OrderingKey orderingKeyOf(QStringView dateSpec, int year)
{
    const DateRule rule = dateRuleOf(dateSpec);
    switch (rule.kind) {
    case DateKind::Lunar:
        if (rule.lunarCode == 0)
            return {};
        return {true, Lunar::dayIn(Lunar::monthDayOfCode(rule.lunarCode), year)};
    case DateKind::SingleDay:
        return {true, rule.julianDay != 0 ? std::optional(QDate::fromJulianDay(rule.julianDay)) : std::nullopt};
    case DateKind::SolarTerm:
        if (rule.solarTerm < 0)
            return {};
        return {true, SolarTerms::dayOf(year, rule.solarTerm)};
    case DateKind::YearWeekday:
        if (rule.monthWeekday.kind == MonthWeekday::Kind::None)
            return {};
        return {true, MonthWeekday::orderingDay(rule.monthWeekday, year, rule.monthWeekday.month)};
    case DateKind::MonthWeekday:
    case DateKind::MonthEnd:
    case DateKind::WorkingDay:
    case DateKind::LastWorkingDay:
    case DateKind::None:
    case DateKind::FixedDate:
    case DateKind::EveryDay:
    case DateKind::Weekly:
    case DateKind::Monthly:
        break;
    }
    if (!rule.asciiLed)
        return {};
    return {true, calendarDateOf(dateSpec, year)};
}

} // namespace

QList<int> orderedRows(const GridModel &grid, int year)
{
    const int rows = grid.rowCount();
    QList<int> order;
    order.reserve(rows);
    if (rows == 0)
        return order;
    order.append(0);

    std::vector<KeyedRow> keyed;
    keyed.reserve(size_t(rows));
    std::vector<int> keyless;
    for (int r = 1; r < rows; ++r) {
        const GridModel::Texts &cells = grid.row(r).texts;
        const OrderingKey key = orderingKeyOf(cells[0], year);
        if (!key.ordered) {
            order.append(r);
            continue;
        }
        const std::optional<QDate> &date = key.date;
        if (!date) {
            keyless.push_back(r);
            continue;
        }
        const QStringView time = cells[1];
        keyed.push_back(KeyedRow{date->toJulianDay(), leadingValue(time.left(2)), leadingValue(time.right(2)), r});
    }

    // Each pass of the selection keeps the lowest of the rows with the smallest
    // key, so equal keys leave bottom row first: a stable sort of the rows
    // taken from the bottom up.
    std::reverse(keyed.begin(), keyed.end());
    std::stable_sort(keyed.begin(), keyed.end(), keyLess);
    for (const KeyedRow &k : keyed)
        order.append(k.row);
    for (const int r : keyless)
        order.append(r);
    return order;
}

QList<GridModel::Row> rowsInOrder(const GridModel &grid, const QList<int> &order)
{
    QList<GridModel::Row> rows;
    rows.reserve(order.size());
    for (const int r : order)
        rows.append(grid.row(r));
    return rows;
}
