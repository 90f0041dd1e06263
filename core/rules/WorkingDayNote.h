#pragma once

#include "core/rules/HolidayCalendar.h"

#include <QDate>
#include <QString>
#include <QStringView>

// The working-day rules (工作日, 每月最后一个工作日) follow the State Council's
// arrangement of days off and make-up working days. In a year whose
// arrangement the program does not know yet they count Monday to Friday, and
// the places that show such an item say so with this note.

// Whether a stored date rule is one of the working-day rules.
bool isWorkingDayRule(QStringView dateSpec);

// "2027年的放假安排还未收录，按周一至周五计算" for the first year of first..last
// whose arrangement `calendar` does not know; empty when the rule is no
// working-day rule or every one of those years is known.
QString workingDayFallbackNote(QStringView dateSpec, QDate first, QDate last,
                               const HolidayCalendar &calendar = HolidayCalendar::current());
