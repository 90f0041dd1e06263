#include "platform/SingleInstance.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QUuid>

// Real processes: a copy holding the lock, a second start, a copy killed with SIGKILL.
class TestSingleInstance : public QObject {
    Q_OBJECT

    static QString freshKey() { return QStringLiteral("/opt/tavrel-test/") + QUuid::createUuid().toString(); }

    // Runs the probe once and returns its exit code (-1 when it did not finish).
    static int probe(const QString &key)
    {
        QProcess p;
        p.start(QStringLiteral(INSTANCE_PROBE), {key});
        if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        return p.exitCode();
    }

    static bool startHolder(QProcess &holder, const QString &key)
    {
        holder.start(QStringLiteral(INSTANCE_PROBE), {key, QStringLiteral("hold")});
        while (holder.waitForReadyRead(20000)) {
            if (holder.canReadLine())
                return holder.readLine().trimmed() == "acquired";
        }
        return false;
    }

    static void killHolder(QProcess &holder)
    {
        holder.kill(); // SIGKILL: no chance to remove the lock file
        holder.waitForFinished(20000);
    }

private slots:
    void secondStartIsRefusedAndAKilledCopyDoesNotBlock()
    {
        const QString key = freshKey();
        QProcess holder;
        QVERIFY(startHolder(holder, key));
        QCOMPARE(probe(key), 1);
        // A copy running for a long time keeps its lock: age alone never makes it stale.
        QFile lock(SingleInstance::lockFilePath(key));
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
        lock.close();
        QCOMPARE(probe(key), 1);

        killHolder(holder);
        QVERIFY2(QFile::exists(SingleInstance::lockFilePath(key)), "the killed copy leaves its lock file behind");
        QCOMPARE(probe(key), 0);
        // A copy that ends normally releases the lock.
        QVERIFY(!QFile::exists(SingleInstance::lockFilePath(key)));
        QCOMPARE(probe(key), 0);
    }

    void installationsInOtherFoldersRunSideBySide()
    {
        const QString key = freshKey();
        QProcess holder;
        QVERIFY(startHolder(holder, key));
        QCOMPARE(probe(key + QStringLiteral("-other")), 0);
        killHolder(holder);
        QCOMPARE(probe(key), 0);
    }

    void lockIsKeptWhileTheObjectLives()
    {
        const QString key = freshKey();
        {
            SingleInstance first(key);
            QVERIFY(first.acquire());
            QVERIFY(first.acquire()); // asking again keeps the lock
            QVERIFY(first.isHeld());
            SingleInstance second(key);
            QVERIFY(!second.acquire());
            QCOMPARE(probe(key), 1);
        }
        QVERIFY(!QFile::exists(SingleInstance::lockFilePath(key)));
        SingleInstance again(key);
        QVERIFY(again.acquire());
    }

    void lockFileIsNamedAfterTheKey()
    {
        const QString path = SingleInstance::lockFilePath(QStringLiteral("/opt/a"));
        QCOMPARE(path, SingleInstance::lockFilePath(QStringLiteral("/opt/a")));
        QVERIFY(path != SingleInstance::lockFilePath(QStringLiteral("/opt/b")));
        QVERIFY(QFileInfo(path).fileName().startsWith(QLatin1String("Tavrel-")));
        QVERIFY(path.endsWith(QLatin1String(".lock")));
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
