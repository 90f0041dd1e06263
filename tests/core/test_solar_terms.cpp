#include "core/rules/SolarTermNames.h"
#include "core/rules/SolarTerms.h"

#include <QFile>
#include <QSet>
#include <QTest>

// The solar-term table against the days the Hong Kong Observatory publishes,
// the terms that begin just before midnight in Beijing, and the three lookups
// agreeing with each other on every day of the table and refusing what is
// outside it.
class TestSolarTerms : public QObject {
    Q_OBJECT
private slots:
    void publishedDays();
    void nearMidnight_data();
    void nearMidnight();
    void lookups_data();
    void lookups();
    void everyDayAgrees();
};

void TestSolarTerms::publishedDays()
{
    QFile fixture(QStringLiteral(TAVREL_TEST_DATA_DIR "/solar-terms-hko-2025-2035.txt"));
    QVERIFY2(fixture.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(fixture.fileName()));
    QSet<QString> seen;
    while (!fixture.atEnd()) {
        const QString line = QString::fromUtf8(fixture.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u' ');
        QCOMPARE(fields.size(), 2);
        const QDate published = QDate::fromString(fields[0], Qt::ISODate);
        const std::optional<int> term = SolarTerms::termNamed(fields[1]);
        QVERIFY2(published.isValid() && term, qPrintable(line));
        QCOMPARE(SolarTerms::dayOf(published.year(), *term), std::optional<QDate>(published));
        seen.insert(QStringLiteral("%1 %2").arg(published.year()).arg(*term));
    }
    // Every term of the eleven years, each once.
    QCOMPARE(seen.size(), SolarTerms::kCount * 11);
}

void TestSolarTerms::nearMidnight_data()
{
    QTest::addColumn<int>("term");
    QTest::addColumn<QDate>("day");
    // Beijing time of the instants: 23:48, 22:44, 23:54, 23:54; a table taken
    // in UTC, or a day off in the Sun's longitude, puts them a day later.
    QTest::newRow("芒种 2026") << 10 << QDate(2026, 6, 5);
    QTest::newRow("芒种 2030") << 10 << QDate(2030, 6, 5);
    QTest::newRow("立夏 2035") << 8 << QDate(2035, 5, 5);
    QTest::newRow("立秋 2035") << 14 << QDate(2035, 8, 7);
}

void TestSolarTerms::nearMidnight()
{
    QFETCH(int, term);
    QFETCH(QDate, day);
    QCOMPARE(SolarTerms::dayOf(day.year(), term), std::optional<QDate>(day));
    QCOMPARE(SolarTerms::termOn(day), std::optional<int>(term));
    QCOMPARE(SolarTerms::termOn(day.addDays(1)), std::nullopt);
}

void TestSolarTerms::lookups_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("term");
    QTest::addColumn<QDate>("day"); // null: nothing
    QTest::newRow("first term of the table") << 1900 << 0 << QDate(1900, 1, 6);
    QTest::newRow("last term of the table") << 2100 << 23 << QDate(2100, 12, 22);
    QTest::newRow("清明 2025") << 2025 << 6 << QDate(2025, 4, 4);
    QTest::newRow("冬至 2026") << 2026 << 23 << QDate(2026, 12, 22);
    QTest::newRow("the year before the table") << 1899 << 23 << QDate();
    QTest::newRow("the year after the table") << 2101 << 0 << QDate();
    QTest::newRow("a year far off") << -4713 << 5 << QDate();
    QTest::newRow("term before 小寒") << 2025 << -1 << QDate();
    QTest::newRow("term after 冬至") << 2025 << 24 << QDate();
}

void TestSolarTerms::lookups()
{
    QFETCH(int, year);
    QFETCH(int, term);
    QFETCH(QDate, day);
    QCOMPARE(SolarTerms::isInTable(year), year >= 1900 && year <= 2100);
    if (day.isNull()) {
        QCOMPARE(SolarTerms::dayOf(year, term), std::nullopt);
        QCOMPARE(SolarTerms::julianDayOf(year, term), qint64(0));
        return;
    }
    QCOMPARE(SolarTerms::dayOf(year, term), std::optional<QDate>(day));
    QCOMPARE(SolarTerms::julianDayOf(year, term), day.toJulianDay());
    QCOMPARE(SolarTerms::termOn(day), std::optional<int>(term));
}

// Walks every day from a year before the table to a year after it: termOn
// names a term only inside the table, in order through each year, on the day
// dayOf and julianDayOf give for it; and each term of the table is found
// again by termOn.
void TestSolarTerms::everyDayAgrees()
{
    QCOMPARE(SolarTerms::termOn(QDate()), std::nullopt);
    int lastTerm = -1;
    for (QDate day(1899, 1, 1); day <= QDate(2101, 12, 31); day = day.addDays(1)) {
        if (day.month() == 1 && day.day() == 1)
            lastTerm = -1;
        const std::optional<int> term = SolarTerms::termOn(day);
        if (!term)
            continue;
        QVERIFY2(SolarTerms::isInTable(day.year()), qPrintable(day.toString(Qt::ISODate)));
        QCOMPARE(*term, lastTerm + 1);
        QCOMPARE(SolarTerms::dayOf(day.year(), *term), std::optional<QDate>(day));
        QCOMPARE(SolarTerms::julianDayOf(day.year(), *term), day.toJulianDay());
        lastTerm = *term;
    }
    for (int year = SolarTerms::kFirstYear; year <= SolarTerms::kLastYear; ++year) {
        for (int term = 0; term < SolarTerms::kCount; ++term) {
            const std::optional<QDate> day = SolarTerms::dayOf(year, term);
            QVERIFY(day);
            QCOMPARE(SolarTerms::termOn(*day), std::optional<int>(term));
        }
    }
}

QTEST_GUILESS_MAIN(TestSolarTerms)
#include "test_solar_terms.moc"
