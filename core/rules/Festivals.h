#pragma once

#include "core/datafile/ScheduleRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

// The traditional festivals that 添加传统节日 offers, in the order of the year,
// and the items it adds for them: lunar days, and two solar terms (清明, 冬至).
struct Festival {
    QString name;     // "春节"
    QString dateSpec; // "农历正月初一", "节气清明"
};
const QList<Festival> &traditionalFestivals();

// The items for the festivals named in `chosen` (in the festivals' order),
// leaving out each one already stored: a record with the festival's date rule
// and its name as the summary. Each is reminded on the day at 08:00.
QList<ScheduleRecord> festivalRecordsToAdd(const QStringList &chosen, const QList<ScheduleRecord> &stored);
