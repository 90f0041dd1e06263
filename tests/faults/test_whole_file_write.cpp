// The whole-file write every file of the program goes through, on real file
// systems: what it replaces and what it leaves alone, and a full disk.

#include "TestSkips.h"
#include "core/datafile/DurableFile.h"
#include "core/datafile/ScheduleFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>

namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

const QString kDiskFull = QString::fromLocal8Bit(std::strerror(ENOSPC));

// A small tmpfs mounted for one test and taken down again.
class SmallDisk {
public:
    explicit SmallDisk(const QString &folder) : m_folder(QFile::encodeName(folder))
    {
        m_mounted = ::mount("tavrel-test", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool mounted() const { return m_mounted; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

} // namespace

class TestWholeFileWrite : public QObject {
    Q_OBJECT
private slots:
    void init();
    void replacesContent_data();
    void replacesContent();
    void keepsPermissionsOfTheOldFile();
    void replacesALinkInsteadOfFollowingIt();
    void failuresLeaveTheOldFile_data();
    void failuresLeaveTheOldFile();
    void fullDiskLeavesOldFiles();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWholeFileWrite::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestWholeFileWrite::replacesContent_data()
{
    QTest::addColumn<QByteArray>("before"); // empty: no file yet
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("new file") << QByteArray() << QByteArray("a,b\r\n");
    QTest::newRow("longer") << QByteArray("old") << QByteArray("\xbd\xbb\xbc\xbe,x\r\n").repeated(1000);
    QTest::newRow("shorter") << QByteArray("old content, long") << QByteArray("x");
    QTest::newRow("emptied") << QByteArray("old") << QByteArray();
}

void TestWholeFileWrite::replacesContent()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    const QString target = m_dir->filePath("note.csv");
    if (!before.isEmpty())
        QVERIFY(DurableFile::writeWhole(target, before).ok());
    QVERIFY(DurableFile::writeWhole(target, after).ok());
    QCOMPARE(readBytes(target), after);
    QCOMPARE(entriesOf(m_dir->path()), QStringList{"note.csv"}); // no temporary file left
}

void TestWholeFileWrite::keepsPermissionsOfTheOldFile()
{
    const QString target = m_dir->filePath("note.csv");
    QVERIFY(DurableFile::writeWhole(target, "old").ok());
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    QVERIFY(DurableFile::writeWhole(target, "new").ok());
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
}

// Someone who can write the folder planted a link at the file's name: the link
// is replaced by the new file; the file it names is not touched.
void TestWholeFileWrite::replacesALinkInsteadOfFollowingIt()
{
    QTemporaryDir other;
    const QString victim = other.filePath("victim");
    QVERIFY(DurableFile::writeWhole(victim, "root's file").ok());
    QCOMPARE(::chmod(QFile::encodeName(victim).constData(), 04755), 0);
    const QString target = m_dir->filePath("today.bmp");
    QVERIFY(QFile::link(victim, target));

    QVERIFY(DurableFile::writeWhole(target, "picture").ok());
    QVERIFY(!QFileInfo(target).isSymLink());
    QCOMPARE(readBytes(target), QByteArray("picture"));
    QCOMPARE(readBytes(victim), QByteArray("root's file"));
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
    QCOMPARE(info.st_mode & 07000, mode_t(0)); // nothing taken over from the link's file
}

void TestWholeFileWrite::failuresLeaveTheOldFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("target is a folder with files") << "folder";
    QTest::newRow("folder does not exist") << "missing folder";
}

void TestWholeFileWrite::failuresLeaveTheOldFile()
{
    QFETCH(QString, how);
    QString target = m_dir->filePath("note.csv");
    if (how == "folder") {
        QVERIFY(QDir(m_dir->path()).mkpath("note.csv/inside"));
    } else {
        target = m_dir->filePath("missing/note.csv");
    }
    const QStringList before = entriesOf(m_dir->path());
    QVERIFY(!DurableFile::writeWhole(target, "new").ok());
    QCOMPARE(entriesOf(m_dir->path()), before);
    if (how == "folder")
        QVERIFY(QFileInfo(m_dir->filePath("note.csv/inside")).isDir());
}

// A real full disk: every write fails with ENOSPC part of the way through and
// the old files stay whole, with no temporary file left to fill the disk.
void TestWholeFileWrite::fullDiskLeavesOldFiles()
{
    const SmallDisk disk(m_dir->path());
    // Root in a container without the right to mount skips; a CI machine runs as root.
    if (!disk.mounted() && TestSkips::runningAsRoot())
        TAVREL_SKIP("a small tmpfs cannot be mounted here: no full-disk test");
    if (!disk.mounted())
        TAVREL_SKIP_OR_FAIL_IN_CI("a small tmpfs can only be mounted by root: no full-disk test");
    const QString table = m_dir->filePath("note.csv");
    const QByteArray oldTable = QByteArray("\xbd\xbb\xbc\xbe,09:30\r\n").repeated(500);
    QVERIFY(DurableFile::writeWhole(table, oldTable).ok());
    const ScheduleFile file(m_dir->path());
    const ScheduleRecord record{"05-12", "09:30", "交季度报表", "指定那天"};
    QVERIFY(file.appendRecord(record));
    const QByteArray oldData = readBytes(file.dataPath());
    const QStringList before = entriesOf(m_dir->path());

    const QString tableError = DurableFile::writeWhole(table, oldTable.repeated(20)).detail();
    QVERIFY2(tableError.contains(kDiskFull), qPrintable(tableError));
    QCOMPARE(readBytes(table), oldTable);

    const QList<ScheduleRecord> many(2000, record);
    const WriteResult rewritten = file.rewriteAll(many);
    QCOMPARE(rewritten.error, WriteError::FileError);
    QVERIFY2(rewritten.file.detail().contains(kDiskFull), qPrintable(rewritten.file.detail()));
    QCOMPARE(readBytes(file.dataPath()), oldData);

    const WriteResult appended = file.appendRecord({"05-12", "09:30", QString("很长").repeated(60000), "指定那天"});
    QCOMPARE(appended.error, WriteError::FileError);
    QVERIFY2(appended.file.detail().contains(kDiskFull), qPrintable(appended.file.detail()));
    QCOMPARE(readBytes(file.dataPath()), oldData);

    QCOMPARE(entriesOf(m_dir->path()), before);
    // Once there is room again, writing works as before.
    QVERIFY(DurableFile::writeWhole(table, "short").ok());
    QVERIFY(file.appendRecord(record));
}

TAVREL_TEST_GUILESS_MAIN(TestWholeFileWrite)
#include "test_whole_file_write.moc"
