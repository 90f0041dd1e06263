/*
 * Tests the note-table writer, which writes to a device with writeNoteTable and builds the bytes
 * in memory with noteTableBytes. Both are compared byte for byte with a table built here by hand
 * from GBK-encoded head lines. The helpers first shape a grid the way the start-up load leaves it.
 * Row 0 holds the title, row 1 the header, and due rows start at row 2. The data rows vary the due
 * rows and the locale. The other tests pin the exact bytes, the text kept around a character GBK
 * cannot hold, and the error string returned when writes fail.
 */
#include "TestSkips.h"
#include "core/datafile/Gbk.h"
#include "core/store/NoteTable.h"
#include "core/store/TodayList.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

namespace {

// A fixed Friday keeps the head line's date text stable. Under kChinese, exactBytes expects it as
// 2025-5-16星期五.
const QDate kFriday(2025, 5, 16);
const QLocale kChinese(QLocale::Chinese, QLocale::China);

// The today grid as the start-up load leaves it: title row, header row, due rows.
void fillTodayGrid(GridModel &grid, const QList<GridModel::Texts> &due)
{
    grid.setText(0, 0, QStringLiteral("提示"));
    GridModel::Row header;
    header.texts = {QStringLiteral("日期"), QStringLiteral("时间"), QStringLiteral("T a v r e l"),
                    QStringLiteral("提示设定")};
    grid.appendRow(header);
    for (const GridModel::Texts &texts : due) {
        GridModel::Row row;
        row.texts = texts;
        grid.appendRow(row);
    }
}

// Encodes the expected text to GBK so it compares with the writer's byte output.
QByteArray gbk(const QString &text)
{
    return *Gbk::encode(text);
}

// The table written the plain way: the three head lines, then each due row's
// cells each followed by a comma.
QByteArray plainNoteTable(const GridModel &grid, QDate today, const QLocale &locale)
{
    // The head is three lines: the title line ending in today's date text, a line of 70 spaces,
    // and the column header line. Each ends in CRLF.
    QByteArray out =
        gbk(QStringLiteral("提 示,,T  a  v  r  e  l ,今天:") + noteDateText(today, locale) + QStringLiteral("\r\n") +
            QString(70, u' ') + QStringLiteral("\r\n日  期  ,时 间,T a v r e l,提示设定,备 注\r\n"));
    // Starts at row 2 because the grid's title and header rows are not written from the grid; the
    // fixed head lines above replace them.
    for (int r = 2; r < grid.rowCount(); ++r) {
        for (int c = 0; c < GridModel::kColumns; ++c)
            out += gbk(grid.text(r, c)) + ',';
        out += "\r\n";
    }
    return out;
}

} // namespace

class TestNoteTable : public QObject {
    Q_OBJECT
private slots:
    void sameBytesAsTodaysTable_data();
    void sameBytesAsTodaysTable();
    void exactBytes();
    void keepsTextAroundWhatGbkCannotHold();
    void fullDiskIsReported();
};

void TestNoteTable::sameBytesAsTodaysTable_data()
{
    QTest::addColumn<QList<GridModel::Texts>>("due");
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("none due") << QList<GridModel::Texts>{} << kChinese;
    QTest::newRow("two due") << QList<GridModel::Texts>{{"05-16", "09:00", "交季度报表", "当天提示"},
                                                        {"每天", "17:30", "下班", "提早一天"}}
                             << kChinese;
    // The plain table writes the comma inside the summary as it stands, unquoted, so the writer
    // must do the same to match.
    QTest::newRow("comma in summary") << QList<GridModel::Texts>{{"每周5", "10:00", "交报表,带上周报", "当天提示"}}
                                      << kChinese;
    // An English locale changes only the head line's date text. The empty cells come out as bare
    // commas.
    QTest::newRow("empty cells") << QList<GridModel::Texts>{{"", "", "", ""}} << QLocale(QLocale::English);
}

// The one table writer gives "note.csv" byte for byte as written the plain way.
void TestNoteTable::sameBytesAsTodaysTable()
{
    QFETCH(QList<GridModel::Texts>, due);
    QFETCH(QLocale, locale);
    GridModel grid;
    fillTodayGrid(grid, due);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // An empty string means success; fullDiskIsReported checks that a failed write returns a
    // non-empty one.
    QCOMPARE(writeNoteTable(grid, kFriday, locale, buffer), QString());
    QCOMPARE(buffer.data(), plainNoteTable(grid, kFriday, locale));
    // The in-memory bytes must equal what was written to the device, so both entry points give one
    // table.
    QCOMPARE(noteTableBytes(grid, kFriday, locale), buffer.data());
}

void TestNoteTable::exactBytes()
{
    GridModel grid;
    fillTodayGrid(grid, {{"05-16", "09:00", "交报表", "当天提示"}});
    const QByteArray expected = gbk("提 示,,T  a  v  r  e  l ,今天:2025-5-16星期五\r\n") + QByteArray(70, ' ') +
                                "\r\n" + gbk("日  期  ,时 间,T a v r e l,提示设定,备 注\r\n") +
                                gbk("05-16,09:00,交报表,当天提示,\r\n");
    QCOMPARE(noteTableBytes(grid, kFriday, kChinese), expected);
}

// A summary read with a bad byte pair keeps the text before and after the bad character.
void TestNoteTable::keepsTextAroundWhatGbkCannotHold()
{
    GridModel grid;
    // The summary is decoded from bytes holding a pair that GBK cannot decode. The expected line
    // shows that character written as '?', with the text on both sides kept.
    fillTodayGrid(grid, {{"05-16", "09:00", Gbk::decode(QByteArray("bad \x81\x20 x")), "当天提示"}});
    const QByteArray bytes = noteTableBytes(grid, kFriday, kChinese);
    // The actual bytes are printed when the check fails.
    QVERIFY2(bytes.endsWith(QByteArray("05-16,09:00,bad ?  x,") + gbk("当天提示,\r\n")), bytes.constData());
}

void TestNoteTable::fullDiskIsReported()
{
    // /dev/full opens but rejects every write. Unbuffered makes the failure surface in the
    // writer's own write calls rather than in a later flush.
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        TAVREL_SKIP("no /dev/full here");
    GridModel grid;
    fillTodayGrid(grid, {});
    // Even a table with no due rows must report the failed write as a non-empty message.
    QVERIFY(!writeNoteTable(grid, kFriday, kChinese, full).isEmpty());
}

TAVREL_TEST_GUILESS_MAIN(TestNoteTable)
#include "test_note_table.moc"
