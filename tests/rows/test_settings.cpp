#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The settings file Tavrel.ini: the deletion password prefix as the user wrote
// it, and the default whenever the file gives none.
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void passwordPrefix_data();
    void passwordPrefix();
    void missingFileReadsDefaultAndIsNotCreated();
    void anEditCountsOnTheNextRead();
    void unreadableFileReadsDefault();

private:
    static void write(const QString &path, const QByteArray &bytes);
};

void TestSettings::write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
}

void TestSettings::passwordPrefix_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("prefix");

    const QString byDefault = QStringLiteral("wqmz");
    QTest::newRow("empty file") << QByteArray() << byDefault;
    QTest::newRow("own prefix") << QByteArray("[Delete]\nPasswordPrefix=abc\n") << "abc";
    QTest::newRow("CR LF lines") << QByteArray("[Delete]\r\nPasswordPrefix=abc\r\n") << "abc";
    QTest::newRow("blanks around the value") << QByteArray("[Delete]\nPasswordPrefix =  abc  \n") << "abc";
    QTest::newRow("capitals kept") << QByteArray("[Delete]\nPasswordPrefix=WqMz\n") << "WqMz";
    QTest::newRow("Chinese in UTF-8") << QByteArray("[Delete]\nPasswordPrefix=\xE5\xAF\x86\xE7\xA0\x81\n")
                                      << QStringLiteral("密码");
    QTest::newRow("empty value") << QByteArray("[Delete]\nPasswordPrefix=\n") << byDefault;
    QTest::newRow("key in another section") << QByteArray("[Other]\nPasswordPrefix=abc\n") << byDefault;
    QTest::newRow("key outside any section") << QByteArray("PasswordPrefix=abc\n") << byDefault;
    QTest::newRow("unquoted comma") << QByteArray("[Delete]\nPasswordPrefix=wq,mz\n") << "wq,mz";
    QTest::newRow("quoted comma") << QByteArray("[Delete]\nPasswordPrefix=\"wq,mz\"\n") << "wq,mz";
    QTest::newRow("other keys beside it") << QByteArray("[Delete]\nFoo=1\nPasswordPrefix=x9\nBar=2\n") << "x9";
}

void TestSettings::passwordPrefix()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, prefix);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Settings settings(dir.path());
    write(settings.filePath(), content);
    QCOMPARE(settings.deletionPasswordPrefix(), prefix);
}

void TestSettings::missingFileReadsDefaultAndIsNotCreated()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Settings settings(dir.path());
    QCOMPARE(settings.filePath(), dir.filePath(QStringLiteral("Tavrel.ini")));
    QCOMPARE(settings.deletionPasswordPrefix(), QStringLiteral("wqmz"));
    QVERIFY(!QFile::exists(settings.filePath()));
}

void TestSettings::anEditCountsOnTheNextRead()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Settings settings(dir.path());
    write(settings.filePath(), "[Delete]\nPasswordPrefix=abc\n");
    QCOMPARE(settings.deletionPasswordPrefix(), QStringLiteral("abc"));
    write(settings.filePath(), "[Delete]\nPasswordPrefix=longer\n");
    QCOMPARE(settings.deletionPasswordPrefix(), QStringLiteral("longer"));
    QVERIFY(QFile::remove(settings.filePath()));
    QCOMPARE(settings.deletionPasswordPrefix(), QStringLiteral("wqmz"));
}

void TestSettings::unreadableFileReadsDefault()
{
    // A folder where the file should be cannot be read as one, even by root.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Settings settings(dir.path());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Tavrel.ini")));
    QCOMPARE(settings.deletionPasswordPrefix(), QStringLiteral("wqmz"));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
