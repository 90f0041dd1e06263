/*
 * Keeps the user's imported holiday years in one file in the data folder and installs the calendar
 * built from them. readKept reads and parses that file, and loadCurrent merges its years over the
 * built-in table. importYears merges a newly read file into the kept one under the data-file lock,
 * writes it, and only then replaces the current calendar.
 */
#include "core/store/HolidayYears.h"

#include "core/datafile/DataFileLock.h"
#include "core/datafile/DurableFile.h"
#include "core/datafile/WholeFileRead.h"

#include <QDir>

#include <algorithm>

namespace {

// Why a file could not be read, or an empty text.
QString readProblem(const WholeFileRead &read, const QString &path)
{
    const QString name = QDir::toNativeSeparators(path);
    // The checks are in order, so a missing file is reported before anything else about it.
    if (!read.exists)
        return QStringLiteral("找不到文件 %1。").arg(name);
    if (!read.regular)
        return QStringLiteral("%1 不是普通文件。").arg(name);
    if (read.tooLarge)
        return QStringLiteral("%1 太大（超过 %2 KB），不是放假安排。").arg(name).arg(HolidayYears::kLargestFile / 1024);
    if (!read.readWhole)
        return QStringLiteral("无法读取 %1：%2").arg(name, read.error);
    return {};
}

} // namespace

namespace HolidayYears {

QString keptPath(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QString::fromLatin1(kKeptFileName));
}

Kept readKept(const QString &dataFolder)
{
    const QString path = keptPath(dataFolder);
    const WholeFileRead file = readWholeFile(path, kLargestFile);
    // A file that does not exist but is not flagged irregular counts as no kept file: no years and
    // no problem.
    if (!file.exists && file.regular)
        return {};
    if (const QString problem = readProblem(file, path); !problem.isEmpty())
        return {{}, problem};
    const HolidayFileRead read = HolidayFile::parse(file.bytes);
    if (!read.ok())
        return {{}, QStringLiteral("放假安排文件 %1 无法使用：%2").arg(QDir::toNativeSeparators(path), read.problem)};
    return {read.years, {}};
}

QString loadCurrent(const QString &dataFolder)
{
    const Kept kept = readKept(dataFolder);
    // The calendar is set even when the kept file fails, with no years merged, so the program then
    // uses the built-in table alone.
    HolidayCalendar::setCurrent(HolidayCalendar::builtIn().mergedWith(kept.years));
    if (kept.problem.isEmpty())
        return {};
    return kept.problem + QStringLiteral("只用程序自带的放假安排。");
}

ImportResult importYears(const QString &dataFolder, const HolidayFileRead &read)
{
    ImportResult result;
    result.keptPath = keptPath(dataFolder);
    // A refused read leaves the kept file and the current calendar untouched.
    if (!read.ok()) {
        result.refusal = read.problem;
        return result;
    }
    // The kept file is read and written under the data file's lock, so two
    // imports at once never lose each other's years.
    const DataFileLock lock(dataFolder);
    if (!lock.held()) {
        result.write = lock.failure();
        return result;
    }
    const Kept kept = readKept(dataFolder);
    if (!kept.problem.isEmpty()) {
        // Written over, its years would be lost: the user mends or removes it first.
        result.refusal = kept.problem + QStringLiteral("请先修好或删除它。");
        return result;
    }
    // The read years come first, and each kept year whose number is not among them is added. For
    // example, kept 2025 and 2026 with read 2026 and 2027 give 2025, the read 2026, and 2027.
    QList<YearArrangement> years = read.years;
    for (const YearArrangement &year : kept.years) {
        if (std::none_of(read.years.cbegin(), read.years.cend(),
                         [&](const YearArrangement &other) { return other.year == year.year; }))
            years.append(year);
    }
    std::sort(years.begin(), years.end(),
              [](const YearArrangement &a, const YearArrangement &b) { return a.year < b.year; });
    result.write = DurableFile::writeWhole(result.keptPath, HolidayFile::encode(years));
    // When the write fails, result.years stays empty and the calendar is left as it was.
    if (!result.write.ok())
        return result;
    // Only the years this file brought are reported, in ascending order, not the kept ones merged
    // in.
    for (const YearArrangement &year : read.years)
        result.years.append(year.year);
    std::sort(result.years.begin(), result.years.end());
    // The calendar takes the whole merged list, so kept years not in this file stay in effect.
    HolidayCalendar::setCurrent(HolidayCalendar::builtIn().mergedWith(years));
    return result;
}

HolidayFileRead readJsonFile(const QString &path)
{
    const WholeFileRead file = readWholeFile(path, kLargestFile);
    if (const QString problem = readProblem(file, path); !problem.isEmpty())
        return {{}, problem};
    return HolidayFile::parse(file.bytes);
}

ImportResult importJsonFile(const QString &path, const QString &dataFolder)
{
    return importYears(dataFolder, readJsonFile(path));
}

} // namespace HolidayYears
