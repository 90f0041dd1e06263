#include "TestSkips.h"
#include "platform/DocumentPath.h"
#include "platform/Shell.h"
#include "platform/TempFolder.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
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

    // The desktop's opener finds no program for the file (xdg-open exits 3):
    // the shell says it did not open it; an opener that succeeds says it did.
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
        const QString opener = bin.filePath(QStringLiteral("xdg-open"));
        QFile script(opener);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\nexit %2\n")
                         .arg(dir.filePath(QStringLiteral("asked")))
                         .arg(exitCode)
                         .toUtf8());
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString document = dir.filePath(QStringLiteral("note.csv"));
        touch(document);
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit());
        DesktopShell shell;
        const bool result = shell.open(document, Shell::Show::Maximised);
        qputenv("PATH", oldPath);
        QCOMPARE(result, opened);
        QFile asked(dir.filePath(QStringLiteral("asked")));
        QVERIFY(asked.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLocal8Bit(asked.readAll()).trimmed(), document);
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
