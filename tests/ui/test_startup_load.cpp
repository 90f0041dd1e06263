/*
 * These tests check the startup load, which reads Tavrel.db, a file of quoted GBK CSV records. The
 * load fills the record grid and the today grid, and it writes note.csv as a fixed head followed
 * by the rows due today. The helpers build GBK bytes in the same layout, so every file comparison
 * is exact to the byte. Further tests show that a damaged or overlong file is reported only on the
 * first load, that the load stops Timer1 and starts Timer2, and that alarms wait until the load
 * has finished. Each test builds its own fixture, whose clock reads Friday 16 May 2025 at 09:00.
 */
#include "MainWindowFixture.h"
#include "core/datafile/Gbk.h"
#include "output/Twips.h"
#include "ui/main/GridView.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

namespace {

// The encode result is dereferenced without a check, so every text in these tests must be one that
// GBK can encode.
QByteArray gbk(const QString &text)
{
    return *Gbk::encode(text);
}

// The QFile destructor closes the file and flushes it before the load reads it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing file, or one that cannot be opened, gives empty bytes, so the comparison that follows
// fails on content instead of stopping the run.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each field is quoted and the fields are joined with commas, ending in CRLF; for example
// {"a","b"} becomes "a","b" followed by CRLF. The quotes keep a comma inside a field within one
// field in Tavrel.db.
QByteArray line(const QStringList &fields)
{
    QByteArray out;
    for (int i = 0; i < fields.size(); ++i)
        out += (i ? ",\"" : "\"") + gbk(fields[i]) + "\"";
    return out + "\r\n";
}

// The first three lines of note.csv for Friday 16 May 2025.
QByteArray noteHead()
{
    return gbk(QStringLiteral("提 示,,T  a  v  r  e  l ,今天:2025-5-16星期五\r\n")) + QByteArray(70, ' ') + "\r\n" +
           gbk(QStringLiteral("日  期  ,时 间,T a v r e l,提示设定,备 注\r\n"));
}

// Gathers every column of row r, so a whole row can be checked in one comparison.
QStringList rowTexts(const GridModel &grid, int r)
{
    QStringList out;
    for (int c = 0; c < GridModel::kColumns; ++c)
        out << grid.text(r, c);
    return out;
}

} // namespace

class StartupLoadTest : public QObject {
    Q_OBJECT
private slots:
    void missingFileKeepsTheEmptyGrid();
    void emptyFileGivesTitlesAndNoDueRows();
    void dueRowsInFileOrder();
    void markedRecordsAreLoadedButNotDue();
    void commaInSummaryShiftsTheCsvCells();
    void damagedFileIsReportedOnce();
    void fileBeyondTheMostRecordsIsToldOnce();
    void unwritableNoteIsTold();
    void command5RestartsTheWait();
    void loadHandsOverToTimer2();
    void alarmsRingAfterTheLoad();
};

// When there is no Tavrel.db, the record grid keeps a single blank row. The today grid still gets
// its title row and header row, and note.csv is written with the head alone, all without any
// message.
void StartupLoadTest::missingFileKeepsTheEmptyGrid()
{
    MainWindowFixture f;
    f.open();
    f.program().runStartupLoad();
    QCOMPARE(f.program().store().recordGrid().rowCount(), 1);
    QCOMPARE(f.program().store().recordGrid().text(0, 0), QString()); // no header texts without a file
    QCOMPARE(f.program().store().todayGrid().rowCount(), 2);
    QCOMPARE(f.program().store().todayGrid().text(0, 0), QStringLiteral("提示"));
    QCOMPARE(f.program().store().todayGrid().text(0, 2), QStringLiteral("今天: 5月16日星期五      有0条工作提示 "));
    QCOMPARE(rowTexts(f.program().store().todayGrid(), 1), QStringList({"日期", "时间", "T a v r e l", "提示设定"}));
    QCOMPARE(readFile(f.path("note.csv")), noteHead());
    QVERIFY(f.dialogs.messages.isEmpty());
}

// An empty file is not the same as a missing one: row 0 of the record grid gets the centred header
// texts, and its height is 400 twips converted to pixels.
void StartupLoadTest::emptyFileGivesTitlesAndNoDueRows()
{
    MainWindowFixture f;
    writeFile(f.path("Tavrel.db"), {});
    MainWindow &w = f.open();
    f.program().runStartupLoad();
    QCOMPARE(f.program().store().recordGrid().rowCount(), 1);
    QCOMPARE(rowTexts(f.program().store().recordGrid(), 0), QStringList({"日期", "时间", "T a v r e l", "提示设定"}));
    QCOMPARE(f.program().store().recordGrid().alignment(0, 0), Qt::AlignCenter);
    QCOMPARE(control<GridView>(w, "MSFlexGrid1")->rowHeight(0), Twips::toPixels(400));
    QVERIFY(f.program().store().todayGrid().text(0, 2).endsWith(QStringLiteral("      有0条工作提示 ")));
    QCOMPARE(readFile(f.path("note.csv")), noteHead());
}

// The four records give 5 record rows. Three of them are due: 05-16 is today, 每天 repeats every
// day, and 05-18 lies two days past 16 with 提早两天. Adding the two title rows gives 5 today rows,
// with 每周3 left out. Due rows keep the file's order, and in note.csv they are unquoted, each with
// an empty last column.
void StartupLoadTest::dueRowsInFileOrder()
{
    MainWindowFixture f;
    writeFile(f.path("Tavrel.db"),
              line({"05-16", "09:30", "报表", "指定那天"}) + line({"每周3", "10:00", "例会", "指定那天"}) +
                  line({"每天", "08:00", "晨会", "提早三天"}) + line({"05-18", "08:00", "提早两天的事", "提早两天"}));
    MainWindow &w = f.open();
    f.program().runStartupLoad();
    QCOMPARE(f.program().store().recordGrid().rowCount(), 5);
    QCOMPARE(rowTexts(f.program().store().recordGrid(), 2), QStringList({"每周3", "10:00", "例会", "指定那天"}));
    QCOMPARE(control<GridView>(w, "MSFlexGrid1")->rowHeight(2), Twips::toPixels(450));
    QCOMPARE(f.program().store().recordGrid().alignment(2, 1), Qt::AlignLeft | Qt::AlignVCenter);
    QCOMPARE(f.program().store().todayGrid().rowCount(), 5);
    QCOMPARE(f.program().store().todayGrid().text(2, 2), QStringLiteral("报表"));
    QCOMPARE(f.program().store().todayGrid().text(3, 2), QStringLiteral("晨会"));
    QCOMPARE(f.program().store().todayGrid().text(4, 2), QStringLiteral("提早两天的事"));
    QCOMPARE(f.program().store().todayGrid().text(0, 2), QStringLiteral("今天: 5月16日星期五      有3条工作提示 "));
    QVERIFY(f.program().store().readWhole());
    QCOMPARE(readFile(f.path("note.csv")),
             noteHead() + gbk(QStringLiteral("05-16,09:30,报表,指定那天,\r\n每天,08:00,晨会,提早三天,\r\n"
                                             "05-18,08:00,提早两天的事,提早两天,\r\n")));
}

// Records marked 工作完成 or 已转交 still fill record rows, 3 of them counting the header, but they never
// become due rows.
void StartupLoadTest::markedRecordsAreLoadedButNotDue()
{
    MainWindowFixture f;
    writeFile(f.path("Tavrel.db"),
              line({"每天", "08:00", "晨会", "工作完成"}) + line({"05-16", "09:00", "复查", "已转交"}));
    f.open();
    f.program().runStartupLoad();
    QCOMPARE(f.program().store().recordGrid().rowCount(), 3);
    QCOMPARE(f.program().store().todayGrid().rowCount(), 2);
    QVERIFY(f.program().store().todayGrid().text(0, 2).contains(QStringLiteral("有0条")));
    QCOMPARE(readFile(f.path("note.csv")), noteHead());
}

// note.csv is written without quotes, so a comma inside the summary splits it into two cells and
// the line has 6 pieces. Index 3 is the first line after the three head lines; splitting on \n
// alone leaves the \r at its end.
void StartupLoadTest::commaInSummaryShiftsTheCsvCells()
{
    MainWindowFixture f;
    writeFile(f.path("Tavrel.db"), line({"每天", "08:00", "房租,水电", "指定那天"}));
    f.open();
    f.program().runStartupLoad();
    const QList<QByteArray> lines = readFile(f.path("note.csv")).split('\n');
    QCOMPARE(lines[3], gbk(QStringLiteral("每天,08:00,房租,水电,指定那天,\r")));
    QCOMPARE(lines[3].count(',') + 1, 6);
}

// The second record is cut off, yet the whole first record still loads as row 1. A second load
// shows no further message, which proves the report is made only once.
void StartupLoadTest::damagedFileIsReportedOnce()
{
    MainWindowFixture f;
    writeFile(f.path("Tavrel.db"), line({"每天", "08:00", "晨会", "指定那天"}) + "\"05-16\",\"09:");
    f.open();
    f.program().runStartupLoad();
    QCOMPARE(f.program().store().recordGrid().rowCount(), 2);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("提示"));
    QVERIFY(!f.program().store().readWhole());
    f.program().runStartupLoad();
    QCOMPARE(f.dialogs.messages.size(), 1);
}

// A file written by hand past the records the load reminds of: the user hears
// it once, with the count.
void StartupLoadTest::fileBeyondTheMostRecordsIsToldOnce()
{
    MainWindowFixture f;
    // Three lines more than kMostRecords; the message must name both the file's count and the
    // limit.
    writeFile(f.path("Tavrel.db"), line({"每天", "08:00", "晨会", "指定那天"}).repeated(kMostRecords + 3));
    f.open();
    f.program().runStartupLoad();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY2(f.dialogs.messages[0].text.contains(QString::number(kMostRecords + 3)),
             qPrintable(f.dialogs.messages[0].text));
    QVERIFY(f.dialogs.messages[0].text.contains(QString::number(kMostRecords)));
    f.program().runStartupLoad();
    QCOMPARE(f.dialogs.messages.size(), 1);
}

// Timer1 stays single-shot, so pressing twice within the wait still leaves exactly one pending
// run.
void StartupLoadTest::command5RestartsTheWait()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    QVERIFY(!control<QTimer>(f.program(), "Timer1")->isActive());
    control<QPushButton>(w, "Command5")->click();
    QVERIFY(control<QTimer>(f.program(), "Timer1")->isActive());
    control<QPushButton>(w, "Command5")->click(); // a second press within the wait still gives one run
    QVERIFY(control<QTimer>(f.program(), "Timer1")->isActive());
    QVERIFY(control<QTimer>(f.program(), "Timer1")->isSingleShot());
}

// Timer1 is started here to stand for a pending wait, which the load must stop before it starts
// Timer2.
void StartupLoadTest::loadHandsOverToTimer2()
{
    MainWindowFixture f;
    f.open();
    control<QTimer>(f.program(), "Timer1")->start();
    f.program().runStartupLoad();
    QVERIFY(!control<QTimer>(f.program(), "Timer1")->isActive());
    QVERIFY(control<QTimer>(f.program(), "Timer2")->isActive());
}

// The load lets pending events run; an alarm's tick among them does not open
// its box in the middle of the load (which would hold note.csv and the
// reminder window until answered). The minute's alarm rings after the load.
void StartupLoadTest::alarmsRingAfterTheLoad()
{
    // The record is due at 09:00, the fixture's time. onMessage records whether note.csv already
    // existed at the moment the alarm box appeared.
    MainWindowFixture f; // 09:00
    writeFile(f.path(QStringLiteral("Tavrel.db")), line({QStringLiteral("每天"), QStringLiteral("09:00"),
                                                         QStringLiteral("晨会"), QStringLiteral("指定那天")}));
    f.open();
    bool noteWrittenAtAlarm = false;
    f.dialogs.onMessage = [&] { noteWrittenAtAlarm = QFile::exists(f.path(QStringLiteral("note.csv"))); };
    // A queued call is posted to the event loop, so it runs only when the load lets pending events
    // through; that is, inside the load, where it must show nothing.
    QMetaObject::invokeMethod(&f.program(), &Program::checkAlarms, Qt::QueuedConnection);
    f.program().runStartupLoad();
    QCOMPARE(f.dialogs.onTopShown, 0);
    QVERIFY(QFile::exists(f.path(QStringLiteral("note.csv"))));

    f.program().checkAlarms();
    QCOMPARE(f.dialogs.onTopShown, 1);
    QVERIFY(noteWrittenAtAlarm);
    QVERIFY2(f.dialogs.messages[0].text.contains(QStringLiteral("晨会")), qPrintable(f.dialogs.messages[0].text));
}

// A note.csv that cannot be replaced (a folder of that name) is told, naming
// the file and why, in the program's own words.
void StartupLoadTest::unwritableNoteIsTold()
{
    // A folder named note.csv cannot be replaced by a file, so the load's write fails. The single
    // message, titled 错误, must give the native path and the reason.
    MainWindowFixture f;
    f.open();
    QVERIFY(QDir(f.folder.path()).mkdir(QStringLiteral("note.csv")));
    f.program().runStartupLoad();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("错误"));
    const QString text = f.dialogs.messages[0].text;
    QVERIFY2(text.contains(QDir::toNativeSeparators(f.path("note.csv"))), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("替换文件失败：同名的文件夹挡住了文件")), qPrintable(text));
}

QTEST_MAIN(StartupLoadTest)
#include "test_startup_load.moc"
