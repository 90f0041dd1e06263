#include "TestSkips.h"
#include "platform/DocumentPath.h"
#include "platform/Shell.h"
#include "platform/TempFolder.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class TestPlatformFiles : public QObject {
    Q_OBJECT

    static void touch(const QString &path)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    // A real folder, not a link, of this user, closed to everyone else.
    static bool isPrivate(const QString &folder)
    {
        struct stat info {};
        return !folder.isEmpty() && ::lstat(QFile::encodeName(folder).constData(), &info) == 0 &&
               S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 0777) == 0700;
    }

private slots:
    void documentNamesIgnoreLetterCase()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        touch(dir.filePath(QStringLiteral("Tavrel.HLP")));
        QCOMPARE(existingDocumentPath(dir.filePath(QStringLiteral("Tavrel.HLP"))),
                 dir.filePath(QStringLiteral("Tavrel.HLP")));
        QCOMPARE(existingDocumentPath(dir.filePath(QStringLiteral("Tavrel.hlp"))),
                 dir.filePath(QStringLiteral("Tavrel.HLP")));
        QCOMPARE(existingDocumentPath(dir.filePath(QStringLiteral("表格图像"))), QString());
        QCOMPARE(existingDocumentPath(dir.filePath(QStringLiteral("Tavrel.hl"))), QString());
        QCOMPARE(existingDocumentPath(QString()), QString());
    }

    void exactNameWinsOverOtherCase()
    {
        QTemporaryDir dir;
        touch(dir.filePath(QStringLiteral("note.csv")));
        touch(dir.filePath(QStringLiteral("NOTE.csv")));
        QCOMPARE(existingDocumentPath(dir.filePath(QStringLiteral("NOTE.csv"))),
                 dir.filePath(QStringLiteral("NOTE.csv")));
    }

    void openingAMissingFileFailsSilently()
    {
        QTemporaryDir dir;
        DesktopShell shell;
        QVERIFY(!shell.open(dir.filePath(QStringLiteral("Tavrel.HLP")), Shell::Show::Normal));
        QVERIFY(!shell.open(dir.filePath(QStringLiteral("~temp.csv")), Shell::Show::Maximised));
        QVERIFY(!shell.open(QString(), Shell::Show::Normal));
    }

    // An opener script in a folder of its own, put first on PATH as xdg-open:
    // it writes the file it was asked for, then waits until the test writes a
    // line into the pipe `release`, then exits with exitCode.
    static QString writeOpener(const QString &bin, const QString &asked, const QString &release, int exitCode)
    {
        const QString opener = QDir(bin).filePath(QStringLiteral("xdg-open"));
        QFile script(opener);
        if (!script.open(QIODevice::WriteOnly))
            return {};
        script.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\nread line < '%2'\nexit %3\n")
                         .arg(asked, release)
                         .arg(exitCode)
                         .toUtf8());
        script.close();
        return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ? opener : QString();
    }

    // The desktop's opener finds no program for the file (xdg-open exits 3),
    // or opens it (0): the shell gives its answer when it comes, however long
    // the opener takes (here: until the test lets it end), and open() itself
    // returns at once, so the window that asked does not freeze meanwhile.
    void openerExitStatusIsTheAnswer_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("opened");
        QTest::newRow("no program for the file") << 3 << false;
        QTest::newRow("the file is open") << 0 << true;
    }
    void openerExitStatusIsTheAnswer()
    {
        QFETCH(int, exitCode);
        QFETCH(bool, opened);
        QTemporaryDir bin;
        QTemporaryDir dir;
        const QString asked = dir.filePath(QStringLiteral("asked"));
        const QString release = dir.filePath(QStringLiteral("release"));
        QCOMPARE(::mkfifo(QFile::encodeName(release).constData(), 0600), 0);
        QVERIFY(!writeOpener(bin.path(), asked, release, exitCode).isEmpty());
        const QString document = dir.filePath(QStringLiteral("note.csv"));
        touch(document);
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit());
        QList<bool> answers;
        {
            DesktopShell shell;
            QElapsedTimer took;
            took.start();
            const bool started =
                shell.open(document, Shell::Show::Maximised, [&answers](bool answer) { answers.append(answer); });
            qputenv("PATH", oldPath);
            QVERIFY(started);
            QVERIFY2(took.elapsed() < 1500, "open() waited for the opener");
            QVERIFY(answers.isEmpty()); // the opener is still running

            QFile pipe(release); // opened once the opener reads it
            QVERIFY(pipe.open(QIODevice::WriteOnly));
            pipe.write("\n");
            pipe.close();
            QTRY_COMPARE(answers, QList<bool>{opened});
        }
        QFile askedFile(asked);
        QVERIFY(askedFile.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLocal8Bit(askedFile.readAll()).trimmed(), document);
    }

    void folders()
    {
        const QString own = QDir::tempPath() + QStringLiteral("/Tavrel-%1").arg(::geteuid());
        const QString temp = TempFolder::path();
        QVERIFY(temp == own || temp.startsWith(own + QLatin1Char('-'))); // the other name only when ours is taken
        QVERIFY(isPrivate(temp));
        QCOMPARE(TempFolder::file(QStringLiteral("a.bmp")), temp + QStringLiteral("/a.bmp"));
        QVERIFY(!TempFolder::path().endsWith(QLatin1Char('/')));
    }

    // The private folder in a shared temporary folder: ours is used (and closed
    // to others when it was opened up); a link, a file or another user's folder
    // at that name is left alone and a fresh folder is made instead.
    void privateTempFolder_data()
    {
        QTest::addColumn<QString>("found");
        QTest::addColumn<bool>("usual"); // the usual name is used
        QTest::newRow("nothing yet") << "nothing" << true;
        QTest::newRow("our folder") << "our folder" << true;
        QTest::newRow("our folder opened to all") << "open folder" << true;
        QTest::newRow("link to a folder of ours") << "link" << false;
        QTest::newRow("dangling link") << "dangling link" << false;
        QTest::newRow("a file") << "file" << false;
        QTest::newRow("another user's folder") << "foreign folder" << false;
    }

    void privateTempFolder()
    {
        QFETCH(QString, found);
        QFETCH(bool, usual);
        QTemporaryDir shared;
        QVERIFY(shared.isValid());
        const QString own = shared.filePath(QStringLiteral("Tavrel-%1").arg(::geteuid()));
        const QByteArray ownName = QFile::encodeName(own);
        const QString lure = shared.filePath(QStringLiteral("lure"));
        if (found == "our folder" || found == "open folder" || found == "foreign folder")
            QCOMPARE(::mkdir(ownName.constData(), found == "our folder" ? 0700 : 0777), 0);
        if (found == "open folder" || found == "foreign folder")
            QCOMPARE(::chmod(ownName.constData(), 0777), 0);
        if (found == "foreign folder" && ::chown(ownName.constData(), 65534, 65534) != 0)
            TAVREL_SKIP_OR_FAIL_IN_CI("only root can give a folder to another user");
        if (found == "link") {
            QVERIFY(QDir().mkdir(lure));
            QVERIFY(QFile::link(lure, own));
        } else if (found == "dangling link") {
            QVERIFY(QFile::link(lure, own));
        } else if (found == "file") {
            touch(own);
        }

        const QString folder = TempFolder::privateFolderIn(shared.path());
        QVERIFY(isPrivate(folder));
        if (usual) {
            QCOMPARE(folder, own);
        } else {
            QVERIFY2(folder.startsWith(own + QLatin1Char('-')), qPrintable(folder));
            QCOMPARE(TempFolder::privateFolderIn(shared.path()), folder); // the same one for the whole run
        }
        // What someone else put there is untouched.
        struct stat info {};
        if (found == "foreign folder") {
            QCOMPARE(::lstat(ownName.constData(), &info), 0);
            QCOMPARE(info.st_mode & 0777, mode_t(0777));
        } else if (found == "link" || found == "dangling link") {
            QVERIFY(QFileInfo(own).isSymLink());
            QCOMPARE(QFileInfo::exists(lure), found == "link");
        }
    }

    // Each data folder's pictures in a folder of their own inside the private
    // one, made private; a link or a file at that name is not used.
    void privateSubfolders()
    {
        QTemporaryDir shared;
        QVERIFY(shared.isValid());
        const QString folder = TempFolder::privateFolderIn(shared.path());
        const QString one = TempFolder::privateSubfolder(folder, QStringLiteral("Tavrel-1"));
        const QString other = TempFolder::privateSubfolder(folder, QStringLiteral("Tavrel-2"));
        QCOMPARE(one, QDir(folder).filePath(QStringLiteral("Tavrel-1")));
        QVERIFY(one != other);
        QVERIFY(isPrivate(one) && isPrivate(other));
        QCOMPARE(TempFolder::privateSubfolder(folder, QStringLiteral("Tavrel-1")), one); // the same on the next run

        QVERIFY(QFile::link(shared.path(), QDir(folder).filePath(QStringLiteral("Tavrel-link"))));
        QCOMPARE(TempFolder::privateSubfolder(folder, QStringLiteral("Tavrel-link")), QString());
        touch(QDir(folder).filePath(QStringLiteral("Tavrel-file")));
        QCOMPARE(TempFolder::privateSubfolder(folder, QStringLiteral("Tavrel-file")), QString());
        QCOMPARE(TempFolder::privateSubfolder(QString(), QStringLiteral("Tavrel-1")), QString());
    }

    // Today's picture, written at each start: those of other days go when it
    // is written, and today's when the program ends; nothing else is touched.
    void dayPicturesDoNotPileUp()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QDir folder(temp.path());
        QCOMPARE(TempFolder::dayPictureName(QDate(2026, 3, 4)), QStringLiteral("3-4.bmp"));
        QCOMPARE(TempFolder::dayPictureName(QDate(2026, 12, 25)), QStringLiteral("12-25.bmp"));
        // Left by runs long ago, and files that are no day pictures.
        const QStringList others{"notes.txt",    "13-1.bmp", "3-32.bmp", "03-04.bmp",
                                 "3-4.bmp.part", "0-1.bmp",  "a-b.bmp"};
        for (const QString &name : others)
            touch(folder.filePath(name));
        touch(folder.filePath(QStringLiteral("3-4.bmp")));
        touch(folder.filePath(QStringLiteral("11-30.bmp")));
        QVERIFY(folder.mkdir(QStringLiteral("5-6.bmp")));
        const auto dayPictures = [&folder] {
            QStringList found = folder.entryList({QStringLiteral("*.bmp")}, QDir::Files);
            for (const char *other : {"13-1.bmp", "3-32.bmp", "03-04.bmp", "0-1.bmp", "a-b.bmp"})
                found.removeOne(QString::fromLatin1(other));
            return found;
        };

        // A start on 13 December writes its picture; one on the 14th writes the next day's.
        for (const QDate &day : {QDate(2026, 12, 13), QDate(2026, 12, 14)}) {
            const QString name = TempFolder::dayPictureName(day);
            TempFolder::removeOtherDayPictures(folder.path(), name);
            touch(folder.filePath(name));
            QCOMPARE(dayPictures(), QStringList{name});
        }
        // The same day again (今天提示): its own picture stays to be written over.
        QCOMPARE(TempFolder::removeOtherDayPictures(folder.path(), QStringLiteral("12-14.bmp")), 0);
        QCOMPARE(dayPictures(), QStringList{QStringLiteral("12-14.bmp")});

        // The program ends.
        QCOMPARE(TempFolder::removeDayPictures(folder.path()), 1);
        QCOMPARE(dayPictures(), QStringList());
        for (const QString &name : others)
            QVERIFY2(QFile::exists(folder.filePath(name)), qPrintable(name));
        QVERIFY(QFileInfo(folder.filePath(QStringLiteral("5-6.bmp"))).isDir());
        // No private folder (none could be made): nothing to remove, nothing removed elsewhere.
        QCOMPARE(TempFolder::removeDayPictures(QString()), 0);
    }

    void noPrivateFolderWhereNoneCanBeMade()
    {
        QTemporaryDir shared;
        QCOMPARE(TempFolder::privateFolderIn(shared.filePath(QStringLiteral("missing"))), QString());
    }
};

TAVREL_TEST_MAIN(TestPlatformFiles)
#include "test_platform_files.moc"
