/*
 * Runs Qt Test checks against ScheduleFile, which keeps schedule records as GBK lines of four
 * quoted, comma-separated fields in a data file inside a given folder. Before each slot, init
 * makes a fresh temporary folder. Each slot then plants raw bytes or writes through appendRecord,
 * appendRecords or rewriteAll, and checks what readAll, readEach, parse and stamp report: the
 * records, whether the read was whole, and the digest. The helpers in the anonymous namespace
 * build lines and files of exact byte sizes so that the reader's block boundaries can be hit on
 * purpose. Several slots call POSIX functions directly (symlink, mkfifo, umask, lstat, access), so
 * the suite assumes a POSIX system.
 */
#include "TestSkips.h"
#include "core/datafile/DataFileLock.h"
#include "core/datafile/ScheduleFile.h"
#include "core/datafile/WholeFileRead.h"

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// Registering both types lets them be QFETCH columns in the data-driven slots.
Q_DECLARE_METATYPE(ScheduleRecord)
Q_DECLARE_METATYPE(WriteError)

char *toString(const ScheduleRecord &r)
{
    // QCOMPARE calls this overload to print a record that differs. The four fields are joined with
    // " | " so the message shows which field is off.
    return QTest::toString(QStringList{r.dateSpec, r.time, r.summary, r.reminderSetting}.join(QStringLiteral(" | ")));
}

namespace {

// The literal keeps the length the compiler passes, so embedded NUL bytes survive, as the "NUL
// bytes" parse row needs. Building a QByteArray from a plain char pointer would stop at the first
// NUL.
QByteArray operator""_bytes(const char *text, size_t size)
{
    return QByteArray(text, qsizetype(size));
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to empty
// content. failedRewriteLeavesDataFile relies on this for its missing-folder case.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Succeeds only if every byte was written. Slots use it to plant bytes the writer would never
// produce, such as torn lines, hand-written lines or a stale temporary file.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// These are the exact bytes expected for kMayRecord: four quoted fields, commas between them, CR
// LF at the end. lineBytesAreExact ties this constant to the record below.
const QByteArray kMayLine =
    "\"05-12\",\"09:30\",\"\xbd\xbb\xbc\xbe\xb6\xc8\xb1\xa8\xb1\xed\",\"\xd6\xb8\xb6\xa8\xc4\xc7\xcc\xec\"\r\n";
const ScheduleRecord kMayRecord{"05-12", "09:30", "交季度报表", "指定那天"};

// A record's line with a summary of `length` bytes, Chinese and ASCII mixed
// (a GBK pair never split), ending in CR LF.
QByteArray lineWithSummary(qsizetype length, int serial)
{
    // The serial and a space make each line differ. Two-byte pairs are added while another whole
    // pair fits, then 'x' fills an odd remainder. For length 30 and serial 7, "7 " is 2 bytes and
    // 14 pairs reach 30. For serial 12, "12 " is 3 bytes, 13 pairs reach 29, and one 'x' makes 30.
    QByteArray summary = QByteArray::number(serial) + ' ';
    while (summary.size() + 2 <= length)
        summary.append("\xb1\xa8");
    while (summary.size() < length)
        summary.append('x');
    // The prefix and suffix are fixed, so the line's size is the summary length plus a constant:
    // 17 bytes before the summary and 14 after it.
    return "\"05-12\",\"09:30\",\"" + summary + "\",\"\xd6\xb8\xb6\xa8\xc4\xc7\xcc\xec\"\r\n";
}

// Lines of about 70 bytes appended until the bytes end at exactly `size`.
void appendLinesUpTo(QByteArray &bytes, qsizetype size)
{
    // plainLine is that constant overhead, 31 bytes. It holds because serial 0 fills exactly 30
    // summary bytes ("0 " and 14 pairs), giving a 61-byte line.
    const qsizetype plainLine = lineWithSummary(30, 0).size() - 30;
    int serial = 0;
    // Whole 61-byte lines are added only while two still fit, so the loop stops with 61 to 121
    // bytes left. The final line therefore always gets a summary of 30 to 90 bytes, never a
    // negative or tiny length.
    while (size - bytes.size() >= 2 * (plainLine + 30))
        bytes.append(lineWithSummary(30, ++serial));
    // The last line absorbs the remainder, so the total is exactly `size`. For size 65536 the last
    // line ends right at the first block's end.
    bytes.append(lineWithSummary(size - bytes.size() - plainLine, ++serial));
}

} // namespace

// Qt Test runs these private slots in declaration order, calling init before each one. Every
// `_data` slot feeds rows to the slot of the same name without the suffix.
class TestScheduleFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void fileNames();
    void lineBytesAreExact();
    void appendCreatesMissingFile();
    void appendAddsLinesInOrder();
    void appendAfterTornLineStartsFreshLine();
    void roundTrip_data();
    void roundTrip();
    void missingAndEmptyFiles();
    void longFileReadAsParsedWhole_data();
    void longFileReadAsParsedWhole();
    void readsIndependentSample();
    void parse_data();
    void parse();
    void summariesShareBlocksYetBehaveAsOwnStrings();
    void repeatedTextsBehaveAsOwnStrings();
    void nearTextsOfEveryLengthStayApart();
    void unreadableDataFile();
    void refusals_data();
    void refusals();
    void refusedRewriteTouchesNothing();
    void rewriteReplacesContent();
    void rewriteWithZeroRows();
    void rewriteKeepsPermissions();
    void rewriteRemovesOldTemporaryFile();
    void failedRewriteLeavesDataFile_data();
    void failedRewriteLeavesDataFile();
    void rewriteClearsTemporaryName_data();
    void rewriteClearsTemporaryName();
    void linkedDataFileStaysALink_data();
    void linkedDataFileStaysALink();
    void linkLoopFailsRewrite();

    void specialFilesAreNeitherReadNorWritten_data();
    void specialFilesAreNeitherReadNorWritten();
    void overlongLineIsPassedOver();
    void stampsOfOurWritesNeedNoSecondRead();
    void manyRecordAppendKeepsEveryOldByte_data();
    void manyRecordAppendKeepsEveryOldByte();
    void lineTheReaderCannotTakeIsNeverWritten();
    void appendPastMostRecordsAddsNothing_data();
    void appendPastMostRecordsAddsNothing();
    void newFilesAreTheUsersAlone();

private:
    // Reassigned in init before every slot, which destroys the previous QTemporaryDir and its
    // contents. Each slot therefore starts in an empty folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestScheduleFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A failure here fails the slot that was about to run.
    QVERIFY(m_dir->isValid());
}

void TestScheduleFile::fileNames()
{
    const ScheduleFile file(m_dir->path());
    // The temporary file lives in the same folder as the data file. The rewrite slots below look
    // for leftovers under this name.
    QCOMPARE(QFileInfo(file.dataPath()).fileName(), QStringLiteral("Tavrel.db"));
    QCOMPARE(QFileInfo(file.tempPath()).fileName(), QStringLiteral("~temp.tmp"));
    QCOMPARE(QFileInfo(file.dataPath()).absolutePath(), QDir(m_dir->path()).absolutePath());
}

void TestScheduleFile::lineBytesAreExact()
{
    QByteArray line;
    // encodeLine appends to the array it is given and returns a result that tests as true on
    // success. readsIndependentSample relies on the appending.
    QVERIFY(ScheduleFile::encodeLine(kMayRecord, line));
    QCOMPARE(line, kMayLine);

    QByteArray empty;
    // An empty summary is still written as a quoted empty field, so the line keeps its four
    // fields.
    QVERIFY(ScheduleFile::encodeLine(ScheduleRecord{"每天", "08:00", "", "提早一天"}, empty));
    QCOMPARE(empty, QByteArray("\"\xc3\xbf\xcc\xec\",\"08:00\",\"\",\"\xcc\xe1\xd4\xe7\xd2\xbb\xcc\xec\"\r\n"));
}

void TestScheduleFile::appendCreatesMissingFile()
{
    const ScheduleFile file(m_dir->path());
    // Confirms the file is absent first, so the append must create it, not extend an existing
    // file.
    QVERIFY(!file.exists());
    const WriteResult result = file.appendRecord(kMayRecord);
    QVERIFY(result.ok());
    QCOMPARE(readBytes(file.dataPath()), kMayLine);
}

void TestScheduleFile::appendAddsLinesInOrder()
{
    const ScheduleFile file(m_dir->path());
    const ScheduleRecord second{"每周3", "14:00", "周会", "提早两天"};
    QVERIFY(file.appendRecord(kMayRecord));
    QVERIFY(file.appendRecord(second));
    const ReadResult read = file.readAll();
    QVERIFY(read.exists);
    QVERIFY(read.readWhole);
    QCOMPARE(read.records, (QList<ScheduleRecord>{kMayRecord, second}));
}

// A line cut short by a crash must not swallow the next appended record.
void TestScheduleFile::appendAfterTornLineStartsFreshLine()
{
    const ScheduleFile file(m_dir->path());
    // The planted file ends inside a record with no line end. The append must start its record on
    // a new line, and the torn fragment then reads as a bad line of its own.
    QVERIFY(writeBytes(file.dataPath(), kMayLine + "\"06-01\",\"10:"));
    QVERIFY(file.appendRecord(kMayRecord));
    const ReadResult read = file.readAll();
    QCOMPARE(read.records, (QList<ScheduleRecord>{kMayRecord, kMayRecord}));
    QVERIFY(!read.readWhole); // the torn line is still there
}

void TestScheduleFile::roundTrip_data()
{
    // The rows cover a comma inside a quoted field, full-width characters, blanks at a field's
    // ends (kept because they are quoted, unlike the trimmed unquoted fields in parse_data), a
    // summary of 1600 characters, and symbols that must still encode.
    QTest::addColumn<ScheduleRecord>("record");
    QTest::newRow("plain") << kMayRecord;
    QTest::newRow("ASCII commas") << ScheduleRecord{"每月05日", "10:00", "缴纳房租,水电,网费", "提早三天"};
    QTest::newRow("full-width comma") << ScheduleRecord{"每周3", "14:00", "周三例会，带上周报", "提早两天"};
    QTest::newRow("all empty") << ScheduleRecord{"", "", "", ""};
    QTest::newRow("blanks kept") << ScheduleRecord{" 05-12 ", "09:30", "  两边空格  ", "自定义"};
    QTest::newRow("full-width space") << ScheduleRecord{"每月30日", "12:00", "月底对账　全角空格", "工作完成"};
    QTest::newRow("long summary") << ScheduleRecord{"每天", "08:00", QString("很长的工作摘要，").repeated(200),
                                                    "指定那天"};
    QTest::newRow("symbols and euro") << ScheduleRecord{"12-31", "23:59", "A&B <c> 100% ￥€ 'x' \\ ;", "提早一天"};
}

// Each record is checked twice: after two appends and after a rewrite in reverse order. That
// covers both write paths and the record as both first and last line.
void TestScheduleFile::roundTrip()
{
    QFETCH(ScheduleRecord, record);
    const ScheduleFile file(m_dir->path());
    QVERIFY(file.appendRecord(record));
    QVERIFY(file.appendRecord(kMayRecord));
    ReadResult read = file.readAll();
    QVERIFY(read.readWhole);
    QCOMPARE(read.records, (QList<ScheduleRecord>{record, kMayRecord}));

    QVERIFY(file.rewriteAll({kMayRecord, record}));
    read = file.readAll();
    QVERIFY(read.readWhole);
    QCOMPARE(read.records, (QList<ScheduleRecord>{kMayRecord, record}));
}

void TestScheduleFile::missingAndEmptyFiles()
{
    const ScheduleFile file(m_dir->path());
    ReadResult read = file.readAll();
    // A missing file reports exists false but readWhole true, since there was nothing left unread.
    QVERIFY(!read.exists);
    QVERIFY(read.readWhole);
    QVERIFY(read.records.isEmpty());

    // Writing an empty array creates a zero-byte file. That file exists, yet it still yields no
    // records and counts as read whole.
    QVERIFY(writeBytes(file.dataPath(), {}));
    read = file.readAll();
    QVERIFY(read.exists);
    QVERIFY(read.readWhole);
    QVERIFY(read.records.isEmpty());
}

// The file is read in 64 KB blocks through one buffer: what comes apart at a
// block's end reads as the same bytes taken whole, and the file's digest
// covers every block.
void TestScheduleFile::longFileReadAsParsedWhole_data()
{
    // Matches the 64 KB block size in the comment above. In "a GBK pair across the block's end",
    // the 40-byte summary starts 3 bytes before the block's end. "1 " takes summary bytes 0 and 1,
    // so the pair at bytes 2 and 3 straddles the boundary.
    constexpr qsizetype kBlock = 64 * 1024;
    QTest::addColumn<QByteArray>("bytes");
    QByteArray bytes;
    appendLinesUpTo(bytes, kBlock);
    QTest::newRow("a line ends at the block's end") << bytes + lineWithSummary(10, 1) + lineWithSummary(10, 2);
    QTest::newRow("exactly one block") << bytes;
    bytes.clear();
    // 65537 bytes put the last line's CR as the first block's final byte and its LF as the second
    // block's first byte.
    appendLinesUpTo(bytes, kBlock + 1);
    QTest::newRow("CR and LF in two blocks") << bytes + lineWithSummary(10, 1);
    bytes.clear();
    appendLinesUpTo(bytes, kBlock - 20);
    QTest::newRow("a GBK pair across the block's end") << bytes + lineWithSummary(40, 1) + lineWithSummary(10, 2);
    QTest::newRow("a line longer than two blocks")
        << bytes + lineWithSummary(2 * kBlock + 100, 1) + lineWithSummary(10, 2);
    // Forty LF bytes starting 20 bytes before the block's end, so the blank lines run on across
    // the boundary.
    QTest::newRow("blank lines across the block's end") << bytes + QByteArray(40, '\n') + lineWithSummary(10, 1);
    QTest::newRow("last line without its line end, in the second block")
        << bytes + lineWithSummary(40, 1) + "\"06-01\",\"10:00\",\"x\",\"\xd6\xb8\xb6\xa8\xc4\xc7\xcc\xec\"";
    // The third field opens a quote that never closes before CR LF. The line is torn, and it spans
    // the boundary starting at offset 65516.
    QTest::newRow("a torn line across the block's end")
        << bytes + "\"06-01\",\"10:00\",\"" + QByteArray(100, 'y') + "\r\n" + lineWithSummary(10, 1);
    bytes.clear();
    appendLinesUpTo(bytes, 3 * kBlock + 12345);
    QTest::newRow("several blocks") << bytes;
}

void TestScheduleFile::longFileReadAsParsedWhole()
{
    QFETCH(QByteArray, bytes);
    const ScheduleFile file(m_dir->path());
    QVERIFY(writeBytes(file.dataPath(), bytes));
    // Parsing all the bytes in one piece is the reference that the block-wise file read must
    // match. About 65536 / 61, roughly 1074 lines, fill the first block, hence the check for more
    // than 900 records.
    const ReadResult whole = ScheduleFile::parse(bytes);
    QVERIFY(whole.records.size() > 900);

    ScheduleFile::Stamp stampOfRead;
    // The stamp taken during the read must equal a separate stamp() call. This shows the read's
    // digest covered the same bytes that stamp() hashes.
    const ReadResult read = file.readAll({}, &stampOfRead);
    QCOMPARE(read.records, whole.records);
    QCOMPARE(read.lines, whole.lines);
    QCOMPARE(read.readWhole, whole.readWhole);
    QVERIFY(read.exists);
    QCOMPARE(stampOfRead, file.stamp());

    // Handed over one by one, in the same order.
    QList<ScheduleRecord> taken;
    // readEach hands each record over as an rvalue, so the lambda moves it instead of copying it.
    file.readEach([&taken](ScheduleRecord &&record) { taken.append(std::move(record)); });
    QCOMPARE(taken, whole.records);

    // A digit of the last line's time changed, the size kept: the digest differs.
    QByteArray changed = bytes;
    // No summary built here holds a colon, so the last colon is in the last line's time. XOR 1
    // flips its low bit: '3' becomes '2', '0' becomes '1'. The size stays the same, so only the
    // content digest can tell the files apart.
    const qsizetype digit = changed.lastIndexOf(':') + 1;
    QVERIFY(digit > bytes.size() - 100);
    changed[digit] = char(changed[digit] ^ 1);
    QVERIFY(writeBytes(file.dataPath(), changed));
    QVERIFY(file.stamp().digest != stampOfRead.digest);
}

void TestScheduleFile::readsIndependentSample()
{
    const ScheduleFile file(QStringLiteral(TAVREL_FIXTURES_DIR));
    QVERIFY(QFile::exists(QStringLiteral(TAVREL_FIXTURES_DIR "/Tavrel-sample.db")));
    const ReadResult read = ScheduleFile::parse(readBytes(QStringLiteral(TAVREL_FIXTURES_DIR "/Tavrel-sample.db")));
    QVERIFY(read.readWhole);
    const QList<ScheduleRecord> expected{
        {"05-12", "09:30", "交季度报表", "指定那天"},
        {"每天", "08:00", "晨会", "提早一天"},
        {"每周3", "14:00", "周三例会，带上周报", "提早两天"},
        {"每月05日", "10:00", "缴纳房租,水电", "提早三天"},
        {"12-31", "23:59", "年终总结", "工作完成"},
        {"02-29", "08:30", "闰日检查", "指定那天"},
        {"07-01", "18:00", "", "指定那天"},
        {"每周7", "20:00", "Weekly review: ABC-123", "自定义标记"},
        {"01-01", "00:00", "新年第一天（元旦）", "提早一天"},
        {"每月30日", "12:00", "月底对账　全角空格", "指定那天"},
    };
    QCOMPARE(read.records.size(), expected.size());
    // Compared row by row so that a failure names the first record that differs, rather than the
    // whole list.
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(read.records[i], expected[i]);

    // What this program writes for the same records is the same bytes.
    QByteArray written;
    // Encoding the expected records back to back must reproduce the sample byte for byte. This
    // checks that reader and writer agree on quoting, separators and CR LF endings.
    for (const ScheduleRecord &record : expected)
        QVERIFY(ScheduleFile::encodeLine(record, written));
    QCOMPARE(written, readBytes(QStringLiteral(TAVREL_FIXTURES_DIR "/Tavrel-sample.db")));
}

void TestScheduleFile::parse_data()
{
    // readWhole is expected false whenever any line is not a clean four-field record, even when
    // good records are still recovered from it.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<ScheduleRecord>>("records");
    QTest::addColumn<bool>("readWhole");
    const ScheduleRecord abcd{"a", "b", "c", "d"};

    QTest::newRow("two lines") << "\"a\",\"b\",\"c\",\"d\"\r\n\"a\",\"b\",\"c\",\"d\"\r\n"_bytes
                               << QList<ScheduleRecord>{abcd, abcd} << true;
    QTest::newRow("LF only") << "\"a\",\"b\",\"c\",\"d\"\n\"a\",\"b\",\"c\",\"d\"\n"_bytes
                             << QList<ScheduleRecord>{abcd, abcd} << true;
    // The writer ends every line: a last line without its line end was cut off.
    QTest::newRow("no final line end") << "\"a\",\"b\",\"c\",\"d\"\n\"a\",\"b\",\"c\",\"d\""_bytes
                                       << QList<ScheduleRecord>{abcd} << false;
    QTest::newRow("cut right after a comma")
        << "\"a\",\"b\",\"c\",\"d\"\r\n\"2027-05-26\",\"17:17\",\"\xca\xc2\xbc\xfe" "11897\","_bytes
        << QList<ScheduleRecord>{abcd} << false;
    QTest::newRow("cut inside an open quote")
        << "\"a\",\"b\",\"c\",\"d\"\r\n\"2027-05-26\",\"17"_bytes << QList<ScheduleRecord>{abcd} << false;
    QTest::newRow("cut after a closing quote")
        << "\"a\",\"b\",\"c\",\"d\"\r\n\"a\",\"b\""_bytes << QList<ScheduleRecord>{abcd} << false;
    QTest::newRow("blanks after the last line end")
        << "\"a\",\"b\",\"c\",\"d\"\r\n \t"_bytes << QList<ScheduleRecord>{abcd} << true;
    QTest::newRow("blank lines skipped") << "\r\n\"a\",\"b\",\"c\",\"d\"\r\n  \r\n\r\n"_bytes
                                         << QList<ScheduleRecord>{abcd} << true;
    QTest::newRow("torn last line") << "\"a\",\"b\",\"c\",\"d\"\r\n\"05-12\",\"09:30\",\"x"_bytes
                                    << QList<ScheduleRecord>{abcd} << false;
    // A quoted field is never read across its line end, whichever read takes the line.
    QTest::newRow("torn first field, the next line a record")
        << "\"d\n,\"\",\"\",\"\"\r\n"_bytes << QList<ScheduleRecord>{ScheduleRecord{"", "", "", ""}} << false;
    QTest::newRow("torn inside fourth field")
        << "\"a\",\"b\",\"c\",\"d\"\r\n\"a\",\"b\",\"c\",\"\xd6\xb8\xb6"_bytes << QList<ScheduleRecord>{abcd} << false;
    QTest::newRow("three fields") << "\"a\",\"b\",\"c\"\r\n\"a\",\"b\",\"c\",\"d\"\r\n"_bytes
                                  << QList<ScheduleRecord>{abcd} << false;
    QTest::newRow("five fields give the first four")
        << "\"a\",\"b\",\"c\",\"d\",\"e\"\r\n"_bytes << QList<ScheduleRecord>{abcd} << false;
    QTest::newRow("trailing comma is a fifth field")
        << "\"a\",\"b\",\"c\",\"d\",\r\n"_bytes << QList<ScheduleRecord>{abcd} << false;
    QTest::newRow("unquoted fields trimmed") << " a , b,\tc\t,d \r\n"_bytes << QList<ScheduleRecord>{abcd} << true;
    QTest::newRow("blanks around quoted fields")
        << " \"a\" , \"b\",\"c\"  ,\"d\"\r\n"_bytes << QList<ScheduleRecord>{abcd} << true;
    QTest::newRow("bytes after closing quote skipped")
        << "\"a\"xx,\"b\",\"c\",\"d\"yy\r\n"_bytes << QList<ScheduleRecord>{abcd} << false;
    QTest::newRow("empty fields") << "\"\",\"\",\"\",\"\"\r\n"_bytes << QList<ScheduleRecord>{{"", "", "", ""}} << true;
    QTest::newRow("unquoted empty fields") << ",,,\r\n"_bytes << QList<ScheduleRecord>{{"", "", "", ""}} << true;
    // Bytes the reader cannot decode come back as the characters shown, and the read is marked not
    // whole. The following line is still read normally.
    QTest::newRow("invalid byte") << "\"a\",\"b\",\"x\xff\xbd\",\"d\"\r\n\"a\",\"b\",\"c\",\"d\"\r\n"_bytes
                                  << QList<ScheduleRecord>{{"a", "b", "x\uF8F5\uFFFD", "d"}, abcd} << false;
    QTest::newRow("lone lead byte before quote")
        << "\"\xbd\",\"b\",\"c\",\"d\"\r\n"_bytes << QList<ScheduleRecord>{{"\uFFFD", "b", "c", "d"}} << false;
    QTest::newRow("CR inside line is kept")
        << "\"a\r\",\"b\",\"c\",\"d\"\r\n"_bytes << QList<ScheduleRecord>{{"a\r", "b", "c", "d"}} << true;
    QTest::newRow("only blanks") << "   "_bytes << QList<ScheduleRecord>{} << true;
    QTest::newRow("nothing") << QByteArray() << QList<ScheduleRecord>{} << true;
    // A lone CR at the very end counts as a line end, so the read stays whole. Compare "no final
    // line end", where a missing line end means the line was cut off.
    QTest::newRow("CR at the very end") << "\"a\",\"b\",\"c\",\"d\"\r"_bytes << QList<ScheduleRecord>{abcd} << true;
    // The semicolon is not a separator, so the line has only three fields and gives no record.
    QTest::newRow("eight quotation marks, a semicolon for a comma")
        << "\"a\";\"b\",\"c\",\"d\"\r\n"_bytes << QList<ScheduleRecord>{} << false;
    QTest::newRow("a ninth quotation mark")
        << "\"a\",\"b\",\"c\",\"d\"\"\r\n"_bytes << QList<ScheduleRecord>{abcd} << false;
    QTest::newRow("line longer than sixteen bytes with CR inside")
        << "\"05-12\",\"09:30\",\"a\rb\",\"d\"\r\n"_bytes << QList<ScheduleRecord>{{"05-12", "09:30", "a\rb", "d"}}
        << true;
    QTest::newRow("NUL bytes") << "\"a\0\",\"b\",\"c\",\"d\"\r\n"_bytes
                               << QList<ScheduleRecord>{{QString("a") + QChar(0), "b", "c", "d"}} << true;
}

void TestScheduleFile::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<ScheduleRecord>, records);
    QFETCH(bool, readWhole);
    const ReadResult read = ScheduleFile::parse(bytes);
    // Only records and readWhole are compared. The line count is checked elsewhere, against a
    // block-wise read.
    QCOMPARE(read.records, records);
    QCOMPARE(read.readWhole, readWhole);
}

// The summaries of a read share a few large blocks: each is still a string of
// its own, ends in a NUL where C-style readers look for it, and changes alone.
void TestScheduleFile::summariesShareBlocksYetBehaveAsOwnStrings()
{
    QByteArray bytes;
    QStringList summaries;
    for (int i = 0; i < 5000; ++i) { // more than one block
        // Lengths vary with i % 37, so the 5000 summaries end at many different offsets within the
        // shared blocks.
        summaries.append(QStringLiteral("第%1项工作").arg(i) + QString(i % 37, QChar(u'长')));
        QVERIFY(
            ScheduleFile::encodeLine(
                {QStringLiteral("每天"), QStringLiteral("08:00"), summaries.last(), ReminderSettings::onTheDay}, bytes)
                .ok());
    }
    ReadResult read = ScheduleFile::parse(bytes);
    QVERIFY(read.readWhole);
    QCOMPARE(read.records.size(), 5000);
    for (int i = 0; i < 5000; ++i) {
        const QString &summary = read.records[i].summary;
        QCOMPARE(summary, summaries[i]);
        // The character just past the string's end must be NUL, as code reading the data as a
        // NUL-terminated string expects.
        QCOMPARE(summary.constData()[summary.size()], QChar(u'\0'));
    }
    // Neighbours in a block are untouched by a change to one of them.
    read.records[1].summary.append(QStringLiteral("（改）"));
    read.records[2].summary.chop(1);
    read.records[3].summary[0] = QChar(u'X');
    QCOMPARE(read.records[0].summary, summaries[0]);
    QCOMPARE(read.records[1].summary, summaries[1] + QStringLiteral("（改）"));
    QCOMPARE(read.records[2].summary, summaries[2].chopped(1));
    QCOMPARE(read.records[3].summary, QStringLiteral("X") + summaries[3].mid(1));
    QCOMPARE(read.records[4].summary, summaries[4]);
    // Texts that outlive the read and every other record grow where they are.
    QString middle = read.records[10].summary;
    QString last = read.records[4999].summary;
    // Resetting the read drops every other record, so the two copies outlive the block's other
    // users. The appends below must still give the right text.
    read = ReadResult();
    const QString more(100, QChar(u'多'));
    middle.append(more);
    last.append(more);
    QCOMPARE(middle, summaries[10] + more);
    QCOMPARE(last, summaries[4999] + more);
}

// Date rules, times and settings are kept for the whole run and shared by
// every record and every read; a record's copy still changes alone, and bytes
// that are not GBK are told at every read, not only the first.
void TestScheduleFile::repeatedTextsBehaveAsOwnStrings()
{
    // The date field opens with bytes the reader cannot take as GBK. The expected date at the
    // loop's end shows how they come back.
    const QByteArray badRule = "\"\x81\x30-01\",\"07:45\",\"x\",\"\xd6\xb8\xb6\xa8\xc4\xc7\xcc\xec\"\r\n";
    QByteArray bytes;
    for (int i = 0; i < 3; ++i)
        bytes.append(kMayLine);
    // Two passes, because the repeated texts are kept for the whole run. The second parse meets
    // texts already kept, yet it must still report the bad bytes and a read that is not whole.
    for (int pass = 0; pass < 2; ++pass) {
        ReadResult read = ScheduleFile::parse(bytes);
        QVERIFY(read.readWhole);
        QCOMPARE(read.records, QList<ScheduleRecord>(3, kMayRecord));
        // Changing one record's date, time or setting must leave the other records equal to
        // kMayRecord, even though the texts are shared.
        read.records[0].dateSpec.append(QStringLiteral("日"));
        read.records[1].time[0] = QChar(u'1');
        read.records[2].reminderSetting.chop(2);
        QCOMPARE(read.records[0].dateSpec, QStringLiteral("05-12日"));
        QCOMPARE(read.records[1].time, QStringLiteral("19:30"));
        QCOMPARE(read.records[2].reminderSetting, QStringLiteral("指定"));
        QCOMPARE(read.records[1].dateSpec, kMayRecord.dateSpec);
        QCOMPARE(read.records[2].time, kMayRecord.time);
        QCOMPARE(read.records[0].reminderSetting, kMayRecord.reminderSetting);
        // Handed to code that wants the characters followed by a NUL.
        QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t *>(read.records[2].dateSpec.utf16())),
                 kMayRecord.dateSpec);

        const ReadResult bad = ScheduleFile::parse(badRule + kMayLine);
        QVERIFY2(!bad.readWhole, pass == 0 ? "first read" : "second read");
        // The bad line still yields a record, followed by the record from kMayLine.
        QCOMPARE(bad.records.size(), 2);
        QCOMPARE(bad.records[0].dateSpec, QStringLiteral("\uFFFD0-01"));
    }
}

void TestScheduleFile::nearTextsOfEveryLengthStayApart()
{
    // Texts up to the longest kept, each a neighbour of the next: the same
    // length differing in one byte, or one byte longer. Each is read back as
    // itself in every shared field, however its length falls on the words.
    QList<ScheduleRecord> written;
    // Each length from 0 to 25 gives the all-'a' text plus one variant with 'b' at each position:
    // 1 + length texts per length, 351 records in all. The text fills three of the four fields.
    for (int length = 0; length <= 25; ++length) {
        for (int changed = -1; changed < length; ++changed) {
            QString text(length, u'a');
            if (changed >= 0)
                text[changed] = u'b';
            written.append({text, text, QStringLiteral("x"), text});
        }
    }
    QByteArray bytes;
    for (const ScheduleRecord &record : written)
        QVERIFY(ScheduleFile::encodeLine(record, bytes).ok());
    const ReadResult read = ScheduleFile::parse(bytes);
    QVERIFY(read.readWhole);
    QCOMPARE(read.records, written);
}

void TestScheduleFile::unreadableDataFile()
{
    const ScheduleFile file(m_dir->path());
    // A folder at the data file's name is not a file, so the read reports it exists but was not
    // read whole.
    QVERIFY(QDir(m_dir->path()).mkdir(kDataFileName)); // a folder where the file should be
    const ReadResult read = file.readAll();
    QVERIFY(read.exists);
    QVERIFY(!read.readWhole);
    QVERIFY(read.records.isEmpty());
}

void TestScheduleFile::refusals_data()
{
    QTest::addColumn<ScheduleRecord>("record");
    QTest::addColumn<WriteError>("error");
    QTest::addColumn<int>("field");
    QTest::addColumn<QChar>("character");
    // Field indices follow record order: date 0, time 1, summary 2, reminder setting 3.
    QTest::newRow("quote in summary") << ScheduleRecord{"05-12", "09:30", "say \"hi\"", "指定那天"}
                                      << WriteError::QuoteInField << 2 << QChar(u'"');
    QTest::newRow("LF in summary") << ScheduleRecord{"05-12", "09:30", "a\nb", "指定那天"}
                                   << WriteError::LineBreakInField << 2 << QChar(u'\n');
    QTest::newRow("CR in mark") << ScheduleRecord{"05-12", "09:30", "ab", "完成\r"} << WriteError::LineBreakInField << 3
                                << QChar(u'\r');
    // Reported as the first UTF-16 unit of the emoji, the high surrogate.
    QTest::newRow("emoji in summary") << ScheduleRecord{"05-12", "09:30", "生日😀", "指定那天"}
                                      << WriteError::NotEncodable << 2 << QChar(u'\xD83D');
    QTest::newRow("Hangul in date") << ScheduleRecord{"한", "09:30", "x", "指定那天"} << WriteError::NotEncodable << 0
                                    << QChar(u'한');
    // The characters are checked in order. The unencodable character comes before the quote here,
    // so it wins; the next row swaps the order and the error.
    QTest::newRow("first offender wins") << ScheduleRecord{"05-12", "09:30", "한\"", "指定那天"}
                                         << WriteError::NotEncodable << 2 << QChar(u'한');
    QTest::newRow("quote before unencodable")
        << ScheduleRecord{"05-12", "09:30", "\"한", "指定那天"} << WriteError::QuoteInField << 2 << QChar(u'"');
}

void TestScheduleFile::refusals()
{
    QFETCH(ScheduleRecord, record);
    QFETCH(WriteError, error);
    QFETCH(int, field);
    QFETCH(QChar, character);
    const ScheduleFile file(m_dir->path());
    QVERIFY(file.appendRecord(kMayRecord));

    const WriteResult appended = file.appendRecord(record);
    QCOMPARE(appended.error, error);
    // A single-record append reports row 0. The rewrite below reports the offending record's index
    // in its list, 2.
    QCOMPARE(appended.row, 0);
    QCOMPARE(appended.field, field);
    QCOMPARE(appended.character, character);
    QCOMPARE(readBytes(file.dataPath()), kMayLine);

    const WriteResult rewritten = file.rewriteAll({kMayRecord, kMayRecord, record});
    QCOMPARE(rewritten.error, error);
    QCOMPARE(rewritten.row, 2);
    QCOMPARE(rewritten.field, field);
    // After both refusals, the file still holds only the first line, and no temporary file
    // remains.
    QCOMPARE(readBytes(file.dataPath()), kMayLine);
    QVERIFY(!QFile::exists(file.tempPath()));
}

void TestScheduleFile::refusedRewriteTouchesNothing()
{
    const ScheduleFile file(m_dir->path());
    const WriteResult result = file.rewriteAll({kMayRecord, {"a", "b", "c\"", "d"}});
    QCOMPARE(result.error, WriteError::QuoteInField);
    // The bad record is found before anything is written, so a missing file is not even created.
    QVERIFY(!file.exists());
    QVERIFY(!QFile::exists(file.tempPath()));
}

void TestScheduleFile::rewriteReplacesContent()
{
    const ScheduleFile file(m_dir->path());
    for (int i = 0; i < 3; ++i)
        QVERIFY(file.appendRecord({"每天", QStringLiteral("0%1:00").arg(i), "晨会", "提早一天"}));
    const ScheduleRecord other{"每月05日", "10:00", "缴纳房租,水电", "工作完成"};
    QVERIFY(file.rewriteAll({other, kMayRecord}));
    QByteArray expected;
    QVERIFY(ScheduleFile::encodeLine(other, expected));
    expected += kMayLine;
    QCOMPARE(readBytes(file.dataPath()), expected);
    QVERIFY(!QFile::exists(file.tempPath()));
}

void TestScheduleFile::rewriteWithZeroRows()
{
    const ScheduleFile file(m_dir->path());
    QVERIFY(file.appendRecord(kMayRecord));
    // An empty list still produces a zero-byte file that exists.
    QVERIFY(file.rewriteAll({}));
    QVERIFY(file.exists());
    QCOMPARE(QFileInfo(file.dataPath()).size(), 0);
    QVERIFY(!QFile::exists(file.tempPath()));

    // A missing file becomes an existing, empty one.
    QVERIFY(QFile::remove(file.dataPath()));
    QVERIFY(file.rewriteAll({}));
    QVERIFY(file.exists());
    QCOMPARE(QFileInfo(file.dataPath()).size(), 0);
}

void TestScheduleFile::rewriteKeepsPermissions()
{
    const ScheduleFile file(m_dir->path());
    QVERIFY(file.appendRecord(kMayRecord));
    const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(file.dataPath(), permissions));
    QVERIFY(file.rewriteAll({kMayRecord, kMayRecord}));
    // The ReadUser/WriteUser/ExeUser bits describe the current user, not the file's mode, so they
    // are masked out. Only the owner and group bits are compared.
    QCOMPARE(QFile::permissions(file.dataPath()) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), permissions);
}

void TestScheduleFile::rewriteRemovesOldTemporaryFile()
{
    const ScheduleFile file(m_dir->path());
    // A leftover regular file at the temporary name is replaced, and gone after the rewrite.
    QVERIFY(writeBytes(file.tempPath(), "left over from a crash"));
    QVERIFY(file.rewriteAll({kMayRecord}));
    QCOMPARE(readBytes(file.dataPath()), kMayLine);
    QVERIFY(!QFile::exists(file.tempPath()));
}

void TestScheduleFile::failedRewriteLeavesDataFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("read-only folder") << "read-only folder";
    QTest::newRow("temporary name is a folder") << "temporary name is a folder";
    QTest::newRow("folder does not exist") << "folder does not exist";
}

void TestScheduleFile::failedRewriteLeavesDataFile()
{
    QFETCH(QString, how);
    QString folder = m_dir->path();
    if (how == "folder does not exist")
        folder += "/missing";
    const ScheduleFile file(folder);
    if (how != "folder does not exist")
        QVERIFY(file.appendRecord(kMayRecord));
    const QByteArray before = readBytes(file.dataPath());

    if (how == "read-only folder") {
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        // If the process can still write to the folder (for example, running as root), the failure
        // cannot be provoked. Permissions are restored before skipping.
        if (::access(QFile::encodeName(folder).constData(), W_OK) == 0) {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            TAVREL_SKIP("running as a user whom folder permissions do not stop");
        }
    } else if (how == "temporary name is a folder") {
        QVERIFY(QDir(folder).mkdir(kTempFileName));
        QVERIFY(QFile::exists(file.tempPath()));
        // A non-empty folder at the temporary name cannot be removed, so the rewrite has to fail.
        QVERIFY(QDir(file.tempPath()).mkdir("inside")); // a folder that cannot simply be removed
    }

    const WriteResult result = file.rewriteAll({{"每天", "08:00", "晨会", "提早一天"}});
    // Restored before any assertion, so a failing QCOMPARE cannot return early and leave a folder
    // that QTemporaryDir cannot delete.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(result.error, WriteError::FileError);
    QVERIFY(!result.file.ok());
    QCOMPARE(readBytes(file.dataPath()), before);
    if (how == "temporary name is a folder") {
        QVERIFY(QFileInfo(file.tempPath()).isDir()); // not ours to delete
        // The error detail must name the temporary path, so the user can see what blocks the
        // rewrite.
        QVERIFY2(result.file.detail().contains(file.tempPath()), qPrintable(result.file.detail())); // what blocks it
    } else
        QVERIFY(!QFile::exists(file.tempPath()));
}

// Whatever a crashed rewrite or the user left at "~temp.tmp" is cleared away,
// as long as that destroys nothing: a link goes, not what it names; a folder
// only when empty.
void TestScheduleFile::rewriteClearsTemporaryName_data()
{
    QTest::addColumn<QString>("leftover");
    QTest::newRow("file") << "file";
    QTest::newRow("empty folder") << "empty folder";
    QTest::newRow("link to a file elsewhere") << "link";
    QTest::newRow("dangling link") << "dangling link";
}

void TestScheduleFile::rewriteClearsTemporaryName()
{
    QFETCH(QString, leftover);
    const ScheduleFile file(m_dir->path());
    QVERIFY(file.appendRecord({"每天", "08:00", "晨会", "提早一天"}));
    QTemporaryDir elsewhere;
    // The victim lives outside the data folder. The link cases check that clearing the temporary
    // name removes only the link, not the file it names.
    const QString victim = elsewhere.filePath("precious.txt");
    QVERIFY(writeBytes(victim, "keep me"));
    if (leftover == "file")
        QVERIFY(writeBytes(file.tempPath(), "half a line"));
    else if (leftover == "empty folder")
        QVERIFY(QDir(m_dir->path()).mkdir(kTempFileName));
    else if (leftover == "link")
        QVERIFY(QFile::link(victim, file.tempPath()));
    else
        QVERIFY(QFile::link(elsewhere.filePath("missing.txt"), file.tempPath()));

    const WriteResult result = file.rewriteAll({kMayRecord});
    QVERIFY2(result.ok(), qPrintable(result.file.detail()));
    QCOMPARE(readBytes(file.dataPath()), kMayLine);
    QVERIFY(!QFileInfo(file.tempPath()).exists() && !QFileInfo(file.tempPath()).isSymLink());
    QCOMPARE(readBytes(victim), QByteArray("keep me"));
    // A dangling link must not be followed to create the missing target.
    QVERIFY(!QFile::exists(elsewhere.filePath("missing.txt")));
}

// A data file the user keeps elsewhere through a symbolic link stays linked:
// the rewrite replaces the file the link names, so later appends and reads
// still meet the same file.
void TestScheduleFile::linkedDataFileStaysALink_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("absolute link into another folder") << "other folder";
    QTest::newRow("relative link in the same folder") << "same folder";
    QTest::newRow("chain of two links") << "chain";
    QTest::newRow("dangling link") << "dangling";
}

void TestScheduleFile::linkedDataFileStaysALink()
{
    QFETCH(QString, how);
    const ScheduleFile file(m_dir->path());
    QTemporaryDir other;
    QString real = other.filePath("real.db");
    if (how == "other folder") {
        QVERIFY(writeBytes(real, kMayLine));
        QVERIFY(QFile::link(real, file.dataPath()));
    } else if (how == "same folder") {
        real = QDir(m_dir->path()).filePath("real.db");
        QVERIFY(writeBytes(real, kMayLine));
        // A relative target, resolved in the data file's own folder. The rewrite then replaces
        // real.db in that same folder.
        QCOMPARE(::symlink("real.db", QFile::encodeName(file.dataPath()).constData()), 0);
    } else if (how == "chain") {
        QVERIFY(writeBytes(real, kMayLine));
        QVERIFY(QFile::link(real, other.filePath("middle.db")));
        QCOMPARE(::symlink(QFile::encodeName(other.filePath("middle.db")).constData(),
                           QFile::encodeName(file.dataPath()).constData()),
                 0);
    } else {
        // Dangling: real.db does not exist yet, and the rewrite creates it through the link.
        QVERIFY(QFile::link(real, file.dataPath()));
    }
    // An empty folder at the temporary name in the data folder. It must not stop the rewrite.
    QVERIFY(QDir(m_dir->path()).mkdir(kTempFileName)); // an empty leftover folder in the way does not matter
    const QStringList otherBefore = QDir(other.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

    const ScheduleRecord done{"05-12", "09:30", "交季度报表", "工作完成"};
    const WriteResult result = file.rewriteAll({done});
    QVERIFY2(result.ok(), qPrintable(result.file.detail()));
    QVERIFY(QFileInfo(file.dataPath()).isSymLink());
    QByteArray doneLine;
    QVERIFY(ScheduleFile::encodeLine(done, doneLine));
    QCOMPARE(readBytes(real), doneLine);

    QVERIFY(file.appendRecord(kMayRecord));
    QCOMPARE(readBytes(real), doneLine + kMayLine);
    QCOMPARE(file.readAll().records, (QList<ScheduleRecord>{done, kMayRecord}));
    // No temporary file stays behind in either folder.
    QStringList otherAfter = QDir(other.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    // In the dangling case the rewrite creates real.db, the only entry allowed to appear in the
    // other folder.
    if (how == "dangling")
        otherAfter.removeOne("real.db");
    QCOMPARE(otherAfter, otherBefore);
    // The program folder's "~temp.tmp" is used, and so cleared, only when the file is replaced there.
    QCOMPARE(QFileInfo::exists(file.tempPath()), how != "same folder");
}

void TestScheduleFile::linkLoopFailsRewrite()
{
    const ScheduleFile file(m_dir->path());
    const QString other = QDir(m_dir->path()).filePath("other.db");
    QVERIFY(QFile::link(other, file.dataPath()));
    // The two links point at each other, so resolving either never ends.
    QVERIFY(QFile::link(file.dataPath(), other));
    const WriteResult result = file.rewriteAll({kMayRecord});
    QCOMPARE(result.error, WriteError::FileError);
    // The reason must carry the system's text for ELOOP, and both links are left as they were.
    QVERIFY2(result.file.reason.contains(QString::fromLocal8Bit(std::strerror(ELOOP))),
             qPrintable(result.file.detail()));
    QVERIFY(QFileInfo(file.dataPath()).isSymLink());
    QVERIFY(QFileInfo(other).isSymLink());
}

// A FIFO (which would block a reader for ever), a device such as /dev/zero
// (which never ends) or a folder at the data file's name: the read says it is
// not a regular file, without waiting or reading, and an append refuses
// without writing.
void TestScheduleFile::specialFilesAreNeitherReadNorWritten_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to /dev/zero") << "zero";
    QTest::newRow("link to /dev/urandom") << "urandom";
    QTest::newRow("folder") << "folder";
}

void TestScheduleFile::specialFilesAreNeitherReadNorWritten()
{
    QFETCH(QString, what);
    const ScheduleFile file(m_dir->path());
    // The native file name is needed for the POSIX calls below.
    const QByteArray name = QFile::encodeName(file.dataPath());
    if (what == "fifo")
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    else if (what == "folder")
        QCOMPARE(::mkdir(name.constData(), 0700), 0);
    else
        QCOMPARE(::symlink(what == "zero" ? "/dev/zero" : "/dev/urandom", name.constData()), 0);

    const ReadResult read = file.readAll();
    QVERIFY(read.exists);
    QVERIFY(!read.regular);
    QVERIFY(!read.readWhole);
    QVERIFY(read.records.isEmpty());
    // No lines are counted, which shows the read did not try to consume the special file.
    QCOMPARE(read.lines, 0);
    const ScheduleFile::Stamp stamp = file.stamp();
    // stamp() returns at once and gives the same value twice, even for a FIFO or an endless
    // device.
    QCOMPARE(file.stamp(), stamp);

    const WriteResult added = file.appendRecord(kMayRecord);
    QCOMPARE(added.error, WriteError::FileError);
    // The "not a regular file" message is required except for the folder case.
    QVERIFY2(added.file.detail().contains(QStringLiteral("不是普通文件")) || what == "folder",
             qPrintable(added.file.detail()));
    // lstat does not follow links, so it shows that the FIFO, folder or link is still what was
    // created and was not replaced.
    struct stat info {};
    QCOMPARE(::lstat(name.constData(), &info), 0);
    QVERIFY(what != "fifo" || S_ISFIFO(info.st_mode));
    QVERIFY(what != "folder" || S_ISDIR(info.st_mode));
    QVERIFY((what != "zero" && what != "urandom") || S_ISLNK(info.st_mode));
}

// A line far longer than four short fields (here: two megabytes without a
// line feed) is passed over, not gathered: the read is not whole, and the
// records after it are still read.
void TestScheduleFile::overlongLineIsPassedOver()
{
    const ScheduleFile file(m_dir->path());
    // kLongestLine is used for the limit here, with twice that many bytes and no line feed before
    // the CR LF.
    const QByteArray bytes = kMayLine + QByteArray(2 * kLongestLine, 'x') + "\r\n" + kMayLine;
    QVERIFY(writeBytes(file.dataPath(), bytes));
    const ReadResult read = file.readAll();
    QVERIFY(!read.readWhole);
    QCOMPARE(read.records, (QList<ScheduleRecord>{kMayRecord, kMayRecord}));
    // The stamp still covers every byte: the same file stamps the same, a changed one not.
    const ScheduleFile::Stamp stamp = file.stamp();
    QByteArray changed = bytes;
    // Changes a byte inside the passed-over line, so the stamp must still cover the skipped bytes.
    changed[kMayLine.size() + 1000] = 'y';
    QVERIFY(writeBytes(file.dataPath(), changed));
    QVERIFY(file.stamp() != stamp);
}

// Under the lock, the stamp of our own append or rewrite is made from the
// bytes checked and written: it equals a fresh read's stamp of the file, also
// for files that end inside a block of the digest or span several.
void TestScheduleFile::stampsOfOurWritesNeedNoSecondRead()
{
    const ScheduleFile file(m_dir->path());
    const DataFileLock lock(m_dir->path());
    QVERIFY(lock.held());
    // The stamp of a folder with no data file yet, passed in as the starting known stamp.
    ScheduleFile::Stamp known = file.stamp(); // no file yet
    for (int round = 0; round < 3; ++round) {
        QList<ScheduleRecord> records;
        // Rounds of 3, 1003 and 2003 records, so the written file ends inside a digest block or
        // spans several.
        for (int i = 0; i < 1000 * round + 3; ++i)
            records.append({QStringLiteral("05-%1").arg(1 + i % 28, 2, 10, QChar(u'0')), "09:30",
                            QStringLiteral("第%1条").arg(i), "指定那天"});
        QVERIFY(file.rewriteAll(lock, records, &known).ok());
        QCOMPARE(known, file.stamp());
        for (int i = 0; i < 3; ++i) {
            QVERIFY(file.appendRecords(lock, {kMayRecord}, &known).ok());
            QCOMPARE(known, file.stamp());
        }
    }
    // A stamp that no longer fits the file is not carried over an append.
    const ScheduleFile::Stamp stale = known;
    // The file is changed behind the stamp's back, so `kept` no longer fits it.
    QVERIFY(writeBytes(file.dataPath(), kMayLine));
    ScheduleFile::Stamp kept = stale;
    QVERIFY(file.appendRecords(lock, {kMayRecord}, &kept).ok());
    // The append succeeds, but the stamp it was given is left untouched, not advanced.
    QCOMPARE(kept, stale);
}

// Several records replace the file by the old bytes with their lines added:
// every old byte stays, whatever the lines looked like.
void TestScheduleFile::manyRecordAppendKeepsEveryOldByte_data()
{
    QTest::addColumn<QByteArray>("old");
    // Only the torn case gets CR LF before the new lines, because only there do the old bytes end
    // without a line end. LF-only and hand-written lines are kept as they are.
    QTest::addColumn<QByteArray>("between"); // what goes between the old bytes and the new lines
    QTest::newRow("no file yet") << QByteArray() << QByteArray();
    QTest::newRow("lines as written") << kMayLine + kMayLine << QByteArray();
    QTest::newRow("LF only, blanks, a hand-written line") << "\n  \n a , b,\tc\t,d \n"_bytes + kMayLine << QByteArray();
    QTest::newRow("a torn last line") << kMayLine + "\"06-01\",\"10:"_bytes
                                      << "\r\n"_bytes;
}

void TestScheduleFile::manyRecordAppendKeepsEveryOldByte()
{
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, between);
    const ScheduleFile file(m_dir->path());
    if (!old.isEmpty())
        QVERIFY(writeBytes(file.dataPath(), old));
    const ScheduleRecord second{"每周3", "14:00", "周会", "提早两天"};
    QByteArray lines;
    QVERIFY(ScheduleFile::encodeLine(kMayRecord, lines));
    QVERIFY(ScheduleFile::encodeLine(second, lines));
    // Two records go in as one replacement. No temporary file may remain afterwards.
    QVERIFY(file.appendRecords({kMayRecord, second}).ok());
    QCOMPARE(readBytes(file.dataPath()), old + between + lines);
    QVERIFY(!QFile::exists(file.tempPath()));
}

// One rule for every writer and reader: a line longer than the readers take is
// refused by every writer, and the longest line allowed reads back whole.
void TestScheduleFile::lineTheReaderCannotTakeIsNeverWritten()
{
    const ScheduleFile file(m_dir->path());
    QByteArray longest;
    const ScheduleRecord shortOne{"05-12", "09:30", "", "指定那天"};
    // The line of a record with an empty summary. `room` is what is left for the summary under
    // kLongestStoredLine.
    QVERIFY(ScheduleFile::encodeLine(shortOne, longest));
    const qsizetype room = kLongestStoredLine - longest.size();
    // room / 2 two-byte characters plus one 'x' when room is odd, so the line is exactly
    // kLongestStoredLine bytes, as checked further down. tooLong adds one more byte.
    const ScheduleRecord fits{"05-12", "09:30", QString(room / 2, u'报') + QString(room % 2, u'x'), "指定那天"};
    ScheduleRecord tooLong = fits;
    tooLong.summary += u'x';

    QByteArray line;
    const WriteResult refused = ScheduleFile::encodeLine(tooLong, line);
    QCOMPARE(refused.error, WriteError::LineTooLong);
    QCOMPARE(refused.field, 2);
    // A refused encodeLine leaves the output array untouched.
    QVERIFY(line.isEmpty());
    QVERIFY(file.appendRecord(kMayRecord).ok());
    QCOMPARE(file.appendRecord(tooLong).error, WriteError::LineTooLong);
    // One line that is too long refuses the whole batch, including the good record before it.
    QCOMPARE(file.appendRecords({kMayRecord, tooLong}).error, WriteError::LineTooLong);
    QCOMPARE(file.rewriteAll({tooLong}).error, WriteError::LineTooLong);
    QCOMPARE(readBytes(file.dataPath()), kMayLine);

    QVERIFY(file.appendRecords({fits, kMayRecord}).ok());
    // The file size is checked to the byte: two kMayLine lines and one line of exactly
    // kLongestStoredLine bytes.
    QCOMPARE(QFileInfo(file.dataPath()).size(), kMayLine.size() + kLongestStoredLine + kMayLine.size());
    const ReadResult read = file.readAll();
    QVERIFY(read.readWhole);
    QCOMPARE(read.records, (QList<ScheduleRecord>{kMayRecord, fits, kMayRecord}));
}

void TestScheduleFile::appendPastMostRecordsAddsNothing_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("added");
    // The room column holds the expected room left when the append is refused. -1 means the append
    // is expected to succeed.
    QTest::addColumn<int>("room"); // -1: added
    QTest::newRow("one into a full file") << kMostRecords << 1 << 0;
    QTest::newRow("nine where seven fit") << kMostRecords - 7 << 9 << 7;
    QTest::newRow("seven where seven fit") << kMostRecords - 7 << 7 << -1;
    QTest::newRow("the last one") << kMostRecords - 1 << 1 << -1;
    QTest::newRow("one into a file written past the most by hand") << kMostRecords + 5 << 1 << 0;
}

void TestScheduleFile::appendPastMostRecordsAddsNothing()
{
    QFETCH(int, stored);
    QFETCH(int, added);
    QFETCH(int, room);
    const ScheduleFile file(m_dir->path());
    // Blank lines are no records.
    const QByteArray old = kMayLine.repeated(stored) + "\r\n\r\n";
    QVERIFY(writeBytes(file.dataPath(), old));
    const WriteResult result = file.appendRecords(QList<ScheduleRecord>(added, kMayRecord));
    if (room < 0) {
        QVERIFY(result.ok());
        QCOMPARE(file.readAll().records.size(), stored + added);
        return;
    }
    QCOMPARE(result.error, WriteError::TooManyRecords);
    QCOMPARE(result.room, room);
    // The message names how many can still be added, or says none can.
    QVERIFY2(result.file.detail().contains(room > 0 ? QStringLiteral("只能再添加 %1 条").arg(room)
                                                    : QStringLiteral("不能再添加")),
             qPrintable(result.file.detail()));
    QCOMPARE(readBytes(file.dataPath()), old);
}

// Another user must not read the items nor hold the lock: what the program
// creates is its user's alone, whatever the umask lets through.
void TestScheduleFile::newFilesAreTheUsersAlone()
{
    // A umask of 022 would normally let group and others read. The created files must still be
    // owner-only.
    const mode_t oldMask = ::umask(022);
    const ScheduleFile file(m_dir->path());
    const bool appended = file.appendRecord(kMayRecord).ok();
    const auto appendMode = QFileInfo(file.dataPath()).permissions();
    const bool removed = QFile::remove(file.dataPath());
    const bool rewritten = file.rewriteAll({kMayRecord}).ok();
    ::umask(oldMask);
    QVERIFY(appended && removed && rewritten);
    // The User flags match the Owner flags because the test runs as the files' owner.
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    QCOMPARE(appendMode, ownerOnly);
    QCOMPARE(QFileInfo(file.dataPath()).permissions(), ownerOnly);
    // The lock file created during the writes must be owner-only too.
    QCOMPARE(QFileInfo(DataFileLock::path(m_dir->path())).permissions(), ownerOnly);
}

// The moc output must be included because the Q_OBJECT class is defined in this .cpp file.
TAVREL_TEST_GUILESS_MAIN(TestScheduleFile)
#include "test_schedule_file.moc"
