// The executable itself on the command line: no display, no single-instance
// lock, its exit codes, and files that cannot be written, with the fault shim
// (tests/faults) preloaded into the program under test.
#include "TerminalFixture.h"
#include "platform/SingleInstance.h"

#include <QProcess>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace TerminalFixture;

class TestTerminalProcess : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void answersWithoutADisplay();
    void neverTakesTheLock();
    void helpNamesCommandsAndExitCodes();
    void exitCodes_data();
    void exitCodes();
    void failedAppendLeavesTheFile();
    void appendThatMayBeStoredIsToldAsSuch();
    void calendarIsWrittenWhole();
    void calendarThatCannotBeWritten();
    void lunarDayOutsideTheTablesIsToldOnce();
    void termDayOutsideTheTableIsToldOnce();
    void calendarImportedBack();
    void importAddsAllOrNothing();
    void importOfFilesThatAreNoCalendar();
    void hostileCalendarsEndAtOnce_data();
    void hostileCalendarsEndAtOnce();
    void holidaysImportedOrRefused();
    void failedHolidayWriteLeavesTheKeptFile();

    void dataFileThatIsNoFileIsRefusedAtOnce_data();
    void dataFileThatIsNoFileIsRefusedAtOnce();
    void calendarOfAPartReadKeepsTheOldOne();
    void calendarWhoseFolderSyncFailedMayBeStored();
    void calendarNeverReplacesWhatIsNoFile_data();
    void calendarNeverReplacesWhatIsNoFile();

private:
    struct Run {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    // The program with the arguments, no display in its environment; `faults`
    // preloads the shim with that FAILSHIM setting for files named like `match`.
    Run tavrel(const QStringList &arguments, const QString &faults = {}, const QString &match = {}) const;

    QTemporaryDir m_folder;
};

namespace {
const QString kProgram = QStringLiteral(TAVREL_EXECUTABLE);
const QString kShim = QStringLiteral(FAIL_SHIM);
} // namespace

TestTerminalProcess::Run TestTerminalProcess::tavrel(const QStringList &arguments, const QString &faults,
                                                     const QString &match) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    if (!faults.isEmpty()) {
        environment.insert(QStringLiteral("LD_PRELOAD"), kShim);
        environment.insert(QStringLiteral("FAILSHIM"), faults);
        environment.insert(QStringLiteral("FAILSHIM_MATCH"), match);
        // The shim comes before the sanitizer runtime of a sanitized build.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0"));
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(kProgram, arguments);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

void TestTerminalProcess::initTestCase()
{
    QVERIFY(QFile::exists(kProgram));
    QVERIFY(writeDataFile(m_folder.path(), everyDateKind()));
}

// UTF-8 lines on stdout, nothing on stderr, status 0, where the windows
// would refuse to start for want of a display.
void TestTerminalProcess::answersWithoutADisplay()
{
    const Run list = tavrel({"--data-dir", m_folder.path(), "--list", "本月", "--date", "2025-06-15"});
    QCOMPARE(list.err, QByteArray());
    QCOMPARE(list.exitCode, 0);
    const TerminalResult inProcess = run(m_folder.path(), {"--list", "month", "--date", "2025-06-15"}, {});
    QCOMPARE(list.out, inProcess.out);
    QVERIFY(list.out.contains(QStringLiteral("06-15\t08:00\t逗号,分号;反斜杠\\冒号:制表 符").toUtf8()));

    const Run due = tavrel({"--due", "--data-dir=" + m_folder.path(), "--date", "2025-06-15", "--json"});
    QCOMPARE(due.exitCode, 0);
    QCOMPARE(due.out, run(m_folder.path(), {"--due", "--date", "2025-06-15", "--json"}, {}).out);

    const Run window = tavrel({"--data-dir", m_folder.path()});
    QCOMPARE(window.exitCode, 1);
    QVERIFY(window.err.contains("DISPLAY"));
}

// A windowed copy may hold the lock: the terminal commands neither wait for it
// nor take it, and leave no lock file behind.
void TestTerminalProcess::neverTakesTheLock()
{
    QTemporaryDir folder;
    QVERIFY(writeDataFile(folder.path(), {{"每天", "08:00", "每日站会", "指定那天"}}));
    const QString canonical = QFileInfo(folder.path()).canonicalFilePath();
    const QString lockFile = SingleInstance::lockFilePath(canonical);

    QCOMPARE(tavrel({"--data-dir", folder.path(), "--due"}).exitCode, 0);
    QVERIFY(!QFile::exists(lockFile));

    SingleInstance windowed(canonical);
    QCOMPARE(windowed.acquire(), SingleInstance::Result::Acquired);
    const QByteArray lockBytes = fileBytes(lockFile);
    const Run added = tavrel({"--data-dir", folder.path(), "--add", "每周1", "09:00", "周一例会"});
    QCOMPARE(added.err, QByteArray());
    QCOMPARE(added.exitCode, 0);
    const Run listed = tavrel({"--data-dir", folder.path(), "--list", "all"});
    QCOMPARE(listed.exitCode, 0);
    QCOMPARE(listed.out,
             QStringLiteral("每天\t08:00\t每日站会\t指定那天\t\n每周1\t09:00\t周一例会\t指定那天\t\n").toUtf8());
    QVERIFY(windowed.isHeld());
    QCOMPARE(fileBytes(lockFile), lockBytes);
}

void TestTerminalProcess::helpNamesCommandsAndExitCodes()
{
    const Run help = tavrel({"--help"});
    QCOMPARE(help.exitCode, 0);
    const QString text = QString::fromUtf8(help.out);
    for (const char *option : {"--list 时段", "--due", "--add 日期 时间 工作提要 [提示设定]", "--export-ics 文件",
                               "--date 年-月-日", "--json", "退出状态", "0  正常结束", "2  命令行有误",
                               "--import-ics 文件 [--dry-run] [--all-day-time 时:分]", "3  --import-ics"}) {
        QVERIFY2(text.contains(QString::fromUtf8(option)), option);
    }
    // Said as the program returns them (exitCodes below): an empty folder
    // lists nothing with status 0; only --export-ics needs the data file.
    const QString codes = text.section(QStringLiteral("退出状态"), 1);
    QVERIFY2(codes.contains(QStringLiteral("数据文件夹是空的（还没有记录）时，--list 和 --due 什么也不列")),
             qPrintable(codes));
    QVERIFY2(codes.contains(QStringLiteral("--export-ics 时数据文件不存在")), qPrintable(codes));
    QVERIFY2(!codes.contains(QStringLiteral("1  数据文件不存在")), qPrintable(codes));
}

void TestTerminalProcess::exitCodes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stderrHas");
    QTest::newRow("unknown option") << QStringList{"--lsit", "all"} << 2 << "未知的选项";
    QTest::newRow("period missing") << QStringList{"--list"} << 2 << "请用 Tavrel --help";
    QTest::newRow("wrong period") << QStringList{"--list", "year"} << 2 << "时段“year”不对";
    QTest::newRow("entry refused") << QStringList{"--add", "13-01", "08:00", "x"} << 2
                                   << "日期写错了；写作 MM-DD（如 01-09）";
    QTest::newRow("no data file: nothing due") << QStringList{"--due"} << 0 << "";
    QTest::newRow("no data file: nothing listed") << QStringList{"--list", "all"} << 0 << "";
    QTest::newRow("calendar of no data file") << QStringList{"--export-ics", "x.ics"} << 1 << "不存在";
}

void TestTerminalProcess::exitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, stderrHas);
    QTemporaryDir empty;
    const Run run = tavrel(QStringList{"--data-dir", empty.path()} + arguments);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(QString::fromUtf8(run.err).contains(stderrHas), run.err.constData());
    QVERIFY(!QFile::exists(QDir(empty.path()).filePath(kDataFileName)));
}

// The write of the line fails: nothing is stored, and the user is told so,
// naming the file.
void TestTerminalProcess::failedAppendLeavesTheFile()
{
    QTemporaryDir folder;
    QVERIFY(writeDataFile(folder.path(), {{"05-12", "08:30", "交季度报表", "指定那天"}}));
    const QString dataPath = QDir(folder.path()).filePath(kDataFileName);
    const QByteArray before = fileBytes(dataPath);
    const Run run = tavrel({"--data-dir", folder.path(), "--add", "每天", "09:30", "磁盘出错时保存"},
                           QStringLiteral("write=ENOSPC"), kDataFileName);
    QCOMPARE(run.exitCode, 1);
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.contains(QStringLiteral("未能保存")) && err.contains(dataPath), run.err.constData());
    QVERIFY(!err.contains(QStringLiteral("可能")));
    QCOMPARE(fileBytes(dataPath), before);
}

// Neither the sync nor the cutting back works: the line may be in the file,
// and the message says exactly that.
void TestTerminalProcess::appendThatMayBeStoredIsToldAsSuch()
{
    QTemporaryDir folder;
    const ScheduleRecord earlier{"05-12", "08:30", "交季度报表", "指定那天"};
    QVERIFY(writeDataFile(folder.path(), {earlier}));
    const Run run = tavrel({"--data-dir", folder.path(), "--add", "每天", "09:30", "磁盘出错时保存"},
                           QStringLiteral("fsync=EIO,ftruncate=EIO"), kDataFileName);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(QString::fromUtf8(run.err).contains(QStringLiteral("可能已经保存")), run.err.constData());
    QVERIFY(!QString::fromUtf8(run.err).contains(QStringLiteral("未能保存")));
    const ScheduleRecord saved{"每天", "09:30", "磁盘出错时保存", "指定那天"};
    QCOMPARE(ScheduleFile(folder.path()).readAll().records, (QList<ScheduleRecord>{earlier, saved}));
}

// The counts of what was left out go to stderr; the file is complete.
void TestTerminalProcess::calendarIsWrittenWhole()
{
    QTemporaryDir out;
    const QString path = QDir(out.path()).filePath(QStringLiteral("日历.ics"));
    const Run run = tavrel({"--data-dir", m_folder.path(), "--export-ics", path, "--date", "2025-01-01"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray());
    // 02-30, 04-31, 13-01 and 00-10 with four settings each, and two texts of no kind.
    QVERIFY2(run.err.contains(QStringLiteral("Tavrel: 18 条记录的日期是程序从不提示的日期").toUtf8()),
             run.err.constData());
    QVERIFY2(run.err.contains(QStringLiteral("Tavrel: 2 条已标记“工作完成”的记录没有导出").toUtf8()),
             run.err.constData());
    const QByteArray bytes = fileBytes(path);
    QVERIFY(bytes.startsWith("BEGIN:VCALENDAR\r\n"));
    QVERIFY(bytes.endsWith("END:VCALENDAR\r\n"));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A failed rename leaves an earlier calendar as it was and names the file.
void TestTerminalProcess::calendarThatCannotBeWritten()
{
    QTemporaryDir out;
    const QString path = QDir(out.path()).filePath(QStringLiteral("tavrel.ics"));
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier calendar");
    earlier.close();
    const Run run = tavrel({"--data-dir", m_folder.path(), "--export-ics", path}, QStringLiteral("rename=EIO"),
                           QStringLiteral(".ics"));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(QString::fromUtf8(run.err).contains(QStringLiteral("日历文件“%1”未能写入").arg(path)),
             run.err.constData());
    QCOMPARE(fileBytes(path), QByteArray("earlier calendar"));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"tavrel.ics"});

    const Run noFolder = tavrel({"--data-dir", m_folder.path(), "--export-ics", path + "/nested/x.ics"});
    QCOMPARE(noFolder.exitCode, 1);
    QVERIFY(noFolder.err.contains("x.ics"));
}

// A day whose lunar date the tables do not hold: lunar items are not due, the
// others are, and standard error says why once, however many lunar items.
void TestTerminalProcess::lunarDayOutsideTheTablesIsToldOnce()
{
    QTemporaryDir folder;
    QVERIFY(writeDataFile(folder.path(), {{"农历八月十五", "08:00", "中秋", "提早三天"},
                                          {"农历腊月三十", "08:00", "除夕", "指定那天"},
                                          {"每天", "08:00", "每日站会", "指定那天"}}));
    const Run due = tavrel({"--data-dir", folder.path(), "--due", "--date", "2101-06-01"});
    QCOMPARE(due.exitCode, 0);
    QCOMPARE(due.out, QStringLiteral("每天\t08:00\t每日站会\t指定那天\t\n").toUtf8());
    const QString err = QString::fromUtf8(due.err);
    QCOMPARE(err.count(QStringLiteral("不在农历表的范围")), 1);
    QVERIFY(err.startsWith(QStringLiteral("Tavrel: ")));

    const Run inRange = tavrel({"--data-dir", folder.path(), "--due", "--date", "2026-09-25"});
    QCOMPARE(inRange.err, QByteArray());
    QVERIFY(QString::fromUtf8(inRange.out).contains(QStringLiteral("中秋\t提早三天\t2026-09-25\n")));
}

// The same for solar terms: a day the term table does not reach has no term.
void TestTerminalProcess::termDayOutsideTheTableIsToldOnce()
{
    QTemporaryDir folder;
    QVERIFY(writeDataFile(folder.path(), {{"节气清明", "08:00", "扫墓", "提早三天"},
                                          {"节气冬至", "08:00", "饺子", "指定那天"},
                                          {"每天", "08:00", "每日站会", "指定那天"}}));
    const Run due = tavrel({"--data-dir", folder.path(), "--due", "--date", "2101-04-03"});
    QCOMPARE(due.exitCode, 0);
    QCOMPARE(due.out, QStringLiteral("每天\t08:00\t每日站会\t指定那天\t\n").toUtf8());
    const QString err = QString::fromUtf8(due.err);
    QCOMPARE(err.count(QStringLiteral("不在节气表的范围")), 1);
    QVERIFY(err.startsWith(QStringLiteral("Tavrel: ")));

    const Run inRange = tavrel({"--data-dir", folder.path(), "--due", "--date", "2026-04-02"});
    QCOMPARE(inRange.err, QByteArray());
    QVERIFY(QString::fromUtf8(inRange.out).contains(QStringLiteral("扫墓\t提早三天\t2026-04-05\n")));
}

namespace {

// Records of every date kind the export carries back whole, lunar items and single days among them.
QList<ScheduleRecord> importableRecords()
{
    return {{"每天", "07:00", "晨练", "指定那天"},           {"每周1", "08:00", "周会", "指定那天"},
            {"每周5", "17:00", "周报", "提早三天"},          {"每月15日", "18:00", "交房租", "提早两天"},
            {"05-16", "09:00", "生日,带蛋糕", "提早一天"},   {"02-29", "10:00", "闰日", "指定那天"},
            {"每周5", "17:00", "周报", "提早三天"},          {"农历八月十五", "19:00", "中秋赏月", "提早一天"},
            {"农历腊月三十", "18:00", "年夜饭", "指定那天"}, {"2026-12-20", "15:00", "看牙医", "提早两天"}};
}

} // namespace

// The program's own calendar, imported into an empty folder, gives back the
// same records in order; a second import adds nothing and says why.
void TestTerminalProcess::calendarImportedBack()
{
    QTemporaryDir from;
    QTemporaryDir into;
    QVERIFY(writeDataFile(from.path(), importableRecords()));
    const QString path = QDir(from.path()).filePath(QStringLiteral("日历.ics"));
    QCOMPARE(tavrel({"--data-dir", from.path(), "--export-ics", path}).exitCode, 0);

    const Run dry = tavrel({"--data-dir", into.path(), "--import-ics", path, "--dry-run"});
    QCOMPARE(dry.exitCode, 0);
    QVERIFY(!QFile::exists(QDir(into.path()).filePath(kDataFileName)));
    QCOMPARE(dry.out.count('\n'), importableRecords().size());

    const Run first = tavrel({"--data-dir", into.path(), "--import-ics", path});
    QVERIFY2(first.exitCode == 0, first.err.constData());
    QCOMPARE(first.out, dry.out);
    QVERIFY2(first.err.contains(QStringLiteral("照原样导入：%1 个").arg(importableRecords().size()).toUtf8()),
             first.err.constData());
    QCOMPARE(ScheduleFile(into.path()).readAll().records, importableRecords());

    const QByteArray stored = fileBytes(QDir(into.path()).filePath(kDataFileName));
    const Run second = tavrel({"--data-dir", into.path(), "--import-ics", path});
    QCOMPARE(second.exitCode, 3);
    QVERIFY2(second.err.contains(QStringLiteral("已有相同记录，跳过：%1 个").arg(importableRecords().size()).toUtf8()),
             second.err.constData());
    QCOMPARE(fileBytes(QDir(into.path()).filePath(kDataFileName)), stored);
}

// A failed write of the records adds none of them, and says so.
void TestTerminalProcess::importAddsAllOrNothing()
{
    QTemporaryDir from;
    QTemporaryDir into;
    QVERIFY(writeDataFile(from.path(), importableRecords()));
    const QString path = QDir(from.path()).filePath(QStringLiteral("tavrel.ics"));
    QCOMPARE(tavrel({"--data-dir", from.path(), "--export-ics", path}).exitCode, 0);
    const ScheduleRecord earlier{"05-12", "08:30", "交季度报表", "指定那天"};
    QVERIFY(writeDataFile(into.path(), {earlier}));
    const QString dataPath = QDir(into.path()).filePath(kDataFileName);
    const QByteArray before = fileBytes(dataPath);
    // Several records replace the file through a temporary one beside it: every write in the folder fails.
    const Run run = tavrel({"--data-dir", into.path(), "--import-ics", path}, QStringLiteral("write=ENOSPC"),
                           QFileInfo(into.path()).canonicalFilePath());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(QString::fromUtf8(run.err).contains(QStringLiteral("一条也没有添加")), run.err.constData());
    QCOMPARE(fileBytes(dataPath), before);
}

namespace {

QString writtenHolidayFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

const QByteArray kHolidays2027 = R"({"year": 2027, "days": [{"name": "元旦", "date": "2027-01-01", "isOffDay": true},
    {"name": "春节", "date": "2027-02-07", "isOffDay": false}]})";

} // namespace

// A year's arrangement brought in from a terminal: kept, or refused with the
// reason and nothing changed.
void TestTerminalProcess::holidaysImportedOrRefused()
{
    QTemporaryDir from;
    QTemporaryDir into;
    const QString good = writtenHolidayFile(from.path(), QStringLiteral("2027.json"), kHolidays2027);
    const Run run = tavrel({"--data-dir", into.path(), "--import-holidays", good});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(QString::fromUtf8(run.out).startsWith(QStringLiteral("已导入 2027 年的放假安排")), run.out.constData());
    const QString kept = QDir(into.path()).filePath(QStringLiteral("Tavrel-holidays.json"));
    const QByteArray keptBytes = fileBytes(kept);
    QVERIFY(keptBytes.contains("2027-02-07"));

    const QString bad = writtenHolidayFile(from.path(), QStringLiteral("bad.json"),
                                           QByteArray(kHolidays2027).replace("2027-02-07", "2027-02-08"));
    const Run refused = tavrel({"--data-dir", into.path(), "--import-holidays", bad});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(QString::fromUtf8(refused.err).contains(QStringLiteral("放假安排没有导入：2027-02-08 是周一")),
             refused.err.constData());
    QCOMPARE(fileBytes(kept), keptBytes);
    QCOMPARE(tavrel({"--data-dir", into.path(), "--import-holidays", from.path()}).exitCode, 1);
    QCOMPARE(tavrel({"--import-holidays"}).exitCode, 2);
}

void TestTerminalProcess::failedHolidayWriteLeavesTheKeptFile()
{
    QTemporaryDir from;
    QTemporaryDir into;
    const QString first = writtenHolidayFile(from.path(), QStringLiteral("2027.json"), kHolidays2027);
    QCOMPARE(tavrel({"--data-dir", into.path(), "--import-holidays", first}).exitCode, 0);
    const QString kept = QDir(into.path()).filePath(QStringLiteral("Tavrel-holidays.json"));
    const QByteArray before = fileBytes(kept);
    const QString second =
        writtenHolidayFile(from.path(), QStringLiteral("2028.json"),
                           R"({"year": 2028, "days": [{"name": "元旦", "date": "2028-01-01", "isOffDay": true}]})");
    const Run run = tavrel({"--data-dir", into.path(), "--import-holidays", second}, QStringLiteral("write=ENOSPC"),
                           QFileInfo(into.path()).canonicalFilePath());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(QString::fromUtf8(run.err).contains(QStringLiteral("文件保持原样")), run.err.constData());
    QVERIFY2(QString::fromUtf8(run.err).contains(QStringLiteral("Tavrel-holidays.json")), run.err.constData());
    QCOMPARE(fileBytes(kept), before);
}

// Calendars that crashed the program (300,000 nested components: the
// library's recursive free overflows the stack) or kept it busy for minutes
// (a time zone changing every minute until the year 3000), run for real.
void TestTerminalProcess::hostileCalendarsEndAtOnce_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stderrHas");
    QByteArray nested("BEGIN:VCALENDAR\r\n");
    for (int i = 0; i < 300000; ++i)
        nested.append("BEGIN:X-N\r\n");
    for (int i = 0; i < 300000; ++i)
        nested.append("END:X-N\r\n");
    nested.append("END:VCALENDAR\r\n");
    QTest::newRow("300,000 nested") << nested << 1 << "层以上";
    const QByteArray zone("BEGIN:VCALENDAR\r\nBEGIN:VTIMEZONE\r\nTZID:Hostile/Zone\r\nBEGIN:STANDARD\r\n"
                          "DTSTART:19700101T000000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\n"
                          "RRULE:FREQ=MINUTELY;UNTIL=30000101T000000Z\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
                          "BEGIN:VEVENT\r\nUID:z\r\nSUMMARY:x\r\nDTSTART;TZID=Hostile/Zone:29000105T100000\r\n"
                          "END:VEVENT\r\nEND:VCALENDAR\r\n");
    QTest::newRow("zone changing every minute") << zone << 3 << "不能导入：1 个";
}

void TestTerminalProcess::hostileCalendarsEndAtOnce()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, exitCode);
    QFETCH(QString, stderrHas);
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("hostile.ics"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    for (const QStringList &dry : {QStringList{"--dry-run"}, QStringList{}}) {
        const Run run = tavrel(QStringList{"--data-dir", folder.path(), "--import-ics", path} + dry);
        QCOMPARE(run.exitCode, exitCode); // -1: crashed, or still busy after a minute
        QVERIFY2(QString::fromUtf8(run.err).contains(stderrHas), run.err.constData());
        QVERIFY(!QFile::exists(QDir(folder.path()).filePath(kDataFileName)));
    }
}

// Bad input ends at once with a message and writes nothing.
void TestTerminalProcess::importOfFilesThatAreNoCalendar()
{
    QTemporaryDir folder;
    const QString fifo = QDir(folder.path()).filePath(QStringLiteral("pipe.ics"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString text = QDir(folder.path()).filePath(QStringLiteral("notes.ics"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("just some notes\n");
    file.close();
    for (const QString &path : {fifo, QStringLiteral("/dev/zero"), text}) {
        const Run run = tavrel({"--data-dir", folder.path(), "--import-ics", path});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains(QFile::encodeName(path)));
        QVERIFY(!QFile::exists(QDir(folder.path()).filePath(kDataFileName)));
    }
    const Run badTime = tavrel({"--data-dir", folder.path(), "--import-ics", text, "--all-day-time", "ab:cd"});
    QCOMPARE(badTime.exitCode, 2);
}

void TestTerminalProcess::dataFileThatIsNoFileIsRefusedAtOnce_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QStringList>("arguments");
    for (const char *what : {"fifo", "zero"}) {
        QTest::addRow("%s, list", what) << what << QStringList{"--list", "all"};
        QTest::addRow("%s, due", what) << what << QStringList{"--due"};
        QTest::addRow("%s, add", what) << what << QStringList{"--add", "每天", "09:30", "写不进去"};
        QTest::addRow("%s, calendar", what) << what << QStringList{"--export-ics", "x.ics"};
    }
}

// Tavrel.db as a FIFO (a read would wait for a writer for ever) or as a link
// to /dev/zero (a read would never end): status 1 at once, a message naming
// the file, and nothing written there.
void TestTerminalProcess::dataFileThatIsNoFileIsRefusedAtOnce()
{
    QFETCH(QString, what);
    QFETCH(QStringList, arguments);
    QTemporaryDir folder;
    const QString dataPath = QDir(folder.path()).filePath(kDataFileName);
    const QByteArray name = QFile::encodeName(dataPath);
    if (what == "fifo")
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    else
        QCOMPARE(::symlink("/dev/zero", name.constData()), 0);
    if (arguments.first() == "--export-ics")
        arguments.last() = QDir(folder.path()).filePath(arguments.last());
    const Run run = tavrel(QStringList{"--data-dir", folder.path()} + arguments);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.contains(dataPath) && err.contains(QStringLiteral("不是普通文件")), run.err.constData());
    struct stat info {};
    QCOMPARE(::lstat(name.constData(), &info), 0);
    QVERIFY(what == "fifo" ? S_ISFIFO(info.st_mode) : S_ISLNK(info.st_mode));
    QVERIFY(!QFile::exists(QDir(folder.path()).filePath(QStringLiteral("x.ics"))));
}

// A read of the data file fails partway: the calendar would hold part of the
// items and stand for all of them, so the earlier calendar stays and the
// refusal says why.
void TestTerminalProcess::calendarOfAPartReadKeepsTheOldOne()
{
    QTemporaryDir folder;
    QList<ScheduleRecord> many;
    for (int i = 0; i < 5000; ++i)
        many.append({QStringLiteral("%1-%2").arg(two(1 + i % 12), two(1 + i % 28)), QStringLiteral("09:00"),
                     QStringLiteral("第%1项工作").arg(i), ReminderSettings::onTheDay});
    QVERIFY(writeDataFile(folder.path(), many));
    QVERIFY(QFileInfo(QDir(folder.path()).filePath(kDataFileName)).size() > 2 * 64 * 1024);
    QTemporaryDir out;
    const QString path = QDir(out.path()).filePath(QStringLiteral("tavrel.ics"));
    QVERIFY(tavrel({"--data-dir", folder.path(), "--export-ics", path}).exitCode == 0);
    const QByteArray whole = fileBytes(path);

    const Run run =
        tavrel({"--data-dir", folder.path(), "--export-ics", path}, QStringLiteral("read=EIO@2"), kDataFileName);
    QCOMPARE(run.exitCode, 1);
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.contains(QStringLiteral("无法完整读取")) && err.contains(path) &&
                 err.contains(QStringLiteral("没有写入")),
             run.err.constData());
    QCOMPARE(fileBytes(path), whole);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"tavrel.ics"});
}

// The new calendar replaced the old one but the folder could not be synced:
// it may be stored, and the message says so instead of "not written".
void TestTerminalProcess::calendarWhoseFolderSyncFailedMayBeStored()
{
    QTemporaryDir out;
    const QString path = QDir(out.path()).filePath(QStringLiteral("tavrel.ics"));
    const Run run =
        tavrel({"--data-dir", m_folder.path(), "--export-ics", path}, QStringLiteral("dirsync=EIO"), out.path());
    QCOMPARE(run.exitCode, 1);
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.contains(QStringLiteral("可能已经保存")) && err.contains(path), run.err.constData());
    QVERIFY2(!err.contains(QStringLiteral("未能写入")), run.err.constData());
    QVERIFY(fileBytes(path).startsWith("BEGIN:VCALENDAR\r\n"));
}

// A pipe, a device node or a folder at the calendar's name is refused and
// left as it is: the checked writer would rename a plain file over it. The
// device is a node of our own in a temporary folder (made where the system
// lets the test make one), so /dev/null is never at stake.
void TestTerminalProcess::calendarNeverReplacesWhatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("pipe") << QStringLiteral("fifo");
    QTest::newRow("folder") << QStringLiteral("folder");
    // Only where a device node may be made (root, and not taken away by a container).
    QTemporaryDir probe;
    if (::mknod(QFile::encodeName(probe.filePath(QStringLiteral("null"))).constData(), S_IFCHR | 0666, makedev(1, 3)) ==
        0)
        QTest::newRow("character device, as /dev/null is") << QStringLiteral("device");
}

void TestTerminalProcess::calendarNeverReplacesWhatIsNoFile()
{
    QFETCH(QString, kind);
    QTemporaryDir out;
    const QString path = QDir(out.path()).filePath(QStringLiteral("tavrel.ics"));
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("fifo"))
        QVERIFY(::mkfifo(name.constData(), 0600) == 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir(out.path()).mkdir(QStringLiteral("tavrel.ics")));
    else
        QVERIFY(::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0);
    struct stat before {};
    QVERIFY(::lstat(name.constData(), &before) == 0);

    const Run run = tavrel({"--data-dir", m_folder.path(), "--export-ics", path});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(QString::fromUtf8(run.err).contains(QStringLiteral("日历文件“%1”未能写入").arg(path)),
             run.err.constData());
    struct stat after {};
    QVERIFY(::lstat(name.constData(), &after) == 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_rdev, before.st_rdev);
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"tavrel.ics"});
}

QTEST_GUILESS_MAIN(TestTerminalProcess)
#include "test_terminal_process.moc"
