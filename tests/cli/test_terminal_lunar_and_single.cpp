// Lunar items and single days on the terminal: "--add" takes both forms and
// refuses what the entry form refuses; "--list", "--due" and "--json" list them
// on their real days, over a data file that holds them beside the old kinds.
#include "TerminalFixture.h"
#include "cli/EntryWords.h"
#include "core/rules/EntryValidation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace TerminalFixture;

// The slots are data-driven pairs: each `_data` method fills rows, and its partner runs once per
// row. Three tests (listsAndDue, lunarItemsShowTheirDay, jsonKeepsTheTexts) only read the shared
// file in m_folder. The `--add` tests each write into a fresh folder, so the shared file never
// changes.
class TestTerminalLunarAndSingle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void addStoresBothForms_data();
    void addStoresBothForms();
    void addRefuses_data();
    void addRefuses();
    void pastDayIsStoredWithAWarning();
    void listsAndDue_data();
    void listsAndDue();
    void lunarItemsShowTheirDay_data();
    void lunarItemsShowTheirDay();
    void jsonKeepsTheTexts();

private:
    // Holds kRecords, written once by initTestCase. Since nothing writes here afterwards, the
    // read-only tests may run in any order.
    QTemporaryDir m_folder;
};

namespace {

// Every run gets this moment as "now", 10 July 2026 at 09:15. It decides which single days count
// as past: 2026-07-09 is past, 2026-07-10 is not. It also decides where "--list all" starts
// counting lunar days.
const QDateTime kNow(QDate(2026, 7, 10), QTime(9, 15));

// Each record is a date text, a time, a summary and a reminder setting. The order matters:
// listings come back in this file order, not sorted by time. For example, 除夕 at 08:00 is listed
// before 晨会 at 07:00. "已做完" is marked 工作完成: it is listed for its week but never reported as due.
const QList<ScheduleRecord> kRecords{
    {"农历八月十五", "08:00", "中秋", "提早三天"}, {"农历腊月三十", "08:00", "除夕", "指定那天"},
    {"2026-12-20", "09:00", "看牙", "提早一天"},   {"2027-01-02", "09:00", "新年聚会", "提早三天"},
    {"12-20", "10:00", "每年12-20", "指定那天"},   {"每天", "07:00", "晨会", "指定那天"},
    {"农历正月初一", "08:00", "春节", "提早三天"}, {"2026-12-19", "09:00", "已做完", "工作完成"},
};

// Keeps only the summaries, in order, so a comparison checks which items appeared and in what
// sequence, ignoring times and settings.
QStringList summaries(const QList<ScheduleRecord> &records)
{
    QStringList list;
    for (const ScheduleRecord &r : records)
        list.append(r.summary);
    return list;
}

} // namespace

void TestTerminalLunarAndSingle::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // If this write fails, the whole test case stops before any read-only test runs against a
    // missing file.
    QVERIFY(ScheduleFile(m_folder.path()).rewriteAll(kRecords).ok());
}

// When the fourth argument is left out, the record is stored as 指定那天 (see the leap-month and
// single-day rows). "0930" is stored as "09:30". 十一月 and 十二月 are stored as 冬月 and 腊月. The rows
// 0001-01-01 and 3000-12-31 mark the accepted bounds, which addRefuses checks from the other side.
void TestTerminalLunarAndSingle::addStoresBothForms_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<ScheduleRecord>("stored");
    QTest::newRow("lunar") << QStringList{"农历八月十五", "19:00", "赏月", "提早一天"}
                           << ScheduleRecord{"农历八月十五", "19:00", "赏月", "提早一天"};
    QTest::newRow("lunar leap month") << QStringList{"农历闰六月初一", "08:00", "母亲生日"}
                                      << ScheduleRecord{"农历闰六月初一", "08:00", "母亲生日", "指定那天"};
    QTest::newRow("除夕") << QStringList{"农历腊月三十", "18:00", "年夜饭", "提早三天"}
                          << ScheduleRecord{"农历腊月三十", "18:00", "年夜饭", "提早三天"};
    QTest::newRow("single day") << QStringList{"2026-12-20", "0930", "看牙"}
                                << ScheduleRecord{"2026-12-20", "09:30", "看牙", "指定那天"};
    // The months as one counts them, stored by their names.
    QTest::newRow("十一月 as 冬月") << QStringList{"农历十一月初一", "08:00", "冬至前"}
                                    << ScheduleRecord{"农历冬月初一", "08:00", "冬至前", "指定那天"};
    QTest::newRow("十二月 as 腊月") << QStringList{"农历十二月初八", "08:00", "腊八"}
                                    << ScheduleRecord{"农历腊月初八", "08:00", "腊八", "指定那天"};
    QTest::newRow("29 February of a leap year")
        << QStringList{"2028-02-29", "09:00", "闰日"} << ScheduleRecord{"2028-02-29", "09:00", "闰日", "指定那天"};
    QTest::newRow("the last day of 3000")
        << QStringList{"3000-12-31", "09:00", "千年"} << ScheduleRecord{"3000-12-31", "09:00", "千年", "指定那天"};
    QTest::newRow("the first day of year 1")
        << QStringList{"0001-01-01", "09:00", "元年"} << ScheduleRecord{"0001-01-01", "09:00", "元年", "指定那天"};
}

void TestTerminalLunarAndSingle::addStoresBothForms()
{
    QFETCH(QStringList, arguments);
    QFETCH(ScheduleRecord, stored);
    // Using its own folder means the file holds exactly the one new record afterwards.
    QTemporaryDir folder;
    const TerminalResult result = run(folder.path(), QStringList{"--add"} + arguments, kNow);
    // A single day already past is stored all the same, with a word that it will not ring.
    const QDate single = QDate::fromString(stored.dateSpec, QStringLiteral("yyyy-MM-dd"));
    if (single.isValid() && single < kNow.date())
        QVERIFY(QString::fromUtf8(result.err).contains(QStringLiteral("已经过去，这条记录不会再提示")));
    else
        QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    // The comparison is of whole records, so a wrong time format or month name would fail here
    // even with exit code 0.
    QCOMPARE(ScheduleFile(folder.path()).readAll().records, QList<ScheduleRecord>{stored});
}

// Most of these forms, including "2026-4-05" and "2026-04-05 08:00", get the single-day message.
// "2026/04/05" is instead answered with the fixed-date message. 三十一 is refused for 十一月 just as for
// 八月.
void TestTerminalLunarAndSingle::addRefuses_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("message");
    QTest::newRow("month 13") << "农历十三月初一" << EntryMessages::badLunarDate;
    QTest::newRow("day 31") << "农历八月三十一" << EntryMessages::badLunarDate;
    QTest::newRow("初零") << "农历八月初零" << EntryMessages::badLunarDate;
    QTest::newRow("a 日 added") << "农历八月十五日" << EntryMessages::badLunarDate;
    QTest::newRow("十一月 of no day") << "农历十一月三十一" << EntryMessages::badLunarDate;
    QTest::newRow("caption alone") << "农历" << EntryMessages::badLunarDate;
    QTest::newRow("day the calendar lacks") << "2026-02-29" << EntryMessages::badSingleDay;
    QTest::newRow("month 13 with year") << "2026-13-01" << EntryMessages::badSingleDay;
    QTest::newRow("one-digit month") << "2026-4-05" << EntryMessages::badSingleDay;
    QTest::newRow("slashes") << "2026/04/05" << EntryMessages::badFixedDate;
    QTest::newRow("time after the day") << "2026-04-05 08:00" << EntryMessages::badSingleDay;
    // The calendar file cannot hold a later year: none is stored.
    QTest::newRow("the year after 3000") << "3001-01-01" << EntryMessages::badSingleDay;
    QTest::newRow("the last day of all") << "9999-12-31" << EntryMessages::badSingleDay;
    QTest::newRow("year 0") << "0000-06-01" << EntryMessages::badSingleDay;
}

void TestTerminalLunarAndSingle::addRefuses()
{
    QFETCH(QString, date);
    QFETCH(QString, message);
    QTemporaryDir folder;
    const TerminalResult result = run(folder.path(), {"--add", date, "08:00", "事项"}, kNow);
    QCOMPARE(result.exitCode, 2);
    // The expected stderr is exactly one line. Its text is terminalMessage applied to the same
    // EntryMessages constant the entry form uses, so the terminal and the form refuse in step.
    QCOMPARE(QString::fromUtf8(result.err), QStringLiteral("Tavrel: %1\n").arg(terminalMessage(message)));
    // A terminal has no box to pick from.
    QVERIFY2(!result.err.contains("选择") && !result.err.contains("下拉"), result.err.constData());
    // A refused add must not even create the data file in the empty folder.
    QVERIFY(!QFile::exists(ScheduleFile(folder.path()).dataPath()));
}

// A single day already gone by is stored as asked, with a warning that it will not ring.
void TestTerminalLunarAndSingle::pastDayIsStoredWithAWarning()
{
    QTemporaryDir folder;
    // 2026-07-09 is the day before kNow's date, so the record is stored but warned about.
    const TerminalResult past = run(folder.path(), {"--add", "2026-07-09", "08:00", "昨天的事"}, kNow);
    QCOMPARE(past.exitCode, 0);
    QVERIFY2(past.err.startsWith("Tavrel: ") && past.err.contains("已经过去") && past.err.contains("不会再提示"),
             past.err.constData());
    QCOMPARE(ScheduleFile(folder.path()).readAll().records,
             (QList<ScheduleRecord>{{"2026-07-09", "08:00", "昨天的事", "指定那天"}}));
    // Today is not past.
    const TerminalResult today = run(folder.path(), {"--add", "2026-07-10", "08:00", "今天的事"}, kNow);
    QCOMPARE(today.exitCode, 0);
    QCOMPARE(today.err, QByteArray());
}

// The expected days come from the reminder settings. 新年聚会 (2027-01-02, 提早三天) is due on 2026-12-30,
// across the year end. 看牙 (提早一天) is due on 12-19, while the 指定那天 yearly 12-20 item is not. 春节 on
// 02-06 minus three gives 02-03. 晨会 is due every day.
void TestTerminalLunarAndSingle::listsAndDue_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("listed");
    // 中秋 2026 is 25 September; 除夕 of the lunar year 2026 is 5 February 2027, 春节 the 6th.
    QTest::newRow("due on 看牙 and 12-20")
        << QStringList{"--due", "--date", "2026-12-20"} << QStringList{"看牙", "每年12-20", "晨会"};
    QTest::newRow("due the day before 看牙")
        << QStringList{"--due", "--date", "2026-12-19"} << QStringList{"看牙", "晨会"};
    QTest::newRow("due three days early across the year end")
        << QStringList{"--due", "--date", "2026-12-30"} << QStringList{"新年聚会", "晨会"};
    QTest::newRow("due three days before 中秋")
        << QStringList{"--due", "--date", "2026-09-22"} << QStringList{"中秋", "晨会"};
    QTest::newRow("due on 除夕") << QStringList{"--due", "--date", "2027-02-05"} << QStringList{"除夕", "晨会"};
    QTest::newRow("due three days before 春节")
        << QStringList{"--due", "--date", "2027-02-03"} << QStringList{"晨会", "春节"};
    QTest::newRow("today on 中秋") << QStringList{"--list", "today", "--date", "2026-09-25"}
                                   << QStringList{"中秋", "晨会"};
    // The week ending Sunday 20 December contains the 19th, so the done item "已做完" is listed here.
    QTest::newRow("week to Sunday 20 December")
        << QStringList{"--list", "week", "--date", "2026-12-20"} << QStringList{"看牙", "每年12-20", "晨会", "已做完"};
    QTest::newRow("month January 2027") << QStringList{"--list", "month", "--date", "2027-01-15"}
                                        << QStringList{"新年聚会", "晨会"};
    QTest::newRow("month February 2027") << QStringList{"--list", "month", "--date", "2027-02-28"}
                                         << QStringList{"除夕", "晨会", "春节"};
    // "all" lists every stored record, the done one included, in file order.
    QTest::newRow("all") << QStringList{"--list", "all"} << summaries(kRecords);
}

void TestTerminalLunarAndSingle::listsAndDue()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, listed);
    const TerminalResult result = run(m_folder.path(), arguments, kNow);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(summaries(recordsOfLines(result.out)), listed);
}

void TestTerminalLunarAndSingle::lunarItemsShowTheirDay_data()
{
    QTest::addColumn<QStringList>("arguments");
    // There is one entry per output line, in output order. It is empty for any item that is not
    // lunar.
    QTest::addColumn<QStringList>("days"); // the fifth field of each line
    QTest::newRow("due three days before 中秋")
        << QStringList{"--due", "--date", "2026-09-22"} << QStringList{"2026-09-25", ""};
    QTest::newRow("today on 中秋") << QStringList{"--list", "today", "--date", "2026-09-25"}
                                   << QStringList{"2026-09-25", ""};
    QTest::newRow("month February 2027") << QStringList{"--list", "month", "--date", "2027-02-28"}
                                         << QStringList{"2027-02-05", "", "2027-02-06"};
    QTest::newRow("week of 除夕") << QStringList{"--list", "week", "--date", "2027-02-07"}
                                  << QStringList{"2027-02-05", "", "2027-02-06"};
    // There are eight entries, one per kRecords record, with days only at the three lunar
    // positions. 中秋 shows 2026-09-25, its next occurrence after kNow.
    QTest::newRow("all, from today on") << QStringList{"--list", "all"}
                                        << QStringList{"2026-09-25", "2027-02-05", "", "", "", "", "2027-02-06", ""};
}

void TestTerminalLunarAndSingle::lunarItemsShowTheirDay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, days);
    const TerminalResult result = run(m_folder.path(), arguments, kNow);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(solarDaysOfLines(result.out), days);
}

void TestTerminalLunarAndSingle::jsonKeepsTheTexts()
{
    // On 2027-02-05, exactly two items are due: 除夕 and the daily 晨会.
    const TerminalResult result = run(m_folder.path(), {"--due", "--date", "2027-02-05", "--json"}, kNow);
    QCOMPARE(result.exitCode, 0);
    const QJsonArray array = QJsonDocument::fromJson(result.out).array();
    QCOMPARE(array.size(), 2);
    // "date" keeps the text as stored, not the solar day it resolves to.
    QCOMPARE(array[0].toObject().value("date").toString(), QStringLiteral("农历腊月三十"));
    QCOMPARE(array[0].toObject().value("summary").toString(), QStringLiteral("除夕"));
    QCOMPARE(array[1].toObject().value("date").toString(), QStringLiteral("每天"));
    // The solar day a lunar item falls on; no such field for any other.
    QCOMPARE(array[0].toObject().value("day").toString(), QStringLiteral("2027-02-05"));
    QVERIFY(!array[1].toObject().contains("day"));
}

QTEST_GUILESS_MAIN(TestTerminalLunarAndSingle)
#include "test_terminal_lunar_and_single.moc"
