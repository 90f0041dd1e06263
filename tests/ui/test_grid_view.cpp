// The grid's rows on screen: the title row keeps its own height and every
// other row the grid's row height, through additions, refills and a change
// of the cells' sizes.
#include "core/grid/GridModel.h"
#include "output/Twips.h"
#include "ui/main/GridView.h"

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

namespace {

GridModel::Row rowOf(const QString &text)
{
    GridModel::Row row;
    row.texts[2] = text;
    return row;
}

GridModel::Row dateRow(const QString &date)
{
    GridModel::Row row;
    row.texts = {date, QStringLiteral("08:00"), QStringLiteral("例会"), QStringLiteral("指定那天")};
    return row;
}

// Each row's height on screen, top to bottom.
QList<int> heights(const GridView &view)
{
    QList<int> out;
    for (int r = 0; r < view.gridModel()->rowCount(); ++r)
        out << view.rowHeight(r);
    return out;
}

} // namespace

class GridViewTest : public QObject {
    Q_OBJECT
private slots:
    void titleRowKeepsItsHeight();
    void textCutShortShowsWhole();
    void dateColumnFitsTheLongestDate_data();
    void dateColumnFitsTheLongestDate();
};

void GridViewTest::titleRowKeepsItsHeight()
{
    GridModel grid;
    grid.resetToHeaderRow();
    grid.appendRow(rowOf(QStringLiteral("报表")));
    GridView view;
    view.setGridModel(&grid);
    const int title = Twips::toPixels(GridMeasures::kTitleRowHeight);
    const int row = Twips::toPixels(GridMeasures::kRowHeight);
    QCOMPARE(heights(view), QList<int>({title, row}));

    grid.appendRows({rowOf(QStringLiteral("例会")), rowOf(QStringLiteral("周报"))});
    QCOMPARE(heights(view), QList<int>({title, row, row, row}));

    // A refill sets every row back; the title row gets its height again.
    grid.replaceRows({rowOf(QStringLiteral("标题")), rowOf(QStringLiteral("晨会"))});
    QCOMPARE(heights(view), QList<int>({title, row}));

    // New sizes reach rows already there and rows added later.
    GridMeasures larger;
    larger.titleRowHeight = 600;
    larger.rowHeight = 900;
    view.setMeasures(larger);
    grid.appendRow(rowOf(QStringLiteral("回访")));
    QCOMPARE(heights(view), QList<int>({Twips::toPixels(600), Twips::toPixels(900), Twips::toPixels(900)}));

    // A grid emptied down to its title row and filled again.
    grid.resetToHeaderRow();
    grid.appendRow(rowOf(QStringLiteral("合同")));
    QCOMPARE(heights(view), QList<int>({Twips::toPixels(600), Twips::toPixels(900)}));
}

// A summary longer than its column shows whole in a tooltip; a text that fits
// shows none, the lunar date rule too ("农历闰十月廿九"): its column widens for it.
void GridViewTest::textCutShortShowsWhole()
{
    GridModel grid;
    grid.resetToHeaderRow();
    const QString summary = QStringLiteral("妈妈生日，提前订好蛋糕和鲜花，晚上六点在老地方吃饭，记得带上礼物和贺卡");
    GridModel::Row lunar = rowOf(summary);
    lunar.texts[0] = QStringLiteral("农历闰十月廿九");
    grid.appendRow(lunar);
    GridView view;
    view.setGridModel(&grid);
    GridMeasures narrowSummary;
    narrowSummary.columnWidths[2] = 3000;
    view.setMeasures(narrowSummary);
    view.resize(900, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const auto tipAt = [&](int column) {
        const QPoint at = view.visualRect(grid.index(1, column)).center();
        QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(tipAt(0), QString());
    QCOMPARE(tipAt(2), summary);
}

// The date column keeps the width it is given while every date fits it, and
// widens to the longest date otherwise, the summary column giving up as much:
// the grid keeps its width. It narrows again when the long date goes.
void GridViewTest::dateColumnFitsTheLongestDate_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("widens");
    QTest::newRow("fixed date") << "12-20" << false;
    QTest::newRow("weekly") << "每周3" << false;
    QTest::newRow("monthly") << "每月05日" << false;
    QTest::newRow("lunar") << "农历正月初一" << true;
    QTest::newRow("lunar leap") << "农历闰六月初一" << true;
    QTest::newRow("single day") << "2026-12-20" << true;
}

void GridViewTest::dateColumnFitsTheLongestDate()
{
    QFETCH(QString, date);
    QFETCH(bool, widens);
    GridModel grid;
    grid.replaceRows({dateRow(QStringLiteral("日期")), dateRow(QStringLiteral("12-20"))});
    GridView view;
    view.resize(700, 300);
    view.setGridModel(&grid);
    GridMeasures given;
    given.columnWidths[2] = 7000;
    view.setMeasures(given);
    QCOMPARE(view.measures(), given);

    grid.appendRow(dateRow(date));
    const GridMeasures shown = view.measures();
    QCOMPARE(shown.columnWidths[0] > given.columnWidths[0], widens);
    QCOMPARE(shown.width(), given.width());
    QCOMPARE(view.columnWidth(0), Twips::toPixels(shown.columnWidths[0]));
    // The text is not cut short: its cell is as wide as the view would make it.
    const QAbstractItemView &asView = view;
    QVERIFY2(asView.sizeHintForColumn(0) <= view.columnWidth(0),
             qPrintable(QStringLiteral("%1 > %2").arg(asView.sizeHintForColumn(0)).arg(view.columnWidth(0))));
    QCOMPARE(view.givenMeasures(), given);

    // Gone again: the given width.
    grid.removeRowRange(2, 1);
    QCOMPARE(view.measures(), given);
    // Back through a refill of the whole grid.
    grid.replaceRows({dateRow(QStringLiteral("日期")), dateRow(date)});
    QCOMPARE(view.measures(), shown);
    grid.setText(1, 0, QStringLiteral("每天"));
    QCOMPARE(view.measures(), given);
}

QTEST_MAIN(GridViewTest)
#include "test_grid_view.moc"
