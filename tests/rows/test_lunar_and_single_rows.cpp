#include "RowGridFixture.h"
#include "core/rules/AlarmRule.h"
#include "core/rules/MarkRules.h"
#include "core/rules/PeriodSelection.h"
#include "core/rules/RowFilters.h"
#include "core/rules/RowOrdering.h"

#include <QTest>

// Lunar items ("农历八月十五") and single days ("2026-12-20") through the rules
// over rows: the period query, marking, the done filter, the ordering and the
// alarm, over one fixture that holds every date kind.
class TestLunarAndSingleRows : public QObject {
    Q_OBJECT
private slots:
    void periods_data();
    void periods();
    void marking_data();
    void marking();
    void doneFilterKeepsLunarRows();
    void ordering();
    void alarmDays_data();
    void alarmDays();
};

namespace {

// Every kind; the summary names the row.
const QStringList kEveryKind{
    "每天|08:00|every day|指定那天",
    "每周5|08:00|Friday|指定那天",
    "每月25日|08:00|25th|指定那天",
    "09-25|08:00|fixed 09-25|指定那天",
    "农历八月十五|08:00|中秋|指定那天",
    "农历八月初一|08:00|八月初一|指定那天",
    "农历闰六月初一|08:00|闰六月初一|指定那天",
    "农历腊月三十|08:00|除夕|指定那天",
    "2026-09-25|08:00|single 2026-09-25|指定那天",
    "2026-09-21|08:00|single Monday|指定那天",
    "2025-09-25|08:00|single last year|指定那天",
    "2026-02-30|08:00|single no such day|指定那天",
    "农历八月十五日|08:00|lunar not canonical|指定那天",
};

} // namespace

void TestLunarAndSingleRows::periods_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QDate>("reference");
    QTest::addColumn<QStringList>("listed");
    const QStringList recurring{"every day", "Friday"};
    // 2026-09-25 is a Friday and 中秋 (八月十五); 八月初一 is 2026-09-11.
    QTest::newRow("当天 on 中秋") << "当天" << QDate(2026, 9, 25)
                                  << QStringList{"every day",   "Friday", "25th",
                                                 "fixed 09-25", "中秋",   "single 2026-09-25"};
    QTest::newRow("本周 of 中秋") << "本周" << QDate(2026, 9, 23)
                                  << QStringList{"every day",         "Friday",       "25th", "fixed 09-25", "中秋",
                                                 "single 2026-09-25", "single Monday"};
    QTest::newRow("本月 September 2026") << "本月" << QDate(2026, 9, 2)
                                         << QStringList{"every day",         "Friday",       "25th",
                                                        "fixed 09-25",       "中秋",         "八月初一",
                                                        "single 2026-09-25", "single Monday"};
    // In 2025 中秋 is 6 October and there is a leap sixth month (闰六月初一 on 25 July).
    QTest::newRow("本月 October 2025") << "本月" << QDate(2025, 10, 31)
                                       << QStringList{"every day", "Friday", "25th", "中秋"};
    QTest::newRow("本月 July 2025") << "本月" << QDate(2025, 7, 1)
                                    << QStringList{"every day", "Friday", "25th", "闰六月初一"};
    // 除夕 of the lunar year 2025 is 16 February 2026.
    QTest::newRow("当天 除夕") << "当天" << QDate(2026, 2, 16) << QStringList{"every day"} + QStringList{"除夕"};
    QTest::newRow("全部") << "全部" << QDate(2026, 9, 25) << QStringList{};
}

void TestLunarAndSingleRows::periods()
{
    QFETCH(QString, period);
    QFETCH(QDate, reference);
    QFETCH(QStringList, listed);
    const PeriodSelector selector(*queryPeriodOf(period), reference, reference.year());
    QStringList got;
    for (const QString &row : kEveryKind) {
        const QStringList parts = row.split(u'|');
        if (selector.selects(parts[0]))
            got.append(parts[2]);
    }
    if (period == QStringLiteral("全部"))
        QCOMPARE(got.size(), kEveryKind.size());
    else
        QCOMPARE(got, listed);
}

void TestLunarAndSingleRows::marking_data()
{
    QTest::addColumn<QString>("dateSpec");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("outcome"); // "mark", "not yet" or "recurring"
    QTest::newRow("single day, its day") << "2026-12-20" << QDate(2026, 12, 20) << "mark";
    QTest::newRow("single day, a later year") << "2026-12-20" << QDate(2027, 1, 5) << "mark";
    QTest::newRow("single day, the day before") << "2026-12-20" << QDate(2026, 12, 19) << "not yet";
    // The year counts: the month and day have come, the date has not.
    QTest::newRow("single day, next year's") << "2027-01-05" << QDate(2026, 12, 20) << "not yet";
    QTest::newRow("single day no such day") << "2026-02-30" << QDate(2027, 1, 1) << "not yet";
    QTest::newRow("lunar") << "农历八月十五" << QDate(2026, 12, 20) << "recurring";
    QTest::newRow("fixed date as before") << "01-05" << QDate(2026, 12, 20) << "mark";
}

void TestLunarAndSingleRows::marking()
{
    QFETCH(QString, dateSpec);
    QFETCH(QDate, today);
    QFETCH(QString, outcome);
    RecordGrid grid;
    fillRecordGrid(grid, {dateSpec + "|08:00|事项|指定那天"});
    const std::optional<Notice> problem = markSelectionProblem(grid, GridSelection{1, 1});
    QCOMPARE(problem.has_value(), outcome == "recurring");
    if (problem)
        QVERIFY(problem->text.contains(QStringLiteral("有具体日期")));
    if (outcome != "recurring")
        QCOMPARE(markDateReached(dateSpec, today), outcome == "mark");
    QCOMPARE(markAccepts(ScheduleRecord{dateSpec, "08:00", "事项", "指定那天"}, today), outcome == "mark");
}

void TestLunarAndSingleRows::doneFilterKeepsLunarRows()
{
    RecordGrid grid;
    fillRecordGrid(grid, {"农历八月十五|08:00|a|指定那天", "2026-12-20|08:00|b|指定那天", "2026-12-21|08:00|c|工作完成",
                          "05-05|08:00|d|指定那天"});
    // The lunar row stays like every recurring row; single days like fixed dates.
    QCOMPARE(doneFilterRemovals(grid), (RowRuns{{2, 1}, {4, 1}}));
}

void TestLunarAndSingleRows::ordering()
{
    RecordGrid grid;
    fillRecordGrid(grid, kEveryKind);
    const QList<int> order = orderedRows(grid, 2026);
    QStringList summaries;
    for (qsizetype k = 1; k < order.size(); ++k)
        summaries.append(grid.row(order[k]).texts[2]);
    // Recurring rows and texts that name no lunar day first, in their order;
    // then by day in 2026 (lunar rows on their day in the lunar year 2026, so
    // 除夕 falls in February 2027); rows with no day last.
    QCOMPARE(summaries, (QStringList{"every day", "Friday", "25th", "lunar not canonical", "single last year",
                                     "闰六月初一", "八月初一", "single Monday", "single 2026-09-25", "中秋",
                                     "fixed 09-25", "除夕", "single no such day"}));
}

void TestLunarAndSingleRows::alarmDays_data()
{
    QTest::addColumn<QString>("dateSpec");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("rings");
    QTest::newRow("中秋 2026") << "农历八月十五" << QDate(2026, 9, 25) << true;
    QTest::newRow("中秋, a day late") << "农历八月十五" << QDate(2026, 9, 26) << false;
    QTest::newRow("除夕 on 廿九") << "农历腊月三十" << QDate(2025, 1, 28) << true;
    QTest::newRow("single day") << "2026-12-20" << QDate(2026, 12, 20) << true;
    QTest::newRow("single day, next year") << "2026-12-20" << QDate(2027, 12, 20) << false;
    QTest::newRow("fixed date every year") << "12-20" << QDate(2027, 12, 20) << true;
}

void TestLunarAndSingleRows::alarmDays()
{
    QFETCH(QString, dateSpec);
    QFETCH(QDate, day);
    QFETCH(bool, rings);
    const AlarmKey key = alarmKeyOf(dateSpec, u"09:30");
    QCOMPARE(isAlarmDue(key, day, 9, 30), rings);
    QVERIFY(!isAlarmDue(key, day, 9, 31));
}

QTEST_GUILESS_MAIN(TestLunarAndSingleRows)
#include "test_lunar_and_single_rows.moc"
