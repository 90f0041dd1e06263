// A real writer process (a fork of this test) appends and rewrites the data file in a loop and is
// killed with SIGKILL at random moments, a few hundred times. After each kill
// the file holds exactly what the confirmed steps wrote, or that and the one
// step in flight; never a mix, a torn line or a record twice. The next rewrite
// then succeeds whatever the kill left behind.

#include "core/datafile/ScheduleFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// The work the crash test's writer does, step by step, decided by a seed alone,
// so the test can tell from the steps confirmed what the file must hold.
namespace Workload {

// Enough lines that a rewrite takes a while, few enough to stay quick.
constexpr qsizetype kMaxRecords = 60;

inline bool isRewrite(quint32 seed, int step)
{
    return QRandomGenerator(seed * 7919u + quint32(step)).bounded(3) == 0;
}

// The record appended at a step: a summary no other step of any run has.
inline ScheduleRecord appended(quint32 seed, int step)
{
    return {QStringLiteral("每天"), QStringLiteral("08:00"), QStringLiteral("晨会 %1-%2").arg(seed).arg(step),
            QStringLiteral("提早一天")};
}

// The records after a step. A rewrite marks the first record done or back, as
// marking does, and drops the oldest beyond the limit, as deleting does.
inline QList<ScheduleRecord> next(QList<ScheduleRecord> records, quint32 seed, int step)
{
    if (!isRewrite(seed, step)) {
        records.append(appended(seed, step));
        return records;
    }
    while (records.size() > kMaxRecords)
        records.removeFirst();
    if (!records.isEmpty()) {
        QString &mark = records.first().reminderSetting;
        mark = mark == QStringLiteral("工作完成") ? QStringLiteral("提早一天") : QStringLiteral("工作完成");
    }
    return records;
}

} // namespace Workload

namespace {

constexpr int kKills = 300;
// The longest a writer runs before it is killed; kills spread over this many
// microseconds land in every part of an append or a rewrite.
constexpr int kMaxRunMicroseconds = 4000;

QByteArray contentOf(const QList<ScheduleRecord> &records)
{
    QByteArray bytes;
    for (const ScheduleRecord &record : records)
        ScheduleFile::encodeLine(record, bytes);
    return bytes;
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A started writer: its process and the read end of the pipe it reports on.
struct Writer {
    pid_t pid = -1;
    int reports = -1;
};

// Unbuffered, so a confirmation is in the pipe the moment its step is done.
void report(int fd, const QByteArray &line)
{
    const QByteArray text = line + '\n';
    for (qsizetype done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (n <= 0)
            ::_exit(3);
        done += n;
    }
}

// The writer's life: read the file, say "ready", then append and rewrite,
// confirming each step by its number, until it is killed.
[[noreturn]] void writeUntilKilled(const ScheduleFile &file, quint32 seed, int reports)
{
    QList<ScheduleRecord> records = file.readAll().records;
    report(reports, "ready");
    for (int step = 0;; ++step) {
        records = Workload::next(records, seed, step);
        const WriteResult result =
            Workload::isRewrite(seed, step) ? file.rewriteAll(records) : file.appendRecord(records.last());
        if (!result) {
            report(reports, "failed " + result.file.detail().toUtf8());
            ::_exit(2);
        }
        report(reports, QByteArray::number(step));
    }
}

// A fork, not a fresh program: a writer starts in a millisecond, so hundreds
// of kills take seconds; what a kill leaves is the same.
Writer startWriter(const ScheduleFile &file, quint32 seed)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        writeUntilKilled(file, seed, pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    if (pid < 0) {
        ::close(pipeEnds[0]);
        return {};
    }
    return {pid, pipeEnds[0]};
}

// Reads what the writer reported until "ready" (when untilReady) or the end.
bool readReports(int fd, QByteArray &reports, bool untilReady)
{
    char buffer[4096];
    while (!untilReady || !reports.contains("ready\n")) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return !untilReady;
        reports.append(buffer, n);
    }
    return true;
}

} // namespace

class TestCrashConsistency : public QObject {
    Q_OBJECT
private slots:
    void killedWriterLeavesOldOrNewContent();
};

void TestCrashConsistency::killedWriterLeavesOldOrNewContent()
{
    // What a killed process leaves is what the kernel holds for the file;
    // syncing to a disk plays no part in it. A memory file system, where there
    // is one, runs the hundreds of syncs quickly.
    const QString shared = QStringLiteral("/dev/shm");
    const bool inMemory = ::access(QFile::encodeName(shared).constData(), W_OK) == 0;
    QTemporaryDir dir(inMemory ? shared + "/tavrel-crash-XXXXXX" : QDir::tempPath() + "/tavrel-crash-XXXXXX");
    QVERIFY(dir.isValid());
    const ScheduleFile file(dir.path());
    QList<ScheduleRecord> records;
    int newContent = 0;     // kills after which the step in flight had landed
    int leftTemporary = 0;  // kills in the middle of a rewrite
    int confirmedSteps = 0; // steps confirmed over all runs
    // The moments of the kills come from one seed, printed, so a failing run can be repeated.
    bool seedGiven = false;
    const int givenSeed = qEnvironmentVariableIntValue("TAVREL_CRASH_SEED", &seedGiven);
    const quint32 delaySeed = seedGiven ? quint32(givenSeed) : QRandomGenerator::system()->bounded(1u << 30);
    qInfo("kill delays seeded with %u (repeat with TAVREL_CRASH_SEED=%u)", delaySeed, delaySeed);
    QRandomGenerator delays(delaySeed);

    for (int kill = 0; kill < kKills; ++kill) {
        const quint32 seed = quint32(kill + 1);
        Writer writer = startWriter(file, seed);
        QVERIFY(writer.pid > 0);
        QByteArray reports;
        const bool ready = readReports(writer.reports, reports, true);
        if (ready)
            ::usleep(useconds_t(delays.bounded(kMaxRunMicroseconds)));
        ::kill(writer.pid, SIGKILL);
        int status = 0;
        ::waitpid(writer.pid, &status, 0);
        readReports(writer.reports, reports, false);
        ::close(writer.reports);
        QVERIFY2(ready && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, reports.constData());

        // The steps confirmed, in order: the file must hold their outcome, or
        // the outcome of one step more that ended before its confirmation.
        const QList<QByteArray> lines = reports.split('\n');
        int confirmed = 0;
        for (const QByteArray &line : lines.mid(lines.indexOf("ready") + 1)) {
            if (line.isEmpty())
                continue;
            QCOMPARE(line, QByteArray::number(confirmed));
            ++confirmed;
        }
        confirmedSteps += confirmed;
        for (int step = 0; step < confirmed; ++step)
            records = Workload::next(records, seed, step);
        const QList<ScheduleRecord> inFlight = Workload::next(records, seed, confirmed);
        const QByteArray bytes = readBytes(file.dataPath());
        if (bytes == contentOf(inFlight)) {
            records = inFlight;
            ++newContent;
        } else {
            QVERIFY2(
                bytes == contentOf(records),
                qPrintable(QStringLiteral("after kill %1 at step %2 the file is neither the old nor the new content "
                                          "(TAVREL_CRASH_SEED=%3)")
                               .arg(kill)
                               .arg(confirmed)
                               .arg(delaySeed)));
        }
        leftTemporary += QFile::exists(file.tempPath());

        // Whatever the kill left behind, the next rewrite works.
        const WriteResult rewritten = file.rewriteAll(records);
        QVERIFY2(rewritten.ok(), qPrintable(rewritten.file.detail()));
        QCOMPARE(readBytes(file.dataPath()), contentOf(records));
        QVERIFY(!QFile::exists(file.tempPath()));
    }
    qInfo("%d kills after %d confirmed steps; %d landed after the step in flight, %d in the middle of a rewrite",
          kKills, confirmedSteps, newContent, leftTemporary);
    QVERIFY(confirmedSteps > 0);
}

QTEST_GUILESS_MAIN(TestCrashConsistency)
#include "test_crash_consistency.moc"
