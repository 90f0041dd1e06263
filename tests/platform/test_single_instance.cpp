#include "platform/SingleInstance.h"

#include "TestSkips.h"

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
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

// Real processes: a copy holding the lock, a second start, a copy killed with
// SIGKILL, a second start handing over to the running copy, starts with
// different session environments, starts racing for a stale lock. The lock
// lives in the user's real private folder, named after each test's own data
// folder.
class TestSingleInstance : public QObject {
    Q_OBJECT

    QTemporaryDir *m_data = nullptr;

    QString dataFolder() const { return m_data->path(); }

    // The probe's environment: the session's runtime folder set to runtime, or removed when empty.
    static QProcessEnvironment environment(const QString &runtime)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (runtime.isEmpty())
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        else
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        return env;
    }

    // Runs the probe once and returns its exit code (-1 when it did not finish).
    static int probe(const QString &folder, const QString &mode = {},
                     const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(INSTANCE_PROBE), mode.isEmpty() ? QStringList{folder} : QStringList{folder, mode});
        if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        return p.exitCode();
    }

    static void launchHolder(QProcess &holder, const QString &folder,
                             const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        holder.setProcessEnvironment(env);
        holder.start(QStringLiteral(INSTANCE_PROBE), {folder, QStringLiteral("hold")});
    }

    // The holder's first line: "acquired" when it holds the lock; empty when it ended without one.
    static QByteArray firstLine(QProcess &holder)
    {
        while (!holder.canReadLine() && holder.waitForReadyRead(20000)) {
        }
        return holder.canReadLine() ? holder.readLine().trimmed() : QByteArray();
    }

    static bool startHolder(QProcess &holder, const QString &folder,
                            const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        launchHolder(holder, folder, env);
        return firstLine(holder) == "acquired";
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

    // A lock file left by a copy that was killed: it names a process that has ended.
    void leaveStaleLock()
    {
        QProcess holder;
        QVERIFY(startHolder(holder, dataFolder()));
        killHolder(holder);
        QVERIFY(QFile::exists(SingleInstance::lockFilePath(dataFolder())));
    }

private slots:
    void init()
    {
        m_data = new QTemporaryDir;
        QVERIFY(m_data->isValid());
        QVERIFY(!SingleInstance::privateFolder().isEmpty());
    }
    void cleanup()
    {
        // What a killed copy left in the user's private folder.
        QFile::remove(SingleInstance::lockFilePath(dataFolder()));
        QFile::remove(SingleInstance::channelName(dataFolder()));
        delete m_data;
    }

    void secondStartIsRefusedAndAKilledCopyDoesNotBlock()
    {
        const QString lockPath = SingleInstance::lockFilePath(dataFolder());
        QCOMPARE(QFileInfo(lockPath).absolutePath(), SingleInstance::privateFolder());
        QVERIFY(!lockPath.startsWith(dataFolder()));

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

    // A desktop session sets XDG_RUNTIME_DIR, a terminal may not, or another
    // one: all of them meet at the one lock of the data folder.
    void oneCopyWhateverTheSessionsRuntimeFolder()
    {
        QTemporaryDir first;
        QTemporaryDir other;
        QVERIFY(first.isValid() && other.isValid());
        QProcess holder;
        QVERIFY(startHolder(holder, dataFolder(), environment(first.path())));
        for (const QString &runtime : {QString(), other.path(), first.path()}) {
            QCOMPARE(probe(dataFolder(), {}, environment(runtime)), 1);
            QCOMPARE(probe(dataFolder(), QStringLiteral("ask"), environment(runtime)), 0);
            QVERIFY(holder.canReadLine() || holder.waitForReadyRead(10000));
            QCOMPARE(holder.readLine().trimmed(), QByteArray("shown"));
        }
        // Nothing of the lock went into the runtime folders or the data folder.
        for (const QString &folder : {first.path(), other.path(), dataFolder()})
            QVERIFY2(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                     qPrintable(folder));
        killHolder(holder);
    }

    void otherDataFoldersRunSideBySide()
    {
        QTemporaryDir other;
        QProcess holder;
        QProcess otherHolder;
        QVERIFY(startHolder(holder, dataFolder()));
        QVERIFY(startHolder(otherHolder, other.path()));
        QCOMPARE(probe(dataFolder()), 1);
        QCOMPARE(probe(other.path()), 1);
        killHolder(otherHolder);
        killHolder(holder);
        QFile::remove(SingleInstance::lockFilePath(other.path()));
        QFile::remove(SingleInstance::channelName(other.path()));
    }

    void oneFolderReachedByTwoPathsIsOneDataFolder()
    {
        const QString link = m_data->filePath(QStringLiteral("link"));
        const QString inner = m_data->filePath(QStringLiteral("inner"));
        QVERIFY(QDir().mkdir(inner));
        QVERIFY(QFile::link(inner, link));
        QCOMPARE(SingleInstance::lockFilePath(link), SingleInstance::lockFilePath(inner));
        QCOMPARE(SingleInstance::lockFilePath(inner + QStringLiteral("/.")), SingleInstance::lockFilePath(inner));
        QProcess holder;
        QVERIFY(startHolder(holder, inner));
        QCOMPARE(probe(link), 1);
        killHolder(holder);
        QFile::remove(SingleInstance::lockFilePath(inner));
        QFile::remove(SingleInstance::channelName(inner));
    }

    // Several starts at the same moment (a double click twice, a login start)
    // over the lock of a killed copy: exactly one of them runs.
    void startsAtOnceOverAStaleLockGiveOneCopy()
    {
        constexpr int kStarts = 4;
        constexpr int kRounds = 5;
        for (int round = 0; round < kRounds; ++round) {
            leaveStaleLock();
            std::vector<std::unique_ptr<QProcess>> starts;
            for (int i = 0; i < kStarts; ++i) {
                starts.push_back(std::make_unique<QProcess>());
                launchHolder(*starts.back(), dataFolder());
            }
            int running = 0;
            int refused = 0;
            for (auto &start : starts) {
                if (firstLine(*start) == "acquired") {
                    ++running;
                    continue;
                }
                start->waitForFinished(20000);
                if (start->exitStatus() == QProcess::NormalExit && start->exitCode() == 1)
                    ++refused;
            }
            QCOMPARE(running, 1);
            QCOMPARE(refused, kStarts - 1);
            for (auto &start : starts)
                killHolder(*start);
        }
    }

    void lockWhoseHolderCannotBeRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("keptLockedByALiveProcess");
        QTest::addColumn<int>("expectedExit");
        QTest::newRow("empty, left long ago") << QByteArray() << 60 << false << 0;
        QTest::newRow("empty, just made") << QByteArray() << 0 << false << 0;
        QTest::newRow("garbage") << QByteArrayLiteral("not a lock\n\x01\x02") << 0 << false << 0;
        QTest::newRow("a number that is no process id") << QByteArrayLiteral("-7\n") << 0 << false << 0;
        QTest::newRow("process 1 under another name")
            << (QByteArrayLiteral("1\ninstance_probe\n") + QSysInfo::machineHostName().toUtf8() + '\n') << 0 << false
            << 0;
        // A copy that has just locked the file and not yet written its id.
        QTest::newRow("empty, just locked") << QByteArray() << 0 << true << 1;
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
        // A lock folder that cannot hold files: a path under a file.
        const QString blocker = m_data->filePath(QStringLiteral("file"));
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QString lockFolder = blocker + QStringLiteral("/locks");
        SingleInstance instance(dataFolder(), lockFolder);
        QCOMPARE(instance.acquire(), SingleInstance::Result::Failed);
        QVERIFY2(instance.problem().contains(QDir::toNativeSeparators(lockFolder + QLatin1Char('/'))),
                 qPrintable(instance.problem()));
        QVERIFY(instance.problem().contains(QStringLiteral("无法创建锁文件")));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("INSTANCE_PROBE_LOCK_FOLDER"), lockFolder);
        QCOMPARE(probe(dataFolder(), {}, env), 3);
    }

    // The private folder is "<temp>/Tavrel-<uid>", whatever the session's
    // runtime folder is: it must not move while the user is logged in.
    void privateFolderOfTheUser()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString ownTemp = temp.filePath(QStringLiteral("Tavrel-%1").arg(::geteuid()));
        QCOMPARE(SingleInstance::privateFolder(temp.path()), ownTemp);
        QCOMPARE(SingleInstance::privateFolder(temp.path()), ownTemp);
        struct stat info {};
        QCOMPARE(::lstat(QFile::encodeName(ownTemp).constData(), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
        // Its name taken by something else: no private folder, rather than a shared one.
        QVERIFY(QDir(ownTemp).removeRecursively());
        QFile file(ownTemp);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(SingleInstance::privateFolder(temp.path()), QString());
    }

    // A copy started before the session's runtime folder existed and one
    // started after it appeared agree on the lock.
    void runtimeFolderAppearingBetweenTwoStarts()
    {
        const QString runtime = QStringLiteral("/run/user/%1").arg(::geteuid());
        if (QFileInfo::exists(runtime))
            TAVREL_SKIP("the session's runtime folder is there already");
        QProcess holder;
        QVERIFY(startHolder(holder, dataFolder(), environment({})));
        if (::mkdir(QFile::encodeName(runtime).constData(), 0700) != 0) {
            killHolder(holder);
            TAVREL_SKIP_OR_FAIL_IN_CI("only root can make the session's runtime folder");
        }
        const int second = probe(dataFolder(), {}, environment(runtime));
        ::rmdir(QFile::encodeName(runtime).constData());
        killHolder(holder);
        QCOMPARE(second, 1);
    }

    // The data folder reached through a bind mount is the same folder: one lock.
    void bindMountedDataFolderIsOneFolder()
    {
        if (!TestSkips::runningAsRoot())
            TAVREL_SKIP_OR_FAIL_IN_CI("only root can bind-mount a folder");
        QTemporaryDir mountPoint;
        QVERIFY(mountPoint.isValid());
        const QByteArray target = QFile::encodeName(mountPoint.path());
        if (::mount(QFile::encodeName(dataFolder()).constData(), target.constData(), nullptr, MS_BIND, nullptr) != 0)
            TAVREL_SKIP("bind mounts are not permitted here, even to root");
        QCOMPARE(SingleInstance::lockFilePath(mountPoint.path()), SingleInstance::lockFilePath(dataFolder()));
        QProcess holder;
        const bool held = startHolder(holder, dataFolder());
        const int second = held ? probe(mountPoint.path()) : -1;
        killHolder(holder);
        ::umount2(target.constData(), MNT_DETACH);
        QVERIFY(held);
        QCOMPARE(second, 1);
        QFile::remove(SingleInstance::lockFilePath(dataFolder()));
    }

    // What stands at the lock's name is said, rather than a guess at the folder or the disk.
    void lockNameTakenIsToldAsWhatItIs_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("told");
        QTest::newRow("link") << "link"
                              << "链接";
        QTest::newRow("folder") << "folder"
                                << "文件夹占用";
        QTest::newRow("FIFO") << "fifo"
                              << "不是普通文件";
        QTest::newRow("another user's file") << "foreign"
                                             << "另一个用户";
    }
    void lockNameTakenIsToldAsWhatItIs()
    {
        QFETCH(QString, what);
        QFETCH(QString, told);
        const QString lockPath = SingleInstance::lockFilePath(dataFolder());
        const QByteArray name = QFile::encodeName(lockPath);
        if (what == "link") {
            QCOMPARE(
                ::symlink(QFile::encodeName(m_data->filePath(QStringLiteral("target"))).constData(), name.constData()),
                0);
        } else if (what == "folder") {
            QCOMPARE(::mkdir(name.constData(), 0700), 0);
        } else if (what == "fifo") {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else {
            QFile file(lockPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            if (::chown(name.constData(), 65534, 65534) != 0) {
                QFile::remove(lockPath);
                TAVREL_SKIP_OR_FAIL_IN_CI("only root can give a file to another user");
            }
        }
        SingleInstance instance(dataFolder());
        const SingleInstance::Result result = instance.acquire();
        const QString problem = instance.problem();
        if (what == "folder")
            ::rmdir(name.constData());
        else
            ::unlink(name.constData());
        QCOMPARE(result, SingleInstance::Result::Failed);
        QVERIFY2(problem.contains(told), qPrintable(problem));
        QVERIFY2(!problem.contains(QStringLiteral("磁盘已满")), qPrintable(problem));
    }

    void secondStartAsksTheRunningCopyToShowItself()
    {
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
            QVERIFY(!second.isHeld());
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
        QCOMPARE(path, SingleInstance::lockFilePath(QStringLiteral("/opt/x/../a")));
        QVERIFY(path != SingleInstance::lockFilePath(QStringLiteral("/opt/b")));
        QCOMPARE(QFileInfo(path).absolutePath(), SingleInstance::privateFolder());
        QVERIFY(QFileInfo(path).fileName().startsWith(QLatin1String("Tavrel-")));
        QVERIFY(path.endsWith(QLatin1String(".lock")));
        QCOMPARE(SingleInstance::channelName(QStringLiteral("/opt/a")), path.chopped(5) + QStringLiteral(".socket"));
        // However deep the data folder, the socket's address stays short.
        QVERIFY(!SingleInstance::channelName(QStringLiteral("/") + QString(200, QLatin1Char('d'))).isEmpty());
    }
};

TAVREL_TEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
