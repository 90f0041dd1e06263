/*
 * Checks Settings, which reads Tavrel.ini in the folder it is given afresh on every call.
 * deletionPasswordPrefix gives the [Delete] PasswordPrefix value or the default wqmz.
 * reminderHeightTwips reads [Reminder] Height. keepReminderHeight rewrites that one key and leaves
 * the other bytes as they were. An optional callback hears one line when the file cannot be used,
 * once per file in a run. Each case uses its own QTemporaryDir; FIFOs, links and folders are made
 * with the POSIX calls.
 */
#include "core/store/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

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
    void textThatCannotBeTypedReadsDefaultAndIsToldOnce_data();
    void textThatCannotBeTypedReadsDefaultAndIsToldOnce();

    void fileThatIsNoFileOrTooLargeReadsDefault_data();
    void fileThatIsNoFileOrTooLargeReadsDefault();

    void reminderHeightKeptBesideEverythingElse_data();
    void reminderHeightKeptBesideEverythingElse();
    void reminderHeightRead_data();
    void reminderHeightRead();
    void reminderHeightNotWrittenOverWhatCannotBeRead_data();
    void reminderHeightNotWrittenOverWhatCannotBeRead();
    void reminderHeightWrittenThroughALink();

private:
    // Writes the bytes exactly, truncating old content. QVERIFY and QCOMPARE return from this
    // helper only, so a failed write is recorded but the caller goes on.
    static void write(const QString &path, const QByteArray &bytes);
};

void TestSettings::write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Compares the count written with the byte count, so a short write cannot pass as the intended
    // content.
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
}

void TestSettings::passwordPrefix_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("prefix");

    // What every case expects whenever the file gives no usable prefix.
    const QString byDefault = QStringLiteral("wqmz");
    QTest::newRow("empty file") << QByteArray() << byDefault;
    QTest::newRow("own prefix") << QByteArray("[Delete]\nPasswordPrefix=abc\n") << "abc";
    QTest::newRow("CR LF lines") << QByteArray("[Delete]\r\nPasswordPrefix=abc\r\n") << "abc";
    // Blanks around the value are dropped. A comma, quoted or not, stays part of the value, as the
    // two comma cases show.
    QTest::newRow("blanks around the value") << QByteArray("[Delete]\nPasswordPrefix =  abc  \n") << "abc";
    QTest::newRow("capitals kept") << QByteArray("[Delete]\nPasswordPrefix=WqMz\n") << "WqMz";
    QTest::newRow("Chinese in UTF-8") << QByteArray("[Delete]\nPasswordPrefix=\xE5\xAF\x86\xE7\xA0\x81\n")
                                      << QStringLiteral("密码");
    // An empty value, or a PasswordPrefix outside [Delete], reads as no prefix and gives the
    // default.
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
    // The file is written after Settings is made, so the prefix is read only when asked for.
    write(settings.filePath(), content);
    QCOMPARE(settings.deletionPasswordPrefix(), prefix);
}

void TestSettings::missingFileReadsDefaultAndIsNotCreated()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Settings settings(dir.path());
    // The file path is the given folder joined with Tavrel.ini.
    QCOMPARE(settings.filePath(), dir.filePath(QStringLiteral("Tavrel.ini")));
    QCOMPARE(settings.deletionPasswordPrefix(), QStringLiteral("wqmz"));
    // Reading must not create the file.
    QVERIFY(!QFile::exists(settings.filePath()));
}

void TestSettings::anEditCountsOnTheNextRead()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Settings settings(dir.path());
    write(settings.filePath(), "[Delete]\nPasswordPrefix=abc\n");
    QCOMPARE(settings.deletionPasswordPrefix(), QStringLiteral("abc"));
    // The same object sees the new value, so nothing is cached between reads. Removing the file
    // brings back the default.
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
    // Puts a folder where the file should be.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Tavrel.ini")));
    QCOMPARE(settings.deletionPasswordPrefix(), QStringLiteral("wqmz"));
}

// A file saved in GBK (the data file's encoding) or with a broken section line
// would leave a prefix nobody can type: the default, and one line saying why.
void TestSettings::textThatCannotBeTypedReadsDefaultAndIsToldOnce_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("told"); // a part of the line told; empty: nothing told

    // "密码" in GBK: C3 DC C2 EB, no UTF-8.
    QTest::newRow("Chinese prefix in GBK") << QByteArray("[Delete]\r\nPasswordPrefix=\xC3\xDC\xC2\xEB\r\n") << "wqmz"
                                           << "不是有效的 UTF-8 文字";
    // Non-UTF-8 bytes after ASCII letters still refuse the whole value.
    QTest::newRow("GBK bytes after ASCII letters") << QByteArray("[Delete]\nPasswordPrefix=ab\xC3\xDC\n") << "wqmz"
                                                   << "不是有效的 UTF-8 文字";
    // Only the value counts: GBK in a comment or another key leaves an ASCII prefix usable.
    QTest::newRow("GBK comment, ASCII prefix")
        << QByteArray("; \xC9\xE8\xD6\xC3\n[Delete]\nPasswordPrefix=abc\nNote=\xC3\xDC\n") << "abc"
        << "";
    // A section line without ], a key without =, and a comment started by # all count as
    // malformed. A malformed line anywhere, even after the key, gives the default.
    QTest::newRow("broken section line") << QByteArray("[Delete\nPasswordPrefix=abc\n") << "wqmz"
                                         << "格式有误";
    QTest::newRow("broken line after the key") << QByteArray("[Delete]\nPasswordPrefix=abc\n[Other\n") << "wqmz"
                                               << "格式有误";
    QTest::newRow("line without a value") << QByteArray("[Delete]\nPasswordPrefix\n") << "wqmz"
                                          << "格式有误";
    QTest::newRow("comment with #") << QByteArray("# 删除密码\n[Delete]\nPasswordPrefix=abc\n") << "wqmz"
                                    << "格式有误";
    // What the INI reader takes: comments with ";", blank lines, a value going on after a
    // backslash, a quoted value with a line end in it, text after a section's "]".
    QTest::newRow("comments and blank lines")
        << QByteArray("  ; note\n\n[Delete]\n   \nPasswordPrefix=abc\n\n") << "abc"
        << "";
    // A backslash at the line end joins the next line, giving abc.
    QTest::newRow("continued line") << QByteArray("[Delete]\nPasswordPrefix=ab\\\nc\n") << "abc"
                                    << "";
    // The quoted value keeps its line feed.
    QTest::newRow("quoted line end") << QByteArray("[Delete]\nPasswordPrefix=\"ab\ncd\"\n") << "ab\ncd"
                                     << "";
    QTest::newRow("text after the section") << QByteArray("[Delete] x\nPasswordPrefix=abc\n") << "abc"
                                            << "";
}

void TestSettings::textThatCannotBeTypedReadsDefaultAndIsToldOnce()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, prefix);
    QFETCH(QString, told);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList lines;
    // Both Settings objects append to this one list, so the count covers the whole run, not one
    // object.
    const Settings settings(dir.path(), [&lines](const QString &line) { lines << line; });
    write(settings.filePath(), content);
    QCOMPARE(settings.deletionPasswordPrefix(), prefix);
    QCOMPARE(settings.deletionPasswordPrefix(), prefix); // read again at the next delete: not told again
    if (told.isEmpty()) {
        QCOMPARE(lines, QStringList());
        return;
    }
    QCOMPARE(lines.size(), 1);
    // The told line names the problem, the path in native separators and the default in Chinese
    // quotes. It must have no line feed, so it stays one line.
    QVERIFY2(lines.first().contains(told), qPrintable(lines.first()));
    QVERIFY2(lines.first().contains(QDir::toNativeSeparators(settings.filePath())), qPrintable(lines.first()));
    QVERIFY(lines.first().contains(QStringLiteral("“wqmz”")));
    QVERIFY(!lines.first().contains(QLatin1Char('\n')));
    // A second Settings object of the same file, as the next command makes: still once per run.
    const Settings again(dir.path(), [&lines](const QString &line) { lines << line; });
    QCOMPARE(again.deletionPasswordPrefix(), prefix);
    QCOMPARE(lines.size(), 1);
    // Mended by the user: the prefix counts from the next read on.
    write(settings.filePath(), "[Delete]\nPasswordPrefix=mended-prefix\n");
    // The earlier refusal is not kept as the file's value: the mended text is read at once.
    QCOMPARE(again.deletionPasswordPrefix(), QStringLiteral("mended-prefix"));
}

void TestSettings::fileThatIsNoFileOrTooLargeReadsDefault_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("FIFO") << "fifo";              // a read would wait for a writer for ever
    QTest::newRow("link to /dev/zero") << "zero"; // a read would never end
    QTest::newRow("too large") << "large";        // a good key after a megabyte of comments
}

// The default at once, told once, and the file left as it was.
void TestSettings::fileThatIsNoFileOrTooLargeReadsDefault()
{
    QFETCH(QString, what);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList lines;
    const Settings settings(dir.path(), [&lines](const QString &line) { lines << line; });
    const QByteArray name = QFile::encodeName(settings.filePath());
    // Puts something at the file's path that a plain read would hang on, never finish, or find too
    // large.
    if (what == "fifo") {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (what == "zero") {
        QCOMPARE(::symlink("/dev/zero", name.constData()), 0);
    } else {
        QByteArray bytes;
        // Adds comment lines until the file passes 1024 * 1024 bytes. The size alone refuses it,
        // so the key after them gives wqmz, not abcd.
        while (bytes.size() < 1024 * 1024)
            bytes += "; a comment line to make the file large\n";
        write(settings.filePath(), bytes + "[Delete]\nPasswordPrefix=abcd\n");
    }
    // Two reads and one line told, however often the file is read.
    QCOMPARE(settings.deletionPasswordPrefix(), QStringLiteral("wqmz"));
    QCOMPARE(settings.deletionPasswordPrefix(), QStringLiteral("wqmz"));
    QCOMPARE(lines.size(), 1);
    // Here the path is matched as stored, not in native separators.
    QVERIFY2(lines.first().contains(settings.filePath()), qPrintable(lines.first()));
    struct stat info {};
    // lstat rather than stat, so a link is seen as a link. The FIFO and the link must still be
    // there afterwards.
    QCOMPARE(::lstat(name.constData(), &info), 0);
    QVERIFY(what != "fifo" || S_ISFIFO(info.st_mode));
    QVERIFY(what != "zero" || S_ISLNK(info.st_mode));
}

void TestSettings::reminderHeightKeptBesideEverythingElse_data()
{
    QTest::addColumn<QByteArray>("before"); // "-": no file
    QTest::addColumn<QByteArray>("after");
    // With no [Reminder] section, one is appended at the end with the file's own line ends, and a
    // missing final line end is added first.
    QTest::newRow("no file") << QByteArray("-") << QByteArray("[Reminder]\nHeight=4000\n");
    QTest::newRow("empty file") << QByteArray() << QByteArray("[Reminder]\nHeight=4000\n");
    QTest::newRow("comments, unknown keys and the prefix kept")
        << QByteArray("; mine\n[Delete]\nPasswordPrefix=abc\nUnknown=1\n")
        << QByteArray("; mine\n[Delete]\nPasswordPrefix=abc\nUnknown=1\n[Reminder]\nHeight=4000\n");
    QTest::newRow("CR LF lines") << QByteArray("[Delete]\r\nPasswordPrefix=abc\r\n")
                                 << QByteArray("[Delete]\r\nPasswordPrefix=abc\r\n[Reminder]\r\nHeight=4000\r\n");
    QTest::newRow("no line end at the end") << QByteArray("[Delete]\nPasswordPrefix=abc")
                                            << QByteArray("[Delete]\nPasswordPrefix=abc\n[Reminder]\nHeight=4000\n");
    // An existing Height line is replaced where it stands, its blanks dropped, so Height = 3000
    // becomes Height=4000 with Width kept.
    QTest::newRow("height replaced in its place")
        << QByteArray("[Reminder]\nHeight = 3000\nWidth=9\n[Delete]\nPasswordPrefix=abc\n")
        << QByteArray("[Reminder]\nHeight=4000\nWidth=9\n[Delete]\nPasswordPrefix=abc\n");
    // Height goes after the section's last key, before the blank line that ends it.
    QTest::newRow("section without the key")
        << QByteArray("[Reminder]\r\nOther=1\r\n\r\n[Delete]\r\nPasswordPrefix=abc\r\n")
        << QByteArray("[Reminder]\r\nOther=1\r\nHeight=4000\r\n\r\n[Delete]\r\nPasswordPrefix=abc\r\n");
}

void TestSettings::reminderHeightKeptBesideEverythingElse()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Settings settings(dir.path());
    if (before != "-")
        write(settings.filePath(), before);
    // Read before writing, so the check below shows that keeping the height leaves the prefix
    // unchanged.
    const QString prefix = settings.deletionPasswordPrefix();
    QVERIFY(settings.keepReminderHeight(4000).ok());
    QFile file(settings.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), after);
    QCOMPARE(settings.reminderHeightTwips(), 4000);
    QCOMPARE(settings.deletionPasswordPrefix(), prefix);
    // Kept again: the one line changes.
    QVERIFY(settings.keepReminderHeight(5200).ok());
    QCOMPARE(settings.reminderHeightTwips(), 5200);
    file.close();
    // Reopened so the read sees the file as it now stands at that path.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray(after).replace("Height=4000", "Height=5200"));
}

void TestSettings::reminderHeightRead_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("twips");
    // Height reads 0 when it is absent, not a number, negative or in another section. Blanks
    // around it are ignored.
    QTest::newRow("none") << QByteArray("[Delete]\nPasswordPrefix=abc\n") << 0;
    QTest::newRow("kept") << QByteArray("[Reminder]\nHeight=4500\n") << 4500;
    QTest::newRow("blanks") << QByteArray("[Reminder]\nHeight =  4500 \n") << 4500;
    QTest::newRow("not a number") << QByteArray("[Reminder]\nHeight=tall\n") << 0;
    QTest::newRow("negative") << QByteArray("[Reminder]\nHeight=-300\n") << 0;
    QTest::newRow("in another section") << QByteArray("[Delete]\nHeight=4500\n") << 0;
}

void TestSettings::reminderHeightRead()
{
    QFETCH(QByteArray, content);
    QFETCH(int, twips);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Settings settings(dir.path());
    write(settings.filePath(), content);
    QCOMPARE(settings.reminderHeightTwips(), twips);
}

void TestSettings::reminderHeightNotWrittenOverWhatCannotBeRead_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("folder") << "folder";
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("too large") << "large";
}

// Writing over it would lose what it holds: the write is refused and told.
void TestSettings::reminderHeightNotWrittenOverWhatCannotBeRead()
{
    QFETCH(QString, what);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The lines told are dropped, since only the write result is checked here.
    const Settings settings(dir.path(), [](const QString &) {});
    const QByteArray name = QFile::encodeName(settings.filePath());
    QByteArray large;
    if (what == "folder") {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Tavrel.ini")));
    } else if (what == "fifo") {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else {
        while (large.size() < 1024 * 1024)
            large += "; a comment line to make the file large\n";
        write(settings.filePath(), large);
    }
    const FileWriteResult result = settings.keepReminderHeight(4000);
    // A refused write reports not ok, with a reason.
    QVERIFY(!result.ok());
    QVERIFY(!result.reason.isEmpty());
    struct stat info {};
    QCOMPARE(::lstat(name.constData(), &info), 0);
    // The folder, the FIFO and the large file are all still there, the large one with its size
    // unchanged.
    QVERIFY(what != "folder" || S_ISDIR(info.st_mode));
    QVERIFY(what != "fifo" || S_ISFIFO(info.st_mode));
    QVERIFY(what != "large" || info.st_size == large.size());
}

void TestSettings::reminderHeightWrittenThroughALink()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Settings settings(dir.path());
    const QString own = dir.filePath(QStringLiteral("my-tavrel.ini"));
    write(own, "[Delete]\nPasswordPrefix=abc\n");
    // Tavrel.ini becomes a symbolic link to own.
    QVERIFY(QFile::link(own, settings.filePath()));
    QVERIFY(settings.keepReminderHeight(4000).ok());
    // The height is written into the link's target, and the link stays a link rather than being
    // replaced by a plain file.
    QVERIFY(QFileInfo(settings.filePath()).isSymLink());
    QFile file(own);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[Delete]\nPasswordPrefix=abc\n[Reminder]\nHeight=4000\n"));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
