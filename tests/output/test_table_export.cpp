#include "FillingDevice.h"
#include "core/datafile/Gbk.h"
#include "core/grid/RecordGrid.h"
#include "core/store/ScheduleStore.h"
#include "core/store/TableExport.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDate kMonday(2025, 5, 12);
const QLocale kChinese(QLocale::Chinese, QLocale::China);

QByteArray gbk(const QString &text)
{
    return *Gbk::encode(text);
}

// Lines 1 to 3 for the period text on kMonday.
QByteArray head(const QString &period)
{
    return gbk(period + ",,T  a  v  r  e  l,2025-5-12  星期一\r\n") + QByteArray(70, ' ') + "\r\n" +
           gbk("  日 期  , 时 间  ,          T a v r e l            ,提示设定,备注\r\n");
}

ScheduleRecord record(const QString &date, const QString &time, const QString &summary, const QString &setting)
{
    return ScheduleRecord{date, time, summary, setting};
}

// The record grid as the query leaves it: the titles in row 0, one row per listed record.
void fillRecordGrid(RecordGrid &grid, const QList<ScheduleRecord> &records)
{
    grid.fill(records);
}

QList<ScheduleRecord> storedRecords()
{
    return {record("05-12", "09:00", "交季度报表", "当天提示"), record("05-13", "10:00", "明天的会", "当天提示"),
            record("每天", "17:30", "下班打卡", "当天提示"), record("每周2", "08:00", "周二例会", "提早一天"),
            record("每周1", "14:00", "周一汇报", "当天提示")};
}

// What the query lists: the records stored in a data file, then read back by the store.
QList<ScheduleRecord> queriedRecords(QueryPeriod period, QDate reference, const QList<ScheduleRecord> &stored)
{
    QTemporaryDir folder;
    if (!folder.isValid() || !ScheduleFile(folder.path()).rewriteAll(stored))
        return {};
    ScheduleStore store(folder.path());
    store.query(period, reference, reference.year());
    return store.recordGrid().records();
}

} // namespace

class TestTableExport : public QObject {
    Q_OBJECT
private slots:
    void exactBytes_data();
    void exactBytes();
    void dateTextFollowsTheLanguage_data();
    void dateTextFollowsTheLanguage();
    void everyGridRowInOrder();
    void writeFailuresAreReported();
};

void TestTableExport::exactBytes_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QList<ScheduleRecord>>("listed");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("header only") << QStringLiteral("全部") << QList<ScheduleRecord>{} << head("全部");
    // The first raw bytes: the period text in GBK, no byte-order mark.
    QVERIFY(head("全部").startsWith("\xc8\xab\xb2\xbf,,T  a  v"));

    // What the query for 当天 lists on a Monday, in file order.
    const QList<ScheduleRecord> today = queriedRecords(QueryPeriod::Today, kMonday, storedRecords());
    QCOMPARE(today.size(), 3);
    QTest::newRow("after a 当天 query") << QStringLiteral("当天") << today
                                        << head("当天") + gbk("05-12,09:00,交季度报表,当天提示,\r\n") +
                                               gbk("每天,17:30,下班打卡,当天提示,\r\n") +
                                               gbk("每周1,14:00,周一汇报,当天提示,\r\n");

    // The comma is written as it stands: the spreadsheet shows six cells on that line.
    QTest::newRow("ASCII comma in a summary")
        << QStringLiteral("全部") << QList<ScheduleRecord>{record("05-12", "09:00", "交报表,带上周报", "提早一天")}
        << head("全部") + gbk("05-12,09:00,交报表,带上周报,提早一天,\r\n");

    QTest::newRow("characters GBK cannot hold")
        << QStringLiteral("全部")
        << QList<ScheduleRecord>{record("05-12", "09:00", Gbk::decode(QByteArray("bad \x81\x20 x")) + "😀", "한")}
        << head("全部") + "05-12,09:00,bad ?  x?,?,\r\n";

    QTest::newRow("typed period text") << QStringLiteral("下周,a") << QList<ScheduleRecord>{} << head("下周,a");
}

void TestTableExport::exactBytes()
{
    QFETCH(QString, period);
    QFETCH(QList<ScheduleRecord>, listed);
    QFETCH(QByteArray, bytes);
    RecordGrid grid;
    fillRecordGrid(grid, listed);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QCOMPARE(writeTableExport(grid, period, kMonday, kChinese, buffer), QString());
    QCOMPARE(buffer.data(), bytes);
    QCOMPARE(tableExportBytes(grid, period, kMonday, kChinese), bytes);
}

void TestTableExport::dateTextFollowsTheLanguage_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("Chinese") << kMonday << kChinese << QStringLiteral("2025-5-12  星期一");
    QTest::newRow("English") << QDate(2024, 12, 1) << QLocale(QLocale::English) << QStringLiteral("2024-12-1  Sunday");
    QTest::newRow("no leading zeros") << QDate(2025, 1, 5) << kChinese << QStringLiteral("2025-1-5  星期日");
}

void TestTableExport::dateTextFollowsTheLanguage()
{
    QFETCH(QDate, date);
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QCOMPARE(tableExportDateText(date, locale), text);
    QCOMPARE(tableExportTitle(QStringLiteral("本月"), date, locale), QStringLiteral("本月,,T  a  v  r  e  l,") + text);
}

// Rows 1 .. n, all of them, in grid order; row 0 (the grid's own titles) is not a data line.
void TestTableExport::everyGridRowInOrder()
{
    RecordGrid grid;
    QList<ScheduleRecord> records;
    for (int i = 0; i < 2000; ++i)
        records.append(record("每天", "09:00", QStringLiteral("第%1项").arg(i), "当天提示"));
    fillRecordGrid(grid, records);
    const QList<QByteArray> lines = tableExportBytes(grid, "全部", kMonday, kChinese).split('\n');
    QCOMPARE(lines.size(), 3 + 2000 + 1); // the last "line" is what follows the final LF
    QVERIFY(lines.last().isEmpty());
    QCOMPARE(lines[3], gbk("每天,09:00,第0项,当天提示,\r"));
    QCOMPARE(lines[2002], gbk("每天,09:00,第1999项,当天提示,\r"));
}

void TestTableExport::writeFailuresAreReported()
{
    RecordGrid grid;
    fillRecordGrid(grid, storedRecords());

    QFile full(QStringLiteral("/dev/full"));
    if (full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        QVERIFY(!writeTableExport(grid, "全部", kMonday, kChinese, full).isEmpty());

    // Filled in the middle of the rows: the error is told, nothing follows the cut.
    const QByteArray whole = tableExportBytes(grid, "全部", kMonday, kChinese);
    FillingDevice device(whole.size() - 10);
    QVERIFY(!writeTableExport(grid, "全部", kMonday, kChinese, device).isEmpty());
    QCOMPARE(device.taken, whole.left(whole.size() - 10));

    QBuffer closed;
    QVERIFY(!writeTableExport(grid, "全部", kMonday, kChinese, closed).isEmpty());
}

QTEST_GUILESS_MAIN(TestTableExport)
#include "test_table_export.moc"
