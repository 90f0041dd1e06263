#pragma once

#include "core/datafile/FileWriteResult.h"
#include "core/datafile/ScheduleFile.h"
#include "core/datafile/ScheduleRecord.h"
#include "core/grid/GridModel.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <functional>

// Today's reminder list: the record grid filled from the data file, the due
// rows in the today grid under a dated title, and the table file "note.csv".

inline const QString kNoteFileName = QStringLiteral("note.csv");

// "今天: 5月16日星期四      有3条工作提示 " (weekday in the given language).
QString todayTitle(QDate today, int dueCount, const QLocale &locale);

// The load looks at the first 32,767 records only.
inline constexpr int kTodayListLimit = kMostRecords;

class ScheduleFile;
struct ReadResult;

// The same list read from the data file, decoding only the lines whose date
// rule may be due that day (on the day or one to three days early). A file of
// more lines than the limit is read whole, as a record's place then matters.
// `complete` speaks of the lines that were decoded.
ReadResult readDueRecords(const ScheduleFile &file, QDate today);

struct TodayLoadResult {
    bool fileExists = false;
    bool readWhole = true;     // false when the data file exists but was not read cleanly
    FileWriteResult noteWrite; // how writing note.csv went
    int dueCount = 0;
    qsizetype recordCount = 0; // the records the load read, beyond kTodayListLimit too
};

class ScheduleStore;

struct TodayLoadInput {
    ScheduleStore *store = nullptr;
    QDate today;
    QLocale locale;
    QString noteCsvPath;
    // Lets pending window events run at the points where the load yields.
    std::function<void()> yield = [] {};
};

// One start-up load run: file to record grid, due rows to the today grid and note.csv.
// The today grid is refilled whole; the record grid only when the data file is there.
TodayLoadResult runTodayLoad(const TodayLoadInput &input);
