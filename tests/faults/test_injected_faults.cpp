// Each write of a file, run in a writer process whose system calls fail as
// the table says (through the preloaded fault shim): what the caller is told,
// and what the file holds afterwards.

#include "TestSkips.h"
#include "core/datafile/DataFileLock.h"
#include "core/datafile/ScheduleFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dlfcn.h>

namespace {

const QByteArray kOldTable = "old table\r\n";
const QByteArray kNewTable = "new table\r\n";

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QByteArray lineOf(const QString &summary)
{
    QByteArray line;
    ScheduleFile::encodeLine({"05-12", "09:30", summary, "指定那天"}, line);
    return line;
}

QString systemText(const QString &errorName)
{
    static const QHash<QString, int> numbers{{"EIO", EIO}, {"ENOSPC", ENOSPC}, {"EACCES", EACCES}, {"EPERM", EPERM}};
    return QString::fromLocal8Bit(std::strerror(numbers.value(errorName)));
}

// True when this test was built with AddressSanitizer; so was the writer, and
// a preloaded library may then be refused.
bool sanitized()
{
    return dlsym(RTLD_DEFAULT, "__asan_init") != nullptr;
}

// The writer's lines, run with the shim failing faults on paths in folder;
// empty when it did not end normally.
QStringList runWriter(const QString &faults, const QString &folder, const QStringList &arguments)
{
    QProcess writer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", FAIL_SHIM);
    environment.insert("FAILSHIM", faults);
    environment.insert("FAILSHIM_MATCH", folder);
    // AddressSanitizer wants to come first; behind the shim it still works.
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    writer.setProcessEnvironment(environment);
    writer.start(FAULT_WRITER, arguments);
    if (!writer.waitForFinished(10000) || writer.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromUtf8(writer.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

class TestInjectedFaults : public QObject {
    Q_OBJECT
private slots:
    void writes_data();
    void writes();
    void readFailingPartway_data();
    void readFailingPartway();
    void signalDuringManyRecordAppend_data();
    void signalDuringManyRecordAppend();
};

void TestInjectedFaults::writes_data()
{
    QTest::addColumn<QString>("operation"); // append, rewrite, whole
    QTest::addColumn<bool>("existed");      // the file was there before
    QTest::addColumn<QString>("faults");    // what the shim fails, call=ERRNO[@from]
    QTest::addColumn<QString>("told");      // ok, failed or maybe (failed, may be stored)
    QTest::addColumn<QString>("after");     // the file's bytes: old, new or torn (old and part of the new line)
    QTest::addColumn<QString>("errorName"); // the system error the caller is told of

    // Appending one record.
    QTest::newRow("append: open fails") << "append" << true << "open=EACCES"
                                        << "failed"
                                        << "old"
                                        << "EACCES";
    QTest::newRow("append: write finds the disk full") << "append" << true << "write=ENOSPC"
                                                       << "failed"
                                                       << "old"
                                                       << "ENOSPC";
    QTest::newRow("append: short write, then the disk is full") << "append" << true << "short=ENOSPC"
                                                                << "failed"
                                                                << "old"
                                                                << "ENOSPC";
    QTest::newRow("append: fsync fails") << "append" << true << "fsync=EIO@1-1"
                                         << "failed"
                                         << "old"
                                         << "EIO";
    QTest::newRow("append: close fails") << "append" << true << "close=EIO"
                                         << "failed"
                                         << "old"
                                         << "EIO";
    QTest::newRow("append: fsync fails, cutting back too") << "append" << true << "fsync=EIO,ftruncate=EIO"
                                                           << "maybe"
                                                           << "new"
                                                           << "EIO";
    // Cut back, but that is not known to last.
    QTest::newRow("append: fsync fails, the sync after cutting back too") << "append" << true << "fsync=EIO"
                                                                          << "maybe"
                                                                          << "old"
                                                                          << "EIO";
    QTest::newRow("append: short write, cutting back fails") << "append" << true << "short=ENOSPC,ftruncate=EIO"
                                                             << "maybe"
                                                             << "torn"
                                                             << "ENOSPC";
    QTest::newRow("append: close fails, reopening to cut back too") << "append" << true << "close=EIO,open=EACCES@2"
                                                                    << "maybe"
                                                                    << "new"
                                                                    << "EIO";
    QTest::newRow("append: rename and folder sync play no part") << "append" << true << "rename=EIO,dirsync=EIO"
                                                                 << "ok"
                                                                 << "new"
                                                                 << "";
    QTest::newRow("append: new file, write finds the disk full") << "append" << false << "write=ENOSPC"
                                                                 << "failed"
                                                                 << "old"
                                                                 << "ENOSPC";
    QTest::newRow("append: new file, fsync fails") << "append" << false << "fsync=EIO@1-1"
                                                   << "failed"
                                                   << "old"
                                                   << "EIO";
    QTest::newRow("append: new file, folder sync fails") << "append" << false << "dirsync=EIO"
                                                         << "failed"
                                                         << "old"
                                                         << "EIO";
    QTest::newRow("append: new file, folder sync and removal fail") << "append" << false << "dirsync=EIO,unlink=EPERM"
                                                                    << "maybe"
                                                                    << "new"
                                                                    << "EIO";

    // Rewriting the data file, and the whole-file write every other file takes.
    for (const char *operation : {"rewrite", "whole"}) {
        const QString op = QLatin1String(operation);
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s: %s", operation, name) << op;
        };
        row("creating the temporary file fails") << true << "open=EACCES"
                                                 << "failed"
                                                 << "old"
                                                 << "EACCES";
        row("write finds the disk full") << true << "write=ENOSPC"
                                         << "failed"
                                         << "old"
                                         << "ENOSPC";
        row("short write, then the disk is full") << true << "short=ENOSPC"
                                                  << "failed"
                                                  << "old"
                                                  << "ENOSPC";
        row("fsync fails") << true << "fsync=EIO"
                           << "failed"
                           << "old"
                           << "EIO";
        row("close fails") << true << "close=EIO"
                           << "failed"
                           << "old"
                           << "EIO";
        row("rename fails") << true << "rename=EIO"
                            << "failed"
                            << "old"
                            << "EIO";
        // The new content is in place but would not survive a crash: the
        // data file's caller hears it may be stored; a whole-file write fails.
        row("folder sync fails") << true << "dirsync=EIO" << (op == "rewrite" ? "maybe" : "failed") << "new"
                                 << "EIO";
        row("new file, write finds the disk full") << false << "write=ENOSPC"
                                                   << "failed"
                                                   << "old"
                                                   << "ENOSPC";
        row("new file, rename fails") << false << "rename=EIO"
                                      << "failed"
                                      << "old"
                                      << "EIO";
        row("unlink and truncate play no part") << true << "unlink=EPERM,ftruncate=EIO"
                                                << "ok"
                                                << "new"
                                                << "";
    }
}

void TestInjectedFaults::writes()
{
    QFETCH(QString, operation);
    QFETCH(bool, existed);
    QFETCH(QString, faults);
    QFETCH(QString, told);
    QFETCH(QString, after);
    QFETCH(QString, errorName);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The shim matches the path the kernel gives for a descriptor: the real one.
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    const bool whole = operation == "whole";
    const QString target = QDir(folder).filePath(whole ? "note.csv" : "Tavrel.db");
    const QByteArray oldBytes = !existed ? QByteArray() : whole ? kOldTable : lineOf("old");
    const QByteArray newBytes = whole ? kNewTable : operation == "append" ? oldBytes + lineOf("new") : lineOf("new");
    if (existed)
        QVERIFY(writeBytes(target, oldBytes));
    // The writers' lock file as an earlier write left it: only a first write
    // makes it, so the opens counted below are the data file's own.
    QVERIFY(writeBytes(DataFileLock::path(folder), {}));

    const QStringList lines =
        runWriter(faults, folder, {operation, whole ? target : folder, whole ? QString::fromLatin1(kNewTable) : "new"});
    if (lines.value(0) != "shim loaded" && sanitized())
        TAVREL_SKIP("the fault shim cannot be preloaded into a sanitizer build here; the plain build runs these cases");
    QCOMPARE(lines.value(0), QStringLiteral("shim loaded"));

    const QString result = lines.value(1);
    QVERIFY2(result == told || result.startsWith(told + ' '), qPrintable(result));
    if (!errorName.isEmpty())
        QVERIFY2(result.contains(systemText(errorName)), qPrintable(result));

    const QByteArray bytes = readBytes(target);
    if (after == "old") {
        QCOMPARE(QFileInfo::exists(target), existed);
        QCOMPARE(bytes, oldBytes);
    } else if (after == "new") {
        QCOMPARE(bytes, newBytes);
    } else {
        QVERIFY(bytes.startsWith(oldBytes) && bytes.size() > oldBytes.size() && bytes.size() < newBytes.size());
        QVERIFY(newBytes.startsWith(bytes));
    }
    // No temporary file stays behind, whatever failed (the writers' lock file stays on purpose).
    QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    left.removeOne(kDataLockFileName);
    QCOMPARE(left, QFileInfo::exists(target) ? QStringList{QFileInfo(target).fileName()} : QStringList{});
}

void TestInjectedFaults::readFailingPartway_data()
{
    QTest::addColumn<QString>("faults");
    QTest::addColumn<QString>("told"); // whole or partial
    QTest::addColumn<bool>("someRead");

    QTest::newRow("no fault") << ""
                              << "whole" << true;
    QTest::newRow("the first read fails") << "read=EIO"
                                          << "partial" << false;
    // The file is read in pieces: the records of those before the failure are
    // given, and the read is not taken for the whole file.
    QTest::newRow("a read halfway fails") << "read=EIO@2"
                                          << "partial" << true;
}

void TestInjectedFaults::readFailingPartway()
{
    QFETCH(QString, faults);
    QFETCH(QString, told);
    QFETCH(bool, someRead);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    // Far more than one piece of the read.
    constexpr int kRecords = 4000;
    QByteArray bytes;
    for (int i = 0; i < kRecords; ++i)
        bytes += lineOf(QStringLiteral("第%1条工作").arg(i));
    QVERIFY(writeBytes(QDir(folder).filePath("Tavrel.db"), bytes));

    const QStringList lines = runWriter(faults, folder, {"read", folder, "-"});
    if (lines.value(0) != "shim loaded" && sanitized())
        TAVREL_SKIP("the fault shim cannot be preloaded into a sanitizer build here; the plain build runs these cases");
    QCOMPARE(lines.value(0), QStringLiteral("shim loaded"));
    const QStringList result = lines.value(1).split(' ');
    QCOMPARE(result.value(0), told);
    const int records = result.value(1).toInt();
    if (told == "whole")
        QCOMPARE(records, kRecords);
    else
        QVERIFY2(someRead ? records > 0 && records < kRecords : records == 0, qPrintable(lines.value(1)));
}

// A real writer appending many records (an import) is signalled while its
// write stands still halfway: the data file is then the whole old file or the
// whole new one. A kill leaves the old; a signal that ends the process in an
// orderly way (logout, closed terminal, Ctrl-C) waits for the write and then
// ends it, leaving the new.
void TestInjectedFaults::signalDuringManyRecordAppend_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("newFile");
    QTest::newRow("SIGKILL") << int(SIGKILL) << false;
    QTest::newRow("SIGTERM") << int(SIGTERM) << true;
    QTest::newRow("SIGHUP") << int(SIGHUP) << true;
    QTest::newRow("SIGINT") << int(SIGINT) << true;
}

void TestInjectedFaults::signalDuringManyRecordAppend()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, newFile);
    constexpr int kRecords = 20000;
    QTemporaryDir dir;
    QTemporaryDir marks;
    QVERIFY(dir.isValid() && marks.isValid());
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    const QString target = QDir(folder).filePath(kDataFileName);
    const QByteArray oldBytes = lineOf("old") + lineOf("older");
    QVERIFY(writeBytes(target, oldBytes));
    const QString stalled = QDir(marks.path()).filePath("stalled");

    QProcess writer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", FAIL_SHIM);
    environment.insert("FAILSHIM", "stall=400");
    environment.insert("FAILSHIM_MATCH", folder);
    environment.insert("FAILSHIM_STALLED", stalled);
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    writer.setProcessEnvironment(environment);
    writer.start(FAULT_WRITER, {"many", folder, QString::number(kRecords)});
    QVERIFY(writer.waitForStarted());
    if (!QTest::qWaitFor([&] { return QFile::exists(stalled) || writer.state() == QProcess::NotRunning; }, 20000) ||
        !QFile::exists(stalled)) {
        writer.waitForFinished(20000);
        if (!writer.readAllStandardOutput().startsWith("shim loaded") && sanitized())
            TAVREL_SKIP("the fault shim cannot be preloaded into a sanitizer build here; the plain build runs it");
        QFAIL("the writer never reached its write");
    }
    QCOMPARE(::kill(pid_t(writer.processId()), signalNumber), 0);
    QVERIFY(writer.waitForFinished(20000));
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

    QByteArray newBytes = oldBytes;
    for (int i = 0; i < kRecords; ++i)
        ScheduleFile::encodeLine({"05-12", "09:30", QStringLiteral("事件%1").arg(i), "指定那天"}, newBytes);
    const QByteArray bytes = readBytes(target);
    QCOMPARE(bytes.size(), (newFile ? newBytes : oldBytes).size());
    QVERIFY(bytes == (newFile ? newBytes : oldBytes));
    // What a kill left at the temporary name goes with the next rewrite.
    QVERIFY(ScheduleFile(folder).rewriteAll({{"05-12", "09:30", "new", "指定那天"}}).ok());
    QCOMPARE(readBytes(target), lineOf("new"));
    QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    left.removeOne(kDataLockFileName);
    QCOMPARE(left, QStringList{kDataFileName});
}

TAVREL_TEST_GUILESS_MAIN(TestInjectedFaults)
#include "test_injected_faults.moc"
