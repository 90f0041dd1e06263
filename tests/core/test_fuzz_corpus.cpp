#include "core/datafile/ScheduleFile.h"

#include <QDirIterator>
#include <QFile>
#include <QTest>

// Every input the fuzzer keeps is read again here, so a crash it once found
// stays fixed. The same invariants as the fuzz target are checked.
class TestFuzzCorpus : public QObject {
    Q_OBJECT
private slots:
    void corpusFile_data();
    void corpusFile();
};

void TestFuzzCorpus::corpusFile_data()
{
    QTest::addColumn<QString>("path");
    QDirIterator it(QStringLiteral(TAVREL_FUZZ_CORPUS_DIR), QDir::Files);
    QStringList paths;
    while (it.hasNext())
        paths.append(it.next());
    paths.sort();
    QVERIFY2(!paths.isEmpty(), "the corpus folder holds seed files");
    for (const QString &path : paths)
        QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
}

void TestFuzzCorpus::corpusFile()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const ReadResult read = ScheduleFile::parse(bytes);

    // No more records than lines, and a file that is read cleanly writes back
    // to records that read the same.
    QVERIFY(read.records.size() <= bytes.count('\n') + 1);
    QByteArray rewritten;
    bool allWritable = true;
    for (const ScheduleRecord &record : read.records)
        allWritable = ScheduleFile::encodeLine(record, rewritten).ok() && allWritable;
    if (allWritable)
        QCOMPARE(ScheduleFile::parse(rewritten).records, read.records);

    // The query's read keeps exactly the records its date-rule filter lists, in file order.
    const auto listed = [](QStringView dateSpec) { return dateSpec.size() % 2 == 0; };
    QList<ScheduleRecord> expected;
    for (const ScheduleRecord &record : read.records) {
        if (listed(record.dateSpec))
            expected.append(record);
    }
    QCOMPARE(ScheduleFile::parse(bytes, listed).records, expected);
}

QTEST_GUILESS_MAIN(TestFuzzCorpus)
#include "test_fuzz_corpus.moc"
