// Alarms put off for some minutes: the list in its file, and the alarm clock
// ringing each again once at its minute, also after a restart.
#include "core/store/AlarmClock.h"
#include "core/store/SnoozeList.h"

#include "FixedClock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QDate kFriday(2025, 5, 16);
const ScheduleRecord kMeeting{"05-16", "09:00", "今天的例会", "提早一天"};
const ScheduleRecord kReport{"每天", "09:00", "日报", "指定那天"};

struct Shown {
    QString title;
    QString text;
    QList<ScheduleRecord> records;
};

// A program run: an empty record grid (the put-off alarms are all that rings),
// the list read from the folder's file, and the boxes recorded.
struct Run {
    explicit Run(const QString &folder, QDateTime start = QDateTime(kFriday, QTime(9, 0)))
        : clock(start), snoozes(QDir(folder).filePath(kSnoozeFileName))
    {
        snoozes.load();
        alarm.setSnoozes(&snoozes);
    }
    GridModel grid;
    FixedClock clock;
    SnoozeList snoozes;
    QList<Shown> shown;
    AlarmClock alarm{grid, clock, [this](const QString &title, const QString &text) {
                         shown.append({title, text, alarm.ringingRecords()});
                     }};

    void tickAt(QTime time)
    {
        clock.set(kFriday, time);
        alarm.checkAlarms();
    }
};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSnooze : public QObject {
    Q_OBJECT
private slots:
    void ringsAgainOnceAtItsMinute();
    void survivesARestart();
    void dueWhileTheProgramWasNotRunning();
    void sharesTheMessageWithTheGridsRows();
    void brokenFileIsIgnoredWithAWarning_data();
    void brokenFileIsIgnoredWithAWarning();
    void brokenFileWarningOnStderr();
    void failedWriteKeepsTheList();
    void fileThatIsNoFileOrTooLargeIsNotRead_data();
    void fileThatIsNoFileOrTooLargeIsNotRead();
};

void TestSnooze::ringsAgainOnceAtItsMinute()
{
    QTemporaryDir folder;
    Run run(folder.path());
    run.tickAt(QTime(9, 0));
    QVERIFY(run.snoozes.add({kMeeting}, QDateTime(kFriday, QTime(9, 5, 42))).ok());
    run.tickAt(QTime(9, 4, 59));
    QVERIFY(run.shown.isEmpty());
    run.tickAt(QTime(9, 5, 0));
    QCOMPARE(run.shown.size(), 1);
    QCOMPARE(run.shown[0].title, AlarmClock::titleText(QTime(9, 5, 0)));
    QCOMPARE(run.shown[0].text, AlarmClock::entryText(kMeeting.dateSpec, kMeeting.time, kMeeting.summary));
    QCOMPARE(run.shown[0].records, QList<ScheduleRecord>{kMeeting});
    QVERIFY(run.alarm.ringingRecords().isEmpty());
    for (int second = 1; second < 60; ++second)
        run.tickAt(QTime(9, 5, second));
    run.tickAt(QTime(9, 6));
    run.tickAt(QTime(9, 30));
    QCOMPARE(run.shown.size(), 1);
    QVERIFY(run.snoozes.isEmpty());
    QCOMPARE(SnoozeList::decode(readFile(run.snoozes.path())), QList<SnoozeList::Snooze>{});
}

void TestSnooze::survivesARestart()
{
    QTemporaryDir folder;
    {
        Run first(folder.path());
        QVERIFY(first.snoozes.add({kMeeting, kReport}, QDateTime(kFriday, QTime(9, 15))).ok());
    }
    Run second(folder.path(), QDateTime(kFriday, QTime(9, 10)));
    QCOMPARE(second.snoozes.snoozes().size(), 2);
    second.tickAt(QTime(9, 10));
    QVERIFY(second.shown.isEmpty());
    second.tickAt(QTime(9, 15));
    QCOMPARE(second.shown.size(), 1);
    QCOMPARE(second.shown[0].records, (QList<ScheduleRecord>{kMeeting, kReport}));
    // Rung once: a third run finds nothing left.
    Run third(folder.path(), QDateTime(kFriday, QTime(9, 20)));
    third.tickAt(QTime(9, 20));
    QVERIFY(third.shown.isEmpty());
}

// A put-off alarm whose minute passed while no program ran rings at the first tick.
void TestSnooze::dueWhileTheProgramWasNotRunning()
{
    QTemporaryDir folder;
    {
        Run first(folder.path());
        QVERIFY(first.snoozes.add({kMeeting}, QDateTime(kFriday, QTime(9, 5))).ok());
    }
    Run later(folder.path());
    later.tickAt(QTime(11, 0, 7));
    QCOMPARE(later.shown.size(), 1);
    QCOMPARE(later.shown[0].title, AlarmClock::titleText(QTime(11, 0, 7)));
}

// A row of the grid due in the same minute: one message, the grid's row first.
void TestSnooze::sharesTheMessageWithTheGridsRows()
{
    QTemporaryDir folder;
    Run run(folder.path());
    GridModel::Row row;
    run.grid.appendRow(row); // the title row
    row.texts = {"每天", "09:05", "晨会", "指定那天"};
    run.grid.appendRow(row);
    QVERIFY(run.snoozes.add({kMeeting}, QDateTime(kFriday, QTime(9, 5))).ok());
    run.tickAt(QTime(9, 5));
    QCOMPARE(run.shown.size(), 1);
    QCOMPARE(run.shown[0].text, AlarmClock::entryText("每天", "09:05", "晨会") +
                                    AlarmClock::entryText(kMeeting.dateSpec, kMeeting.time, kMeeting.summary));
    QCOMPARE(run.shown[0].records.size(), 2);
}

void TestSnooze::brokenFileIsIgnoredWithAWarning_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not JSON") << QByteArray("\xff\xfe garbage");
    QTest::newRow("cut short") << QByteArray(R"([{"due":"2025-05-16T09:05","date":"05-16")");
    QTest::newRow("not a list") << QByteArray(R"({"due":"2025-05-16T09:05"})");
    QTest::newRow("bad minute") << QByteArray(
        R"([{"due":"16.5.2025","date":"05-16","time":"09:00","summary":"x","setting":"指定那天"}])");
    QTest::newRow("missing text") << QByteArray(
        R"([{"due":"2025-05-16T09:05","date":"05-16","time":"09:00","setting":"指定那天"}])");
    QTest::newRow("entry not an object") << QByteArray("[1]");
}

// Nothing rings from a broken file, the program runs on, and the next change
// replaces the file with a good one.
void TestSnooze::brokenFileIsIgnoredWithAWarning()
{
    QFETCH(QByteArray, content);
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(kSnoozeFileName);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    Run run(folder.path());
    QVERIFY(run.snoozes.isEmpty());
    run.tickAt(QTime(9, 10));
    QVERIFY(run.shown.isEmpty());
    QVERIFY(run.snoozes.add({kReport}, QDateTime(kFriday, QTime(9, 12))).ok());
    QCOMPARE(SnoozeList::decode(readFile(path))->size(), 1);
}

// The warning reaches stderr, in a process of its own.
void TestSnooze::brokenFileWarningOnStderr()
{
    if (qEnvironmentVariableIsSet("TAVREL_SNOOZE_CHILD")) {
        SnoozeList list(qEnvironmentVariable("TAVREL_SNOOZE_CHILD"));
        list.load();
        return;
    }
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(kSnoozeFileName);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[{");
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVREL_SNOOZE_CHILD"), path);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("brokenFileWarningOnStderr")});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    QVERIFY2(err.contains(path), qPrintable(err));
}

// The file cannot be replaced (a folder stands at its name): the change is
// told by the result and the list is as it was.
void TestSnooze::failedWriteKeepsTheList()
{
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath(kSnoozeFileName + QStringLiteral("/inside")));
    Run run(folder.path());
    const FileWriteResult written = run.snoozes.add({kMeeting}, QDateTime(kFriday, QTime(9, 5)));
    QVERIFY(!written.ok());
    QVERIFY(run.snoozes.isEmpty());
    run.tickAt(QTime(9, 5));
    QVERIFY(run.shown.isEmpty());
}

void TestSnooze::fileThatIsNoFileOrTooLargeIsNotRead_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("FIFO") << "fifo";              // a read would wait for a writer for ever
    QTest::newRow("link to /dev/zero") << "zero"; // a read would never end
    QTest::newRow("too large") << "large";        // good snoozes, but far more than anyone puts off
}

// The list starts empty at once, with a warning, and the file is left as it
// was: nothing is written for a read that failed.
void TestSnooze::fileThatIsNoFileOrTooLargeIsNotRead()
{
    QFETCH(QString, what);
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(kSnoozeFileName);
    const QByteArray name = QFile::encodeName(path);
    QByteArray large;
    if (what == "fifo") {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (what == "zero") {
        QCOMPARE(::symlink("/dev/zero", name.constData()), 0);
    } else {
        QList<SnoozeList::Snooze> many;
        for (int i = 0; many.size() * 100 <= SnoozeList::kLargestFile; ++i)
            many.append({ScheduleRecord{"05-16", "09:00", QStringLiteral("第%1条").arg(i), "指定那天"},
                         QDateTime(kFriday, QTime(9, 5))});
        large = SnoozeList::encode(many);
        QVERIFY(large.size() > SnoozeList::kLargestFile);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(large), large.size());
    }
    Run run(folder.path());
    QVERIFY(run.snoozes.isEmpty());
    run.tickAt(QTime(9, 10));
    QVERIFY(run.shown.isEmpty());
    struct stat info {};
    QCOMPARE(::lstat(name.constData(), &info), 0);
    QVERIFY(what != "fifo" || S_ISFIFO(info.st_mode));
    QVERIFY(what != "zero" || S_ISLNK(info.st_mode));
    QVERIFY(what != "large" || readFile(path) == large);
}

QTEST_GUILESS_MAIN(TestSnooze)
#include "test_snooze.moc"
