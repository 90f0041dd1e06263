/*
 * Checks the lunar calendar tables and the lunar and single-day date rules built on them, with Qt
 * Test data-driven slots: each _data function fills rows, and its matching slot fetches them by
 * column name. Lunar texts are parsed into a month-day with monthDayOf, placed in a lunar year
 * with dayIn and mapped back with codesOn and codeOf. dateRuleOf turns them into rules, and the
 * due tests drive isDueToday, isOnTheDay, isEarlyBy and dueLeadsOf over runs of days. The sweeps
 * assume the tables span 1900-01-31 to 2101-01-28, the bounds that outsideTheTables pins down.
 */
#include "core/rules/DateKind.h"
#include "core/rules/DueRule.h"
#include "core/rules/LunarCalendar.h"

#include <QTest>

// The lunar calendar against the dates the observatories publish, its texts,
// the two rules for a month or a day a year lacks, and lunar and single-day
// items through the due-today rule.
class TestLunarCalendar : public QObject {
    Q_OBJECT
private slots:
    void publishedDates_data();
    void publishedDates();
    void texts_data();
    void texts();
    void everyDayRoundTrips();
    void singleDaysAreTheirDates();
    void outsideTheTables();
    void dueDays_data();
    void dueDays();
};

// Each row gives a canonical lunar text, the lunar year it is placed in and the Gregorian day
// expected. The year is the lunar year the month belongs to, so 腊月 of lunar 2024 lands in January
// 2025, and 正月初一 of lunar 2025 lands on 29 January.
void TestLunarCalendar::publishedDates_data()
{
    QTest::addColumn<QString>("lunar");
    QTest::addColumn<int>("lunarYear");
    QTest::addColumn<QDate>("day");
    QTest::newRow("春节 2025") << "农历正月初一" << 2025 << QDate(2025, 1, 29);
    QTest::newRow("春节 2026") << "农历正月初一" << 2026 << QDate(2026, 2, 17);
    QTest::newRow("春节 2027") << "农历正月初一" << 2027 << QDate(2027, 2, 6);
    QTest::newRow("春节 2028") << "农历正月初一" << 2028 << QDate(2028, 1, 26);
    QTest::newRow("中秋 2025") << "农历八月十五" << 2025 << QDate(2025, 10, 6);
    QTest::newRow("中秋 2026") << "农历八月十五" << 2026 << QDate(2026, 9, 25);
    QTest::newRow("端午 2026") << "农历五月初五" << 2026 << QDate(2026, 6, 19);
    // 2025 has a leap sixth month, so 闰六月初一 and 六月初一 fall a month apart, on 25 July and 25 June.
    QTest::newRow("闰六月初一 2025") << "农历闰六月初一" << 2025 << QDate(2025, 7, 25);
    QTest::newRow("六月初一 2025, not the leap month") << "农历六月初一" << 2025 << QDate(2025, 6, 25);
    // 腊月 of 2024 has 29 days: 三十 falls on 廿九, the eve of the new year.
    QTest::newRow("除夕 2025 on 腊月廿九") << "农历腊月三十" << 2024 << QDate(2025, 1, 28);
    // Both 腊月廿九 and the clamped 腊月三十 map to 28 January 2025, so codesOn for that day must hold two
    // codes.
    QTest::newRow("腊月廿九 2025") << "农历腊月廿九" << 2024 << QDate(2025, 1, 28);
    QTest::newRow("除夕 2026") << "农历腊月三十" << 2025 << QDate(2026, 2, 16);
    // 2026 has no leap sixth month: the item falls in the ordinary one.
    QTest::newRow("闰六月初一 in a year without it") << "农历闰六月初一" << 2026 << QDate(2026, 7, 14);
    QTest::newRow("六月初一 2026") << "农历六月初一" << 2026 << QDate(2026, 7, 14);
    // The tables' first day; outsideTheTables checks that the day before it has no lunar date.
    QTest::newRow("first of the tables") << "农历正月初一" << 1900 << QDate(1900, 1, 31);
}

// Checks each text both ways: forward with dayIn, and backward with codesOn. The set that codesOn
// returns holds every month-day code that falls on a day, including codes moved there by the
// short-month and missing-leap-month rules.
void TestLunarCalendar::publishedDates()
{
    QFETCH(QString, lunar);
    QFETCH(int, lunarYear);
    QFETCH(QDate, day);
    const std::optional<Lunar::MonthDay> md = Lunar::monthDayOf(lunar);
    QVERIFY(md);
    QCOMPARE(Lunar::dayIn(*md, lunarYear), std::optional(day));
    // The other way: the month-day falls on that day, and on no other of its year.
    QVERIFY(Lunar::codesOn(day).holds(Lunar::codeOf(*md)));
    // Offsets of one and thirty days catch a placement that is off by a day or by a whole lunar
    // month of 29 or 30 days.
    for (int offset : {-30, -1, 1, 30})
        QVERIFY2(!Lunar::codesOn(day.addDays(offset)).holds(Lunar::codeOf(*md)), qPrintable(lunar));
}

// Canonical rows carry the month, leap flag and day that parsing must give; refused rows get zeros
// that the slot never fetches. The refusals pin one spelling: the months 正月, 冬月 and 腊月 rather than
// 一月, 十一月 and 十二月, Chinese numerals only, no day 初零, 廿十, 卅十 or 三十一, no doubled 闰, and no spaces or
// trailing characters.
void TestLunarCalendar::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("canonical");
    QTest::addColumn<int>("month");
    QTest::addColumn<bool>("leap");
    QTest::addColumn<int>("day");
    QTest::newRow("中秋") << "农历八月十五" << true << 8 << false << 15;
    QTest::newRow("leap") << "农历闰六月初一" << true << 6 << true << 1;
    QTest::newRow("除夕") << "农历腊月三十" << true << 12 << false << 30;
    QTest::newRow("冬月") << "农历冬月廿三" << true << 11 << false << 23;
    QTest::newRow("正月初十") << "农历正月初十" << true << 1 << false << 10;
    QTest::newRow("二十") << "农历三月二十" << true << 3 << false << 20;
    QTest::newRow("十九") << "农历三月十九" << true << 3 << false << 19;
    for (const char *bad : {"农历十三月初一", "农历八月三十一", "农历八月初零", "农历八月廿十", "农历闰闰六月初一",
                            "农历八月十五 ", "农历 八月十五", "农历十一月初一", "农历8月15", "八月十五", "农历",
                            "农历八月", "农历一月初一", "农历十二月初一", "农历腊月卅十", "农历闰"})
        QTest::newRow(bad) << bad << false << 0 << false << 0;
}

// dateKindOf classes any text starting with 农历 as lunar, valid or not. monthDayOf and the rule's
// lunarCode accept only canonical texts, and a lunarCode of 0 means no lunar date. An accepted
// text must also survive a round trip through its text and one through its code.
void TestLunarCalendar::texts()
{
    QFETCH(QString, text);
    QFETCH(bool, canonical);
    const std::optional<Lunar::MonthDay> md = Lunar::monthDayOf(text);
    QCOMPARE(md.has_value(), canonical);
    QCOMPARE(dateKindOf(text), text.startsWith(u"农历") ? DateKind::Lunar : DateKind::None);
    QCOMPARE(dateRuleOf(text).lunarCode != 0, canonical);
    if (!canonical)
        return;
    QFETCH(int, month);
    QFETCH(bool, leap);
    QFETCH(int, day);
    QCOMPARE(*md, (Lunar::MonthDay{month, leap, day}));
    QCOMPARE(Lunar::textOf(*md), text);
    QCOMPARE(Lunar::monthDayOfCode(Lunar::codeOf(*md)), *md);
}

// Every day the tables hold has one lunar date, and that date's day is the day itself.
void TestLunarCalendar::everyDayRoundTrips()
{
    // Counts days that lie inside leap months, not the months themselves, so the bounds below
    // allow from 70 months of 29 days up to 80 months of 30 days.
    int leapDays = 0;
    // The end test is strictly before 2101-01-29, so the sweep stops on 2101-01-28, the tables'
    // last day.
    for (QDate day(1900, 1, 31); day < QDate(2101, 1, 29); day = day.addDays(1)) {
        const std::optional<Lunar::Date> date = Lunar::dateOf(day);
        QVERIFY2(date, qPrintable(day.toString(Qt::ISODate)));
        QVERIFY(date->monthLength == 29 || date->monthLength == 30);
        leapDays += date->leap ? 1 : 0;
        // Each real lunar date must map back to exactly the day it came from, so dateOf and dayIn
        // agree on every day of the tables.
        const std::optional<QDate> back = Lunar::dayIn({date->month, date->leap, date->day}, date->year);
        if (back != day)
            QFAIL(qPrintable(day.toString(Qt::ISODate)));
    }
    // About 74 leap months in 201 years.
    QVERIFY(leapDays > 70 * 29 && leapDays < 80 * 30);
}

// A single day's text names its own date, and no date the calendar lacks.
void TestLunarCalendar::singleDaysAreTheirDates()
{
    // Sweeps four years past the lunar tables on each side, since a single-day rule rests only on
    // the Gregorian calendar.
    for (QDate day(1896, 1, 1); day <= QDate(2104, 12, 31); day = day.addDays(1)) {
        const DateRule rule = dateRuleOf(day.toString(Qt::ISODate));
        if (rule.kind != DateKind::SingleDay || rule.julianDay != day.toJulianDay())
            QFAIL(qPrintable(day.toString(Qt::ISODate)));
    }
    // The ISO shape reaches both year 1 and year 9999.
    QCOMPARE(dateRuleOf(u"0001-01-01").julianDay, QDate(1, 1, 1).toJulianDay());
    QCOMPARE(dateRuleOf(u"9999-12-31").julianDay, QDate(9999, 12, 31).toJulianDay());
    // Impossible dates keep the SingleDay kind because they have the shape, yet get julianDay 0;
    // the dueDays rows show such a date is never due. 1900 and 2100 are not leap years, while
    // 2000, divisible by 400, is.
    for (const char16_t *none : {u"1900-02-29", u"2100-02-29", u"2026-02-29", u"2026-04-31", u"2026-13-01",
                                 u"2026-00-10", u"2026-01-00", u"0000-01-01"}) {
        QCOMPARE(dateKindOf(none), DateKind::SingleDay);
        QCOMPARE(dateRuleOf(none).julianDay, 0);
    }
    QCOMPARE(dateRuleOf(u"2000-02-29").julianDay, QDate(2000, 2, 29).toJulianDay());
    QCOMPARE(dateKindOf(u"2026-4-05"), DateKind::FixedDate); // not the shape: read as before
}

void TestLunarCalendar::outsideTheTables()
{
    // 1900-01-30 lies before the tables, 2101-01-28 is their last day and 2101-01-29 lies past
    // them.
    QVERIFY(!Lunar::dateOf(QDate(1900, 1, 30)));
    QVERIFY(Lunar::dateOf(QDate(2101, 1, 28)));
    QVERIFY(!Lunar::dateOf(QDate(2101, 1, 29)));
    // For a day far outside the tables, codesOn reports known as false rather than just holding no
    // code.
    QVERIFY(!Lunar::codesOn(QDate(2150, 9, 1)).known);
    // Neither lunar year 2101 nor lunar year 1899 is placed, not even its first day.
    QVERIFY(!Lunar::dayIn({1, false, 1}, 2101));
    QVERIFY(!Lunar::dayIn({1, false, 1}, 1899));
    // Never due there, whatever the setting.
    for (QDate day(2101, 1, 25); day <= QDate(2101, 3, 31); day = day.addDays(1)) {
        QVERIFY(!isDueToday(u"农历正月初一", u"提早三天", day));
        QVERIFY(!isDueToday(u"农历二月初一", u"指定那天", day));
    }
    // An item whose day lies inside the tables still gets its early days near their end.
    QVERIFY(isDueToday(u"农历腊月廿五", u"提早三天", QDate(2101, 1, 21)));
}

// Every day from first to last is tested; the record must be due on exactly the listed days.
void TestLunarCalendar::dueDays_data()
{
    // The rows show that an early setting adds exactly one day, the lead before the due day, and
    // not every day between: 提早三天 on 正月初一 lists only 14 and 17 February 2026.
    QTest::addColumn<QString>("dateSpec");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QStringList>("due");

    QTest::newRow("中秋 on the day") << "农历八月十五"
                                     << "指定那天" << QDate(2025, 1, 1) << QDate(2026, 12, 31)
                                     << QStringList{"2025-10-06", "2026-09-25"};
    // The early day lies in the lunar year before.
    QTest::newRow("正月初一 three early, across the lunar year end")
        << "农历正月初一"
        << "提早三天" << QDate(2026, 1, 1) << QDate(2026, 3, 31) << QStringList{"2026-02-14", "2026-02-17"};
    // 腊月初二 of 2024 is 1 January 2025: the early day is in December.
    QTest::newRow("腊月初二 three early, across the year end")
        << "农历腊月初二"
        << "提早三天" << QDate(2024, 12, 1) << QDate(2025, 1, 31) << QStringList{"2024-12-29", "2025-01-01"};
    // 八月初十 of 2025 is 1 October: the early day is in September.
    QTest::newRow("八月初十 three early, across a month end")
        << "农历八月初十"
        << "提早三天" << QDate(2025, 9, 15) << QDate(2025, 10, 15) << QStringList{"2025-09-28", "2025-10-01"};
    // 七月 of 2025 has 30 days: two days before 八月初一 is 七月廿九.
    QTest::newRow("八月初一 two early, across a lunar month end")
        << "农历八月初一"
        << "提早两天" << QDate(2025, 9, 15) << QDate(2025, 10, 15) << QStringList{"2025-09-20", "2025-09-22"};
    // In 2025 除夕 is clamped to 廿九, 28 January, so the one-early day is 27 January.
    QTest::newRow("除夕 on 廿九, one early")
        << "农历腊月三十"
        << "提早一天" << QDate(2025, 1, 20) << QDate(2025, 2, 5) << QStringList{"2025-01-27", "2025-01-28"};
    QTest::newRow("leap month item in its leap month only")
        << "农历闰六月初一"
        << "指定那天" << QDate(2025, 6, 1) << QDate(2025, 8, 31) << QStringList{"2025-07-25"};
    QTest::newRow("ordinary month item never in the leap month")
        << "农历六月初一"
        << "指定那天" << QDate(2025, 6, 1) << QDate(2025, 8, 31) << QStringList{"2025-06-25"};
    // In 2026 the leap item falls on 六月初一, 14 July, so its early day is the 13th.
    QTest::newRow("leap month item in a year without it")
        << "农历闰六月初一"
        << "提早一天" << QDate(2026, 6, 1) << QDate(2026, 8, 31) << QStringList{"2026-07-13", "2026-07-14"};
    // A setting such as 工作完成 gives no lead, so the item is never due.
    QTest::newRow("lunar marked done") << "农历八月十五"
                                       << "工作完成" << QDate(2025, 10, 1) << QDate(2025, 10, 10) << QStringList{};
    QTest::newRow("lunar not canonical") << "农历八月十五日"
                                         << "指定那天" << QDate(2025, 10, 1) << QDate(2025, 10, 10) << QStringList{};

    // A text one character short or long is refused as a lunar rule and never due; it is not read
    // from its prefix.
    QTest::newRow("lunar leap sign without its day")
        << "农历闰六月初"
        << "指定那天" << QDate(2025, 7, 1) << QDate(2025, 8, 31) << QStringList{};
    QTest::newRow("lunar seven characters without the leap sign")
        << "农历六月初一一"
        << "指定那天" << QDate(2025, 6, 1) << QDate(2025, 8, 31) << QStringList{};

    QTest::newRow("single day") << "2026-12-20"
                                << "指定那天" << QDate(2025, 12, 1) << QDate(2027, 12, 31) << QStringList{"2026-12-20"};
    QTest::newRow("single day three early, across the year end")
        << "2027-01-02"
        << "提早三天" << QDate(2026, 12, 1) << QDate(2027, 1, 31) << QStringList{"2026-12-30", "2027-01-02"};
    QTest::newRow("single day one early, across a month end")
        << "2026-03-01"
        << "提早一天" << QDate(2026, 2, 1) << QDate(2026, 3, 31) << QStringList{"2026-02-28", "2026-03-01"};
    // 2028 is a leap year, so 29 February is a valid single day, and 27 February is its day two
    // early.
    QTest::newRow("single day 29 February")
        << "2028-02-29"
        << "提早两天" << QDate(2028, 2, 1) << QDate(2028, 3, 31) << QStringList{"2028-02-27", "2028-02-29"};
    // 2026-02-29 gets julianDay 0, and 0000-01-01 is not a date, so neither is ever due.
    QTest::newRow("single day the calendar lacks")
        << "2026-02-29"
        << "提早一天" << QDate(2026, 2, 1) << QDate(2026, 3, 31) << QStringList{};
    QTest::newRow("single day in year 0") << "0000-01-01"
                                          << "指定那天" << QDate(2026, 1, 1) << QDate(2026, 1, 5) << QStringList{};
    QTest::newRow("single day marked") << "2026-12-20"
                                       << "明天再说" << QDate(2026, 12, 1) << QDate(2026, 12, 31) << QStringList{};
}

void TestLunarCalendar::dueDays()
{
    QFETCH(QString, dateSpec);
    QFETCH(QString, setting);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QStringList, due);
    // An empty lead, from a setting that has none, makes all three checks below false.
    const std::optional<int> lead = leadDaysOf(setting);
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        const bool expected = due.contains(day.toString(Qt::ISODate));
        const DueDay dueDay(day);
        // The scan over a list compares texts; the whole date rule must agree.
        const bool byRule = lead && (isOnTheDay(dateSpec, day) || (*lead > 0 && isEarlyBy(dateSpec, dueDay, *lead)));
        // The test reads bit k of the mask from dueLeadsOf as "due with lead k", so bit *lead must
        // agree with the direct rule.
        const bool byLeads = lead && (dueLeadsOf(dateSpec, dueDay) >> *lead & 1u);
        // All three paths must match the listed days: isDueToday on the texts, the direct rule,
        // and the lead mask.
        if (isDueToday(dateSpec, setting, dueDay) != expected || byRule != expected || byLeads != expected)
            QFAIL(qPrintable(QStringLiteral("%1 %2 on %3: expected %4")
                                 .arg(dateSpec, setting, day.toString(Qt::ISODate), expected ? "due" : "not due")));
    }
}

QTEST_GUILESS_MAIN(TestLunarCalendar)
#include "test_lunar_calendar.moc"
