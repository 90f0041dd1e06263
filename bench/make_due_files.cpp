// Writes the benchmark's list of items twice: as the data file "Tavrel.db" and
// as an equivalent reminder file "tavrel.rem" for remind(1), for timing
// `Tavrel --due` against `remind -q` on the same day (bench/due_vs_remind.sh).
//
// The reminder file: "每天" has no date, "每周N" a weekday, "每月NN日" a day,
// "MM-DD" a month and a day; "提早N天" is remind's "+N" (which also reminds on
// the days in between); a marked item ends in the past (UNTIL 1990-01-01), so
// remind still reads it but never lists it; a date no year has (02-30, 04-31)
// stays a comment line.
#include "RecordGenerator.h"
#include "core/DateKind.h"
#include "core/DueRule.h"
#include "core/DurableFile.h"
#include "core/TextRules.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {

const char *const kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// remind's message text: '%' and '[' are its own.
QByteArray messageOf(const QString &summary)
{
    QByteArray text = summary.toUtf8();
    text.replace("%", "%%");
    text.replace("[", "[\"[\"]");
    return text;
}

QByteArray reminderLine(const ScheduleRecord &record)
{
    const DateRule rule = dateRuleOf(record.dateSpec);
    QByteArray when;
    switch (rule.kind) {
    case DateKind::EveryDay:
        break;
    case DateKind::Weekly:
        when = kWeekdays[int(rule.weekday) - 1];
        break;
    case DateKind::Monthly:
        when = QByteArray::number(int(rule.day));
        break;
    case DateKind::FixedDate: {
        const auto date = calendarDateOf(record.dateSpec, 2000);
        if (!date)
            return "# " + record.dateSpec.toUtf8() + " names no day\n";
        when = QByteArray(kMonths[date->month() - 1]) + ' ' + QByteArray::number(date->day());
        break;
    }
    case DateKind::None:
        return "# no date rule\n";
    }
    QByteArray line = "REM";
    if (!when.isEmpty())
        line += ' ' + when;
    const std::optional<int> lead = leadDaysOf(record.reminderSetting);
    if (!lead)
        line += " UNTIL 1990-01-01";
    else if (*lead > 0)
        line += " +" + QByteArray::number(*lead);
    const int minute = record.time.left(2).toInt() * 60 + record.time.right(2).toInt();
    line += " AT " + QByteArray::number(minute / 60) + ':' + QByteArray::number(minute % 60).rightJustified(2, '0');
    return line + " MSG " + messageOf(record.summary) + '\n';
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: %s FOLDER COUNT\n", argv[0]);
        return 2;
    }
    const QString folder = arguments.at(1);
    const QList<ScheduleRecord> records = generateRecords(arguments.at(2).toInt());
    if (!QDir().mkpath(folder) || !writeScheduleFile(folder, records)) {
        std::fprintf(stderr, "cannot write the data file in %s\n", qPrintable(folder));
        return 1;
    }
    QByteArray reminders;
    for (const ScheduleRecord &record : records)
        reminders += reminderLine(record);
    const QString error = DurableFile::writeWhole(QDir(folder).filePath(QStringLiteral("tavrel.rem")), reminders);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
