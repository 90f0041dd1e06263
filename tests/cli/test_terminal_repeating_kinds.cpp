// Solar terms, weekday, month-end and working-day items on the terminal:
// "--add" takes their texts (and the words one writes them in) and refuses
// what the entry form refuses; "--list", "--due" and "--json" list them on
// their real days, with the day each falls on and the note of a working-day
// rule counted Monday to Friday.
#include "TerminalFixture.h"
#include "cli/EntryWords.h"
#include "core/rules/EntryValidation.h"
#include "core/rules/HolidayCalendar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace TerminalFixture;

// Qt Test runs initTestCase first, so the shared schedule exists before any data-driven slot runs;
// each slot with a _data twin runs once per row that its _data slot adds.
class TestTerminalRepeatingKinds : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void addStores_data();
    void addStores();
    void addRefuses_data();
    void addRefuses();
    void listsAndDue_data();
    void listsAndDue();
    void jsonGivesDayAndNote();

private:
    // Holds the seven shared records that listsAndDue and jsonGivesDayAndNote read; the add tests
    // use folders of their own so their writes never change this list.
    QTemporaryDir m_folder;
};

namespace {

// Passed to every run as the clock's time; the listing rows set the day they ask about with --date
// instead.
const QDateTime kNow(QDate(2026, 5, 1), QTime(9, 15));

// Fields are date, time, summary and reminder; the expected lists in listsAndDue follow this order
// (the 芒种 month row lists every summary but 母亲节, in file order), so reordering these records
// changes those expectations.
const QList<ScheduleRecord> kRecords{
    {"节气芒种", "08:00", "芒种", "提早三天"},
    {"每月第2个星期一", "09:00", "例会", "指定那天"},
    {"每年5月第2个星期日", "08:00", "母亲节", "提早一天"},
    {"每月最后一天", "17:00", "月结", "提早两天"},
    {"工作日", "08:30", "打卡", "指定那天"},
    {"每月最后一个工作日", "16:00", "报表", "指定那天"},
    {"每天", "07:00", "晨会", "指定那天"},
};

// Keeps the order of the records, so a comparison checks both which items were listed and in what
// order.
QStringList summaries(const QList<ScheduleRecord> &records)
{
    QStringList list;
    for (const ScheduleRecord &r : records)
        list.append(r.summary);
    return list;
}

// listsAndDue expects this on standard error inside a prefix and a bracket naming the two
// working-day kinds; the JSON "note" field carries it bare.
const QString kNote2027 = QStringLiteral("2027年的放假安排还未收录，按周一至周五计算");

} // namespace

void TestTerminalRepeatingKinds::initTestCase()
{
    // Set before any run so the working-day rules use the built-in holiday table, where 2026 is
    // known and 2027 is not.
    HolidayCalendar::setCurrent(HolidayCalendar::builtIn());
    QVERIFY(m_folder.isValid());
    // If this write fails, every listing row would compare against an empty file, so the whole
    // case stops here.
    QVERIFY(ScheduleFile(m_folder.path()).rewriteAll(kRecords).ok());
}

void TestTerminalRepeatingKinds::addStores_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("stored");
    // Plain char pointers because QTest::newRow takes a C string as the row name; both columns are
    // converted with fromUtf8.
    const struct {
        const char *date;
        const char *stored;
    } cases[] = {
        {"节气清明", "节气清明"},
        {"冬至", "节气冬至"}, // a term's name alone
        {"每月第2个星期一", "每月第2个星期一"},
        {"每月第二个周一", "每月第2个星期一"},
        {"每月最后一个星期五", "每月最后一个星期五"},
        {"每月最后一个周五", "每月最后一个星期五"},
        {"每年5月第2个星期日", "每年5月第2个星期日"},
        {"每年5月第二个星期天", "每年5月第2个星期日"},
        {"每年11月最后一个星期四", "每年11月最后一个星期四"},
        {"每月最后一天", "每月最后一天"},
        {"工作日", "工作日"},
        {"每月最后一个工作日", "每月最后一个工作日"},
    };
    for (const auto &c : cases)
        QTest::newRow(c.date) << QString::fromUtf8(c.date) << QString::fromUtf8(c.stored);
}

void TestTerminalRepeatingKinds::addStores()
{
    QFETCH(QString, date);
    QFETCH(QString, stored);
    // A fresh folder per row, so the file afterwards must hold exactly the one record that this
    // add stored.
    QTemporaryDir folder;
    const TerminalResult result = run(folder.path(), {"--add", date, "08:00", "事项", "提早一天"}, kNow);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    // The date is stored in its canonical text, e.g. 冬至 becomes 节气冬至 and 第二个周一 becomes 第2个星期一.
    QCOMPARE(ScheduleFile(folder.path()).readAll().records,
             (QList<ScheduleRecord>{{stored, "08:00", "事项", "提早一天"}}));
}

void TestTerminalRepeatingKinds::addRefuses_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("message");
    QTest::newRow("a festival, not a term") << "节气清明节" << EntryMessages::badSolarTerm;
    QTest::newRow("caption alone") << "节气" << EntryMessages::badSolarTerm;
    QTest::newRow("no 5th Monday") << "每月第5个星期一" << EntryMessages::badMonthWeekday;
    QTest::newRow("full-width digit") << "每月第２个星期一" << EntryMessages::badMonthWeekday;
    QTest::newRow("no weekday") << "每月第2个" << EntryMessages::badMonthWeekday;
    QTest::newRow("last, cut short") << "每月最后一个工作" << EntryMessages::badMonthWeekday;
    QTest::newRow("month 13") << "每年13月第1个星期一" << EntryMessages::badYearWeekday;
    QTest::newRow("leading zero") << "每年05月第2个星期日" << EntryMessages::badYearWeekday;
    QTest::newRow("no month") << "每年第2个星期日" << EntryMessages::badYearWeekday;
    QTest::newRow("working days, misspelt") << "工作天" << EntryMessages::badFixedDate;
}

void TestTerminalRepeatingKinds::addRefuses()
{
    QFETCH(QString, date);
    QFETCH(QString, message);
    QTemporaryDir folder;
    // No reminder word is given, so the refusal can only come from the date text.
    const TerminalResult result = run(folder.path(), {"--add", date, "08:00", "事项"}, kNow);
    QCOMPARE(result.exitCode, 2);
    // The entry form's message, turned into its terminal wording, after the program's name.
    QCOMPARE(QString::fromUtf8(result.err), QStringLiteral("Tavrel: %1\n").arg(terminalMessage(message)));
    // A terminal has no box to pick from.
    QVERIFY2(!result.err.contains("选择") && !result.err.contains("下拉"), result.err.constData());
    // A refused add must not even create the data file.
    QVERIFY(!QFile::exists(ScheduleFile(folder.path()).dataPath()));
}

void TestTerminalRepeatingKinds::listsAndDue_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("days"); // the fifth field of each line
    QTest::addColumn<QString>("note");     // on standard error

    // 芒种 falls on 2026-06-05 and its reminder is 提早三天, so 06-05 minus 3 days gives 06-02; 每天 has
    // no fifth field.
    QTest::newRow("three days before 芒种")
        << QStringList{"--due", "--date", "2026-06-02"} << QStringList{"芒种", "打卡", "晨会"}
        << QStringList{"2026-06-05", "2026-06-02", ""} << QString();
    // 2026-02-14 is a Saturday worked for 春节; 02-16 a Monday off.
    QTest::newRow("a make-up Saturday") << QStringList{"--due", "--date", "2026-02-14"} << QStringList{"打卡", "晨会"}
                                        << QStringList{"2026-02-14", ""} << QString();
    // Only 晨会 shows: 打卡 skips a working day that is a holiday.
    QTest::newRow("a Monday off") << QStringList{"--due", "--date", "2026-02-16"} << QStringList{"晨会"}
                                  << QStringList{""} << QString();
    // February 2026 ends on the 28th; 提早两天 gives 02-26.
    QTest::newRow("two days before the month end")
        << QStringList{"--due", "--date", "2026-02-26"} << QStringList{"月结", "打卡", "晨会"}
        << QStringList{"2026-02-28", "2026-02-26", ""} << QString();
    // 2026-05-01 is a Friday, so the Sundays of May are the 3rd and 10th; the 2nd is 05-10, a day
    // early is 05-09.
    QTest::newRow("the day before 母亲节, a make-up Saturday")
        << QStringList{"--due", "--date", "2026-05-09"} << QStringList{"母亲节", "打卡", "晨会"}
        << QStringList{"2026-05-10", "2026-05-09", ""} << QString();
    // Mondays of May 2026 are the 4th and 11th, so the 11th is the 2nd Monday.
    QTest::newRow("today, the 2nd Monday")
        << QStringList{"--list", "today", "--date", "2026-05-11"} << QStringList{"例会", "打卡", "晨会"}
        << QStringList{"2026-05-11", "2026-05-11", ""} << QString();
    // June 2026 starts on a Monday (例会 on the 8th, 打卡 first on the 1st) and ends on Tuesday the
    // 30th, so 月结 and 报表 share it.
    QTest::newRow("the month of 芒种") << QStringList{"--list", "month", "--date", "2026-06-15"}
                                       << QStringList{"芒种", "例会", "月结", "打卡", "报表", "晨会"}
                                       << QStringList{"2026-06-05", "2026-06-08", "2026-06-30",
                                                      "2026-06-01", "2026-06-30", ""}
                                       << QString();
    // 2027's arrangement is not known: Monday to Friday, and said so.
    QTest::newRow("New Year's Day 2027") << QStringList{"--due", "--date", "2027-01-01"} << QStringList{"打卡", "晨会"}
                                         << QStringList{"2027-01-01", ""} << kNote2027;
    // The day asked about is in 2026, yet the note is expected, as the row's name says the days
    // counted run into 2027.
    QTest::newRow("four days into 2027") << QStringList{"--due", "--date", "2026-12-30"} << QStringList{"打卡", "晨会"}
                                         << QStringList{"2026-12-30", ""} << kNote2027;
}

void TestTerminalRepeatingKinds::listsAndDue()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, days);
    QFETCH(QString, note);
    const TerminalResult result = run(m_folder.path(), arguments, kNow);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(summaries(recordsOfLines(result.out)), listed);
    QCOMPARE(solarDaysOfLines(result.out), days);
    const QString told =
        note.isEmpty() ? QString() : QStringLiteral("Tavrel: %1（工作日、每月最后一个工作日的记录）\n").arg(note);
    QCOMPARE(QString::fromUtf8(result.err), told);
}

void TestTerminalRepeatingKinds::jsonGivesDayAndNote()
{
    const TerminalResult result = run(m_folder.path(), {"--due", "--date", "2027-01-01", "--json"}, kNow);
    QCOMPARE(result.exitCode, 0);
    const QJsonArray array = QJsonDocument::fromJson(result.out).array();
    // Only 打卡 and 晨会 are due that day, in file order.
    QCOMPARE(array.size(), 2);
    const QJsonObject working = array[0].toObject();
    QCOMPARE(working.value("date").toString(), QStringLiteral("工作日"));
    QCOMPARE(working.value("day").toString(), QStringLiteral("2027-01-01"));
    QCOMPARE(working.value("note").toString(), kNote2027);
    // The note goes only on items whose rule counts working days; 晨会 has none.
    QVERIFY(!array[1].toObject().contains("note"));

    // A known year: no note.
    const TerminalResult known = run(m_folder.path(), {"--due", "--date", "2026-06-02", "--json"}, kNow);
    const QJsonArray knownArray = QJsonDocument::fromJson(known.out).array();
    QCOMPARE(knownArray.size(), 3);
    // The first item, 芒种, reports the day it falls on, not the asked-for day.
    QCOMPARE(knownArray[0].toObject().value("day").toString(), QStringLiteral("2026-06-05"));
    QVERIFY(!knownArray[1].toObject().contains("note"));
}

QTEST_GUILESS_MAIN(TestTerminalRepeatingKinds)
#include "test_terminal_repeating_kinds.moc"
