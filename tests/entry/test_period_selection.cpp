#include "core/rules/PeriodSelection.h"
#include "core/store/ScheduleStore.h"

#include "core/datafile/Gbk.h"
#include "core/datafile/ScheduleFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Which stored items a query lists for a period, a reference date R and the
// current year Y (2025 unless a row says otherwise).
class TestPeriodSelection : public QObject {
    Q_OBJECT

private slots:
    void queryPeriodOf_data();
    void queryPeriodOf();
    void selectForPeriod_data();
    void selectForPeriod();
    void selectRecordsKeepsFileOrder();
    void unknownPeriodListsNothing();
    void readSelectedMatchesReadAll();
    void readSelectedOddFile();
    void readSelectedMissingFile();
};

namespace {

constexpr int kYear = 2025;

struct Case {
    QString dateSpec;
    bool listed;
};

// Adds one row per dateSpec; the row name says what is tested.
void addRows(const char *label, const QString &period, QDate reference, const QList<Case> &cases, int year = kYear)
{
    for (const Case &c : cases) {
        QTest::addRow("%s %s %s %s", label, qPrintable(reference.toString(Qt::ISODate)), qPrintable(c.dateSpec),
                      c.listed ? "listed" : "not listed")
            << period << reference << year << c.dateSpec << c.listed;
    }
}

QList<Case> monthlyDays(int from, int to, bool listed)
{
    QList<Case> cases;
    for (int d = from; d <= to; ++d)
        cases.append({QStringLiteral("每月%1日").arg(d, 2, 10, QChar(u'0')), listed});
    return cases;
}

QList<Case> fixedDates(int month, int from, int to, bool listed)
{
    QList<Case> cases;
    for (int d = from; d <= to; ++d)
        cases.append({QStringLiteral("%1-%2").arg(month, 2, 10, QChar(u'0')).arg(d, 2, 10, QChar(u'0')), listed});
    return cases;
}

const QList<Case> kEveryWeekItem = {{QStringLiteral("每天"), true},
                                    {QStringLiteral("每周1"), true},
                                    {QStringLiteral("每周4"), true},
                                    {QStringLiteral("每周7"), true}};

} // namespace

void TestPeriodSelection::queryPeriodOf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("period"); // -1: none

    QTest::newRow("当天") << "当天" << int(QueryPeriod::Today);
    QTest::newRow("本周") << "本周" << int(QueryPeriod::ThisWeek);
    QTest::newRow("本月") << "本月" << int(QueryPeriod::ThisMonth);
    QTest::newRow("全部") << "全部" << int(QueryPeriod::All);
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("trailing blank") << "全部 " << -1;
    QTest::newRow("other text") << "本年" << -1;
}

void TestPeriodSelection::queryPeriodOf()
{
    QFETCH(QString, text);
    QFETCH(int, period);
    const auto found = ::queryPeriodOf(text);
    QCOMPARE(found ? int(*found) : -1, period);
}

void TestPeriodSelection::selectForPeriod_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QDate>("reference");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("dateSpec");
    QTest::addColumn<bool>("listed");

    const QString today = QStringLiteral("当天");
    const QString week = QStringLiteral("本周");
    const QString month = QStringLiteral("本月");
    const QString all = QStringLiteral("全部");

    // All: everything, whatever the text.
    addRows("all", all, QDate(2025, 5, 5),
            {{"每天", true}, {"05-06", true}, {"abc", true}, {"", true}, {"13-45", true}});

    // Today, R a Monday.
    addRows("today", today, QDate(2025, 5, 5),
            {{"每天", true},
             {"每周1", true},
             {"每月05日", true},
             {"05-05", true},
             {"每周2", false},
             {"每月06日", false},
             {"05-06", false},
             {"06-05", false},
             {"abc", false},
             {"hello", false}});
    // A fixed date lies in the current year; the weekly digit is the weekday of R
    // itself (2024-05-05 is a Sunday) and the monthly day its day of the month.
    addRows("today other year", today, QDate(2024, 5, 5),
            {{"05-05", false}, {"每月05日", true}, {"每周7", true}, {"每周1", false}, {"每天", true}});
    // 02-29 is a date of a leap current year only.
    addRows("today leap", today, QDate(2028, 2, 29), {{"02-29", true}, {"每月29日", true}}, 2028);

    // This month: every repeating item, and fixed dates of month RM.
    addRows("month", month, QDate(2025, 5, 17),
            {{"每天", true},
             {"每周3", true},
             {"每月01日", true},
             {"每月31日", true},
             {"05-01", true},
             {"05-31", true},
             {"06-01", false},
             {"04-30", false},
             {"xyz", false}});
    // The month number alone decides, so dates the year lacks are listed in their month.
    addRows("month missing date", month, QDate(2025, 2, 10), {{"02-30", true}, {"02-29", true}, {"03-01", false}});
    addRows("month missing date", month, QDate(2025, 4, 10), {{"04-31", true}});

    // This week, R a Sunday: 26 May to 1 June.
    const QDate june1(2025, 6, 1);
    addRows("week", week, june1, kEveryWeekItem);
    addRows("week", week, june1, monthlyDays(26, 30, true) + monthlyDays(1, 1, true));
    addRows("week", week, june1, {{"每月25日", false}, {"每月02日", false}});
    addRows("week", week, june1, fixedDates(5, 26, 31, true) + fixedDates(6, 1, 1, true));
    addRows("week", week, june1, {{"05-25", false}, {"06-02", false}});

    // This week, R a Monday: 30 June to 6 July.
    const QDate june30(2025, 6, 30);
    addRows("week", week, june30, kEveryWeekItem);
    addRows("week", week, june30, monthlyDays(30, 30, true) + monthlyDays(1, 6, true));
    addRows("week", week, june30, {{"每月29日", false}, {"每月07日", false}});
    addRows("week", week, june30, fixedDates(6, 30, 30, true) + fixedDates(7, 1, 6, true));
    addRows("week", week, june30, {{"07-07", false}, {"06-29", false}});

    // This week, R a Wednesday: 30 December to 5 January; December is not joined.
    const QDate january1(2025, 1, 1);
    addRows("week", week, january1, monthlyDays(30, 30, true) + monthlyDays(1, 5, true));
    addRows("week", week, january1, {{"每月29日", false}, {"每月06日", false}});
    addRows("week", week, january1, fixedDates(1, 1, 5, true));
    addRows("week", week, january1, {{"12-30", false}, {"12-31", false}, {"01-06", false}});
    // 29 December to 4 January: January is not joined either.
    addRows("week no wrap", week, QDate(2025, 12, 29),
            {{"12-31", true}, {"01-01", false}, {"每月01日", true}, {"每月04日", true}, {"每月05日", false}});

    // December items from the last week of November (2026: 30 November is a Monday).
    addRows("week november", week, QDate(2026, 11, 30),
            fixedDates(12, 1, 6, true) + fixedDates(11, 30, 30, true) + fixedDates(12, 7, 7, false), 2026);
    // January items from the first week of February (2025: 1 February is a Saturday).
    addRows("week february", week, QDate(2025, 2, 2), fixedDates(1, 27, 31, true) + fixedDates(1, 26, 26, false));
    addRows("week february", week, QDate(2025, 2, 3), fixedDates(1, 31, 31, false));

    // Fixed dates the year lacks are in no week; monthly days the month lacks get no
    // weekday in it (R = Friday 28 February: 24 February to 2 March).
    addRows("week missing date", week, QDate(2025, 2, 28),
            {{"02-29", false},
             {"02-30", false},
             {"02-28", true},
             {"02-24", true},
             {"03-01", true},
             {"03-02", true},
             {"03-03", false},
             {"每月28日", true},
             {"每月29日", false},
             {"每月30日", false},
             {"每月01日", true},
             {"每月02日", true}});
    addRows("week missing date", week, QDate(2025, 4, 30), {{"04-31", false}, {"05-01", true}, {"05-04", true}});
    addRows("week leap", week, QDate(2028, 2, 28), {{"02-29", true}}, 2028);
    // The week that holds 29 February of a leap year (2024: Monday 26 February to
    // Sunday 3 March) lists "每月29日", from either month; the other days of the
    // week keep the table's month length (every reference date below is in that week).
    for (const QDate reference : {QDate(2024, 2, 26), QDate(2024, 2, 27), QDate(2024, 2, 28), QDate(2024, 2, 29)}) {
        addRows("week leap", week, reference,
                monthlyDays(26, 29, true) + monthlyDays(1, 4, true) +
                    QList<Case>{{"每月25日", false}, {"每月30日", false}, {"每月31日", false}, {"每月05日", false}},
                2024);
    }
    addRows("week leap", week, QDate(2024, 3, 1), monthlyDays(25, 31, true) + monthlyDays(1, 3, true), 2024);
    addRows("week leap", week, QDate(2024, 2, 25), {{"每月29日", false}, {"每月25日", true}}, 2024);
    addRows("week leap", week, QDate(2028, 2, 29), {{"每月29日", true}, {"02-29", true}, {"每月30日", false}}, 2028);
    // A common current year keeps February at 28 days, whatever year R lies in.
    addRows("week common", week, QDate(2024, 2, 29), {{"每月29日", false}}, 2025);
    // A day the month RM lacks is not listed by the same-month test ...
    addRows("week short month", week, june30, {{"每月31日", false}, {"每月00日", false}});
    // ... while the previous-month test applies as it stands (1 July is a Tuesday;
    // the week runs from 30 June, and 31 passes the test X >= P - first + 2).
    addRows("week previous month", week, QDate(2025, 7, 1),
            {{"每月30日", true}, {"每月31日", true}, {"每月29日", false}});
}

void TestPeriodSelection::selectForPeriod()
{
    QFETCH(QString, period);
    QFETCH(QDate, reference);
    QFETCH(int, year);
    QFETCH(QString, dateSpec);
    QFETCH(bool, listed);

    const auto chosen = ::queryPeriodOf(period);
    QVERIFY(chosen);
    const ScheduleRecord record{dateSpec, QStringLiteral("08:30"), QStringLiteral("例会"), QStringLiteral("指定那天")};
    QCOMPARE(PeriodSelector(*chosen, reference, year).selects(record), listed);
}

namespace {

// The selection applied to records in memory, in their order: what a query must list.
QList<ScheduleRecord> selectRecords(std::optional<QueryPeriod> period, QDate reference, int year,
                                    const QList<ScheduleRecord> &records)
{
    QList<ScheduleRecord> listed;
    for (const ScheduleRecord &record : records) {
        if (period && PeriodSelector(*period, reference, year).selects(record))
            listed.append(record);
    }
    return listed;
}

// The query as the program runs it: the store reads the file into the record grid.
QList<ScheduleRecord> readSelected(const ScheduleFile &file, std::optional<QueryPeriod> period, QDate reference,
                                   int year)
{
    ScheduleStore store(file.folder());
    store.query(period, reference, year);
    return store.recordGrid().records();
}

} // namespace

void TestPeriodSelection::selectRecordsKeepsFileOrder()
{
    const QList<ScheduleRecord> records = {
        {"05-05", "09:00", "a", "指定那天"},    {"每周2", "09:00", "b", "指定那天"}, {"每天", "10:00", "c", "工作完成"},
        {"每月05日", "08:00", "d", "提早一天"}, {"06-05", "08:00", "e", "指定那天"}, {"每周1", "07:00", "f", "已推迟"},
    };
    const QList<ScheduleRecord> today = selectRecords(QueryPeriod::Today, QDate(2025, 5, 5), kYear, records);
    QCOMPARE(today, (QList<ScheduleRecord>{records[0], records[2], records[3], records[5]}));
    QCOMPARE(selectRecords(QueryPeriod::All, QDate(2025, 5, 5), kYear, records), records);
    QVERIFY(selectRecords(QueryPeriod::All, QDate(2025, 5, 5), kYear, {}).isEmpty());
}

void TestPeriodSelection::unknownPeriodListsNothing()
{
    const QList<ScheduleRecord> records = {{"每天", "09:00", "a", "指定那天"}, {"05-05", "09:00", "b", "指定那天"}};
    for (const QString &text : {QStringLiteral("本年"), QString(), QStringLiteral("全部 ")})
        QVERIFY(selectRecords(::queryPeriodOf(text), QDate(2025, 5, 5), kYear, records).isEmpty());
}

// The query's own read lists exactly what readAll followed by the selection lists.
void TestPeriodSelection::readSelectedMatchesReadAll()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QStringList settings = {"指定那天", "提早一天", "提早两天", "提早三天", "工作完成", "已推迟"};
    QList<ScheduleRecord> records;
    // More distinct times and dates than the read keeps shared, so texts are replaced.
    for (int i = 0; i < 1500; ++i) {
        QString dateSpec;
        switch (i % 5) {
        case 0:
            dateSpec = QStringLiteral("%1-%2").arg(i % 12 + 1, 2, 10, QChar(u'0')).arg(i % 31 + 1, 2, 10, QChar(u'0'));
            break;
        case 1:
            dateSpec = QStringLiteral("每天");
            break;
        case 2:
            dateSpec = QStringLiteral("每周%1").arg(i % 7 + 1);
            break;
        case 3:
            dateSpec = QStringLiteral("每月%1日").arg(i % 30 + 1, 2, 10, QChar(u'0'));
            break;
        default:
            dateSpec = QStringLiteral("06-%1").arg(i % 31 + 1, 2, 10, QChar(u'0'));
        }
        const QString time =
            QStringLiteral("%1:%2").arg(i / 60 % 24, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0'));
        records.append({dateSpec, time, QStringLiteral("工作，第%1项").arg(i), settings[i % settings.size()]});
    }
    const ScheduleFile file(folder.path());
    QVERIFY(file.rewriteAll(records).ok());
    const QList<ScheduleRecord> stored = file.readAll().records;
    QCOMPARE(stored.size(), records.size());

    for (const QDate reference : {QDate(2025, 6, 30), QDate(2025, 1, 1), QDate(2024, 5, 5)}) {
        for (const QueryPeriod period :
             {QueryPeriod::Today, QueryPeriod::ThisWeek, QueryPeriod::ThisMonth, QueryPeriod::All}) {
            const QList<ScheduleRecord> expected = selectRecords(period, reference, kYear, stored);
            QVERIFY(!expected.isEmpty());
            QCOMPARE(readSelected(file, period, reference, kYear), expected);
        }
    }
    QVERIFY(readSelected(file, std::nullopt, QDate(2025, 6, 30), kYear).isEmpty());
}

// Blank lines, a short line and a last line without CR LF are read as readAll reads them.
void TestPeriodSelection::readSelectedOddFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const ScheduleFile file(folder.path());
    // Also unquoted fields with blanks, a line of five fields and a quote that never closes.
    const QString content = QStringLiteral("\"每天\",\"08:00\",\"a\",\"指定那天\"\r\n"
                                           "\r\n"
                                           "\"05-05\",\"09:00\"\r\n"
                                           " 每月05日 , 07:00 ,x,指定那天\r\n"
                                           "\"05-05\",\"11:00\",\"d\",\"指定那天\",\"extra\"\r\n"
                                           "\"05-05,\"12:00\",\"e\",\"指定那天\"\r\n"
                                           "\"每周1\",\"10:00\",\"b,c\",\"工作完成\"\r\n");
    const auto bytes = Gbk::encode(content);
    QVERIFY(bytes);
    QFile data(file.dataPath());
    QVERIFY(data.open(QIODevice::WriteOnly));
    data.write(*bytes);
    data.close();

    const QList<ScheduleRecord> stored = file.readAll().records;
    QCOMPARE(readSelected(file, QueryPeriod::All, QDate(2025, 5, 5), kYear), stored);
    for (const QueryPeriod period : {QueryPeriod::Today, QueryPeriod::ThisWeek, QueryPeriod::ThisMonth})
        QCOMPARE(readSelected(file, period, QDate(2025, 5, 5), kYear),
                 selectRecords(period, QDate(2025, 5, 5), kYear, stored));
    QCOMPARE(readSelected(file, QueryPeriod::Today, QDate(2025, 5, 5), kYear).last().summary, QStringLiteral("b,c"));
}

void TestPeriodSelection::readSelectedMissingFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(readSelected(ScheduleFile(folder.path()), QueryPeriod::All, QDate(2025, 5, 5), kYear).isEmpty());
}

QTEST_GUILESS_MAIN(TestPeriodSelection)
#include "test_period_selection.moc"
