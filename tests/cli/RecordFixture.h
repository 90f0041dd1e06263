#pragma once

// A data file with every date kind, for the terminal commands and the calendar.
#include "core/datafile/ScheduleFile.h"
#include "core/datafile/ScheduleRecord.h"

#include <QDate>
#include <QFile>
#include <QList>
#include <QStringList>

namespace TerminalFixture {

inline QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
}

inline const QStringList &settings()
{
    static const QStringList all{ReminderSettings::onTheDay, ReminderSettings::oneDayEarly,
                                 ReminderSettings::twoDaysEarly, ReminderSettings::threeDaysEarly};
    return all;
}

// Every date kind with every reminder setting: every day, every weekday, every
// day of the month 01..31, the first three and the last three days of every
// month as fixed dates and 02-29; dates no year has (02-30, 04-31, 13-01, 00-10),
// texts of no kind, marked items, two equal items, and texts that need escaping.
inline QList<ScheduleRecord> everyDateKind()
{
    QList<ScheduleRecord> records;
    int n = 0;
    const auto add = [&](const QString &dateSpec, const QString &setting) {
        ++n;
        records.append({dateSpec, QStringLiteral("%1:%2").arg(two(n % 24), two((n * 7) % 60)),
                        QStringLiteral("工作%1 %2").arg(n).arg(dateSpec), setting});
    };
    for (const QString &setting : settings()) {
        add(QStringLiteral("每天"), setting);
        for (int w = 1; w <= 7; ++w)
            add(QStringLiteral("每周%1").arg(w), setting);
        for (int d = 1; d <= 31; ++d)
            add(QStringLiteral("每月%1日").arg(two(d)), setting);
        for (int m = 1; m <= 12; ++m) {
            const int length = QDate(2025, m, 1).daysInMonth();
            for (int d : {1, 2, 3, length - 2, length - 1, length})
                add(QStringLiteral("%1-%2").arg(two(m), two(d)), setting);
        }
        add(QStringLiteral("02-29"), setting);
        add(QStringLiteral("06-15"), setting);
        // Names no day of any year.
        add(QStringLiteral("02-30"), setting);
        add(QStringLiteral("04-31"), setting);
        add(QStringLiteral("13-01"), setting);
        add(QStringLiteral("00-10"), setting);
    }
    // Marked: done, and a custom mark (listed, never due).
    records.append(
        {QStringLiteral("05-16"), QStringLiteral("09:00"), QStringLiteral("已做完的工作"), ReminderSettings::workDone});
    records.append({QStringLiteral("每天"), QStringLiteral("10:00"), QStringLiteral("做完了的每日工作"),
                    ReminderSettings::workDone});
    records.append(
        {QStringLiteral("每周3"), QStringLiteral("11:00"), QStringLiteral("改期的周会"), QStringLiteral("改期")});
    records.append(
        {QStringLiteral("03-01"), QStringLiteral("11:30"), QStringLiteral("暂停的事"), QStringLiteral("暂停")});
    // Of no kind: never listed by a dated query, never due.
    records.append({QString(), QStringLiteral("08:00"), QStringLiteral("没有日期"), ReminderSettings::onTheDay});
    records.append(
        {QStringLiteral("每年"), QStringLiteral("08:00"), QStringLiteral("不认识的日期"), ReminderSettings::onTheDay});
    // Two equal items, a time that names no minute, texts with separators.
    records.append(
        {QStringLiteral("每周5"), QStringLiteral("17:00"), QStringLiteral("周报"), ReminderSettings::oneDayEarly});
    records.append(
        {QStringLiteral("每周5"), QStringLiteral("17:00"), QStringLiteral("周报"), ReminderSettings::oneDayEarly});
    records.append({QStringLiteral("06-15"), QStringLiteral("ab:cd"), QStringLiteral("没有时刻的一天"),
                    ReminderSettings::onTheDay});
    records.append({QStringLiteral("06-15"), QStringLiteral("08:00"),
                    QStringLiteral("逗号,分号;反斜杠\\冒号:制表\t符 以及一段很长很长的说明文字，"
                                   "足够让日历文件的一行折成好几行：一二三四五六七八九十甲乙丙丁"),
                    ReminderSettings::twoDaysEarly});
    return records;
}

inline bool writeDataFile(const QString &folder, const QList<ScheduleRecord> &records)
{
    return ScheduleFile(folder).rewriteAll(records).ok();
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace TerminalFixture
