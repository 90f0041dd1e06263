#pragma once

#include <QString>
#include <libical/ical.h>

// When an event happens, in words as the import window and the terminal's
// report show it: "2026年3月5日 14:00", "每周一、三 09:30", "每年 5月20日",
// "农历八月十五". An event of whole days has no time. The file's own text of
// the same stays beside it (a tooltip, the note).
//
// `start` is the DTSTART (a to-do's DUE) property, `ownRule` the date rule
// the program's own export kept in the event (X-TAVREL-LUNAR, X-TAVREL-RULE)
// when it carries one: its RRULE, RDATEs and EXDATEs only write that rule out.
QString whenWords(icalcomponent *event, icalproperty *start, const QString &ownRule);
