#pragma once

#include <QByteArray>

// An iCalendar file of `events` events of mixed kinds, as other calendar
// programs write them, for timing the import: single days, daily, weekly on
// two days (split), monthly, yearly, with a time zone, all day, lunar, every
// second week (refused), in UTC with a 15-minute alarm; each summary its own.
QByteArray generateCalendar(int events);
