#include "platform/DocumentPath.h"
#include "platform/Shell.h"
#include "platform/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestPlatformFiles : public QObject {
    Q_OBJECT

    static void touch(const QString &path)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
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

    void folders()
    {
        QCOMPARE(TempFolder::path(), QDir::tempPath());
        QCOMPARE(TempFolder::file(QStringLiteral("a.bmp")), QDir::tempPath() + QStringLiteral("/a.bmp"));
        QVERIFY(!TempFolder::path().endsWith(QLatin1Char('/')));
    }
};

QTEST_MAIN(TestPlatformFiles)
#include "test_platform_files.moc"
