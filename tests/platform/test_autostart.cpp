/*
 * Checks how the login start entry's Exec arguments are quoted, and how the entry is written,
 * rewritten and removed in a temporary folder. It also checks that each failed write or removal is
 * reported in Chinese with the file's name. The lifecycle test's steps depend on their order: the
 * second Autostart on the same folder shows that the file is replaced only because the first one
 * already wrote it. The failure cases use a plain file and a non-empty folder to stand where a
 * folder or the entry should be.
 */
#include "platform/Autostart.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The login start entry written, replaced and removed in a real folder, and
// each write that cannot happen told in Chinese with the file's name.
class TestAutostart : public QObject {
    Q_OBJECT

    static QByteArray read(const QString &path)
    {
        QFile f(path);
        // A missing or unreadable file reads as an empty array, so a later contains() check fails
        // instead of the read aborting the test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void execArguments_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("quoted");
        // A plain path, like the Chinese one below, stays bare; quotes are added only when a
        // character needs them, as with the space or the empty argument.
        QTest::newRow("plain path") << "/usr/bin/Tavrel"
                                    << "/usr/bin/Tavrel";
        QTest::newRow("space") << "/home/a b/Tavrel"
                               << "\"/home/a b/Tavrel\"";
        // The percent sign is doubled even without quotes, because in a desktop entry's Exec field
        // % starts a field code and %% is a literal percent.
        QTest::newRow("percent sign") << "/data/100%"
                                      << "/data/100%%";
        // Inside quotes the double quote and the dollar sign each get a backslash: /x/"q"$y
        // becomes "/x/\"q\"\$y" with its surrounding quotes.
        QTest::newRow("quote and dollar") << "/x/\"q\"$y"
                                          << "\"/x/\\\"q\\\"\\$y\"";
        // A backslash is doubled and the whole argument is quoted.
        QTest::newRow("backslash") << "/x/a\\b"
                                   << "\"/x/a\\\\b\"";
        QTest::newRow("Chinese folder") << "/home/用户/数据"
                                        << "/home/用户/数据";
        QTest::newRow("empty") << ""
                               << "\"\"";
    }
    void execArguments()
    {
        QFETCH(QString, argument);
        QFETCH(QString, quoted);
        QCOMPARE(Autostart::quoteExecArgument(argument), quoted);
    }

    void entryIsWrittenReplacedAndRemoved()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("config/autostart"));
        // The program path and the data folder both contain spaces, so each must be quoted
        // separately on the Exec line, with --autostart between the program and the extra
        // arguments.
        Autostart autostart(folder, QStringLiteral("/opt/my apps/Tavrel"),
                            {QStringLiteral("--data-dir"), QStringLiteral("/home/u/工作 数据")});
        QCOMPARE(autostart.filePath(), folder + QStringLiteral("/Tavrel.desktop"));
        QVERIFY(!autostart.isEnabled());
        QCOMPARE(autostart.disable(), QString()); // nothing to remove is no failure

        QCOMPARE(autostart.enable(), QString()); // the folder is created on the way
        QVERIFY(autostart.isEnabled());
        const QString text = QString::fromUtf8(read(autostart.filePath()));
        QVERIFY(text.startsWith(QLatin1String("[Desktop Entry]\n")));
        QVERIFY(text.contains(
            QStringLiteral("\nExec=\"/opt/my apps/Tavrel\" --autostart --data-dir \"/home/u/工作 数据\"\n")));
        QVERIFY(text.contains(QStringLiteral("\nName[zh_CN]=Tavrel 工作提示助手\n")));
        QVERIFY(text.contains(QLatin1String("\nType=Application\n")));
        // The entry is checked with desktop-file-validate only where that tool is installed; its
        // standard output becomes the failure message.
        if (const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
            !validate.isEmpty()) {
            QProcess p;
            p.start(validate, {autostart.filePath()});
            QVERIFY(p.waitForFinished(20000));
            QVERIFY2(p.exitCode() == 0, p.readAllStandardOutput().constData());
        }

        // Written again whole, with nothing left of the old entry or the temporary file.
        Autostart moved(folder, QStringLiteral("/usr/bin/Tavrel"), {});
        // The same folder with another program and no extra arguments: the entry is overwritten,
        // and with nothing to quote the Exec line stays bare.
        QCOMPARE(moved.enable(), QString());
        QVERIFY(read(moved.filePath()).contains("\nExec=/usr/bin/Tavrel --autostart\n"));
        // Hidden files are listed too, so a temporary file left over under any name would show up;
        // exactly one file must remain.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Tavrel.desktop")});

        QCOMPARE(moved.disable(), QString());
        QVERIFY(!moved.isEnabled());
        QVERIFY(!QFile::exists(moved.filePath()));
    }

    void failuresAreToldNamingTheFile()
    {
        QTemporaryDir dir;
        // A file where the autostart folder should be: nothing can be written.
        const QString blocked = dir.filePath(QStringLiteral("autostart"));
        // An empty plain file named like the folder means the folder cannot be created, so enable
        // must fail and name the target file with native separators.
        QFile f(blocked);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        Autostart noFolder(blocked, QStringLiteral("/usr/bin/Tavrel"), {});
        const QString problem = noFolder.enable();
        QVERIFY2(problem.contains(QStringLiteral("无法写入开机自动运行文件")), qPrintable(problem));
        QVERIFY(problem.contains(QDir::toNativeSeparators(noFolder.filePath())));

        // A folder of that name in the entry's place can be neither replaced nor removed.
        const QString folder = dir.filePath(QStringLiteral("other"));
        // A subfolder inside Tavrel.desktop turns the entry's path into a non-empty folder, which
        // blocks both writing the entry and deleting it.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/Tavrel.desktop/keep")));
        Autostart occupied(folder, QStringLiteral("/usr/bin/Tavrel"), {});
        QVERIFY(occupied.enable().contains(QDir::toNativeSeparators(occupied.filePath())));
        const QString removal = occupied.disable();
        QVERIFY2(removal.contains(QStringLiteral("无法删除开机自动运行文件")), qPrintable(removal));
        QVERIFY(removal.contains(QDir::toNativeSeparators(occupied.filePath())));
        // After both failures the folder holds no files, so neither a stray entry nor a temporary
        // file is left.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

// No windows are shown, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestAutostart)
#include "test_autostart.moc"
