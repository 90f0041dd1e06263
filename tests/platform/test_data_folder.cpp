/*
 * Checks where the data folder is chosen, how it is prepared and protected, and where the help
 * page is looked up. Every path lives under one temporary root that initTestCase fills first. The
 * root holds a portable folder with Tavrel.db, an installed/bin folder without it, and a plain
 * file named blocked where folders are expected. choose is checked by table for the portable file,
 * the user-data fallback, --data-dir and a vanished executable folder. prepare is checked for
 * creation, failure messages and the permissions it leaves.
 */
#include "TestSkips.h"
#include "platform/DataFolder.h"
#include "platform/InstalledData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// Where the data lives, by table: the portable data file beside the executable,
// none there, "--data-dir", a folder that cannot be written; and where the help
// page is found.
class TestDataFolder : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;

    QString path(const QString &name) const { return m_root.filePath(name); }

    // QVERIFY returns only from this helper, so a failed touch does not stop the calling test; a
    // later check there fails instead.
    static void touch(const QString &file)
    {
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile f(file);
        // The file stays empty: opening it for writing creates it, and the QFile destructor closes
        // it.
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QDir().mkpath(path(QStringLiteral("portable"))));
        touch(path(QStringLiteral("portable/Tavrel.db")));
        QVERIFY(QDir().mkpath(path(QStringLiteral("installed/bin"))));
        // A folder name with a file in its place: nothing can be created under it.
        touch(path(QStringLiteral("blocked")));
    }

    void choice_data()
    {
        QTest::addColumn<QString>("executableFolder");
        QTest::addColumn<QString>("dataDirOption");
        QTest::addColumn<QString>("expected");
        // Like every column, this path is relative to the root. choice() joins each one with the
        // root, and rows that expect the user folder add /Tavrel.
        const QString user = QStringLiteral("home/.local/share");
        QTest::newRow("portable data file present") << "portable" << QString() << "portable";
        // installed/bin has no Tavrel.db, so the result is <root>/home/.local/share/Tavrel.
        QTest::newRow("no data file beside the program") << "installed/bin" << QString() << user + "/Tavrel";
        QTest::newRow("--data-dir over the portable file") << "portable"
                                                           << "elsewhere"
                                                           << "elsewhere";
        // elsewhere/./x/.. cleans to elsewhere: '.' drops out and x cancels against '..'.
        QTest::newRow("--data-dir cleaned") << "installed/bin"
                                            << "elsewhere/./x/.."
                                            << "elsewhere";
        // A folder that does not exist falls back to the user folder, as when it has no data file.
        QTest::newRow("executable folder gone") << "missing" << QString() << user + "/Tavrel";
    }
    void choice()
    {
        QFETCH(QString, executableFolder);
        QFETCH(QString, dataDirOption);
        QFETCH(QString, expected);
        // An empty option stays a null string rather than becoming the root path, so rows without
        // a --data-dir really pass none.
        const QString option = dataDirOption.isEmpty() ? QString() : path(dataDirOption);
        QCOMPARE(DataFolder::choose(path(executableFolder), option, path(QStringLiteral("home/.local/share"))),
                 path(expected));
    }

    void relativeDataDirIsTakenFromTheCurrentFolder()
    {
        // A relative option is resolved against the current working directory, even though the
        // executable's folder here holds a data file.
        QCOMPARE(DataFolder::choose(path(QStringLiteral("portable")), QStringLiteral("rel/dir"), QString()),
                 QDir::current().absoluteFilePath(QStringLiteral("rel/dir")));
    }

    void readOnlyPortableFolderIsNotUsed()
    {
        // The superuser ignores the missing write bit, so the read-only folder would still be
        // writable.
        if (::geteuid() == 0)
            TAVREL_SKIP("the superuser writes into any folder");
        QTemporaryDir dir;
        touch(dir.filePath(QStringLiteral("Tavrel.db")));
        // With read and execute only, the data file can be seen but the folder cannot be written,
        // so choose falls back to <root>/u/Tavrel.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QCOMPARE(DataFolder::choose(dir.path(), QString(), path(QStringLiteral("u"))),
                 path(QStringLiteral("u/Tavrel")));
        // Write permission is given back so that QTemporaryDir can delete the folder.
        QVERIFY(QFile::setPermissions(dir.path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    void prepare_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("problem");
        QTest::newRow("existing") << "portable" << QString();
        QTest::newRow("created on first use") << "new/Tavrel" << QString();
        // blocked is a plain file, so preparing it reports that it is not a folder, and nothing
        // can be created under it as blocked/Tavrel.
        QTest::newRow("a file in its place") << "blocked" << QStringLiteral("不是文件夹");
        QTest::newRow("cannot be created") << "blocked/Tavrel" << QStringLiteral("无法创建数据文件夹");
    }
    void prepare()
    {
        QFETCH(QString, folder);
        QFETCH(QString, problem);
        const QString text = DataFolder::prepare(path(folder));
        if (problem.isEmpty()) {
            QCOMPARE(text, QString());
            QVERIFY(QFileInfo(path(folder)).isDir());
            QVERIFY(DataFolder::isWritableFolder(path(folder)));
            // The write test leaves nothing behind.
            QVERIFY(
                QDir(path(folder)).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral("tavrel")).isEmpty());
        } else {
            QVERIFY2(text.contains(problem), qPrintable(text));
            // Each failure text must contain the folder's path in native separators.
            QVERIFY2(text.contains(QDir::toNativeSeparators(path(folder))), qPrintable(text));
        }
    }

    // The data folder is its user's alone: another user could read every item
    // or hold the data file's lock. Only the folder made is narrowed: the
    // folders above it, and a folder the user made wider, stay as they are.
    void preparedFolderIsTheUsersAlone()
    {
        // Umask 022 would leave new folders readable by group and others, so any narrowing seen
        // here comes from prepare itself. The old mask is restored before any check can return
        // early.
        const mode_t oldMask = ::umask(022);
        const QString problem = DataFolder::prepare(path(QStringLiteral("private/above/Tavrel")));
        const QString kept = path(QStringLiteral("widened"));
        // widened is an existing folder given group read plus other read and execute; its exact
        // permissions are recorded before prepare runs on it.
        const bool made =
            QDir().mkpath(kept) && QFile::setPermissions(kept, QFile::permissions(kept) | QFile::ReadOther |
                                                                   QFile::ExeOther | QFile::ReadGroup);
        const QFile::Permissions widened = QFile::permissions(kept);
        const QString keptProblem = DataFolder::prepare(kept);
        ::umask(oldMask);
        QCOMPARE(problem, QString());
        QCOMPARE(keptProblem, QString());
        QVERIFY(made);
        const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        // Qt reports User bits (0x0700) that repeat the owner bits for the current user's files.
        // With those removed, the folder must have exactly owner read, write and execute, and
        // nothing for group or others.
        QCOMPARE(QFile::permissions(path(QStringLiteral("private/above/Tavrel"))) & ~QFile::Permissions(0x0700), owner);
        // The parent folder created along the way keeps the other-read bit from the umask: only
        // the last folder is narrowed.
        QVERIFY(QFile::permissions(path(QStringLiteral("private/above"))) & QFile::ReadOther);
        QCOMPARE(QFile::permissions(kept), widened);
        QVERIFY(widened & QFile::ReadOther);
    }

    void helpPage()
    {
        QTemporaryDir prefix;
        const QString bin = prefix.filePath(QStringLiteral("bin"));
        const QString installed = prefix.filePath(QStringLiteral("share/tavrel/help/index.html"));
        const QString userData = prefix.filePath(QStringLiteral("user"));
        const QString inUserData = prefix.filePath(QStringLiteral("user/tavrel/help/index.html"));
        // Nothing installed: the place beside the program, where opening fails silently.
        QCOMPARE(InstalledData::helpFilePath(bin, {userData}), installed);
        touch(inUserData);
        // A copy under the user data folder's tavrel/help is used while the copy under
        // share/tavrel/help beside bin is missing.
        QCOMPARE(InstalledData::helpFilePath(bin, {userData}), inUserData);
        touch(installed);
        // Once the copy under share/tavrel/help beside bin exists, it takes precedence over the
        // user data copy.
        QCOMPARE(InstalledData::helpFilePath(bin, {userData}), installed);
    }
};

TAVREL_TEST_GUILESS_MAIN(TestDataFolder)
#include "test_data_folder.moc"
