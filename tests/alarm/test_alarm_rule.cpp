/*
 * Checks the alarm rule. alarmKeyOf turns a date text and a time text into an AlarmKey, and
 * isAlarmDue tells whether that key fires on a given date at a given hour and minute. One data
 * table covers every-day, weekly, monthly and fixed-date texts, plus malformed dates and times,
 * and each row goes through a single comparison. A second test walks every day of 2024 and checks
 * that the weekly, monthly and fixed-date keys match exactly the days QDate names.
 */
#include "core/rules/AlarmRule.h"

#include <QTest>

// 16 May 2025 is a Friday (weekday 5).
class TestAlarmRule : public QObject {
    Q_OBJECT
private slots:
    void isAlarmDue_data();
    void isAlarmDue();
    void rulesOverAWholeYear();
};

void TestAlarmRule::isAlarmDue_data()
{
    QTest::addColumn<QString>("dateSpec");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<bool>("due");

    // Weekday digits follow QDate::dayOfWeek, where Monday is 1 and Sunday is 7, as the Sunday row
    // on 18 May shows.
    const QDate friday(2025, 5, 16);
    // Every day.
    QTest::newRow("every day at its minute") << "每天"
                                             << "08:30" << friday << 8 << 30 << true;
    // Only the exact minute counts: 08:30 asked at 8:31 is false, so a check that misses the
    // minute does not catch up later.
    QTest::newRow("every day, next minute") << "每天"
                                            << "08:30" << friday << 8 << 31 << false;
    QTest::newRow("every day, other hour") << "每天"
                                           << "08:30" << friday << 9 << 30 << false;
    QTest::newRow("every day at midnight") << "每天"
                                           << "00:00" << friday << 0 << 0 << true;
    QTest::newRow("midnight is not noon") << "每天"
                                          << "00:00" << friday << 12 << 0 << false;
    // Weekly: the last character is the weekday's digit.
    QTest::newRow("weekly on its weekday") << "每周5"
                                           << "08:30" << friday << 8 << 30 << true;
    QTest::newRow("weekly on another weekday") << "每周3"
                                               << "08:30" << friday << 8 << 30 << false;
    QTest::newRow("weekly Wednesday") << "每周3"
                                      << "09:00" << QDate(2025, 5, 14) << 9 << 0 << true;
    QTest::newRow("weekly Sunday is 7") << "每周7"
                                        << "00:00" << QDate(2025, 5, 18) << 0 << 0 << true;
    QTest::newRow("weekly full-width digit") << "每周５"
                                             << "08:30" << friday << 8 << 30 << false;
    QTest::newRow("weekly without digit") << "每周"
                                          << "08:30" << friday << 8 << 30 << false;
    // Monthly: the number in the third and fourth characters.
    QTest::newRow("monthly on its day") << "每月16日"
                                        << "08:30" << friday << 8 << 30 << true;
    // 05 on 5 June is due, so a leading zero in the day number is accepted.
    QTest::newRow("monthly 05 on the 5th") << "每月05日"
                                           << "09:00" << QDate(2025, 6, 5) << 9 << 0 << true;
    QTest::newRow("monthly on another day") << "每月05日"
                                            << "09:00" << friday << 9 << 0 << false;
    // The text ends after its third character, and the day still reads as 5.
    QTest::newRow("monthly short text") << "每月5"
                                        << "09:00" << QDate(2025, 6, 5) << 9 << 0 << true;
    QTest::newRow("monthly without day") << "每月"
                                         << "09:00" << friday << 9 << 0 << false;
    // Fixed dates: that month and day of the current year.
    QTest::newRow("fixed date today") << "05-16"
                                      << "08:30" << friday << 8 << 30 << true;
    QTest::newRow("fixed date other day") << "05-12"
                                          << "08:30" << friday << 8 << 30 << false;
    QTest::newRow("fixed date next year") << "05-12"
                                          << "09:00" << QDate(2026, 5, 12) << 9 << 0 << true;
    QTest::newRow("lead days play no part") << "05-17"
                                            << "08:30" << friday << 8 << 30 << false;
    QTest::newRow("29 February in a leap year") << "02-29"
                                                << "09:00" << QDate(2024, 2, 29) << 9 << 0 << true;
    // 02-29 in 2025 does not roll over to 1 March, and 02-30 does not roll over to 2 March either.
    QTest::newRow("29 February in a common year") << "02-29"
                                                  << "09:00" << QDate(2025, 3, 1) << 9 << 0 << false;
    QTest::newRow("30 February") << "02-30"
                                 << "09:00" << QDate(2025, 3, 2) << 9 << 0 << false;
    // An ASCII-led text is read as a fixed date whatever its length.
    QTest::newRow("short fixed date") << "5-16"
                                      << "08:30" << friday << 8 << 30 << true;
    // Malformed texts.
    QTest::newRow("empty date") << ""
                                << "08:30" << friday << 8 << 30 << false;
    QTest::newRow("letters as date") << "abcde"
                                     << "08:30" << friday << 8 << 30 << false;
    QTest::newRow("other Chinese date") << "每年05-16"
                                        << "08:30" << friday << 8 << 30 << false;
    // Out-of-range times match no minute. 24:00 is not read as 0:00, 08:60 is not read as 9:00,
    // and -1:30 is not read as 23:30.
    QTest::newRow("hour 24") << "每天"
                             << "24:00" << friday << 0 << 0 << false;
    QTest::newRow("minute 60") << "每天"
                               << "08:60" << friday << 9 << 0 << false;
    QTest::newRow("negative hour") << "每天"
                                   << "-1:30" << friday << 23 << 30 << false;
    // Both 8.:30 and 8:30 are asserted to fire at 8:30.
    QTest::newRow("fractional hour") << "每天"
                                     << "8.:30" << friday << 8 << 30 << true;
    QTest::newRow("one-digit hour") << "每天"
                                    << "8:30" << friday << 8 << 30 << true;
    // A time without any digits names no minute: it never alarms, not even at midnight.
    QTest::newRow("time without digits") << "每天"
                                         << "ab:cd" << friday << 0 << 0 << false;
    // An empty time is false at 0:00, so a missing time is not taken as midnight.
    QTest::newRow("empty time") << "每天"
                                << "" << friday << 0 << 0 << false;
    QTest::newRow("time without digits at noon") << "每天"
                                                 << "ab:cd" << friday << 12 << 0 << false;
}

// Each row builds its key from the two texts, then compares isAlarmDue for that date, hour and
// minute with the expected flag.
void TestAlarmRule::isAlarmDue()
{
    QFETCH(QString, dateSpec);
    QFETCH(QString, time);
    QFETCH(QDate, today);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(bool, due);
    // The global-scope qualifier picks the free function rather than this slot of the same name.
    QCOMPARE(::isAlarmDue(alarmKeyOf(dateSpec, time), today, hour, minute), due);
}

// Over a whole leap year the weekly, monthly and fixed rules name exactly their days.
void TestAlarmRule::rulesOverAWholeYear()
{
    const AlarmKey monday = alarmKeyOf(QStringLiteral("每周1"), QStringLiteral("07:15"));
    const AlarmKey thirtyFirst = alarmKeyOf(QStringLiteral("每月31日"), QStringLiteral("07:15"));
    const AlarmKey leapDay = alarmKeyOf(QStringLiteral("02-29"), QStringLiteral("07:15"));
    // 2024 is a leap year, so the loop covers 366 days including 29 February. It ends when addDays
    // carries the date into 2025.
    for (QDate day(2024, 1, 1); day.year() == 2024; day = day.addDays(1)) {
        // The ISO date is held in a byte array that outlives each check, so a failing day is named
        // in the message.
        const QByteArray at = day.toString(Qt::ISODate).toLatin1();
        QVERIFY2(::isAlarmDue(monday, day, 7, 15) == (day.dayOfWeek() == Qt::Monday), at.constData());
        // Only seven months have a 31st. In the other months the monthly key must match no day at
        // all, not the month's last day.
        QVERIFY2(::isAlarmDue(thirtyFirst, day, 7, 15) == (day.day() == 31), at.constData());
        QVERIFY2(::isAlarmDue(leapDay, day, 7, 15) == (day == QDate(2024, 2, 29)), at.constData());
    }
}

// Expands to a main that makes only a QCoreApplication. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestAlarmRule)
#include "test_alarm_rule.moc"
