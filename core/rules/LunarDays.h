#pragma once

#include "core/rules/LunarCalendar.h"

#include <QDate>
#include <QHash>
#include <QStringView>

// The solar day a lunar item falls on within the days a terminal listing
// covers (the period asked, or the days --due looks ahead), so a script need
// not work out the lunar calendar itself. Worked out once for every lunar
// month-day: the listing of 32,767 lunar items costs one walk over the days.
class LunarDays {
public:
    LunarDays(QDate first, QDate last);

    // The first day of the span the date rule falls on; an invalid date for a
    // rule that is not lunar or that falls on none of the days.
    QDate dayOf(QStringView dateSpec) const;

private:
    QHash<int, QDate> m_days; // by Lunar::codeOf the month-day
};
