/*
 * Table-driven QTest cases fix how output names are formed: picture and default save names from a
 * date and typed period text, the cutting and replacing of unusable names, the save filter list
 * offered for a given row count, its conversion to Qt name filters, the save kind meant by a
 * filter index, and how a chosen path gets its extension. Each _data method adds named rows, and
 * its paired slot fetches the columns and compares one call per row.
 */
#include "core/rules/ChartLimits.h"
#include "core/rules/OutputNames.h"

#include <QTest>

using namespace OutputNames;

class TestOutputNames : public QObject {
    Q_OBJECT
private slots:
    void chartPictureFileName_data();
    void chartPictureFileName();
    void saveDefaultFileName_data();
    void saveDefaultFileName();
    void longNamesAreCut();
    void filterListByRowCount_data();
    void filterListByRowCount();
    void qtNameFilters_data();
    void qtNameFilters();
    void saveKind_data();
    void saveKind();
    void extensionRule_data();
    void extensionRule();
};

void TestOutputNames::chartPictureFileName_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("name");
    // The month and day carry no leading zeros and the year is dropped, so 12 May 2025 with 全部
    // gives 5-12全部.bmp.
    QTest::newRow("example") << QDate(2025, 5, 12) << "全部"
                             << "5-12全部.bmp";
    QTest::newRow("two-digit month and day") << QDate(2025, 12, 31) << "本月"
                                             << "12-31本月.bmp";
    QTest::newRow("empty period") << QDate(2025, 1, 2) << ""
                                  << "1-2.bmp";
    // Each slash becomes one underscore while the dots stay.
    QTest::newRow("slashes") << QDate(2025, 5, 12) << "../../etc/passwd"
                             << "5-12.._.._etc_passwd.bmp";
    // The explicit length of 8 keeps the embedded NUL in the string; each control character, DEL
    // included, becomes one underscore.
    QTest::newRow("NUL, tab, newline, DEL")
        << QDate(2025, 5, 12) << QString::fromLatin1("a\0b\tc\nd\x7f", 8) << "5-12a_b_c_d_.bmp";
    QTest::newRow("backslash and dots stay") << QDate(2025, 5, 12) << "a\\b..c"
                                             << "5-12a\\b..c.bmp";
    QTest::newRow("emoji kept whole") << QDate(2025, 5, 12) << "周😀"
                                      << "5-12周😀.bmp";
    // A lone high surrogate becomes one underscore, while a full pair, as in the emoji row, is
    // kept.
    QTest::newRow("broken surrogate") << QDate(2025, 5, 12) << QString::fromUtf16(u"x\xD83D") << "5-12x_.bmp";
}

void TestOutputNames::chartPictureFileName()
{
    QFETCH(QDate, date);
    QFETCH(QString, period);
    QFETCH(QString, name);
    QCOMPARE(OutputNames::chartPictureFileName(date, period), name);
}

void TestOutputNames::saveDefaultFileName_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("name");
    QTest::newRow("example") << "全部"
                             << "Tavrel5月12日全部";
    QTest::newRow("typed with a slash") << "a/b"
                                        << "Tavrel5月12日a_b";
    QTest::newRow("empty") << ""
                           << "Tavrel5月12日";
}

void TestOutputNames::saveDefaultFileName()
{
    QFETCH(QString, period);
    QFETCH(QString, name);
    // The date is fixed, so only the period varies: Tavrel, month 月, day 日, then the cleaned
    // period, with no extension.
    QCOMPARE(OutputNames::saveDefaultFileName(QDate(2025, 5, 12), period), name);
}

void TestOutputNames::longNamesAreCut()
{
    const QString chart = OutputNames::chartPictureFileName(QDate(2025, 5, 12), QString(500, QChar(u'周')));
    // 500 characters are cut to kMaxBaseNameLength, plus four for .bmp, and the UTF-8 form must
    // stay under 255 bytes even though each 周 takes three.
    QCOMPARE(chart.size(), kMaxBaseNameLength + 4);
    QVERIFY(chart.endsWith(QStringLiteral("周.bmp")));
    QVERIFY(chart.toUtf8().size() < 255);

    // A pair is never cut in two.
    QString pairs;
    for (int i = 0; i < 100; ++i)
        pairs += QStringLiteral("😀");
    const QString cut = plainFileName(QStringLiteral("a") + pairs);
    // One a plus 100 pairs ends one unit short of the limit, because the pair that would straddle
    // it is dropped whole.
    QCOMPARE(cut.size(), kMaxBaseNameLength - 1);
    QVERIFY(cut.isValidUtf16());

    // What would leave the folder or name nothing gets the fixed name.
    QCOMPARE(plainFileName(u""), kFallbackBaseName);
    QCOMPARE(plainFileName(u"."), kFallbackBaseName);
    QCOMPARE(plainFileName(u".."), kFallbackBaseName);
    // Only . and .. are replaced; three dots stay, and a lone slash becomes an underscore.
    QCOMPARE(plainFileName(u"..."), QStringLiteral("..."));
    QCOMPARE(plainFileName(u"/"), QStringLiteral("_"));
}

void TestOutputNames::filterListByRowCount_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("list");
    // Entries are name|patterns pairs; up to 30 rows the image entry comes first, from 31 only the
    // table entry remains, and chartAllowedForRows switches at the same boundary.
    QTest::newRow("header only") << 1 << "图像(*.bmp)|*.bmp;*.csv|表格(* .csv)|*.csv;*.bmp";
    QTest::newRow("30 rows") << 30 << "图像(*.bmp)|*.bmp;*.csv|表格(* .csv)|*.csv;*.bmp";
    QTest::newRow("31 rows") << 31 << "表格(* .csv)|*.csv";
    QTest::newRow("32767 rows") << 32767 << "表格(* .csv)|*.csv";
}

void TestOutputNames::filterListByRowCount()
{
    QFETCH(int, rows);
    QFETCH(QString, list);
    QCOMPARE(saveFilterList(rows), list);
    QCOMPARE(chartAllowedForRows(rows), rows <= 30);
}

void TestOutputNames::qtNameFilters_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("filters");
    QTest::newRow("image and table") << kImageAndTableFilters
                                     << QStringList{"图像(*.bmp) (*.bmp *.csv)", "表格(* .csv) (*.csv *.bmp)"};
    QTest::newRow("table only") << kTableOnlyFilters << QStringList{"表格(* .csv) (*.csv)"};
    // A trailing name without a pattern field is dropped, and semicolon-separated patterns become
    // space-separated inside parentheses.
    QTest::newRow("name without patterns") << "a|*.a|b" << QStringList{"a (*.a)"};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestOutputNames::qtNameFilters()
{
    QFETCH(QString, list);
    QFETCH(QStringList, filters);
    QCOMPARE(OutputNames::qtNameFilters(list), filters);
}

void TestOutputNames::saveKind_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<bool>("image");
    // Index 0 means image only when the image entry is listed; at 31 rows index 0 is the table,
    // and -1 also gives table.
    QTest::newRow("first of two") << 30 << 0 << true;
    QTest::newRow("second of two") << 30 << 1 << false;
    QTest::newRow("table alone") << 31 << 0 << false;
    QTest::newRow("unknown entry") << 5 << -1 << false;
}

void TestOutputNames::saveKind()
{
    QFETCH(int, rows);
    QFETCH(int, filterIndex);
    QFETCH(bool, image);
    QCOMPARE(saveKindFor(rows, filterIndex) == SaveKind::Image, image);
}

void TestOutputNames::extensionRule_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("image");
    QTest::addColumn<QString>("written");
    QTest::newRow("txt to bmp") << "/d/report.txt" << true << "/d/report.bmp";
    QTest::newRow("txt to csv") << "/d/report.txt" << false << "/d/report.csv";
    // Only a dot fourth from the end marks an extension to replace: report.txt becomes report.bmp,
    // while a.jpeg has none there and gets .bmp appended.
    QTest::newRow("jpeg gets bmp appended") << "/d/a.jpeg" << true << "/d/a.jpeg.bmp";
    QTest::newRow("default name") << "/d/Tavrel5月12日全部" << true << "/d/Tavrel5月12日全部.bmp";
    QTest::newRow("already bmp") << "/d/x.bmp" << true << "/d/x.bmp";
    QTest::newRow("bmp chosen as table") << "/d/x.bmp" << false << "/d/x.csv";
    QTest::newRow("capitals replaced") << "/d/X.CSV" << false << "/d/X.csv";
    QTest::newRow("short name") << "/d/ab" << false << "/d/ab.csv";
    // The fourth character from the end here is y, so the dot in the folder is ignored and .bmp is
    // appended.
    QTest::newRow("dot in the folder only") << "/d/x.y/ab" << true << "/d/x.y/ab.bmp";
    // The rule looks at one position only: the last three characters go, whatever they are.
    QTest::newRow("no folder, dots inside") << "a.b.c" << true << "a.bmp";
}

void TestOutputNames::extensionRule()
{
    QFETCH(QString, chosen);
    QFETCH(bool, image);
    QFETCH(QString, written);
    // The bool column picks the save kind passed in.
    QCOMPARE(withSaveExtension(chosen, image ? SaveKind::Image : SaveKind::Table), written);
}

// The macro supplies a main with a QCoreApplication, so the tests run without a GUI.
QTEST_GUILESS_MAIN(TestOutputNames)
#include "test_output_names.moc"
