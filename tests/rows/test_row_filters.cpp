/*
 * Checks the keyword and done filters, which return the rows to drop as RowRuns, runs of
 * consecutive grid rows, instead of removing them. keywordFilterRemovals takes the column from
 * keywordFilterColumn plus a keyword; doneFilterRemovals needs only the grid. Every result is
 * first checked by wellFormed. keptSummaries then applies it to a copy of the rows, and the
 * summaries left are compared with the expected ones. A seeded random test compares the done
 * filter with a plain walk that removes failing rows one at a time.
 */
#include "RowGridFixture.h"
#include "core/rules/RowFilters.h"

#include <QRandomGenerator>
#include <QTest>

// The keyword and done filters: which rows go, as runs removed in one pass,
// and that removing the runs leaves what the row-by-row walk from the bottom
// would leave.
class TestRowFilters : public QObject {
    Q_OBJECT

private slots:
    void keywordFilter_data();
    void keywordFilter();
    void doneFilter_data();
    void doneFilter();
    void runsMatchTheRowByRowWalk();
    void inputBoxes();
};

namespace {

// Total rows the runs remove. Set against the kept list, it shows no row was dropped twice or
// missed.
int removedCount(const RowRuns &runs)
{
    int count = 0;
    for (const RowRun &run : runs)
        count += run.count;
    return count;
}

// The summaries left in rows 1..n after removing the runs from the bottom up.
QStringList keptSummaries(const GridModel &grid, const RowRuns &runs)
{
    // Row 0 of the copy is the title row. wellFormed refuses any run touching it, so it stays.
    QList<GridModel::Row> rows = grid.rows();
    // Removing from the last run first keeps earlier run numbers pointing at the same rows. Going
    // forwards would shift them.
    for (auto run = runs.crbegin(); run != runs.crend(); ++run)
        rows.remove(run->first, run->count);
    QStringList kept;
    // Starts at 1 to skip the title; texts[2] is the summary column.
    for (qsizetype r = 1; r < rows.size(); ++r)
        kept.append(rows[r].texts[2]);
    return kept;
}

// Runs are ascending, inside rows 1..n, and neither overlap nor touch.
bool wellFormed(const RowRuns &runs, int rowCount)
{
    // end is one past the last row removed so far. Starting at 0 makes a run at row 0 fail
    // run.first <= end.
    int end = 0;
    for (const RowRun &run : runs) {
        // Refuses an empty run, a run that starts inside or right after the previous one, and a
        // run past the last row. For example, with runs (2,2) then (4,1), end becomes 4, and 4 <=
        // 4 refuses the touching run.
        if (run.count < 1 || run.first <= end || run.first + run.count > rowCount)
            return false;
        end = run.first + run.count;
    }
    return true;
}

// The trailing blanks in 交报表 and 工作完成 and the mixed-case report rows let the cases test exact,
// case-sensitive substring matches.
const QStringList kWork{
    "05-12|08:30|交季度报表|指定那天",   "06-01|09:00|开会|提早一天",       "每天|07:00|报表审核|提早两天",
    "每周3|14:00|Report draft|工作完成", "06-15|09:30|report final|已交付", "12-20|18:00|年终报 表|提早三天",
    "每月05日|10:00|交报表 |工作完成 ",
};

} // namespace

void TestRowFilters::keywordFilter_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("kept");

    // The filter kind travels through the table as an int and is cast back in keywordFilter.
    const int work = int(KeywordFilter::WorkContent);
    const int mark = int(KeywordFilter::CustomMark);
    QTest::newRow("报表 anywhere in the summary") << work << "报表" << QStringList{"交季度报表", "报表审核", "交报表 "};
    QTest::newRow("lower case does not match capitals") << work << "report" << QStringList{"report final"};
    QTest::newRow("capitals do not match lower case") << work << "Report" << QStringList{"Report draft"};
    QTest::newRow("blanks are part of the keyword") << work << "报表 " << QStringList{"交报表 "};
    // With no match only the title stays. An empty keyword instead must give no runs at all, which
    // keywordFilter checks before kept is used.
    QTest::newRow("nothing matches: only the titles stay") << work << "不存在" << QStringList{};
    QTest::newRow("empty keyword: nothing removed") << work << "" << QStringList{};
    QTest::newRow("提早 keeps the early reminders") << mark << "提早" << QStringList{"开会", "报表审核", "年终报 表"};
    // Column 3 is searched by substring, so 工作完成 with a trailing blank matches too.
    QTest::newRow("the done mark, exact or not") << mark << "工作完成" << QStringList{"Report draft", "交报表 "};
    QTest::newRow("a custom mark") << mark << "交付" << QStringList{"report final"};
}

void TestRowFilters::keywordFilter()
{
    QFETCH(int, filter);
    QFETCH(QString, keyword);
    QFETCH(QStringList, kept);
    GridModel grid;
    fillRecordGrid(grid, kWork);
    const KeywordFilter which = KeywordFilter(filter);
    const RowRuns runs = keywordFilterRemovals(grid, keywordFilterColumn(which), keyword);
    // rowCount() counts the title row, so a valid run ends at or before it.
    QVERIFY(wellFormed(runs, grid.rowCount()));
    if (keyword.isEmpty()) {
        QVERIFY(runs.isEmpty());
        return;
    }
    // The title row is never examined: it holds none of these keywords, yet stays.
    QCOMPARE(keptSummaries(grid, runs), kept);
    QCOMPARE(removedCount(runs), int(kWork.size()) - int(kept.size()));
}

void TestRowFilters::doneFilter_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("kept");

    QTest::newRow("每天, 06-01 done, 06-02 on the day")
        << QStringList{"每天|08:00|a|指定那天", "06-01|08:00|b|工作完成", "06-02|08:00|c|指定那天"}
        << QStringList{"a", "b"};
    // An empty date, or one led by a non-ASCII character such as 每 or a full-width digit, keeps
    // the row whatever its mark.
    QTest::newRow("recurring rows stay whatever column 3 holds")
        << QStringList{"每周1|08:00|a|工作完成", "每月05日|08:00|b|已交付", "|08:00|c|提早一天", "１２-01|08:00|d|x"}
        << QStringList{"a", "b", "c", "d"};
    // Any ASCII-led date counts as fixed, even x or 02-30. It stays only when column 3 equals 工作完成
    // with no trailing blank.
    QTest::newRow("fixed dates stay only when exactly 工作完成")
        << QStringList{"06-01|08:00|a|工作完成 ", "06-01|08:00|b|工作完成", "06-01|08:00|c|", "02-30|08:00|d|工作完成",
                       "x|08:00|e|提早一天"}
        << QStringList{"b", "d"};
    QTest::newRow("titles only") << QStringList{} << QStringList{};
}

void TestRowFilters::doneFilter()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, kept);
    GridModel grid;
    fillRecordGrid(grid, rows);
    const RowRuns runs = doneFilterRemovals(grid);
    QVERIFY(wellFormed(runs, grid.rowCount()));
    QCOMPARE(keptSummaries(grid, runs), kept);
}

void TestRowFilters::runsMatchTheRowByRowWalk()
{
    // Walk from the last row up to row 1 and remove each row that fails, the
    // way the filters are described; the runs must leave the same rows.
    const QStringList dates{"06-01", "每天", "07-02", "每周3"};
    const QStringList marks{"工作完成", "指定那天", "已交付"};
    // A fixed seed draws the same 500 grids each run, so a failure repeats.
    QRandomGenerator random(7);
    for (int round = 0; round < 500; ++round) {
        QStringList rows;
        // bounded(0, 20) gives 0 to 19 rows, so grids holding only the title row are included.
        const int n = int(random.bounded(0, 20));
        for (int i = 0; i < n; ++i)
            rows.append(QStringLiteral("%1|08:00|%2|%3")
                            .arg(dates[random.bounded(qsizetype(dates.size()))])
                            .arg(i)
                            .arg(marks[random.bounded(qsizetype(marks.size()))]));
        GridModel grid;
        fillRecordGrid(grid, rows);

        QList<GridModel::Row> walked = grid.rows();
        // Walking bottom up means removeAt never shifts a row not yet visited.
        for (qsizetype r = walked.size() - 1; r >= 1; --r) {
            const GridModel::Texts &t = walked[r].texts;
            // A row goes when its date is non-empty and ASCII-led, and column 3 is not exactly
            // 工作完成.
            if (!t[0].isEmpty() && t[0][0].unicode() < 0x80 && t[3] != QStringLiteral("工作完成"))
                walked.removeAt(r);
        }
        QStringList expected;
        for (qsizetype r = 1; r < walked.size(); ++r)
            expected.append(walked[r].texts[2]);

        const RowRuns runs = doneFilterRemovals(grid);
        // On failure, prints the rows joined by ';' so the failing grid can be rebuilt.
        QVERIFY2(wellFormed(runs, grid.rowCount()), qPrintable(rows.join(u';')));
        QCOMPARE(keptSummaries(grid, runs), expected);
    }
}

void TestRowFilters::inputBoxes()
{
    // Work content is searched in column 2, the summary, and custom marks in column 3.
    QCOMPARE(keywordFilterColumn(KeywordFilter::WorkContent), 2);
    QCOMPARE(keywordFilterColumn(KeywordFilter::CustomMark), 3);
    QCOMPARE(keywordFilterInput(KeywordFilter::WorkContent),
             (InputRequest{QStringLiteral("按‘工作内容’查找Tavrel"),
                           QStringLiteral("请输入要查找的工作内容（或关键字）:")}));
    QCOMPARE(keywordFilterInput(KeywordFilter::CustomMark),
             (InputRequest{QStringLiteral("查找自定义标记的Tavrel"), QStringLiteral("请输入自定义标记：")}));
}

QTEST_GUILESS_MAIN(TestRowFilters)
#include "test_row_filters.moc"
