// "--add DATE TIME SUMMARY [SETTING]": the entry form's checks with their
// messages, the record appended as the form appends it, and a windowed copy
// that notices the file changed under it.
#include "TerminalFixture.h"
#include "cli/EntryWords.h"
#include "core/rules/EntryValidation.h"
#include "core/store/ScheduleStore.h"

#include <QTest>

using namespace TerminalFixture;

// Each slot runs the program through the fixture's run with a data folder and the fixed clock
// kNow, then inspects stdout, stderr and the exit status, and reads the data file back with
// ScheduleFile to see what was written.
class TestTerminalAdd : public QObject {
    Q_OBJECT
private slots:
    void eachDateKindIsStored_data();
    void eachDateKindIsStored();
    void entryChecksRefuse_data();
    void entryChecksRefuse();
    void addsToTheEndOfAnExistingFile();
    void createsAMissingDataFolder();
    void aFolderThatCannotBeWrittenIsTold();
    void windowedCopyNoticesTheChange();
    void commandLinesThatAreRefused_data();
    void commandLinesThatAreRefused();
    void noWriterPassesTheMostRecords_data();
    void noWriterPassesTheMostRecords();
    void overlongSummaryIsShortenedByTheImport();
};

namespace {
// Fixed clock handed to every run, so no result depends on the machine's date; the windowed
// store's query also takes its day and year from it.
const QDateTime kNow(QDate(2025, 5, 16), QTime(8, 0));
}

// Each row pairs the words after "--add" with the record expected in the file; the rows with only
// three words show that a missing setting is stored as "指定那天".
void TestTerminalAdd::eachDateKindIsStored_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<ScheduleRecord>("stored");
    QTest::newRow("fixed date") << QStringList{"05-12", "08:30", "交季度报表", "提早两天"}
                                << ScheduleRecord{"05-12", "08:30", "交季度报表", "提早两天"};
    // A fixed date that no year has is still accepted and stored exactly as typed, as the row name
    // says the form takes it.
    QTest::newRow("02-30 as the form takes it") << QStringList{"02-30", "09:00", "不存在的日子"}
                                                << ScheduleRecord{"02-30", "09:00", "不存在的日子", "指定那天"};
    QTest::newRow("every day") << QStringList{"每天", "07:45", "晨会", "提早一天"}
                               << ScheduleRecord{"每天", "07:45", "晨会", "提早一天"};
    QTest::newRow("weekly") << QStringList{"每周7", "20:00", "周末复盘"}
                            << ScheduleRecord{"每周7", "20:00", "周末复盘", "指定那天"};
    QTest::newRow("monthly") << QStringList{"每月30日", "10:00", "月底结账", "提早三天"}
                             << ScheduleRecord{"每月30日", "10:00", "月底结账", "提早三天"};
    // Weekdays by name, stored by their number.
    QTest::newRow("weekly by name") << QStringList{"每周一", "09:00", "周一例会"}
                                    << ScheduleRecord{"每周1", "09:00", "周一例会", "指定那天"};
    QTest::newRow("sunday by name") << QStringList{"每周日", "20:00", "周末复盘"}
                                    << ScheduleRecord{"每周7", "20:00", "周末复盘", "指定那天"};
    // A four-digit time without a colon is stored in HH:MM form, and the next row shows a
    // one-digit hour padded with a zero.
    QTest::newRow("time put in shape") << QStringList{"12-31", "0830", "年终总结"}
                                       << ScheduleRecord{"12-31", "08:30", "年终总结", "指定那天"};
    QTest::newRow("one-digit hour") << QStringList{"每月01日", "8:05", "交房租"}
                                    << ScheduleRecord{"每月01日", "08:05", "交房租", "指定那天"};
    // A summary that starts with "-" is not taken as an option, and its inner and outer blanks are
    // stored unchanged.
    QTest::newRow("summary with blanks and a dash") << QStringList{"01-09", "23:59", "-  两端有空格  "}
                                                    << ScheduleRecord{"01-09", "23:59", "-  两端有空格  ", "指定那天"};
}

// The record is the one line of a new data file, as the entry form writes it.
void TestTerminalAdd::eachDateKindIsStored()
{
    QFETCH(QStringList, arguments);
    QFETCH(ScheduleRecord, stored);
    QTemporaryDir folder;
    // A successful add prints nothing at all and exits with status 0.
    const TerminalResult result = run(folder.path(), QStringList{"--add"} + arguments, kNow);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray());
    const ReadResult read = ScheduleFile(folder.path()).readAll();
    QVERIFY(read.readWhole);
    QCOMPARE(read.records, QList<ScheduleRecord>{stored});
    // The raw bytes must equal the encoded line of the one record, so the file holds that line and
    // nothing before or after it.
    QByteArray line;
    QVERIFY(ScheduleFile::encodeLine(stored, line).ok());
    QCOMPARE(fileBytes(ScheduleFile(folder.path()).dataPath()), line);
}

// Each row gives arguments the entry checks refuse and the message the form would show; the test
// compares that message after terminalMessage has turned it into terminal wording.
void TestTerminalAdd::entryChecksRefuse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // A fixed date needs two ASCII digits on each side: a one-digit month, month 13, day 00,
    // full-width digits and an empty date all get badFixedDate.
    QTest::newRow("one-digit month") << QStringList{"5-12", "08:30", "x"} << EntryMessages::badFixedDate;
    QTest::newRow("month 13") << QStringList{"13-01", "08:30", "x"} << EntryMessages::badFixedDate;
    QTest::newRow("day 00") << QStringList{"05-00", "08:30", "x"} << EntryMessages::badFixedDate;
    QTest::newRow("full-width digit") << QStringList{"０５-12", "08:30", "x"} << EntryMessages::badFixedDate;
    QTest::newRow("no date") << QStringList{"", "08:30", "x"} << EntryMessages::badFixedDate;
    // 每年 leads a weekday of a month of the year: told how that is written.
    QTest::newRow("every year") << QStringList{"每年", "08:30", "x"} << EntryMessages::badYearWeekday;
    // Only a single digit from 1 to 7 is a weekday; 0, 8, 12, nothing, and 七 are refused, although
    // 每周一 and 每周日 are accepted by name above.
    QTest::newRow("weekday 8") << QStringList{"每周8", "08:30", "x"} << EntryMessages::badWeekday;
    QTest::newRow("weekday 0") << QStringList{"每周0", "08:30", "x"} << EntryMessages::badWeekday;
    QTest::newRow("weekday 12") << QStringList{"每周12", "08:30", "x"} << EntryMessages::badWeekday;
    QTest::newRow("weekday missing") << QStringList{"每周", "08:30", "x"} << EntryMessages::badWeekday;
    QTest::newRow("weekday 七") << QStringList{"每周七", "08:30", "x"} << EntryMessages::badWeekday;
    // 每月31日 is refused although 每月30日 is accepted, and the month day must have two digits, so 每月5日
    // is refused too.
    QTest::newRow("month day 31") << QStringList{"每月31日", "08:30", "x"} << EntryMessages::badMonthDay;
    QTest::newRow("month day 00") << QStringList{"每月00日", "08:30", "x"} << EntryMessages::badMonthDay;
    QTest::newRow("month day one digit") << QStringList{"每月5日", "08:30", "x"} << EntryMessages::badMonthDay;
    QTest::newRow("hour 24") << QStringList{"05-12", "24:00", "x"} << EntryMessages::badTime;
    QTest::newRow("minute 60") << QStringList{"05-12", "12:60", "x"} << EntryMessages::badTime;
    // A bare "8" is refused as a time instead of being read as 08:00, while "8:05" is accepted.
    QTest::newRow("8 becomes 80:00") << QStringList{"05-12", "8", "x"} << EntryMessages::badTime;
    // Both the time and the summary are wrong here, and the time's message is the one expected, so
    // the time is checked before the summary.
    QTest::newRow("time before summary") << QStringList{"05-12", "25:00", ""} << EntryMessages::badTime;
    QTest::newRow("setting") << QStringList{"05-12", "08:30", "x", "提早四天"} << EntryMessages::badReminder;
    // "工作完成" cannot be given as a setting when adding, although the windowed store's mark accepts
    // ReminderSettings::workDone.
    QTest::newRow("done is no setting") << QStringList{"05-12", "08:30", "x", "工作完成"} << EntryMessages::badReminder;
    QTest::newRow("empty summary") << QStringList{"05-12", "08:30", ""} << EntryMessages::missingSummary;
    // The expected message is whatever storableTextProblem gives for the summary field and the
    // offending quote, so these rows follow that function's wording.
    QTest::newRow("quote") << QStringList{"05-12", "08:30", "说\"你好\""}
                           << *storableTextProblem(QStringLiteral("工作提要"), u"\"");
    // Text that cannot be written in GBK is refused; here the whole summary, emoji included, is
    // what gets reported.
    QTest::newRow("not in GBK") << QStringList{"05-12", "08:30", "表情😀"}
                                << *storableTextProblem(QStringLiteral("工作提要"), u"表情😀");
    // Longer than a line of the data file may be: no reader could take it back.
    const QString overlong(kLongestStoredLine, u'x');
    QTest::newRow("a summary longer than a line holds")
        << QStringList{"05-12", "08:30", overlong}
        << *storableRecordProblem(ScheduleRecord{"05-12", "08:30", overlong, ReminderSettings::onTheDay});
}

// Status 2 with the form's message, and the data file as it was.
void TestTerminalAdd::entryChecksRefuse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir folder;
    // A file with one record is written first and its bytes are kept, so the refusal can be shown
    // to leave the file unchanged byte for byte.
    const ScheduleRecord before{"06-01", "09:00", "已有的记录", "指定那天"};
    QVERIFY(writeDataFile(folder.path(), {before}));
    const QByteArray bytes = fileBytes(ScheduleFile(folder.path()).dataPath());

    const TerminalResult result = run(folder.path(), QStringList{"--add"} + arguments, kNow);
    QCOMPARE(result.exitCode, 2);
    // Stderr is exactly one line: "Tavrel: ", then the terminal form of the message.
    QCOMPARE(QString::fromUtf8(result.err), QStringLiteral("Tavrel: %1\n").arg(terminalMessage(message)));
    // The form's words of boxes to pick from mean nothing on a terminal.
    QVERIFY2(!result.err.contains("选择") && !result.err.contains("下拉"), result.err.constData());
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(fileBytes(ScheduleFile(folder.path()).dataPath()), bytes);
}

void TestTerminalAdd::addsToTheEndOfAnExistingFile()
{
    QTemporaryDir folder;
    const QList<ScheduleRecord> before = everyDateKind();
    QVERIFY(writeDataFile(folder.path(), before));
    // The same add run twice gives two identical records at the end, after every earlier record in
    // its order; duplicates are not merged.
    QCOMPARE(run(folder.path(), {"--add", "每周3", "14:00", "周会"}, kNow).exitCode, 0);
    QCOMPARE(run(folder.path(), {"--add", "每周3", "14:00", "周会"}, kNow).exitCode, 0);
    const ReadResult read = ScheduleFile(folder.path()).readAll();
    QVERIFY(read.readWhole);
    const ScheduleRecord added{"每周3", "14:00", "周会", "指定那天"};
    QCOMPARE(read.records, before + (QList<ScheduleRecord>{added, added}));
}

void TestTerminalAdd::createsAMissingDataFolder()
{
    QTemporaryDir root;
    // Two nested folders under the temporary root that do not exist yet; the add has to create
    // both before it writes the file.
    const QString folder = QDir(root.path()).filePath(QStringLiteral("新的/数据"));
    QCOMPARE(run(folder, {"--add", "06-15", "08:00", "第一条"}, kNow).exitCode, 0);
    QCOMPARE(ScheduleFile(folder).readAll().records.size(), 1);
}

void TestTerminalAdd::aFolderThatCannotBeWrittenIsTold()
{
    QTemporaryDir root;
    // An ordinary file stands where the data folder should be, so no folder can be made there; the
    // run must end with status 1 and name that path on stderr.
    const QString notAFolder = QDir(root.path()).filePath(QStringLiteral("file"));
    QFile file(notAFolder);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const TerminalResult result = run(notAFolder, {"--add", "06-15", "08:00", "放不下"}, kNow);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(notAFolder.toUtf8()), result.err.constData());
}

// A windowed copy that listed every record refuses to rewrite the file over an
// item added from the terminal, and sees it after a new "全部" query.
void TestTerminalAdd::windowedCopyNoticesTheChange()
{
    QTemporaryDir folder;
    QVERIFY(writeDataFile(folder.path(), {{"05-01", "09:00", "旧的记录", "指定那天"}}));
    ScheduleStore windowed(folder.path());
    // The query over every record fills the windowed copy's grid before the terminal writes to the
    // file.
    windowed.query(QueryPeriod::All, kNow.date(), kNow.date().year());
    QCOMPARE(windowed.recordGrid().recordCount(), 1);

    QCOMPARE(run(folder.path(), {"--add", "05-16", "08:30", "终端加的"}, kNow).exitCode, 0);

    // The copy was filled before the terminal add, so the mark is refused as ChangedOutside, and
    // the file still holds both records instead of being rewritten from the stale copy.
    const ScheduleStore::ChangeResult marked = windowed.mark(1, ReminderSettings::workDone);
    QCOMPARE(marked.refusal, ScheduleStore::Refusal::ChangedOutside);
    QCOMPARE(ScheduleFile(folder.path()).readAll().records.size(), 2);
    // After a fresh query the same mark succeeds, and the record added from the terminal is still
    // the second one in the file.
    windowed.query(QueryPeriod::All, kNow.date(), kNow.date().year());
    QCOMPARE(windowed.recordGrid().recordCount(), 2);
    QVERIFY(windowed.mark(1, ReminderSettings::workDone).ok());
    QCOMPARE(ScheduleFile(folder.path()).readAll().records.at(1).summary, QStringLiteral("终端加的"));
}

void TestTerminalAdd::commandLinesThatAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("problem");
    // Each row gives a command line that is refused while it is being parsed, with a piece of text
    // that stderr must contain.
    QTest::newRow("add without summary") << QStringList{"--add", "05-12", "08:30"} << "--add 需要";
    // "--add" does not take its values joined with "=", and "--due" takes no value at all; both
    // are refused.
    QTest::newRow("add with =") << QStringList{"--add=05-12", "08:30", "x"} << "分开写";
    QTest::newRow("add with extra") << QStringList{"--add", "05-12", "08:30", "x", "指定那天", "多余"} << "多余的参数";
    QTest::newRow("two commands") << QStringList{"--due", "--list", "all"} << "一次只能用一个";
    QTest::newRow("add and json") << QStringList{"--add", "05-12", "08:30", "x", "--json"} << "--json 只用于";
    QTest::newRow("add and date") << QStringList{"--add", "05-12", "08:30", "x", "--date", "2025-01-01"}
                                  << "--date 只用于";
    QTest::newRow("json alone") << QStringList{"--json"} << "--json 只用于";
    QTest::newRow("date without value") << QStringList{"--due", "--date"} << "--date 需要";
    // An impossible day and a date not written as YYYY-MM-DD are refused, and the message quotes
    // the value given.
    QTest::newRow("date not a date") << QStringList{"--due", "--date", "2025-02-30"} << "2025-02-30";
    QTest::newRow("date other form") << QStringList{"--due", "--date", "16.05.2025"} << "16.05.2025";
    QTest::newRow("list without period") << QStringList{"--list"} << "--list 需要";
    QTest::newRow("export without file") << QStringList{"--export-ics"} << "--export-ics 需要";
    QTest::newRow("due with value") << QStringList{"--due=today"} << "不带值";
}

// Refused before anything is read or written, with status 2.
void TestTerminalAdd::commandLinesThatAreRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, problem);
    QTemporaryDir folder;
    const TerminalResult result = run(folder.path(), arguments, kNow);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(QString::fromUtf8(result.err).contains(problem), result.err.constData());
    // No data file may exist afterwards, so a refusal happens before anything is made or written.
    QVERIFY(!QFile::exists(ScheduleFile(folder.path()).dataPath()));
}

// An "--add" or an import that would take the file past the records the
// program reminds of adds nothing and says how many still fit.
void TestTerminalAdd::noWriterPassesTheMostRecords_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("told");
    // With kMostRecords records stored, one more add is refused.
    QTest::newRow("--add into a full file") << "--add" << kMostRecords << "不能再添加";
    // With room for two, an import of three events adds none of them and says that only two more
    // fit.
    QTest::newRow("an import of three where two fit") << "--import-ics" << kMostRecords - 2 << "只能再添加 2 条";
}

void TestTerminalAdd::noWriterPassesTheMostRecords()
{
    QFETCH(QString, command);
    QFETCH(int, stored);
    QFETCH(QString, told);
    QTemporaryDir folder;
    // Every filler record is the same; only their number matters.
    QVERIFY(writeDataFile(folder.path(), QList<ScheduleRecord>(stored, {"06-01", "09:00", "已有", "指定那天"})));
    const QString dataPath = ScheduleFile(folder.path()).dataPath();
    const QByteArray bytes = fileBytes(dataPath);
    const QString calendar = QDir(folder.path()).filePath(QStringLiteral("三件.ics"));
    QFile ics(calendar);
    QVERIFY(ics.open(QIODevice::WriteOnly));
    // A minimal calendar with CRLF line ends and three events at 09:00 on 2027-01-01, 01-02 and
    // 01-03, each with its own UID.
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\n";
    for (int i = 1; i <= 3; ++i)
        text += "BEGIN:VEVENT\r\nUID:" + QByteArray::number(i) + "@t\r\nDTSTART:2027010" + QByteArray::number(i) +
                "T090000\r\nSUMMARY:e" + QByteArray::number(i) + "\r\nEND:VEVENT\r\n";
    ics.write(text + "END:VCALENDAR\r\n");
    ics.close();
    // The calendar file is written for both rows, but only the import row reads it.
    const QStringList arguments =
        command == "--add" ? QStringList{"--add", "06-15", "08:00", "放不下"} : QStringList{"--import-ics", calendar};
    const TerminalResult result = run(folder.path(), arguments, kNow);
    // Any status other than 0 is accepted; what matters is the message and the data file left
    // unchanged byte for byte.
    QVERIFY2(result.exitCode != 0, result.err.constData());
    QVERIFY2(QString::fromUtf8(result.err).contains(told), result.err.constData());
    QCOMPARE(fileBytes(dataPath), bytes);
}

// A summary longer than a line of the data file may hold is shortened by the
// import, which says so; the file reads back whole.
void TestTerminalAdd::overlongSummaryIsShortenedByTheImport()
{
    QTemporaryDir folder;
    const QString calendar = QDir(folder.path()).filePath(QStringLiteral("长.ics"));
    QFile ics(calendar);
    QVERIFY(ics.open(QIODevice::WriteOnly));
    // 600,000 copies of one CJK character, about 1.8 MB in UTF-8, which is far longer than a
    // stored line may be.
    const QByteArray summary = QString(600000, u'长').toUtf8();
    ics.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\nBEGIN:VEVENT\r\nUID:1@t\r\n"
              "DTSTART:20270104T090000\r\nSUMMARY:" +
              summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    ics.close();
    const TerminalResult result = run(folder.path(), {"--import-ics", calendar}, kNow);
    // The import still succeeds, and the notice "工作提要过长" may be printed on either stdout or
    // stderr.
    QVERIFY2(result.exitCode == 0, result.err.constData());
    QVERIFY2(QString::fromUtf8(result.out + result.err).contains(QStringLiteral("工作提要过长")),
             result.out.left(400).constData());
    const ReadResult read = ScheduleFile(folder.path()).readAll();
    QVERIFY(read.readWhole);
    QCOMPARE(read.records.size(), 1);
    // The stored summary is shorter than the one imported but keeps at least its first 1000
    // characters unchanged.
    QVERIFY(read.records.first().summary.size() < 600000);
    QVERIFY(read.records.first().summary.startsWith(QString(1000, u'长')));
    // A following "--list all" exits with status 0, so the shortened record reads back for the
    // other commands as well.
    QCOMPARE(run(folder.path(), {"--list", "all"}, kNow).exitCode, 0);
}

QTEST_GUILESS_MAIN(TestTerminalAdd)
#include "test_terminal_add.moc"
