#pragma once

#include <QString>
#include <libical/ical.h>

// What converting through a time zone the calendar defines itself may cost.
// The library works out every change of the zone up to the year asked for, so
// a definition that changes every hour, minute or second, or one of thousands
// of parts, would keep the import busy for minutes with its memory growing.
// Real zones change at most a few times a year and have a few dozen parts.

inline constexpr int kMostZoneParts = 500; // observances and their extra dates (RDATE)

// Why the definition is refused, naming the zone; empty when it may be used.
QString zoneDefinitionProblem(icalcomponent *zone);
