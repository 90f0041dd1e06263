#pragma once

#include "core/datafile/FileWriteResult.h"
#include "core/rules/HolidayFile.h"

#include <QList>
#include <QString>

// The holiday arrangements the user imported, kept in the data folder as
// "Tavrel-holidays.json" (the program's own form, HolidayFile), and the
// calendar the program uses: the built-in table with those years in place of
// its own of the same number.
namespace HolidayYears {

inline constexpr char kKeptFileName[] = "Tavrel-holidays.json";
// A year's notice is a few kilobytes: a file far larger is none of ours.
inline constexpr qint64 kLargestFile = 1024 * 1024;

QString keptPath(const QString &dataFolder);

// The kept years, or why the kept file cannot be used (it is then left as it is).
struct Kept {
    QList<YearArrangement> years;
    QString problem; // Chinese, naming the file; empty when it is missing or read well
};
Kept readKept(const QString &dataFolder);

// Sets the current calendar from the built-in table and the kept years; the
// message to show when the kept file was not used, else empty.
QString loadCurrent(const QString &dataFolder);

// What an import did: the years it brought in, or why nothing was changed.
struct ImportResult {
    QList<int> years;      // ascending
    QString refusal;       // the file's fault, in Chinese; empty when accepted
    FileWriteResult write; // the kept file's write, for the one reporter
    QString keptPath;      // the file written

    bool ok() const { return refusal.isEmpty() && write.ok(); }
};

// The years of a file read (a refused read is passed on) added to the kept
// ones, each replacing a kept year of its number; the current calendar
// follows when the kept file was written.
ImportResult importYears(const QString &dataFolder, const HolidayFileRead &read);

// A holiday file in one of HolidayFile's JSON forms: read (a regular file,
// never blocking, at most kLargestFile) and imported.
HolidayFileRead readJsonFile(const QString &path);
ImportResult importJsonFile(const QString &path, const QString &dataFolder);

} // namespace HolidayYears
