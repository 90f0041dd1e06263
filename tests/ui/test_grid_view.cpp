// The grid's rows on screen: the title row keeps its own height and every
// other row the grid's row height, through additions, refills and a change
// of the cells' sizes.
#include "core/grid/GridModel.h"
#include "output/Twips.h"
#include "ui/main/GridView.h"

#include <QTest>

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

QTEST_MAIN(GridViewTest)
#include "test_grid_view.moc"
