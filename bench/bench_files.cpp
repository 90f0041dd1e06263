// tavrel-bench-files FOLDER COUNT [even]: writes the benchmarks' generated list
// of COUNT items (in the everyday mix, or "even": every date kind and setting
// equally often) as FOLDER/Tavrel.db and the same items as a reminder file for
// remind, FOLDER/reminders.rem (UTF-8), so the two programs can be timed on
// one list. A fixed date "MM-DD" becomes "REM Mon D", every day "REM", a
// weekday "REM Mon".."REM Sun", a day of the month "REM D"; a reminder one to
// three days early becomes remind's "+N" (remind then also lists the days in
// between). Items marked done or with a custom mark are never due; they stay
// in the file as comments, read but not evaluated, as do dates no year has.
#include "RecordGenerator.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <array>
#include <cstdio>

namespace {

const std::array<const char *, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const std::array<const char *, 7> kWeekdays{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// The trigger of a date rule, or empty for a rule remind cannot say.
QString triggerOf(const QString &dateSpec)
{
    static const QRegularExpression fixed(QStringLiteral("^(\\d\\d)-(\\d\\d)$"));
    static const QRegularExpression weekly(QStringLiteral("^每周([1-7])$"));
    static const QRegularExpression monthly(QStringLiteral("^每月(\\d\\d)日$"));
    if (dateSpec == QStringLiteral("每天"))
        return QStringLiteral("REM");
    if (const auto m = fixed.match(dateSpec); m.hasMatch()) {
        // A day that no year has (04-31) is never due; 02-29 is due in leap years.
        const int month = m.captured(1).toInt();
        const int day = m.captured(2).toInt();
        if (!QDate(2024, month, day).isValid())
            return {};
        return QStringLiteral("REM %1 %2").arg(QLatin1String(kMonths[size_t(month - 1)])).arg(day);
    }
    if (const auto m = weekly.match(dateSpec); m.hasMatch())
        return QStringLiteral("REM %1").arg(QLatin1String(kWeekdays[size_t(m.captured(1).toInt() - 1)]));
    if (const auto m = monthly.match(dateSpec); m.hasMatch())
        return QStringLiteral("REM %1").arg(m.captured(1).toInt());
    return {};
}

int leadDays(const QString &setting)
{
    if (setting == ReminderSettings::onTheDay)
        return 0;
    if (setting == ReminderSettings::oneDayEarly)
        return 1;
    if (setting == ReminderSettings::twoDaysEarly)
        return 2;
    if (setting == ReminderSettings::threeDaysEarly)
        return 3;
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool countOk = false;
    const int count = args.size() == 3 || args.size() == 4 ? args[2].toInt(&countOk) : 0;
    const bool even = args.size() == 4 && args[3] == QStringLiteral("even");
    if (!countOk || count <= 0 || (args.size() == 4 && !even)) {
        std::fprintf(stderr, "usage: tavrel-bench-files FOLDER COUNT [even]\n");
        return 2;
    }
    const QDir folder(args[1]);
    const QList<ScheduleRecord> records =
        generateRecords(count, 20261212, even ? RecordMix::Even : RecordMix::Everyday);
    if (!folder.mkpath(QStringLiteral(".")) || !writeScheduleFile(folder.path(), records)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(folder.filePath(QStringLiteral("Tavrel.db"))));
        return 1;
    }
    QFile remind(folder.filePath(QStringLiteral("reminders.rem")));
    if (!remind.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(remind.fileName()));
        return 1;
    }
    QTextStream out(&remind);
    for (const ScheduleRecord &record : records) {
        const QString trigger = triggerOf(record.dateSpec);
        const int lead = leadDays(record.reminderSetting);
        // remind would read '%' and '[' in a message as its own codes.
        QString message = record.summary;
        message.replace(u'%', QStringLiteral("%%")).replace(u'[', QStringLiteral("[\"[\"]"));
        if (trigger.isEmpty() || lead < 0)
            out << "# " << record.dateSpec << ' ' << record.reminderSetting << ' ' << message << '\n';
        else
            out << trigger << (lead > 0 ? QStringLiteral(" +%1").arg(lead) : QString()) << " AT " << record.time
                << " MSG " << message << '\n';
    }
    out.flush();
    if (out.status() != QTextStream::Ok || !remind.flush()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(remind.fileName()));
        return 1;
    }
    return 0;
}
