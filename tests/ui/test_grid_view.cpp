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

// A date rule longer than its column ("农历闰十月廿九") shows whole in a
// tooltip; a text that fits shows none.
void GridViewTest::textCutShortShowsWhole()
{
    GridModel grid;
    grid.resetToHeaderRow();
    GridModel::Row lunar = rowOf(QStringLiteral("妈妈生日"));
    lunar.texts[0] = QStringLiteral("农历闰十月廿九");
    grid.appendRow(lunar);
    GridView view;
    view.setGridModel(&grid);
    view.resize(900, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const auto tipAt = [&](int column) {
        const QPoint at = view.visualRect(grid.index(1, column)).center();
        QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(tipAt(2), QString());
    QCOMPARE(tipAt(0), QStringLiteral("农历闰十月廿九"));
}

QTEST_MAIN(GridViewTest)
#include "test_grid_view.moc"
