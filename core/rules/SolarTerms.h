#pragma once

#include <QDate>
#include <QtGlobal>

#include <optional>

// The days the 24 solar terms (节气) begin in Beijing time (UTC+8), 1900 to
// 2100, from a table written once by tools/solarterms/generate.py from the
// Sun's apparent longitude. Terms are numbered as in SolarTermNames.h (0 小寒
// ... 23 冬至); term k always falls in month k / 2 + 1. Every lookup is a
// table read: no search, no allocation.

namespace SolarTerms {

inline constexpr int kFirstYear = 1900, kLastYear = 2100;

bool isInTable(int year);

// The day term begins in year; nothing outside the table or for a term not in 0..23.
std::optional<QDate> dayOf(int year, int term);

// The same day as a Julian day number, without building a QDate; 0 where
// dayOf gives nothing.
qint64 julianDayOf(int year, int term);

// The term that begins on day, if any.
std::optional<int> termOn(QDate day);

// Says once per run, on standard error, that solar-term items are never due
// on a day outside the table.
void tellOutsideTable(QDate day);

} // namespace SolarTerms
