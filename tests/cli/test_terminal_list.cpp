// "--list PERIOD" and "--due" against the query's selection rule and the
// due-today rule themselves, over a data file with every date kind and
// reference dates at month ends, in leap and common Februaries and at year ends.
#include "TerminalFixture.h"
#include "core/rules/DueRule.h"
#include "core/rules/PeriodSelection.h"
#include "core/store/ScheduleStore.h"
#include "core/store/TodayList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <algorithm>
#include <unistd.h>

using namespace TerminalFixture;

class TestTerminalList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listIsTheQuery_data();
    void listIsTheQuery();
    void dueIsTheDueRule_data();
    void dueIsTheDueRule();
    void dueLooksAtTheFirst32767Records();
    void jsonParsesBack_data();
    void jsonParsesBack();
    void withoutDateTodayIsTheClocksDay();
    void dayTakenAsTodayGivesTheYear();
    void fileThatCannotBeRead_data();
    void fileThatCannotBeRead();
    void wrongPeriodIsBadUsage();

private:
    QTemporaryDir m_folder;
    QList<ScheduleRecord> m_records;
};

namespace {

const QDateTime kNow(QDate(2026, 7, 10), QTime(9, 15));

// Month ends of 30 and 31 days, the last days of February in leap, common and
// century years, the turn of the year, a Monday and a Sunday week end.
QList<QDate> referenceDates()
{
    return {QDate(2024, 1, 1),   QDate(2024, 1, 31),  QDate(2024, 2, 26), QDate(2024, 2, 28), QDate(2024, 2, 29),
            QDate(2024, 3, 1),   QDate(2024, 3, 3),   QDate(2024, 4, 30), QDate(2024, 6, 30), QDate(2024, 11, 30),
            QDate(2024, 12, 29), QDate(2024, 12, 31), QDate(2025, 1, 1),  QDate(2025, 2, 1),  QDate(2025, 2, 28),
            QDate(2025, 3, 1),   QDate(2025, 5, 5),   QDate(2025, 6, 1),  QDate(2025, 6, 30), QDate(2025, 9, 30),
            QDate(2025, 12, 1),  QDate(2025, 12, 31), QDate(2000, 2, 29), QDate(2100, 2, 28), QDate(2100, 3, 1)};
}

struct Period {
    const char *name;
    QueryPeriod period;
};
const Period kPeriods[] = {{"today", QueryPeriod::Today},     {"week", QueryPeriod::ThisWeek},
                           {"month", QueryPeriod::ThisMonth}, {"all", QueryPeriod::All},
                           {"当天", QueryPeriod::Today},      {"本周", QueryPeriod::ThisWeek},
                           {"本月", QueryPeriod::ThisMonth},  {"全部", QueryPeriod::All}};

QList<ScheduleRecord> selected(const QList<ScheduleRecord> &records, QueryPeriod period, QDate day)
{
    const PeriodSelector selector(period, day, day.year());
    QList<ScheduleRecord> listed;
    for (const ScheduleRecord &r : records) {
        if (selector.selects(r))
            listed.append(r);
    }
    return listed;
}

QList<ScheduleRecord> due(const QList<ScheduleRecord> &records, QDate day)
{
    QList<ScheduleRecord> listed;
    for (const ScheduleRecord &r : records) {
        if (isDueToday(r, day))
            listed.append(r);
    }
    return listed;
}

QList<ScheduleRecord> printed(const QList<ScheduleRecord> &records)
{
    QList<ScheduleRecord> shown;
    for (const ScheduleRecord &r : records)
        shown.append(asPrinted(r));
    return shown;
}

QList<ScheduleRecord> recordsOfJson(const QByteArray &out, bool *ok)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(out, &error);
    *ok = error.error == QJsonParseError::NoError && document.isArray();
    QList<ScheduleRecord> records;
    for (const QJsonValue &value : document.array()) {
        const QJsonObject o = value.toObject();
        *ok = *ok && o.size() == 4;
        records.append({o.value(QStringLiteral("date")).toString(), o.value(QStringLiteral("time")).toString(),
                        o.value(QStringLiteral("summary")).toString(), o.value(QStringLiteral("setting")).toString()});
    }
    return records;
}

QString iso(QDate day)
{
    return day.toString(Qt::ISODate);
}

} // namespace

void TestTerminalList::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_records = everyDateKind();
    QVERIFY(writeDataFile(m_folder.path(), m_records));
}

void TestTerminalList::listIsTheQuery_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<int>("rule");
    QTest::addColumn<QDate>("day");
    for (const Period &p : kPeriods) {
        for (const QDate &day : referenceDates())
            QTest::addRow("%s %s", p.name, qPrintable(iso(day))) << QString::fromUtf8(p.name) << int(p.period) << day;
    }
}

// The lines are the records the query lists for that day, in file order.
void TestTerminalList::listIsTheQuery()
{
    QFETCH(QString, period);
    QFETCH(int, rule);
    QFETCH(QDate, day);
    const TerminalResult result = run(m_folder.path(), {"--list", period, "--date", iso(day)}, kNow);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    const QList<ScheduleRecord> expected = selected(m_records, QueryPeriod(rule), day);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(recordsOfLines(result.out), printed(expected));
}

void TestTerminalList::dueIsTheDueRule_data()
{
    QTest::addColumn<QDate>("day");
    for (const QDate &day : referenceDates())
        QTest::addRow("%s", qPrintable(iso(day))) << day;
    // Every day of a leap February and March and of a common one.
    for (QDate day(2024, 2, 1); day <= QDate(2024, 3, 31); day = day.addDays(1))
        QTest::addRow("leap %s", qPrintable(iso(day))) << day;
    for (QDate day(2025, 2, 1); day <= QDate(2025, 3, 31); day = day.addDays(1))
        QTest::addRow("common %s", qPrintable(iso(day))) << day;
}

// The rows the start-up load would list on that day: the due-today rule over
// every record, in file order, early days included.
void TestTerminalList::dueIsTheDueRule()
{
    QFETCH(QDate, day);
    const TerminalResult result = run(m_folder.path(), {"--due", "--date", iso(day)}, kNow);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(recordsOfLines(result.out), printed(due(m_records, day)));
}

// As the start-up load, a record after the 32,767th is never listed, also
// when its date rule is due; the lines are the rows of the load's today grid.
void TestTerminalList::dueLooksAtTheFirst32767Records()
{
    QTemporaryDir folder;
    const QDate day(2025, 6, 15);
    QList<ScheduleRecord> records(kTodayListLimit + 2, ScheduleRecord{"06-14", "08:00", "昨天的事", "指定那天"});
    records[0] = {"每天", "08:00", "第一条", "指定那天"};
    records[kTodayListLimit - 1] = {"06-15", "09:00", "最后一条看得到的", "指定那天"};
    records[kTodayListLimit] = {"每天", "10:00", "看不到的", "指定那天"};
    records[kTodayListLimit + 1] = {"06-16", "11:00", "也看不到的", "提早一天"};
    QVERIFY(writeDataFile(folder.path(), records));

    const TerminalResult result = run(folder.path(), {"--due", "--date", iso(day)}, kNow);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(recordsOfLines(result.out), (QList<ScheduleRecord>{records[0], records[kTodayListLimit - 1]}));

    ScheduleStore store(folder.path());
    TodayLoadInput load;
    load.store = &store;
    load.today = day;
    load.noteCsvPath = QDir(folder.path()).filePath(kNoteFileName);
    QCOMPARE(runTodayLoad(load).dueCount, 2);
    QList<ScheduleRecord> todayRows;
    const GridModel &today = store.todayGrid();
    for (int row = 2; row < today.rowCount(); ++row)
        todayRows.append({today.text(row, 0), today.text(row, 1), today.text(row, 2), today.text(row, 3)});
    QCOMPARE(recordsOfLines(result.out), todayRows);
}

void TestTerminalList::jsonParsesBack_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QList<ScheduleRecord>>("expected");
    const QList<ScheduleRecord> records = everyDateKind();
    for (const QDate day : {QDate(2024, 2, 29), QDate(2025, 6, 15), QDate(2025, 12, 31)}) {
        QTest::addRow("due %s", qPrintable(iso(day)))
            << QStringList{"--due", "--json", "--date", iso(day)} << due(records, day);
        QTest::addRow("today %s", qPrintable(iso(day))) << QStringList{"--json", "--list", "当天", "--date", iso(day)}
                                                        << selected(records, QueryPeriod::Today, day);
        QTest::addRow("week %s", qPrintable(iso(day))) << QStringList{"--list", "week", "--date", iso(day), "--json"}
                                                       << selected(records, QueryPeriod::ThisWeek, day);
    }
    QTest::addRow("all") << QStringList{"--list=all", "--json"} << records;
}

// The same records with their texts exactly, tabs and separators included.
void TestTerminalList::jsonParsesBack()
{
    QFETCH(QStringList, arguments);
    QFETCH(QList<ScheduleRecord>, expected);
    const TerminalResult result = run(m_folder.path(), arguments, kNow);
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.out.endsWith("]\n"));
    bool ok = false;
    const QList<ScheduleRecord> records = recordsOfJson(result.out, &ok);
    QVERIFY2(ok, result.out.left(200).constData());
    QCOMPARE(records, expected);
}

void TestTerminalList::withoutDateTodayIsTheClocksDay()
{
    const QDateTime leapDay(QDate(2024, 2, 29), QTime(23, 59));
    for (const QString &command : {QStringLiteral("--due"), QStringLiteral("--list")}) {
        QStringList arguments{command};
        if (command == QLatin1String("--list"))
            arguments << QStringLiteral("today");
        const TerminalResult withClock = run(m_folder.path(), arguments, leapDay);
        const TerminalResult withDate = run(m_folder.path(), arguments + QStringList{"--date", "2024-02-29"}, kNow);
        QCOMPARE(withClock.exitCode, 0);
        QCOMPARE(withClock.out, withDate.out);
        QVERIFY(withClock.out.contains("02-29\t"));
    }
}

// A day taken as today is a day of its own year: a fixed date is that month
// and day of that year, as the windows read it on that day.
void TestTerminalList::dayTakenAsTodayGivesTheYear()
{
    const auto listed = [this](const QStringList &arguments) {
        return recordsOfLines(run(m_folder.path(), arguments, kNow).out);
    };
    const auto dates = [](const QList<ScheduleRecord> &records) {
        QStringList dateRules;
        for (const ScheduleRecord &r : records) {
            if (r.reminderSetting == ReminderSettings::onTheDay)
                dateRules.append(r.dateSpec);
        }
        return dateRules;
    };
    QCOMPARE(dates(listed({"--list", "today", "--date", "2024-02-29"})),
             (QStringList{"每天", "每周4", "每月29日", "02-29"}));
    QCOMPARE(dates(listed({"--list", "today", "--date", "2100-03-01"})),
             (QStringList{"每天", "每周1", "每月01日", "03-01"}));
    // On 28 February the day before 1 March by the month table, in a leap year too.
    const QList<ScheduleRecord> early = listed({"--due", "--date", "2024-02-28"});
    const auto has = [&early](const char *dateSpec, const QString &setting) {
        return std::any_of(early.begin(), early.end(), [&](const ScheduleRecord &r) {
            return r.dateSpec == QLatin1String(dateSpec) && r.reminderSetting == setting;
        });
    };
    QVERIFY(has("03-01", ReminderSettings::oneDayEarly));
    QVERIFY(!has("02-29", ReminderSettings::oneDayEarly));
    QVERIFY(has("02-28", ReminderSettings::onTheDay));
    // No early day across the year end.
    const QList<ScheduleRecord> yearEnd = listed({"--due", "--date", "2025-12-31"});
    QVERIFY(std::none_of(yearEnd.begin(), yearEnd.end(),
                         [](const ScheduleRecord &r) { return r.dateSpec == QLatin1String("01-01"); }));
}

void TestTerminalList::fileThatCannotBeRead_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("list") << QStringList{"--list", "all"};
    QTest::newRow("due") << QStringList{"--due", "--date", "2025-06-15"};
    QTest::newRow("json") << QStringList{"--list", "today", "--json", "--date", "2025-06-15"};
}

// A missing file is a new user's empty list, as the windows show it: nothing
// (an empty JSON array) and status 0, and no file made. A damaged line and a
// file that cannot be opened are told on stderr with status 1; what could be
// read is still listed.
void TestTerminalList::fileThatCannotBeRead()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir folder;
    const QString dataPath = QDir(folder.path()).filePath(kDataFileName);

    TerminalResult result = run(folder.path(), arguments, kNow);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, arguments.contains("--json") ? QByteArray("[]\n") : QByteArray());
    QCOMPARE(result.err, QByteArray());
    QVERIFY(!QFile::exists(dataPath));

    QVERIFY(writeDataFile(folder.path(), {{"06-15", "08:00", "完整的一行", "指定那天"}}));
    {
        QFile file(dataPath);
        QVERIFY(file.open(QIODevice::Append));
        file.write("\"06-15\",\"09:00\",\"断了的一行");
    }
    result = run(folder.path(), arguments, kNow);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains("无法完整读取"), result.err.constData());
    QVERIFY(QString::fromUtf8(result.out).contains(QStringLiteral("完整的一行")));
    QVERIFY(!QString::fromUtf8(result.out).contains(QStringLiteral("断了的一行")));

    if (geteuid() != 0) { // the superuser reads whatever the mode says
        QVERIFY(QFile::setPermissions(dataPath, QFileDevice::WriteOwner));
        result = run(folder.path(), arguments, kNow);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains("无法完整读取"), result.err.constData());
    }
}

void TestTerminalList::wrongPeriodIsBadUsage()
{
    for (const QString &period : {QStringLiteral("year"), QStringLiteral("全部 "), QStringLiteral("Today")}) {
        const TerminalResult result = run(m_folder.path(), {"--list", period}, kNow);
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QByteArray());
        QVERIFY(result.err.contains(period.toUtf8()));
    }
}

QTEST_GUILESS_MAIN(TestTerminalList)
#include "test_terminal_list.moc"
