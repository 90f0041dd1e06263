#include "FillingDevice.h"
#include "TestSkips.h"
#include "core/datafile/CsvWriter.h"
#include "core/datafile/Gbk.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

namespace {

QByteArray gbk(const QString &text)
{
    return *Gbk::encode(text);
}

} // namespace

class TestCsvWriter : public QObject {
    Q_OBJECT
private slots:
    void linesAsTheyStand_data();
    void linesAsTheyStand();
    void keepsTextAroundWhatGbkCannotHold();
    void deviceNotOpenIsAnError();
    void fullDiskStopsTheWriting();
    void shortWriteStopsTheWriting();
};

void TestCsvWriter::linesAsTheyStand_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("trailingComma");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("cells") << QStringList{"05-16", "09:00", "交报表"} << false << gbk("05-16,09:00,交报表\r\n");
    QTest::newRow("trailing comma") << QStringList{"05-16", "", "x", "提早一天"} << true
                                    << gbk("05-16,,x,提早一天,\r\n");
    // No quoting: the comma in the cell makes a cell of its own for the reader.
    QTest::newRow("comma and quote stay") << QStringList{"a,b", "say \"hi\""} << true << gbk("a,b,say \"hi\",\r\n");
    QTest::newRow("blanks stay") << QStringList{"  日 期  ", " 时 间  "} << false << gbk("  日 期  , 时 间  \r\n");
    QTest::newRow("one empty cell") << QStringList{""} << false << QByteArray("\r\n");
    QTest::newRow("no cells") << QStringList{} << true << QByteArray("\r\n");
}

void TestCsvWriter::linesAsTheyStand()
{
    QFETCH(QStringList, cells);
    QFETCH(bool, trailingComma);
    QFETCH(QByteArray, bytes);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CsvWriter csv(buffer);
    QVERIFY(csv.writeCells(cells, trailingComma ? CsvWriter::CellEnd::TrailingComma : CsvWriter::CellEnd::Separator));
    QVERIFY(csv.writeLine(QStringLiteral("末行")));
    QCOMPARE(buffer.data(), bytes + gbk("末行\r\n"));
    QVERIFY(!csv.hasFailed());
    QVERIFY(csv.errorString().isEmpty());
}

void TestCsvWriter::keepsTextAroundWhatGbkCannotHold()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CsvWriter csv(buffer);
    // A summary read from a file with a bad byte pair in it.
    const QString fromFile = Gbk::decode(QByteArray("bad \x81\x20 x"));
    QVERIFY(csv.writeCells(QStringList{fromFile, "交😀", "ok"}, CsvWriter::CellEnd::TrailingComma));
    QVERIFY(csv.writeLine(QStringLiteral("한글")));
    QCOMPARE(buffer.data(), QByteArray("bad ?  x,") + gbk("交") + "?,ok,\r\n??\r\n");
    QCOMPARE(csv.replacedCharacters(), qsizetype(4));
    QVERIFY(!csv.hasFailed());
}

void TestCsvWriter::deviceNotOpenIsAnError()
{
    QBuffer closed;
    CsvWriter csv(closed);
    QVERIFY(!csv.writeLine(QStringLiteral("x")));
    QVERIFY(csv.hasFailed());
    QCOMPARE(csv.errorString(), QStringLiteral("文件没有打开，不能写入"));
    QVERIFY(closed.data().isEmpty());
}

// The real device of a full disk: every write fails with ENOSPC.
void TestCsvWriter::fullDiskStopsTheWriting()
{
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        TAVREL_SKIP("no /dev/full here");
    CsvWriter csv(full);
    QVERIFY(!csv.writeLine(QStringLiteral("提 示")));
    QVERIFY(csv.hasFailed());
    QVERIFY(!full.errorString().isEmpty());
    // "提 示" and CR LF are 7 bytes in GBK; none of them went.
    QCOMPARE(csv.errorString(), QStringLiteral("写入失败（写了 0 字节，应写 7 字节）: ") + full.errorString());
}

// A disk that fills in the middle: the line that does not fit is reported and
// nothing is written after it, so the file never has a gap inside.
void TestCsvWriter::shortWriteStopsTheWriting()
{
    FillingDevice device(10);
    CsvWriter csv(device);
    QVERIFY(csv.writeLine(QStringLiteral("12345678"))); // 10 bytes with CR LF
    QVERIFY(!csv.writeLine(QStringLiteral("abc")));
    const QString error = csv.errorString();
    QCOMPARE(error, QStringLiteral("写入失败（写了 0 字节，应写 5 字节）: No space left on device"));
    QVERIFY(!csv.writeCells(QStringList{"more"}));
    QCOMPARE(csv.errorString(), error);
    QCOMPARE(device.taken, QByteArray("12345678\r\n"));

    FillingDevice cut(12);
    CsvWriter cutCsv(cut);
    QVERIFY(cutCsv.writeLine(QStringLiteral("12345678")));
    QVERIFY(!cutCsv.writeLine(QStringLiteral("abcdef")));
    // Cut short without a reason of its own: the device's text, whatever it is, follows the counts.
    QCOMPARE(cutCsv.errorString(), QStringLiteral("写入失败（写了 2 字节，应写 8 字节）: ") + cut.errorString());
    QVERIFY(!cutCsv.writeLine(QStringLiteral("g")));
    QCOMPARE(cut.taken, QByteArray("12345678\r\nab"));
}

TAVREL_TEST_GUILESS_MAIN(TestCsvWriter)
#include "test_csv_writer.moc"
