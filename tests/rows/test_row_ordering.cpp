#include "RowGridFixture.h"
#include "core/rules/RowOrdering.h"
#include "core/rules/TextRules.h"

#include <QRandomGenerator>
#include <QTest>
#include <optional>

// The ordering: titles, the rows without an ASCII-led date in their order,
// then fixed dates by (date, hour, minute) with equal keys reversed, then the
// fixed dates with no calendar date this year. Checked on examples and
// against the ordering done the slow way, by repeated selection.
class TestRowOrdering : public QObject {
    Q_OBJECT

private slots:
    void examples_data();
    void examples();
    void titlesOnly();
    void equalsRepeatedSelection_data();
    void equalsRepeatedSelection();
    void rowsInOrderMovesWholeRows();
};

namespace {

// The summaries (column 2) in the order the ordering gives, titles left out.
QStringList orderedSummaries(const GridModel &grid, int year)
{
    const QList<int> order = orderedRows(grid, year);
    QStringList summaries;
    for (qsizetype k = 1; k < order.size(); ++k)
        summaries.append(grid.row(order[k]).texts[2]);
    return summaries;
}

// The key of a fixed-date row with a calendar date.
struct Key {
    QDate date;
    double hour;
    double minute;
};

bool smaller(const Key &a, const Key &b)
{
    return a.date < b.date || (a.date == b.date && a.hour < b.hour) ||
           (a.date == b.date && a.hour == b.hour && a.minute < b.minute);
}

// The ordering by repeated selection, row by row, on a copy of rows 1..n:
// set aside the rows whose date is not ASCII-led; set aside the fixed dates
// that have no calendar date (the place this program gives them: last, in
// their order); then, for e from the last row down to 1, scan i from e up to
// row 1, take i as the candidate only when its key is strictly smaller, and
// move the candidate to the result.
QList<int> repeatedSelection(const GridModel &grid, int year)
{
    QList<int> result{0};
    QList<int> remaining{0}; // grid row numbers; index 0 stands for the title row
    QList<int> undated;
    for (int r = 1; r < grid.rowCount(); ++r) {
        const QString &date = grid.row(r).texts[0];
        if (!startsWithAscii(date))
            result.append(r);
        else if (!calendarDateOf(date, year))
            undated.append(r);
        else
            remaining.append(r);
    }
    const auto keyOf = [&](int r) {
        const QString &time = grid.row(r).texts[1];
        return Key{*calendarDateOf(grid.row(r).texts[0], year), leadingValue(QStringView(time).left(2)),
                   leadingValue(QStringView(time).right(2))};
    };
    for (qsizetype e = remaining.size() - 1; e >= 1; --e) {
        qsizetype candidate = e;
        for (qsizetype i = e; i >= 1; --i) {
            if (smaller(keyOf(remaining[i]), keyOf(remaining[candidate])))
                candidate = i;
        }
        result.append(remaining[candidate]);
        remaining.removeAt(candidate);
    }
    result.append(undated);
    return result;
}

} // namespace

void TestRowOrdering::examples_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QStringList>("rows"); // date|time|summary
    QTest::addColumn<QStringList>("order");

    QTest::newRow("dates, weekdays and every day")
        << 2025 << QStringList{"06-02|08:00|a", "每周1|09:00|b", "05-30|09:00|c", "06-02|07:30|d", "每天|06:00|e"}
        << QStringList{"b", "e", "c", "d", "a"};
    QTest::newRow("equal keys reversed") << 2025 << QStringList{"06-02|08:00|A", "06-02|08:00|B"}
                                         << QStringList{"B", "A"};
    QTest::newRow("three equal keys among others")
        << 2025 << QStringList{"06-02|08:00|A", "06-01|08:00|x", "06-02|08:00|B", "06-02|08:00|C"}
        << QStringList{"x", "C", "B", "A"};
    QTest::newRow("01-05 before 12-20, no year rollover")
        << 2025 << QStringList{"12-20|08:00|dec", "01-05|08:00|jan"} << QStringList{"jan", "dec"};
    QTest::newRow("hour before minute") << 2025
                                        << QStringList{"06-02|09:00|nine", "06-02|08:59|eight", "06-02|08:05|early"}
                                        << QStringList{"early", "eight", "nine"};
    QTest::newRow("no calendar date: last, in their order")
        << 2025 << QStringList{"02-30|08:00|x1", "06-02|08:00|a", "02-29|07:00|x2", "13-01|07:00|x3", "01-01|09:00|b"}
        << QStringList{"b", "a", "x1", "x2", "x3"};
    QTest::newRow("02-29 in a leap year is a date")
        << 2024 << QStringList{"03-01|08:00|mar", "02-29|08:00|leap", "02-30|08:00|none"}
        << QStringList{"leap", "mar", "none"};
    QTest::newRow("odd times compare by leading values")
        << 2025 << QStringList{"06-02|8:30|h8m30", "06-02|08:15|h8m15", "06-02|ab:cd|zero", "06-02|00:01|m1"}
        << QStringList{"zero", "m1", "h8m15", "h8m30"};
    QTest::newRow("times with equal leading values are equal keys")
        << 2025 << QStringList{"06-02|08:00|p", "06-02|8:00|q", "06-02|08-00|r"} << QStringList{"r", "q", "p"};
    QTest::newRow("non-ASCII dates keep their order")
        << 2025
        << QStringList{"每月05日|08:00|m", "|08:00|empty", "01-01|08:00|d", "１２-01|08:00|wide", "每天|08:00|e"}
        << QStringList{"m", "empty", "wide", "e", "d"};
    QTest::newRow("one-character date: month and day from the same digit")
        << 2025 << QStringList{"7|08:00|july7", "06-02|08:00|june"} << QStringList{"june", "july7"};
}

void TestRowOrdering::examples()
{
    QFETCH(int, year);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, order);
    GridModel grid;
    fillRecordGrid(grid, rows);
    const QList<int> result = orderedRows(grid, year);
    QCOMPARE(result.value(0, -1), 0);
    QCOMPARE(orderedSummaries(grid, year), order);
    QCOMPARE(result, repeatedSelection(grid, year));
}

void TestRowOrdering::titlesOnly()
{
    GridModel grid;
    fillRecordGrid(grid, {});
    QCOMPARE(orderedRows(grid, 2025), QList<int>{0});
}

void TestRowOrdering::equalsRepeatedSelection_data()
{
    QTest::addColumn<int>("year");
    QTest::newRow("common year") << 2025;
    QTest::newRow("leap year") << 2024;
}

void TestRowOrdering::equalsRepeatedSelection()
{
    QFETCH(int, year);
    // Few dates and times, so equal keys are common; texts that differ but
    // give the same key ("6-2x", "8:00"); odd, negative and fractional times;
    // recurring and non-ASCII dates; dates with no calendar date.
    const QStringList dates{"06-02", "06-02", "05-30", "12-31", "01-01", "06-2x",    "6-02", "02-29",
                            "02-30", "13-01", "00-05", "每天",  "每周1", "每月05日", "",     "１２-01"};
    const QStringList times{"08:00", "08:00", "07:30", "8:00", "08:0", "ab:cd", "", "-1:-5", "1.5", "23:59", "00:00"};
    QRandomGenerator random(20250615u + quint32(year));
    for (int round = 0; round < 4000; ++round) {
        QStringList rows;
        const int n = int(random.bounded(0, 14));
        for (int i = 0; i < n; ++i)
            rows.append(QStringLiteral("%1|%2|%3")
                            .arg(dates[random.bounded(qsizetype(dates.size()))],
                                 times[random.bounded(qsizetype(times.size()))], QString::number(i + 1)));
        GridModel grid;
        fillRecordGrid(grid, rows);
        const QList<int> result = orderedRows(grid, year);
        QVERIFY2(result == repeatedSelection(grid, year), qPrintable(rows.join(u';')));
    }
}

void TestRowOrdering::rowsInOrderMovesWholeRows()
{
    GridModel grid;
    fillRecordGrid(grid, {"06-02|08:00|late|指定那天", "06-01|08:00|early|工作完成"});
    grid.setAlignment(2, 1, GridModel::kCentre);
    const QList<GridModel::Row> rows = rowsInOrder(grid, orderedRows(grid, 2025));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[1].texts, (GridModel::Texts{"06-01", "08:00", "early", "工作完成"}));
    QCOMPARE(rows[1].alignments[1], GridModel::kCentre);
    QCOMPARE(rows[2].texts[2], QStringLiteral("late"));
}

QTEST_GUILESS_MAIN(TestRowOrdering)
#include "test_row_ordering.moc"
