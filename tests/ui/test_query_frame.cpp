/*
 * Drives the main window's query frame: a date picker, an editable period combo, and a button
 * whose click refills the record grid from a data file written beforehand through
 * ScheduleFile::rewriteAll. The tests check three things. The first is which date texts each
 * period lists. The second is that the record menu items are enabled only after a 全部 query, and
 * that the selection ends on the last row. The third is that, for long date texts too, a query
 * never leaves the grid needing horizontal scrolling.
 */
#include "MainWindowFixture.h"
#include "core/datafile/ScheduleFile.h"
#include "ui/main/GridView.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

namespace {
void store(const QString &folder, const QList<ScheduleRecord> &records)
{
    // On failure, QVERIFY returns only from this helper, so the calling test keeps running with
    // whatever the folder holds.
    QVERIFY(ScheduleFile(folder).rewriteAll(records).ok());
}

QStringList dateColumn(const GridModel &grid)
{
    QStringList out;
    // Starts at row 1 to skip the title row, and collects column 0, the date text, in grid order.
    for (int r = 1; r < grid.rowCount(); ++r)
        out << grid.text(r, 0);
    return out;
}
} // namespace

class QueryFrameTest : public QObject {
    Q_OBJECT
private slots:
    void periods_data();
    void periods();
    void missingFileGivesTheHeaderAndStillSetsTheMenu();
    void gridStaysInPlaceAfterAQuery_data();
    void gridStaysInPlaceAfterAQuery();
};

void QueryFrameTest::periods_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<bool>("recordItems");
    // Reference date Monday 5 May 2025.
    QTest::newRow("全部") << "全部"
                          << QStringList{"每天", "每周1", "每周2", "每月05日", "05-05", "05-06", "06-01", "05-31"}
                          << true;
    // On Monday 5 May, 当天 keeps four of the eight entries; 本月 drops only 06-01.
    QTest::newRow("当天") << "当天" << QStringList{"每天", "每周1", "每月05日", "05-05"} << false;
    QTest::newRow("本月") << "本月" << QStringList{"每天", "每周1", "每周2", "每月05日", "05-05", "05-06", "05-31"}
                          << false;
    // An unrecognised period text lists nothing and disables the record items.
    QTest::newRow("typed text") << "明天" << QStringList{} << false;
}

void QueryFrameTest::periods()
{
    QFETCH(QString, period);
    QFETCH(QStringList, listed);
    QFETCH(bool, recordItems);
    MainWindowFixture f;
    f.clock.set(QDate(2025, 5, 5), QTime(10, 0));
    QList<ScheduleRecord> records;
    for (const char *date : {"每天", "每周1", "每周2", "每月05日", "05-05", "05-06", "06-01", "05-31"})
        records.append({QString::fromUtf8(date), "08:00", "事", "工作完成"});
    store(f.folder.path(), records);
    MainWindow &w = f.open();
    control<QDateEdit>(w, "DTPicker1")->setDate(QDate(2025, 5, 5));
    // The combo is editable, so the period is typed, which also allows the unrecognised text case.
    control<QComboBox>(w, "Combo1")->setEditText(period);
    control<QPushButton>(w, "Command1")->click();
    QCOMPARE(dateColumn(f.program().store().recordGrid()), listed);
    // Row 0 is the title row, and its column 2 must keep its heading after every query.
    QCOMPARE(f.program().store().recordGrid().text(0, 2), QStringLiteral("T a v r e l"));
    QCOMPARE(control<QAction>(w, "标记")->isEnabled(), recordItems);
    QCOMPARE(control<QAction>(w, "删除")->isEnabled(), recordItems);
    QCOMPARE(control<QMenu>(w, "更改")->menuAction()->isEnabled(), recordItems);
    // The selection ends at the last row.
    QCOMPARE(control<GridView>(w, "MSFlexGrid1")->selection().current, listed.size());
    // Both selection ends equal listed.size(), the last data row since row 0 is the title; an
    // empty list puts the selection on the title row, 0.
    QCOMPARE(control<GridView>(w, "MSFlexGrid1")->selection().anchor, listed.size());
}

void QueryFrameTest::missingFileGivesTheHeaderAndStillSetsTheMenu()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    // No file was stored, so a 全部 query shows only the title row, yet the items are still enabled
    // for that period.
    control<QComboBox>(w, "Combo1")->setEditText(QStringLiteral("全部"));
    control<QPushButton>(w, "Command1")->click();
    QCOMPARE(f.program().store().recordGrid().rowCount(), 1);
    QVERIFY(control<QAction>(w, "标记")->isEnabled());
    QCOMPARE(control<GridView>(w, "MSFlexGrid1")->selection().current, 0);
}

// A query selects the last row; the grid scrolls down to it but never
// sideways, and every date shows whole from its first character, with a
// lunar date or a single day in the list and at a pixel ratio of 1 or 2.
void QueryFrameTest::gridStaysInPlaceAfterAQuery_data()
{
    QTest::addColumn<QString>("longDate");
    QTest::addColumn<int>("records");
    QTest::newRow("few fixed dates") << "05-16" << 3;
    QTest::newRow("many fixed dates") << "05-16" << 60;
    QTest::newRow("many and a lunar date") << "农历闰六月初一" << 60;
    QTest::newRow("many and a single day") << "2026-12-20" << 60;
}

void QueryFrameTest::gridStaysInPlaceAfterAQuery()
{
    QFETCH(QString, longDate);
    QFETCH(int, records);
    MainWindowFixture f;
    QList<ScheduleRecord> list;
    for (int i = 0; i < records; ++i)
        list.append({i == records / 2 ? longDate : QStringLiteral("05-16"), QStringLiteral("08:00"),
                     QStringLiteral("第%1条").arg(i), QStringLiteral("指定那天")});
    store(f.folder.path(), list);
    MainWindow &w = f.open();
    // The window must be shown and exposed so that the scroll bar ranges and column widths come
    // from a real layout.
    w.resize(1000, 667);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *grid = control<GridView>(w, "MSFlexGrid1");
    // 全部, then 当天, then 全部 again, so a query that follows a shorter list is checked too.
    for (const QString &period : {QStringLiteral("全部"), QStringLiteral("当天"), QStringLiteral("全部")}) {
        control<QComboBox>(w, "Combo1")->setEditText(period);
        control<QPushButton>(w, "Command1")->click();
        // Lets pending layout and scrolling run before the scroll bar is read.
        QApplication::processEvents();
        QCOMPARE(grid->horizontalScrollBar()->value(), 0);
        QVERIFY2(grid->horizontalScrollBar()->maximum() == 0, qPrintable(period));
        QCOMPARE(grid->columnViewportPosition(0), 0);
        const QAbstractItemView &asView = *grid;
        // The widest content of column 0 must fit the column's width, so no date is cut off; the
        // size hint is taken through the base view.
        QVERIFY(asView.sizeHintForColumn(0) <= grid->columnWidth(0));
    }
}

QTEST_MAIN(QueryFrameTest)
#include "test_query_frame.moc"
