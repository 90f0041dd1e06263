#include "platform/SingleInstance.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Real processes: a copy holding the lock, a second start, a copy killed with
// SIGKILL, a second start handing over to the running copy. Each test gets its
// own runtime folder (or none) and data folder.
class TestSingleInstance : public QObject {
    Q_OBJECT

    QTemporaryDir *m_runtime = nullptr;
    QTemporaryDir *m_data = nullptr;

    QString dataFolder() const { return m_data->path(); }

    // Runs the probe once and returns its exit code (-1 when it did not finish).
    static int probe(const QString &folder, const QString &mode = {})
    {
        QProcess p;
        p.start(QStringLiteral(INSTANCE_PROBE), mode.isEmpty() ? QStringList{folder} : QStringList{folder, mode});
        if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        return p.exitCode();
    }

    static bool startHolder(QProcess &holder, const QString &folder)
    {
        holder.start(QStringLiteral(INSTANCE_PROBE), {folder, QStringLiteral("hold")});
        while (holder.waitForReadyRead(20000)) {
            if (holder.canReadLine())
                return holder.readLine().trimmed() == "acquired";
        }
        return false;
    }

    static void killHolder(QProcess &holder)
    {
        holder.kill(); // SIGKILL: no chance to remove the lock file or the socket
        holder.waitForFinished(20000);
    }

    static void writeLock(const QString &path, const QByteArray &content, int ageSeconds)
    {
        QFile lock(path);
        QVERIFY(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(lock.write(content), content.size());
        lock.close();
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    }

    void useRuntimeFolder(bool use)
    {
        if (use)
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

private slots:
    void init()
    {
        m_runtime = new QTemporaryDir;
        m_data = new QTemporaryDir;
        QVERIFY(m_runtime->isValid() && m_data->isValid());
        useRuntimeFolder(true);
    }
    void cleanup()
    {
        delete m_runtime;
        delete m_data;
    }

    void secondStartIsRefusedAndAKilledCopyDoesNotBlock_data()
    {
        QTest::addColumn<bool>("runtimeFolder");
        QTest::newRow("lock in the runtime folder") << true;
        QTest::newRow("lock in the data folder") << false;
    }
    void secondStartIsRefusedAndAKilledCopyDoesNotBlock()
    {
        QFETCH(bool, runtimeFolder);
        useRuntimeFolder(runtimeFolder);
        const QString lockPath = SingleInstance::lockFilePath(dataFolder());
        QCOMPARE(QFileInfo(lockPath).absolutePath(), runtimeFolder ? m_runtime->path() : dataFolder());

        QProcess holder;
        QVERIFY(startHolder(holder, dataFolder()));
        QCOMPARE(probe(dataFolder()), 1);
        // A copy running for a long time keeps its lock: age alone never makes it stale.
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
        lock.close();
        QCOMPARE(probe(dataFolder()), 1);

        killHolder(holder);
        QVERIFY2(QFile::exists(lockPath), "the killed copy leaves its lock file behind");
        QCOMPARE(probe(dataFolder()), 0);
        // A copy that ends normally releases the lock.
        QVERIFY(!QFile::exists(lockPath));
        QCOMPARE(probe(dataFolder()), 0);
    }

    void otherDataFoldersRunSideBySide()
    {
        QTemporaryDir other;
        QProcess holder;
        QVERIFY(startHolder(holder, dataFolder()));
        QCOMPARE(probe(other.path()), 0);
        killHolder(holder);
    }

    void lockWhoseHolderCannotBeRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("keptLockedByALiveProcess");
        QTest::addColumn<int>("expectedExit");
        QTest::newRow("empty, left long ago") << QByteArray() << 60 << false << 0;
        QTest::newRow("garbage") << QByteArrayLiteral("not a lock\n\x01\x02") << 0 << false << 0;
        QTest::newRow("a number that is no process id") << QByteArrayLiteral("-7\n") << 0 << false << 0;
        QTest::newRow("process 1 under another name")
            << (QByteArrayLiteral("1\ninstance_probe\n") + QSysInfo::machineHostName().toUtf8() + '\n') << 0 << false
            << 0;
        // A copy that has just created the file and not yet written its id.
        QTest::newRow("empty, just created") << QByteArray() << 0 << false << 1;
        // Whatever it says, a file a live process keeps locked is a live lock.
        QTest::newRow("garbage kept locked") << QByteArrayLiteral("garbage") << 60 << true << 1;
    }
    void lockWhoseHolderCannotBeRead()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, ageSeconds);
        QFETCH(bool, keptLockedByALiveProcess);
        QFETCH(int, expectedExit);
        const QString lockPath = SingleInstance::lockFilePath(dataFolder());
        writeLock(lockPath, content, ageSeconds);
        int fd = -1;
        if (keptLockedByALiveProcess) {
            fd = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY);
            QVERIFY(fd >= 0);
            QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        }
        QCOMPARE(probe(dataFolder()), expectedExit);
        if (fd >= 0)
            ::close(fd);
        // Taken over means held by the probe and released when it ended.
        QCOMPARE(QFile::exists(lockPath), expectedExit != 0);
    }

    void lockThatCannotBeCreatedIsReported()
    {
        // No runtime folder and a data folder that cannot hold files: a path under a file.
        useRuntimeFolder(false);
        const QString blocker = m_data->filePath(QStringLiteral("file"));
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QString folder = blocker + QStringLiteral("/data");
        SingleInstance instance(folder);
        QCOMPARE(instance.acquire(), SingleInstance::Result::Failed);
        QVERIFY(instance.problem().contains(QDir::toNativeSeparators(SingleInstance::lockFilePath(folder))));
        QVERIFY(instance.problem().contains(QStringLiteral("无法创建锁文件")));
        QCOMPARE(probe(folder), 3);
    }

    void secondStartAsksTheRunningCopyToShowItself_data()
    {
        QTest::addColumn<bool>("runtimeFolder");
        QTest::newRow("socket in the runtime folder") << true;
        QTest::newRow("socket in the data folder") << false;
    }
    void secondStartAsksTheRunningCopyToShowItself()
    {
        QFETCH(bool, runtimeFolder);
        useRuntimeFolder(runtimeFolder);
        QCOMPARE(QFileInfo(SingleInstance::channelName(dataFolder())).absolutePath(),
                 QFileInfo(SingleInstance::lockFilePath(dataFolder())).absolutePath());
        QProcess holder;
        QVERIFY(startHolder(holder, dataFolder()));
        QCOMPARE(probe(dataFolder(), QStringLiteral("ask")), 0);
        QVERIFY(holder.waitForReadyRead(10000) || holder.canReadLine());
        QCOMPARE(holder.readLine().trimmed(), QByteArray("shown"));
        // Only the owner may connect.
        QCOMPARE(
            QFileInfo(SingleInstance::channelName(dataFolder())).permissions() &
                (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup | QFileDevice::WriteGroup),
            QFileDevice::Permissions());

        // A killed copy leaves its socket; the next copy listens there all the same.
        killHolder(holder);
        QCOMPARE(probe(dataFolder(), QStringLiteral("ask")), 1);
        QProcess next;
        QVERIFY(startHolder(next, dataFolder()));
        QCOMPARE(probe(dataFolder(), QStringLiteral("ask")), 0);
        killHolder(next);
    }

    void lockIsKeptWhileTheObjectLives()
    {
        {
            SingleInstance first(dataFolder());
            QCOMPARE(first.acquire(), SingleInstance::Result::Acquired);
            QCOMPARE(first.acquire(), SingleInstance::Result::Acquired); // asking again keeps the lock
            QVERIFY(first.isHeld());
            SingleInstance second(dataFolder());
            QCOMPARE(second.acquire(), SingleInstance::Result::RunningElsewhere);
            QCOMPARE(probe(dataFolder()), 1);
        }
        QVERIFY(!QFile::exists(SingleInstance::lockFilePath(dataFolder())));
        SingleInstance again(dataFolder());
        QCOMPARE(again.acquire(), SingleInstance::Result::Acquired);
    }

    void namesFollowTheDataFolder()
    {
        const QString path = SingleInstance::lockFilePath(QStringLiteral("/opt/a"));
        QCOMPARE(path, SingleInstance::lockFilePath(QStringLiteral("/opt/a/")));
        QVERIFY(path != SingleInstance::lockFilePath(QStringLiteral("/opt/b")));
        QVERIFY(QFileInfo(path).fileName().startsWith(QLatin1String("Tavrel-")));
        QVERIFY(path.endsWith(QLatin1String(".lock")));
        QCOMPARE(SingleInstance::channelName(QStringLiteral("/opt/a")), path.chopped(5) + QStringLiteral(".socket"));
        useRuntimeFolder(false);
        QCOMPARE(SingleInstance::lockFilePath(QStringLiteral("/opt/a")), QStringLiteral("/opt/a/.Tavrel.lock"));
        // A socket address too long for the system: no channel rather than a broken one.
        QCOMPARE(SingleInstance::channelName(QStringLiteral("/") + QString(200, QLatin1Char('d'))), QString());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
