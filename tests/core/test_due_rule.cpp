/*
 * Checks the rule that decides whether a schedule record is due on a given day, using Qt's
 * data-driven tests where each `*_data` slot fills a table and its partner slot reads one row with
 * QFETCH. `leadDaysOf` turns a reminder setting into a lead of days, or into none. `isDueToday` is
 * run over every day of a range, through both its record overload and its (date spec, setting)
 * overload. `isOnTheDay` and `isEarlyBy` are then checked on their own against one fixed Monday.
 * The expected days come from weekly, monthly, fixed-date and every-day specs.
 */
#include "core/rules/DueRule.h"

#include <QTest>

class TestDueRule : public QObject {
    Q_OBJECT
private slots:
    void leadDays_data();
    void leadDays();
    void dueDaysInRange_data();
    void dueDaysInRange();
    void partsOfTheRule();
};

// Only the four reminder settings give a lead, from 0 to 3 days. A completion mark, any other
// text, the empty string and a setting with one trailing blank give none, so a setting must match
// exactly and is never trimmed.
void TestDueRule::leadDays_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("days"); // -1: not a reminder setting
    QTest::newRow("on the day") << "指定那天" << 0;
    QTest::newRow("one") << "提早一天" << 1;
    QTest::newRow("two") << "提早两天" << 2;
    QTest::newRow("three") << "提早三天" << 3;
    QTest::newRow("done") << "工作完成" << -1;
    QTest::newRow("custom mark") << "自定义标记" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("blank added") << "提早一天 " << -1;
}

void TestDueRule::leadDays()
{
    QFETCH(QString, setting);
    QFETCH(int, days);
    // The empty optional is folded into the column's -1 by `value_or`, so a single QCOMPARE covers
    // both a lead and no lead.
    const std::optional<int> k = leadDaysOf(setting);
    QCOMPARE(k.value_or(-1), days);
}

// Every day from first to last is tested; the record must be due on exactly the listed days.
void TestDueRule::dueDaysInRange_data()
{
    QTest::addColumn<QString>("dateSpec");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QStringList>("due"); // ISO dates; "all" for every day

    const QDate dec1(2025, 12, 1); // a Monday
    // With the every-day spec, each of the four settings is due on every day of a range that
    // crosses 2024-02-29, so a lead never makes an every-day record skip a day.
    for (const char *setting : {"指定那天", "提早一天", "提早两天", "提早三天"})
        QTest::addRow("every day, %s", setting)
            << "每天" << setting << QDate(2024, 2, 25) << QDate(2024, 3, 5) << QStringList{"all"};

    // dec1 is Monday 2025-12-01 and dec1.addDays(13) is 2025-12-14, so the range holds exactly two
    // Wednesdays, the 3rd and the 10th.
    QTest::newRow("Wednesday") << "每周3"
                               << "指定那天" << dec1 << dec1.addDays(13) << QStringList{"2025-12-03", "2025-12-10"};
    // Two days early from Wednesday the 3rd gives Monday the 1st, and likewise the 8th before the
    // 10th. Tuesdays are not listed, so only the exact early day and the day itself are due, never
    // the days between.
    QTest::newRow("Wednesday two early") << "每周3"
                                         << "提早两天" << dec1 << dec1.addDays(13)
                                         << QStringList{"2025-12-01", "2025-12-03", "2025-12-08", "2025-12-10"};
    // The range opens on Sunday the 30th, one day before Monday the 1st, yet neither that Sunday
    // nor Sunday the 7th is due. A weekly early day is never carried back into the week before.
    QTest::newRow("Monday one early: no Sunday")
        << "每周1"
        << "提早一天" << QDate(2025, 11, 30) << dec1.addDays(13) << QStringList{"2025-12-01", "2025-12-08"};
    // Weekday 7 is Sunday the 7th, and three days early gives Thursday the 4th, which falls inside
    // the same Monday-to-Sunday week.
    QTest::newRow("Sunday three early") << "每周7"
                                        << "提早三天" << dec1 << dec1.addDays(6)
                                        << QStringList{"2025-12-04", "2025-12-07"};

    // A monthly day moves back within its own month: the 15th minus 3 is the 12th, in both January
    // and February.
    QTest::newRow("15th three early") << "每月15日"
                                      << "提早三天" << QDate(2025, 1, 1) << QDate(2025, 2, 28)
                                      << QStringList{"2025-01-12", "2025-01-15", "2025-02-12", "2025-02-15"};
    // For the 1st, the day before would be the last day of the previous month. January 31 and
    // February 28 are not listed, so a monthly early day never crosses into the month before.
    QTest::newRow("1st one early: no month end")
        << "每月01日"
        << "提早一天" << QDate(2025, 1, 25) << QDate(2025, 3, 3) << QStringList{"2025-02-01", "2025-03-01"};
    // February has no 30th, and no other February day stands in for it, so only January 30 and
    // March 30 are due.
    QTest::newRow("30th never in February")
        << "每月30日"
        << "指定那天" << QDate(2024, 1, 28) << QDate(2024, 3, 31) << QStringList{"2024-01-30", "2024-03-30"};

    // A fixed month-day spec fires once a year on that day, here May 16, and on its early day May
    // 15.
    QTest::newRow("05-16 one early") << "05-16"
                                     << "提早一天" << QDate(2025, 5, 1) << QDate(2025, 5, 31)
                                     << QStringList{"2025-05-15", "2025-05-16"};
    // Only June 17 and June 20 are due. June 18 and 19 are not, so the early reminder is a single
    // day and not a span.
    QTest::newRow("06-20 three early, not between")
        << "06-20"
        << "提早三天" << QDate(2025, 6, 1) << QDate(2025, 6, 30) << QStringList{"2025-06-17", "2025-06-20"};
    // Unlike monthly specs, a fixed date's early day can cross a month boundary: July 1 minus 3
    // gives June 28.
    QTest::newRow("07-01 three early from June")
        << "07-01"
        << "提早三天" << QDate(2025, 6, 20) << QDate(2025, 7, 10) << QStringList{"2025-06-28", "2025-07-01"};
    QTest::newRow("07-03 three early from June")
        << "07-03"
        << "提早三天" << QDate(2025, 6, 20) << QDate(2025, 7, 10) << QStringList{"2025-06-30", "2025-07-03"};
    QTest::newRow("11-01 one early") << "11-01"
                                     << "提早一天" << QDate(2025, 10, 25) << QDate(2025, 11, 5)
                                     << QStringList{"2025-10-31", "2025-11-01"};

    // In a common year, the day before March 1 is February 28.
    QTest::newRow("03-01 one early, common year")
        << "03-01"
        << "提早一天" << QDate(2025, 2, 20) << QDate(2025, 3, 5) << QStringList{"2025-02-28", "2025-03-01"};
    // In leap 2024 the expected day is still February 28 and not February 29. The early day of a
    // date after February is counted as if February had 28 days.
    QTest::newRow("03-01 one early, leap year")
        << "03-01"
        << "提早一天" << QDate(2024, 2, 20) << QDate(2024, 3, 5) << QStringList{"2024-02-28", "2024-03-01"};
    // By the same count, March 2 minus 3 gives February 27 in 2024, although the calendar
    // difference would land on February 28.
    QTest::newRow("03-02 three early, leap year")
        << "03-02"
        << "提早三天" << QDate(2024, 2, 20) << QDate(2024, 3, 5) << QStringList{"2024-02-27", "2024-03-02"};
    // February 29 is due in a leap year on the day itself.
    QTest::newRow("02-29 leap year") << "02-29"
                                     << "指定那天" << QDate(2024, 2, 1) << QDate(2024, 3, 5)
                                     << QStringList{"2024-02-29"};
    // No early day is due before February 29, with one day's lead or, in the next row, three.
    QTest::newRow("02-29 one early, leap year")
        << "02-29"
        << "提早一天" << QDate(2024, 2, 1) << QDate(2024, 3, 5) << QStringList{"2024-02-29"};
    QTest::newRow("02-29 three early, leap year")
        << "02-29"
        << "提早三天" << QDate(2024, 2, 1) << QDate(2024, 3, 5) << QStringList{"2024-02-29"};
    // In a common year February 29 does not exist, and neither February 28 nor March 1 stands in,
    // so nothing in the range is due.
    QTest::newRow("02-29 common year") << "02-29"
                                       << "提早一天" << QDate(2025, 2, 1) << QDate(2025, 3, 5) << QStringList{};
    // Dates that no year holds, such as February 30 and April 31, are never due and have no early
    // day either.
    QTest::newRow("02-30 never") << "02-30"
                                 << "提早一天" << QDate(2024, 2, 1) << QDate(2024, 3, 5) << QStringList{};
    QTest::newRow("04-31 never") << "04-31"
                                 << "提早一天" << QDate(2025, 4, 1) << QDate(2025, 5, 5) << QStringList{};
    // The early day before January 1 or January 2 would fall in December of the year before. Those
    // rows list no December day, so a fixed date's early day never crosses back over a year end.
    QTest::newRow("01-01 one early: no year end")
        << "01-01"
        << "提早一天" << QDate(2024, 12, 25) << QDate(2025, 1, 5) << QStringList{"2025-01-01"};
    QTest::newRow("01-02 three early: no year end")
        << "01-02"
        << "提早三天" << QDate(2024, 12, 25) << QDate(2025, 1, 5) << QStringList{"2025-01-02"};

    // December items get their early day like every other month.
    QTest::newRow("12-25 two early") << "12-25"
                                     << "提早两天" << QDate(2025, 12, 1) << QDate(2025, 12, 31)
                                     << QStringList{"2025-12-23", "2025-12-25"};
    // Crossing back into November is allowed: December 1 minus one day is November 30, and
    // December 2 minus three is November 29.
    QTest::newRow("12-01 one early from November")
        << "12-01"
        << "提早一天" << QDate(2025, 11, 20) << QDate(2025, 12, 5) << QStringList{"2025-11-30", "2025-12-01"};
    QTest::newRow("12-02 three early from November")
        << "12-02"
        << "提早三天" << QDate(2025, 11, 20) << QDate(2025, 12, 5) << QStringList{"2025-11-29", "2025-12-02"};
    // This range runs into 2026, and no January day is listed: December 31 and its early day are
    // the only due days.
    QTest::newRow("12-31 one early") << "12-31"
                                     << "提早一天" << QDate(2025, 12, 25) << QDate(2026, 1, 3)
                                     << QStringList{"2025-12-30", "2025-12-31"};

    // A month outside 1..12 names no day: never due, not even early at a year end.
    for (const char *setting : {"指定那天", "提早一天", "提早两天", "提早三天"}) {
        // Each of the seven malformed specs is paired with each of the four settings, which makes
        // 28 rows. They share one range spanning a year end.
        for (const char *dateSpec : {"13-01", "13-02", "13-03", "00-01", "00-31", "14-01", "99-03"})
            QTest::addRow("impossible month %s, %s", dateSpec, setting)
                << dateSpec << setting << QDate(2025, 12, 20) << QDate(2026, 1, 5) << QStringList{};
    }

    // A record is never due if its setting is not one of the four reminder settings or is empty,
    // if its date spec is empty, or if its spec is of no recognised kind.
    QTest::newRow("done is never due") << "每天"
                                       << "工作完成" << dec1 << dec1.addDays(6) << QStringList{};
    QTest::newRow("done fixed date") << "12-03"
                                     << "工作完成" << dec1 << dec1.addDays(6) << QStringList{};
    QTest::newRow("custom mark is never due") << "每周3"
                                              << "明天再说" << dec1 << dec1.addDays(6) << QStringList{};
    QTest::newRow("empty setting") << "每天"
                                   << "" << dec1 << dec1.addDays(6) << QStringList{};
    QTest::newRow("empty date") << ""
                                << "指定那天" << dec1 << dec1.addDays(6) << QStringList{};
    QTest::newRow("no kind") << "明天"
                             << "提早一天" << dec1 << dec1.addDays(6) << QStringList{};
}

// Every day from first to last is checked against the row, so a day that is wrongly due shows up
// as surely as a due day that is missed.
void TestDueRule::dueDaysInRange()
{
    QFETCH(QString, dateSpec);
    QFETCH(QString, setting);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QStringList, due);
    // Only the date spec and the setting vary between rows. The time and the summary are fixed for
    // every record.
    const ScheduleRecord record{dateSpec, "08:00", "事项", setting};
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        // The single-entry list holding "all" means every day is due; otherwise a day is due only
        // if its ISO date is listed.
        const bool expected = due == QStringList{"all"} || due.contains(day.toString(Qt::ISODate));
        // QFAIL is used here, and not a bare QCOMPARE, so the failure message names the spec, the
        // setting and the exact day that disagreed.
        if (isDueToday(record, day) != expected)
            QFAIL(qPrintable(QStringLiteral("%1 %2 on %3: expected %4")
                                 .arg(dateSpec, setting, day.toString(Qt::ISODate), expected ? "due" : "not due")));
        // The overload taking a spec and a setting must agree with the record overload on every
        // day.
        QCOMPARE(isDueToday(dateSpec, setting, day), expected);
    }
}

void TestDueRule::partsOfTheRule()
{
    // 2025-12-08 is a Monday, the fixed day that every check below measures against.
    const QDate monday(2025, 12, 8);
    QVERIFY(isOnTheDay(u"每周1", monday));
    QVERIFY(!isOnTheDay(u"每周2", monday));
    // From a Wednesday, the Monday two days before counts as early, and the Tuesday one day before
    // does not.
    QVERIFY(isEarlyBy(u"每周3", monday, 2));
    QVERIFY(!isEarlyBy(u"每周3", monday, 1));
    QVERIFY(!isEarlyBy(u"每天", monday, 1)); // every day has no early day
    // A lead of 0 is never an early day, even on the day itself.
    QVERIFY(!isEarlyBy(u"12-08", monday, 0));
    // A lead of 4 is refused, even though 12-12 falls exactly four days after 12-08.
    QVERIFY(!isEarlyBy(u"12-12", monday, 4));
    // The 11th minus 3 is the 8th, so a monthly spec's early day is measured within the month.
    QVERIFY(isEarlyBy(u"每月11日", monday, 3));
    QVERIFY(isOnTheDay(u"12-08", monday));
    QVERIFY(isOnTheDay(u"12-08", QDate(2031, 12, 8))); // the month and day of whatever year today is in
}

QTEST_GUILESS_MAIN(TestDueRule)
#include "test_due_rule.moc"
