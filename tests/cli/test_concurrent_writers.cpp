// Two real processes writing one data file: the terminal's "--add" in one,
// the windowed copy's store marking and adding in the other. Every write that
// reported success is in the file at the end; a mark either lands or is
// refused because the file changed, never lost or made over an added line.
#include "RecordFixture.h"
#include "core/datafile/DataFileLock.h"
#include "core/rules/MarkRules.h"
#include "core/store/ScheduleStore.h"

#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace TerminalFixture;

class TestConcurrentWriters : public QObject {
    Q_OBJECT
private slots:
    void marksAndAppendsFromTwoProcesses();
    void lockIsOneForEveryWriter();
    void lockThatCannotBeTakenIsTold_data();
    void lockThatCannotBeTakenIsTold();
    void lockRemovedUnderItsHolderStillKeepsWritersOut_data();
    void lockRemovedUnderItsHolderStillKeepsWritersOut();
};

namespace {

const QDate kToday(2025, 6, 15);
constexpr int kTerminalAdds = 150;
constexpr int kRows = 5;

QList<ScheduleRecord> startingRecords()
{
    QList<ScheduleRecord> records;
    for (int i = 1; i <= kRows; ++i)
        records.append({QStringLiteral("06-%1").arg(two(i)), QStringLiteral("09:00"), QStringLiteral("原有%1").arg(i),
                        ReminderSettings::onTheDay});
    return records;
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestConcurrentWriters::marksAndAppendsFromTwoProcesses()
{
    QTemporaryDir folder;
    QVERIFY(writeDataFile(folder.path(), startingRecords()));
    QProcess adder;
    adder.start(QStringLiteral(CONCURRENT_ADDER), {folder.path(), QString::number(kTerminalAdds)});
    QVERIFY(adder.waitForStarted());

    ScheduleStore store(folder.path());
    QHash<int, QString> lastMark; // row -> the mark last reported as made
    QSet<QString> windowAdds;
    int marked = 0;
    int refused = 0;
    for (int i = 0; adder.state() != QProcess::NotRunning || i < 20; ++i) {
        // Now and then a fresh "全部", otherwise the grid as the last write left it.
        if (i % 3 == 0)
            store.query(QueryPeriod::All, kToday, kToday.year());
        const int row = 1 + i % kRows;
        const QString mark = i % 2 ? ReminderSettings::workDone : ReminderSettings::threeDaysEarly;
        const ScheduleStore::ChangeResult result = store.mark(row, mark);
        if (result.ok()) {
            ++marked;
            lastMark[row] = mark;
        } else {
            QCOMPARE(result.refusal, ScheduleStore::Refusal::ChangedOutside);
            ++refused;
        }
        if (i % 7 == 0) {
            const QString summary = QStringLiteral("窗口%1").arg(i);
            if (store.append({QStringLiteral("07-01"), QStringLiteral("10:00"), summary, ReminderSettings::onTheDay}))
                windowAdds.insert(summary);
        }
        adder.waitForFinished(1);
    }
    QVERIFY(adder.state() == QProcess::NotRunning || adder.waitForFinished());
    QCOMPARE(adder.exitStatus(), QProcess::NormalExit);
    QCOMPARE(adder.exitCode(), 0);
    QSet<QString> terminalAdds;
    for (const QByteArray &line : adder.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            terminalAdds.insert(QStringLiteral("终端") + QString::fromLatin1(line));
    }
    QVERIFY2(!terminalAdds.isEmpty(), adder.readAllStandardError().constData());
    QVERIFY(marked > 0);

    const ReadResult read = ScheduleFile(folder.path()).readAll();
    QVERIFY(read.readWhole);
    QSet<QString> inFile;
    for (const ScheduleRecord &record : read.records)
        inFile.insert(record.summary);
    QCOMPARE(read.records.size(), kRows + terminalAdds.size() + windowAdds.size()); // nothing twice
    for (const QString &summary : terminalAdds + windowAdds)
        QVERIFY2(inFile.contains(summary), qPrintable(summary + QStringLiteral(" was reported added but is gone")));
    for (int row = 1; row <= kRows; ++row) {
        QCOMPARE(read.records.at(row - 1).summary, QStringLiteral("原有%1").arg(row));
        QCOMPARE(read.records.at(row - 1).reminderSetting, lastMark.value(row, ReminderSettings::onTheDay));
    }
    qInfo("%d marks made, %d refused, %lld terminal and %lld window items added", marked, refused,
          qint64(terminalAdds.size()), qint64(windowAdds.size()));
}

// The lock beside the data file, as another writer (an import, say) takes it:
// while it is held, another taker waits and is refused with a message, and
// nothing is written; once it is given back, the store writes again.
void TestConcurrentWriters::lockIsOneForEveryWriter()
{
    QTemporaryDir folder;
    QVERIFY(writeDataFile(folder.path(), startingRecords()));
    ScheduleStore store(folder.path());
    store.query(QueryPeriod::All, kToday, kToday.year());
    const QByteArray before = readBytes(ScheduleFile(folder.path()).dataPath());
    {
        const DataFileLock importing(folder.path());
        QVERIFY(importing.held());
        QCOMPARE(QFileInfo(DataFileLock::path(folder.path())).absolutePath(),
                 QFileInfo(folder.path()).absoluteFilePath());
        const DataFileLock other(folder.path(), 0);
        QVERIFY(!other.held());
        QVERIFY(!other.failure().ok());
        const DataFileLock busy(folder.path(), 20);
        QVERIFY(!busy.held());
        QVERIFY2(busy.failure().detail().contains(QStringLiteral("锁定记录文件")), qPrintable(busy.failure().detail()));
    }
    QCOMPARE(readBytes(ScheduleFile(folder.path()).dataPath()), before);
    QVERIFY(store.mark(1, ReminderSettings::workDone).ok());
}

// A lock file that is a link, a folder or a FIFO is not used: every write is
// refused with a message that says so, and the data file stays as it was.
void TestConcurrentWriters::lockThatCannotBeTakenIsTold_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("link") << "link";
    QTest::newRow("folder") << "folder";
    QTest::newRow("fifo") << "fifo";
}

void TestConcurrentWriters::lockThatCannotBeTakenIsTold()
{
    QFETCH(QString, what);
    QTemporaryDir folder;
    QVERIFY(writeDataFile(folder.path(), startingRecords()));
    const QByteArray lockName = QFile::encodeName(DataFileLock::path(folder.path()));
    QCOMPARE(::unlink(lockName.constData()), 0); // the lock file the first write made
    if (what == "link")
        QCOMPARE(::symlink("elsewhere", lockName.constData()), 0);
    else if (what == "folder")
        QCOMPARE(::mkdir(lockName.constData(), 0700), 0);
    else
        QCOMPARE(::mkfifo(lockName.constData(), 0600), 0);
    const QByteArray before = readBytes(ScheduleFile(folder.path()).dataPath());
    ScheduleStore store(folder.path());
    store.query(QueryPeriod::All, kToday, kToday.year());
    const WriteResult added = store.append({"07-01", "10:00", "不该写入", ReminderSettings::onTheDay});
    QCOMPARE(added.error, WriteError::FileError);
    QVERIFY2(added.file.detail().startsWith(QStringLiteral("锁定记录文件失败")), qPrintable(added.file.detail()));
    const ScheduleStore::ChangeResult marked = store.mark(1, ReminderSettings::workDone);
    QCOMPARE(marked.refusal, ScheduleStore::Refusal::WriteFailed);
    QCOMPARE(readBytes(ScheduleFile(folder.path()).dataPath()), before);
}

// A writer (the window's rewrite) holds the lock; another process removes
// "Tavrel.lock" or puts a new file in its place, as a synced folder's tool may.
// A terminal "--add" started then waits for the holder: its item is in the
// file after the holder's rewrite, not wiped out by it.
void TestConcurrentWriters::lockRemovedUnderItsHolderStillKeepsWritersOut_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("removed") << "rm -f \"$1\"";
    QTest::newRow("replaced") << "echo > \"$1.new\" && mv -f \"$1.new\" \"$1\"";
}

void TestConcurrentWriters::lockRemovedUnderItsHolderStillKeepsWritersOut()
{
    QFETCH(QString, script);
    QTemporaryDir folder;
    QVERIFY(writeDataFile(folder.path(), startingRecords()));
    const ScheduleFile file(folder.path());
    QProcess adder;
    {
        const DataFileLock rewriting(folder.path());
        QVERIFY(rewriting.held());
        QCOMPARE(QProcess::execute("/bin/sh", {"-c", script, "sh", DataFileLock::path(folder.path())}), 0);
        adder.start(QStringLiteral(CONCURRENT_ADDER), {folder.path(), "1"});
        QVERIFY(adder.waitForStarted());
        // Time for the adder to get as far as it can while the lock is held.
        adder.waitForFinished(700);
        QList<ScheduleRecord> records = startingRecords();
        records.first().reminderSetting = ReminderSettings::workDone;
        QVERIFY(file.rewriteAll(rewriting, records).ok());
    }
    QVERIFY(adder.state() == QProcess::NotRunning || adder.waitForFinished(20000));
    QCOMPARE(adder.readAllStandardOutput(), QByteArray("0\n"));
    const ReadResult read = file.readAll();
    QVERIFY(read.readWhole);
    QCOMPARE(read.records.size(), kRows + 1);
    QCOMPARE(read.records.first().reminderSetting, ReminderSettings::workDone);
    QCOMPARE(read.records.last().summary, QStringLiteral("终端0"));
}

QTEST_GUILESS_MAIN(TestConcurrentWriters)
#include "test_concurrent_writers.moc"
