#include "MainWindowFixture.h"
#include "core/ScheduleFile.h"
#include "ui/GridView.h"

#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QTest>

namespace {
void store(const QString &folder, const QList<ScheduleRecord> &records)
{
    QVERIFY(ScheduleFile(folder).rewriteAll(records).ok());
}

QStringList dateColumn(const GridModel &grid)
{
    QStringList out;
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
    QTest::newRow("当天") << "当天" << QStringList{"每天", "每周1", "每月05日", "05-05"} << false;
    QTest::newRow("本月") << "本月" << QStringList{"每天", "每周1", "每周2", "每月05日", "05-05", "05-06", "05-31"}
                          << false;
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
    days &w = f.open();
    w.DTPicker1->setDate(QDate(2025, 5, 5));
    w.Combo1->setEditText(period);
    w.Command1->click();
    QCOMPARE(dateColumn(w.recordGrid()), listed);
    QCOMPARE(w.recordGrid().text(0, 2), QStringLiteral("T a v r e l"));
    QCOMPARE(w.标记->isEnabled(), recordItems);
    QCOMPARE(w.删除->isEnabled(), recordItems);
    QCOMPARE(w.更改->menuAction()->isEnabled(), recordItems);
    // The selection ends at the last row.
    QCOMPARE(w.MSFlexGrid1->RowSel(), listed.size());
    QCOMPARE(w.MSFlexGrid1->Row(), listed.size());
}

void QueryFrameTest::missingFileGivesTheHeaderAndStillSetsTheMenu()
{
    MainWindowFixture f;
    days &w = f.open();
    w.Combo1->setEditText(QStringLiteral("全部"));
    w.Command1->click();
    QCOMPARE(w.recordGrid().rowCount(), 1);
    QVERIFY(w.标记->isEnabled());
    QCOMPARE(w.MSFlexGrid1->RowSel(), 0);
}

QTEST_MAIN(QueryFrameTest)
#include "test_query_frame.moc"
