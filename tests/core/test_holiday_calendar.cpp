// The State Council's holiday arrangements: the built-in table against known
// days and against a second, independent data set, the holiday file reader's
// refusals, and the user's imported years kept in the data folder.

#include "core/rules/HolidayCalendar.h"
#include "core/rules/HolidayFile.h"
#include "core/store/HolidayYears.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Registers DayArrangement with Qt's meta-type system, so it can be used as a QTest column type
// and read back with QFETCH.
Q_DECLARE_METATYPE(DayArrangement)

namespace {

// Parses a date in yyyy-MM-dd form. Any text that does not match gives an invalid QDate.
QDate day(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

// Gives an empty array when the file cannot be opened. For the second source this leads to an
// empty JSON object, which the isEmpty check then catches.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Succeeds only if the file opens and every byte is written. Truncate means a shorter rewrite of
// the same path leaves none of the old bytes behind.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// One year's notice as holiday-cn publishes it.
QByteArray yearFile(int year, const QByteArray &days)
{
    // The days text is pasted in as raw JSON. So yearFile(2027, "") gives an empty days list, and
    // yearFile(0, "") puts "0," right after the year key, which refusesFiles rewrites into a
    // fractional year.
    return "{\"year\": " + QByteArray::number(year) + ", \"papers\": [], \"days\": [" + days + "]}";
}

// One 2027 notice with two days off and one make-up day on 2027-02-07. That make-up day is a
// Sunday, so it passes the check that refuses make-up days on ordinary weekdays.
const QByteArray k2027 = yearFile(2027, R"({"name": "元旦", "date": "2027-01-01", "isOffDay": true},
    {"name": "春节", "date": "2027-02-06", "isOffDay": true},
    {"name": "春节", "date": "2027-02-07", "isOffDay": false})");

} // namespace

// Covers the built-in table, the file reader, and HolidayYears, which imports files into a data
// folder and loads the calendar that is current.
class TestHolidayCalendar : public QObject {
    Q_OBJECT
private slots:
    void init();

    void builtInDays_data();
    void builtInDays();
    void knownYears_data();
    void knownYears();
    void workingDays_data();
    void workingDays();
    void agreesWithSecondSource();

    void readsForms_data();
    void readsForms();
    void refusesFiles_data();
    void refusesFiles();
    void ownFormReadsBack();

    void importKeepsAndReplacesYears();
    void refusedImportChangesNothing();
    void badKeptFileIsIgnoredAndKept();

    void fuzzCorpus_data();
    void fuzzCorpus();
};

// QTest runs init before every test function, and this one resets the current calendar to the
// built-in table. A year imported in one test therefore cannot change what the next test sees.
void TestHolidayCalendar::init()
{
    HolidayCalendar::setCurrent(HolidayCalendar::builtIn());
}

void TestHolidayCalendar::builtInDays_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<DayArrangement>("arrangement");
    QTest::addColumn<QString>("holiday");
    const QString spring = QStringLiteral("春节");
    // February 15 to 23, 2026 gives nine consecutive days off, each named for the Spring Festival.
    for (int d = 15; d <= 23; ++d)
        QTest::addRow("2026-02-%d 休", d) << QDate(2026, 2, d) << DayArrangement::DayOff << spring;
    QTest::newRow("2026-02-14 班") << day("2026-02-14") << DayArrangement::MakeUpWorkday << spring;
    QTest::newRow("2026-02-28 班") << day("2026-02-28") << DayArrangement::MakeUpWorkday << spring;
    // A day outside every arrangement is Ordinary and has an empty holiday name.
    QTest::newRow("2026-02-24 ordinary") << day("2026-02-24") << DayArrangement::Ordinary << QString();
    QTest::newRow("2020-01-19 班") << day("2020-01-19") << DayArrangement::MakeUpWorkday << spring;
    // The Spring Festival extended against the epidemic to 2 February.
    QTest::newRow("2020-02-02 休") << day("2020-02-02") << DayArrangement::DayOff << spring;
    // Its end, a Monday marked "not off" in holiday-cn, is an ordinary working day.
    QTest::newRow("2020-02-03 ordinary") << day("2020-02-03") << DayArrangement::Ordinary << QString();
    // October 1 to 7, 2019 gives seven days off, with make-up workdays on September 29 and October
    // 12.
    const QString national = QStringLiteral("国庆节");
    for (int d = 1; d <= 7; ++d)
        QTest::addRow("2019-10-%02d 休", d) << QDate(2019, 10, d) << DayArrangement::DayOff << national;
    QTest::newRow("2019-09-29 班") << day("2019-09-29") << DayArrangement::MakeUpWorkday << national;
    QTest::newRow("2019-10-12 班") << day("2019-10-12") << DayArrangement::MakeUpWorkday << national;
    // A December make-up day belongs to the next year's New Year's Day.
    QTest::newRow("2018-12-29 班") << day("2018-12-29") << DayArrangement::MakeUpWorkday << QStringLiteral("元旦");
    // 2004 to 2006 come from the second source, named as the table names them.
    QTest::newRow("2004-01-17 班") << day("2004-01-17") << DayArrangement::MakeUpWorkday << spring;
    QTest::newRow("2006-05-07 休") << day("2006-05-07") << DayArrangement::DayOff << QStringLiteral("劳动节");
    // holiday-cn's "“十一”" is the table's 国庆节.
    QTest::newRow("2007-10-01 休") << day("2007-10-01") << DayArrangement::DayOff << national;
}

// Reads the built-in table directly and not the current calendar, so the rows hold whatever has
// been imported.
void TestHolidayCalendar::builtInDays()
{
    QFETCH(QDate, date);
    QFETCH(DayArrangement, arrangement);
    QFETCH(QString, holiday);
    const HolidayCalendar &calendar = HolidayCalendar::builtIn();
    QCOMPARE(calendar.arrangementOn(date), arrangement);
    QCOMPARE(calendar.holidayOn(date), holiday);
}

// Per these rows, the built-in table covers 2004 through 2026: 2003 and 2027 fall just outside it,
// and year 0 is never known.
void TestHolidayCalendar::knownYears_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("known");
    QTest::newRow("2003") << 2003 << false;
    QTest::newRow("2004") << 2004 << true;
    QTest::newRow("2015") << 2015 << true;
    QTest::newRow("2026") << 2026 << true;
    QTest::newRow("2027") << 2027 << false;
    QTest::newRow("0") << 0 << false;
}

void TestHolidayCalendar::knownYears()
{
    QFETCH(int, year);
    QFETCH(bool, known);
    QCOMPARE(HolidayCalendar::builtIn().knowsYear(year), known);
    // A default-constructed calendar holds no years, so it never knows any year.
    QCOMPARE(HolidayCalendar().knowsYear(year), false);
}

// In a known year the arrangement decides whether a day is a working day. In an unknown year,
// before or after the table, the rule falls back to Monday to Friday, so the holiday Fridays
// 2027-01-01 and 2003-01-01 still count as working. An invalid date is never a working day.
void TestHolidayCalendar::workingDays_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("working");
    QTest::newRow("Monday of 春节 off") << day("2026-02-16") << false;
    QTest::newRow("make-up Saturday") << day("2026-02-14") << true;
    QTest::newRow("ordinary Monday") << day("2026-03-02") << true;
    QTest::newRow("ordinary Sunday") << day("2026-03-01") << false;
    QTest::newRow("unknown year: Friday 元旦") << day("2027-01-01") << true;
    QTest::newRow("unknown year: Saturday") << day("2027-01-02") << false;
    QTest::newRow("before the table: Thursday 元旦") << day("2003-01-01") << true;
    QTest::newRow("no date") << QDate() << false;
}

void TestHolidayCalendar::workingDays()
{
    QFETCH(QDate, date);
    QFETCH(bool, working);
    QCOMPARE(HolidayCalendar::builtIn().isWorkingDay(date), working);
}

// chinese-days (https://github.com/vsme/chinese-days, MIT; tests/data/chinese-days)
// was built from the notices by other hands than holiday-cn, the table's source
// from 2007. Every day off and make-up day agree but for these weekend days,
// which one of them counts among the days off and the other leaves as the
// weekend they are: none changes whether a day is a working day.
void TestHolidayCalendar::agreesWithSecondSource()
{
    // Keys of the "holidays" object become days off and keys of the "workdays" object become
    // make-up days. A date present in both ends up as a make-up day, because the later QMap insert
    // replaces the earlier one.
    const QJsonObject second =
        QJsonDocument::fromJson(readBytes(QStringLiteral(TAVREL_TEST_DATA_DIR "/chinese-days/chinese-days.json")))
            .object();
    QVERIFY(!second.isEmpty());
    QMap<QDate, DayArrangement> theirs;
    for (const QString &date : second.value(QStringLiteral("holidays")).toObject().keys())
        theirs.insert(day(qPrintable(date)), DayArrangement::DayOff);
    for (const QString &date : second.value(QStringLiteral("workdays")).toObject().keys())
        theirs.insert(day(qPrintable(date)), DayArrangement::MakeUpWorkday);

    const HolidayCalendar &table = HolidayCalendar::builtIn();
    QMap<QDate, DayArrangement> ours;
    // The test records what arrangementOn answers for each listed day, not the file's own flag.
    // The comparison therefore tests what the calendar reports.
    for (const YearArrangement &year : table.years()) {
        for (const ArrangedDay &arranged : year.days)
            ours.insert(arranged.date, table.arrangementOn(arranged.date));
    }

    QStringList differences;
    // Both key lists are sorted already, but their concatenation is not. Sorting and then applying
    // unique gives each date exactly once, in order.
    QList<QDate> days = ours.keys() + theirs.keys();
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    for (const QDate &date : std::as_const(days)) {
        // A date that one map lacks counts as Ordinary, so a day listed by only one source shows
        // up as a difference.
        const DayArrangement a = ours.value(date, DayArrangement::Ordinary);
        const DayArrangement b = theirs.value(date, DayArrangement::Ordinary);
        if (a != b) {
            // Every disagreement must fall on a Saturday or Sunday (dayOfWeek 6 or 7). The message
            // names the offending date.
            QVERIFY2(date.dayOfWeek() >= 6, qPrintable(date.toString(Qt::ISODate)));
            // The label is " table" when the built-in table has the day off, and " second" in
            // every other case.
            differences.append(date.toString(Qt::ISODate) +
                               (a == DayArrangement::DayOff ? QStringLiteral(" table") : QStringLiteral(" second")));
        }
    }
    const QStringList known{
        QStringLiteral("2011-06-05 table"),  QStringLiteral("2012-06-23 table"),  QStringLiteral("2014-04-06 second"),
        QStringLiteral("2015-09-05 table"),  QStringLiteral("2019-04-06 second"), QStringLiteral("2019-04-07 second"),
        QStringLiteral("2019-06-08 second"), QStringLiteral("2019-06-09 second"), QStringLiteral("2019-09-14 second"),
        QStringLiteral("2019-09-15 second"),
    };
    // The full ordered list must match, so a new disagreement fails this test as surely as one
    // that has disappeared.
    QCOMPARE(differences, known);
    // Requiring more than 700 arranged days stops the comparison from passing against a nearly
    // empty table.
    QVERIFY(ours.size() > 700);
}

void TestHolidayCalendar::readsForms_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QList<int>>("years");
    QTest::addColumn<int>("days");
    // The per-year object form gives one year, with all three of its days.
    QTest::newRow("holiday-cn year") << k2027 << QList<int>{2027} << 3;
    // A plain list carries no year field, yet it is read as the single year 2028, and a December
    // 31 from the year before is accepted into it.
    QTest::newRow("plain list, with the December before")
        << QByteArray(R"([{"name": "元旦", "date": "2027-12-31", "isOffDay": true},
                          {"name": "元旦", "date": "2028-01-01", "isOffDay": true},
                          {"name": "春节", "date": "2028-01-29", "isOffDay": false}])")
        << QList<int>{2028} << 3;
    // The reader's own form holds several years and keeps them in file order.
    QTest::newRow("own form, two years")
        << QByteArray(R"({"years": [{"year": 2027, "days": [{"name": "元旦", "date": "2027-01-01", "isOffDay": true}]},
                                    {"year": 2028, "days": [{"name": "元旦", "date": "2028-01-01", "isOffDay": true}]}]})")
        << QList<int>{2027, 2028} << 2;
    // Two identical entries for one day are accepted and both are counted, which gives 2 days.
    // Only conflicting duplicates are refused, as refusesFiles shows.
    QTest::newRow("the same day twice alike")
        << yearFile(2027, R"({"name": "元旦", "date": "2027-01-01", "isOffDay": true},
                             {"name": "元旦", "date": "2027-01-01", "isOffDay": true})")
        << QList<int>{2027} << 2;
}

// Both the list of years, in order, and the total number of days over every year must match the
// row.
void TestHolidayCalendar::readsForms()
{
    QFETCH(QByteArray, json);
    QFETCH(QList<int>, years);
    QFETCH(int, days);
    const HolidayFileRead read = HolidayFile::parse(json);
    QVERIFY2(read.ok(), qPrintable(read.problem));
    QList<int> got;
    int dayCount = 0;
    for (const YearArrangement &year : read.years) {
        got.append(year.year);
        dayCount += int(year.days.size());
    }
    QCOMPARE(got, years);
    QCOMPARE(dayCount, days);
}

// Each reason is matched as a substring of the reader's problem message, so the rest of the
// wording can change without breaking the test.
void TestHolidayCalendar::refusesFiles_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not JSON") << QByteArray("BEGIN:VCALENDAR") << QStringLiteral("不是 JSON 文件");
    QTest::newRow("no year or days") << QByteArray(R"({"holidays": {}})") << QStringLiteral("不是放假安排");
    QTest::newRow("no year") << QByteArray(R"({"days": []})") << QStringLiteral("缺少年份");
    // The year 2027.5 fails in the same way as a missing year, so only a whole-number year counts.
    QTest::newRow("fractional year") << yearFile(0, "").replace("0,", "2027.5,") << QStringLiteral("缺少年份");
    QTest::newRow("year out of range") << yearFile(1800, R"({"name": "元旦", "date": "1800-01-01", "isOffDay": true})")
                                       << QStringLiteral("年份 1800 不对");
    // A year whose days list is empty is refused, and the message names that year.
    QTest::newRow("empty year (not yet published)") << yearFile(2027, "") << QStringLiteral("2027 年的安排中没有一天");
    QTest::newRow("day not an object") << yearFile(2027, "1") << QStringLiteral("每一项都应是");
    QTest::newRow("no date") << yearFile(2027, R"({"name": "元旦", "isOffDay": true})") << QStringLiteral("缺少日期");
    QTest::newRow("date badly written") << yearFile(2027, R"({"name": "元旦", "date": "2027/01/01", "isOffDay": true})")
                                        << QStringLiteral("日期“2027/01/01”不对");
    QTest::newRow("date that does not exist")
        << yearFile(2027, R"({"name": "春节", "date": "2027-02-30", "isOffDay": true})")
        << QStringLiteral("日期“2027-02-30”不存在");
    QTest::newRow("no name") << yearFile(2027, R"({"name": " ", "date": "2027-01-01", "isOffDay": true})")
                             << QStringLiteral("缺少节日名称");
    QTest::newRow("isOffDay not a truth") << yearFile(2027, R"({"name": "元旦", "date": "2027-01-01", "isOffDay": 1})")
                                          << QStringLiteral("没有说是否放假");
    // A day from October of the year before is refused for a 2027 notice, while the plain-list row
    // accepts a December 31 for 2028.
    QTest::newRow("day outside the year's notice")
        << yearFile(2027, R"({"name": "国庆节", "date": "2026-10-01", "isOffDay": true})")
        << QStringLiteral("2026-10-01 不在 2027 年的安排之内");
    QTest::newRow("off and working the same day")
        << yearFile(2027, R"({"name": "春节", "date": "2027-02-07", "isOffDay": true},
                             {"name": "春节", "date": "2027-02-07", "isOffDay": false})")
        << QStringLiteral("2027-02-07 既是放假日又是上班日");
    // 2027-02-08 is a Monday, which is a working day anyway, so it cannot be a make-up workday.
    QTest::newRow("make-up day on a Monday")
        << yearFile(2027, R"({"name": "春节", "date": "2027-02-08", "isOffDay": false})")
        << QStringLiteral("2027-02-08 是周一，本来就是工作日");
    QTest::newRow("a year twice")
        << QByteArray(R"({"years": [{"year": 2027, "days": [{"name": "元旦", "date": "2027-01-01", "isOffDay": true}]},
                                    {"year": 2027, "days": [{"name": "元旦", "date": "2027-01-01", "isOffDay": true}]}]})")
        << QStringLiteral("2027 年的安排出现了两次");
    // The first day is valid, yet the later impossible date refuses the whole file. refusesFiles
    // then confirms that no years come back.
    QTest::newRow("a later bad day refuses the whole file")
        << yearFile(2027, R"({"name": "元旦", "date": "2027-01-01", "isOffDay": true},
                             {"name": "元旦", "date": "2027-13-01", "isOffDay": true})")
        << QStringLiteral("日期“2027-13-01”不存在");
}

// Besides the reason, a refused read must return no years at all, so a caller never receives part
// of a file.
void TestHolidayCalendar::refusesFiles()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, reason);
    const HolidayFileRead read = HolidayFile::parse(json);
    QVERIFY2(read.problem.contains(reason), qPrintable(read.problem));
    QVERIFY(read.years.isEmpty());
}

void TestHolidayCalendar::ownFormReadsBack()
{
    const QList<YearArrangement> years = HolidayCalendar::builtIn().years();
    // 2004 through 2026 inclusive is 23 years.
    QCOMPARE(years.size(), 2026 - 2004 + 1);
    // Encoding the built-in years and parsing them again must give equal years, so the reader's
    // own form loses nothing.
    const HolidayFileRead read = HolidayFile::parse(HolidayFile::encode(years));
    QVERIFY2(read.ok(), qPrintable(read.problem));
    QCOMPARE(read.years, years);
}

void TestHolidayCalendar::importKeepsAndReplacesYears()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString source = folder.filePath(QStringLiteral("2027.json"));
    QVERIFY(writeBytes(source, k2027));

    // The temporary folder serves as both the source folder and the data folder into which the
    // import keeps its file.
    HolidayYears::ImportResult result = HolidayYears::importJsonFile(source, folder.path());
    QVERIFY2(result.ok(), qPrintable(result.refusal + result.write.detail()));
    QCOMPARE(result.years, QList<int>{2027});
    QCOMPARE(result.keptPath, folder.filePath(QStringLiteral("Tavrel-holidays.json")));
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(result.keptPath).constData(), &status), 0);
    // The kept file's permission bits must be 0600, meaning read and write for its owner only.
    QCOMPARE(status.st_mode & 0777, 0600u);
    // After the import, the current calendar gains 2027 and still knows the built-in 2026.
    QVERIFY(HolidayCalendar::current().knowsYear(2027));
    QCOMPARE(HolidayCalendar::current().arrangementOn(day("2027-02-07")), DayArrangement::MakeUpWorkday);
    QVERIFY(HolidayCalendar::current().knowsYear(2026));

    // A newer notice of 2027 replaces the kept one; one of 2026 the built-in one.
    const QByteArray newer = R"([{"name": "元旦", "date": "2027-01-01", "isOffDay": true},
        {"name": "春节", "date": "2027-02-05", "isOffDay": true},
        {"name": "国庆节", "date": "2026-10-10", "isOffDay": true}])";
    QVERIFY(writeBytes(source, newer));
    // A plain list is one year's notice; 2026-10-10 is outside 2027's.
    QVERIFY(HolidayYears::importJsonFile(source, folder.path()).refusal.contains(QStringLiteral("不在 2027 年")));
    // Removing the 2026 entry leaves a 2027-only list, whose import replaces the kept 2027.
    QVERIFY(writeBytes(source, QByteArray(newer).replace(R"(,
        {"name": "国庆节", "date": "2026-10-10", "isOffDay": true})",
                                                         "")));
    result = HolidayYears::importJsonFile(source, folder.path());
    QVERIFY2(result.ok(), qPrintable(result.refusal));
    // A 2026 year file now replaces the built-in 2026. The result lists only the years of this
    // import.
    QVERIFY(writeBytes(source, yearFile(2026, R"({"name": "国庆节", "date": "2026-10-10", "isOffDay": true})")));
    result = HolidayYears::importJsonFile(source, folder.path());
    QVERIFY2(result.ok(), qPrintable(result.refusal));
    QCOMPARE(result.years, QList<int>{2026});

    // What the next start reads.
    HolidayCalendar::setCurrent(HolidayCalendar());
    QCOMPARE(HolidayYears::loadCurrent(folder.path()), QString());
    const HolidayCalendar &current = HolidayCalendar::current();
    // 2027-02-07 is Ordinary now, because the newer 2027 notice replaced the whole earlier one,
    // make-up day included, and did not merge with it day by day.
    QCOMPARE(current.arrangementOn(day("2027-02-07")), DayArrangement::Ordinary);
    QCOMPARE(current.arrangementOn(day("2027-02-05")), DayArrangement::DayOff);
    QCOMPARE(current.arrangementOn(day("2026-10-10")), DayArrangement::DayOff);
    // 2026-02-16 was a day off in the built-in table. It is Ordinary and working now, because the
    // imported 2026 replaced the built-in year as a whole.
    QCOMPARE(current.arrangementOn(day("2026-02-16")), DayArrangement::Ordinary);
    QVERIFY(current.isWorkingDay(day("2026-02-16")));
    // Years that were never imported still come from the built-in table.
    QCOMPARE(current.arrangementOn(day("2025-10-01")), DayArrangement::DayOff);
    const HolidayYears::Kept kept = HolidayYears::readKept(folder.path());
    // The kept file holds two years, 2026 and 2027.
    QCOMPARE(kept.years.size(), 2);
}

void TestHolidayCalendar::refusedImportChangesNothing()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString source = folder.filePath(QStringLiteral("holidays.json"));
    QVERIFY(writeBytes(source, k2027));
    QVERIFY(HolidayYears::importJsonFile(source, folder.path()).ok());
    // The kept file's bytes are captured here so that every refused import below can be shown to
    // leave them unchanged.
    const QByteArray keptBefore = readBytes(HolidayYears::keptPath(folder.path()));

    QVERIFY(writeBytes(source, yearFile(2028, R"({"name": "元旦", "date": "2028-02-30", "isOffDay": true})")));
    const HolidayYears::ImportResult result = HolidayYears::importJsonFile(source, folder.path());
    // A nonexistent date refuses the 2028 import: no years are reported and the current calendar
    // never learns 2028.
    QVERIFY(result.refusal.contains(QStringLiteral("不存在")));
    QVERIFY(result.years.isEmpty());
    QCOMPARE(readBytes(HolidayYears::keptPath(folder.path())), keptBefore);
    QVERIFY(!HolidayCalendar::current().knowsYear(2028));

    // Not a regular file, and a file too large, are never read.
    QVERIFY(
        HolidayYears::importJsonFile(folder.path(), folder.path()).refusal.contains(QStringLiteral("不是普通文件")));
    // The file is one byte over kLargestFile, and the refusal must be the size one and not a parse
    // failure on the blanks. The size is therefore checked before the content is read.
    QVERIFY(writeBytes(source, QByteArray(HolidayYears::kLargestFile + 1, ' ')));
    QVERIFY(HolidayYears::importJsonFile(source, folder.path()).refusal.contains(QStringLiteral("太大")));
    QCOMPARE(readBytes(HolidayYears::keptPath(folder.path())), keptBefore);
}

void TestHolidayCalendar::badKeptFileIsIgnoredAndKept()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The JSON is cut off, so the kept file cannot be parsed.
    const QByteArray broken = "{\"years\": [";
    QVERIFY(writeBytes(HolidayYears::keptPath(folder.path()), broken));
    // loadCurrent reports the problem in its returned message, naming the kept file, and falls
    // back to the built-in table alone: 2026 is known and 2027 is not.
    const QString message = HolidayYears::loadCurrent(folder.path());
    QVERIFY2(message.contains(QStringLiteral("Tavrel-holidays.json")), qPrintable(message));
    QVERIFY(message.contains(QStringLiteral("只用程序自带的放假安排")));
    QVERIFY(HolidayCalendar::current().knowsYear(2026));
    QVERIFY(!HolidayCalendar::current().knowsYear(2027));

    // An import would write over it and lose what it held: it is refused.
    const QString source = folder.filePath(QStringLiteral("2027.json"));
    QVERIFY(writeBytes(source, k2027));
    // Importing would overwrite the unreadable kept file and lose what it held, so the import is
    // refused and the broken bytes stay exactly as they were.
    const HolidayYears::ImportResult result = HolidayYears::importJsonFile(source, folder.path());
    QVERIFY(result.refusal.contains(QStringLiteral("请先修好或删除它")));
    QCOMPARE(readBytes(HolidayYears::keptPath(folder.path())), broken);
}

// The fuzzer's seeds and what it found, read again with the target's properties.
void TestHolidayCalendar::fuzzCorpus_data()
{
    QTest::addColumn<QString>("path");
    QDirIterator it(QStringLiteral(TAVREL_HOLIDAY_CORPUS_DIR), QDir::Files);
    QStringList paths;
    while (it.hasNext())
        paths.append(it.next());
    // The paths are sorted so that the rows come in a stable order. An empty corpus folder fails
    // the test instead of passing with no rows.
    paths.sort();
    QVERIFY2(!paths.isEmpty(), "the corpus folder holds seed files");
    for (const QString &path : std::as_const(paths))
        QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
}

void TestHolidayCalendar::fuzzCorpus()
{
    QFETCH(QString, path);
    const HolidayFileRead read = HolidayFile::parse(readBytes(path));
    // A read counts as ok exactly when it returns at least one year.
    QCOMPARE(read.ok(), !read.years.isEmpty());
    // A calendar built from what was read must know every year in it, give every listed day a
    // non-empty holiday name, and treat a day as working exactly when it is not a day off.
    // Encoding and reading again must return the same years.
    const HolidayCalendar calendar(read.years);
    for (const YearArrangement &year : read.years) {
        QVERIFY(calendar.knowsYear(year.year));
        for (const ArrangedDay &arranged : year.days) {
            QVERIFY(!calendar.holidayOn(arranged.date).isEmpty());
            QCOMPARE(calendar.isWorkingDay(arranged.date), !arranged.dayOff);
        }
    }
    QCOMPARE(HolidayFile::parse(HolidayFile::encode(read.years)).years, read.years);
}

QTEST_GUILESS_MAIN(TestHolidayCalendar)
#include "test_holiday_calendar.moc"
