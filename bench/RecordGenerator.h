#pragma once

#include "core/ScheduleRecord.h"

#include <QList>
#include <QString>

// A realistic list of items for the benchmarks: all four date kinds, all four
// reminder settings (and a few marks), Chinese summaries of 10 to 40 characters.
// The same seed gives the same list. About 2 MB of file at 32,767 records.
QList<ScheduleRecord> generateRecords(int count, unsigned seed = 20261212);

// Writes the records as a fresh "Tavrel.db" in folder; returns false on failure.
bool writeScheduleFile(const QString &folder, const QList<ScheduleRecord> &records);
