/*
 * Tests the repeating date kinds across the rule functions that use them. The kinds are solar
 * terms, the nth or last weekday of a month or year, month end, working days and the last working
 * day. The functions are isDueToday in its record form and its precomputed-DueDay form, the lead
 * bitmask from dueLeadsOf, PeriodSelector, orderedRows, alarm keys, marking refusal and the
 * working-day fallback note. initTestCase must run first: it installs the built-in holiday
 * calendar as the current one, and every working-day expectation depends on its 2026 arrangements
 * and on 2027 being absent. Expected days are ISO date strings checked day by day.
 */
#include "core/grid/GridModel.h"
#include "core/rules/AlarmRule.h"
#include "core/rules/DueRule.h"
#include "core/rules/HolidayCalendar.h"
#include "core/rules/MarkRules.h"
#include "core/rules/PeriodSelection.h"
#include "core/rules/RowOrdering.h"
#include "core/rules/WorkingDayNote.h"

#include <QTest>

// The solar-term, weekday, month-end and working-day kinds on real calendars:
// due on their days and 1..3 days before across month and year ends, listed
// by the days of a period, placed in the date order, rung by the alarm, never
// marked, and the note of a working-day rule counted Monday to Friday.
class TestRepeatingKinds : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void dueDays_data();
    void dueDays();
    void periods_data();
    void periods();
    void ordering();
    void alarmDays_data();
    void alarmDays();
    void markingRefused();
    void workingDayNote_data();
    void workingDayNote();
};

void TestRepeatingKinds::initTestCase()
{
    // The built-in arrangements: 2004 to 2026 known, 2027 not.
    HolidayCalendar::setCurrent(HolidayCalendar::builtIn());
    // Fails early if the installed calendar no longer covers 2026 or already covers 2027.
    // Otherwise the working-day rows below would fail with confusing dates.
    QVERIFY(HolidayCalendar::current().knowsYear(2026));
    QVERIFY(!HolidayCalendar::current().knowsYear(2027));
}

// Every day from first to last is tested, by the one-record rule and by the
// scan's precomputed day; the record must be due on exactly the listed days.
void TestRepeatingKinds::dueDays_data()
{
    QTest::addColumn<QString>("dateSpec");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QStringList>("due");

    // Terms that begin close to midnight in Beijing, on the table's day.
    QTest::newRow("芒种 2026, 23:48") << "节气芒种"
                                      << "指定那天" << QDate(2026, 6, 1) << QDate(2026, 6, 10)
                                      << QStringList{"2026-06-05"};
    QTest::newRow("芒种 2030, 22:44") << "节气芒种"
                                      << "指定那天" << QDate(2030, 6, 1) << QDate(2030, 6, 10)
                                      << QStringList{"2030-06-05"};
    // A lead setting adds one extra day exactly that many days before, not the days in between.
    QTest::newRow("立夏 2035, 23:54") << "节气立夏"
                                      << "提早一天" << QDate(2035, 5, 1) << QDate(2035, 5, 10)
                                      << QStringList{"2035-05-04", "2035-05-05"};
    // For 提早两天 the due days are 08-05 and 08-07, with 08-06 not due.
    QTest::newRow("立秋 2035, 23:54") << "节气立秋"
                                      << "提早两天" << QDate(2035, 8, 1) << QDate(2035, 8, 10)
                                      << QStringList{"2035-08-05", "2035-08-07"};
    QTest::newRow("芒种 three early") << "节气芒种"
                                      << "提早三天" << QDate(2026, 6, 1) << QDate(2026, 6, 10)
                                      << QStringList{"2026-06-02", "2026-06-05"};
    // Three days before 2025-02-03 is 2025-01-31, so the lead reaches back into January.
    QTest::newRow("立春 2025 three early from January")
        << "节气立春"
        << "提早三天" << QDate(2025, 1, 25) << QDate(2025, 2, 10) << QStringList{"2025-01-31", "2025-02-03"};
    QTest::newRow("冬至 every year") << "节气冬至"
                                     << "指定那天" << QDate(2025, 12, 1) << QDate(2026, 12, 31)
                                     << QStringList{"2025-12-21", "2026-12-22"};
    // The term table's last year still gives its day. In 2101, below, no day is due, even with a
    // three-day lead that would reach back from April.
    QTest::newRow("清明 2100, the table's last year")
        << "节气清明"
        << "指定那天" << QDate(2100, 4, 1) << QDate(2100, 4, 10) << QStringList{"2100-04-05"};
    QTest::newRow("清明 2101, outside the table")
        << "节气清明"
        << "提早三天" << QDate(2101, 3, 25) << QDate(2101, 4, 15) << QStringList{};
    // An unknown term name is simply never due.
    QTest::newRow("no such term") << "节气清明节"
                                  << "指定那天" << QDate(2026, 4, 1) << QDate(2026, 4, 10) << QStringList{};

    QTest::newRow("2nd Monday") << "每月第2个星期一"
                                << "指定那天" << QDate(2026, 1, 1) << QDate(2026, 3, 31)
                                << QStringList{"2026-01-12", "2026-02-09", "2026-03-09"};
    // January 2026's last Friday is 01-30, so 01-28 is due as well. February's is 02-27, so 02-25
    // is due too.
    QTest::newRow("last Friday two early") << "每月最后一个星期五"
                                           << "提早两天" << QDate(2026, 1, 1) << QDate(2026, 2, 28)
                                           << QStringList{"2026-01-28", "2026-01-30", "2026-02-25", "2026-02-27"};
    // 2027-01-01 is the first Friday of January 2027. Its three-day lead lands on 2026-12-29, so a
    // December day must look at the next year's date.
    QTest::newRow("1st Friday of January three early, across the year end")
        << "每年1月第1个星期五"
        << "提早三天" << QDate(2026, 12, 20) << QDate(2027, 1, 31) << QStringList{"2026-12-29", "2027-01-01"};
    QTest::newRow("Mother's Day") << "每年5月第2个星期日"
                                  << "提早一天" << QDate(2026, 1, 1) << QDate(2026, 12, 31)
                                  << QStringList{"2026-05-09", "2026-05-10"};
    QTest::newRow("Thanksgiving") << "每年11月最后一个星期四"
                                  << "指定那天" << QDate(2025, 11, 1) << QDate(2026, 11, 30)
                                  << QStringList{"2025-11-27", "2026-11-26"};
    // March 2026 does have a fifth Monday, 03-30. The text still yields no due day, so a fifth
    // weekday is not accepted as a rule.
    QTest::newRow("5th Monday is no rule") << "每月第5个星期一"
                                           << "指定那天" << QDate(2026, 3, 1) << QDate(2026, 3, 31) << QStringList{};

    // 2026 is not a leap year, so February ends on 02-28 and its lead day is 02-25.
    QTest::newRow("month end three early, February and the year end")
        << "每月最后一天"
        << "提早三天" << QDate(2025, 12, 20) << QDate(2026, 3, 5)
        << QStringList{"2025-12-28", "2025-12-31", "2026-01-28", "2026-01-31", "2026-02-25", "2026-02-28"};
    // In 2024 February ends on 02-29, so the one-day lead falls on 02-28.
    QTest::newRow("month end, leap February")
        << "每月最后一天"
        << "提早一天" << QDate(2024, 2, 20) << QDate(2024, 3, 5) << QStringList{"2024-02-28", "2024-02-29"};

    // 2026: 春节 off 02-15 to 02-23, made up on Saturdays 02-14 and 02-28.
    QTest::newRow("working days around 春节")
        << "工作日"
        << "指定那天" << QDate(2026, 2, 9) << QDate(2026, 3, 1)
        << QStringList{"2026-02-09", "2026-02-10", "2026-02-11", "2026-02-12", "2026-02-13", "2026-02-14",
                       "2026-02-24", "2026-02-25", "2026-02-26", "2026-02-27", "2026-02-28"};
    // Every working day is due, and so is the day before each one. 02-13 comes before the make-up
    // Saturday 02-14. 02-23 is a day off but precedes the working day 02-24. 02-15 to 02-22
    // precede only days off, so they are not due.
    QTest::newRow("working day one early: the day before each")
        << "工作日"
        << "提早一天" << QDate(2026, 2, 12) << QDate(2026, 2, 24)
        << QStringList{"2026-02-12", "2026-02-13", "2026-02-14", "2026-02-23", "2026-02-24"};
    // 2027 is not in the table: Monday to Friday, 01-01 included.
    QTest::newRow("working days, 2027 counted Monday to Friday")
        << "工作日"
        << "指定那天" << QDate(2026, 12, 30) << QDate(2027, 1, 5)
        << QStringList{"2026-12-30", "2026-12-31", "2027-01-01", "2027-01-04", "2027-01-05"};
    // February 2026's last working day is the make-up Saturday 02-28, not Friday 02-27.
    QTest::newRow("last working day: February's is a make-up Saturday")
        << "每月最后一个工作日"
        << "指定那天" << QDate(2026, 1, 1) << QDate(2026, 3, 31)
        << QStringList{"2026-01-30", "2026-02-28", "2026-03-31"};
    // The lead counts calendar days, so 09-27 is due three days before 09-30. Likewise 10-27 is
    // due three days before 10-30.
    QTest::newRow("last working day of September, before 国庆节")
        << "每月最后一个工作日"
        << "提早三天" << QDate(2026, 9, 20) << QDate(2026, 10, 31)
        << QStringList{"2026-09-27", "2026-09-30", "2026-10-27", "2026-10-30"};
    // With no arrangements for 2027, the last working day is the last Friday: 01-29 and 02-26.
    QTest::newRow("last working day, 2027 counted Monday to Friday")
        << "每月最后一个工作日"
        << "指定那天" << QDate(2027, 1, 1) << QDate(2027, 2, 28) << QStringList{"2027-01-29", "2027-02-26"};

    // The 工作完成 setting turns off every day of the rule.
    QTest::newRow("marked done is never due") << "工作日"
                                              << "工作完成" << QDate(2026, 2, 9) << QDate(2026, 2, 13) << QStringList{};
}

void TestRepeatingKinds::dueDays()
{
    QFETCH(QString, dateSpec);
    QFETCH(QString, setting);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QStringList, due);
    // The time and summary play no part in the due check.
    const ScheduleRecord record{dateSpec, "08:00", "事项", setting};
    // leadDaysOf has no value for settings such as 工作完成, and then the bitmask check is skipped.
    const std::optional<int> lead = leadDaysOf(setting);
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        const bool expected = due.contains(day.toString(Qt::ISODate));
        if (isDueToday(record, day) != expected)
            QFAIL(qPrintable(QStringLiteral("%1 %2 on %3: expected %4")
                                 .arg(dateSpec, setting, day.toString(Qt::ISODate), expected ? "due" : "not due")));
        // A DueDay is built for each day, and the precomputed check must agree with the one-record
        // check.
        const DueDay dueDay(day);
        QCOMPARE(isDueToday(dateSpec, setting, dueDay), expected);
        // Bit n of dueLeadsOf is set when the rule is due with an n-day lead. For example, with
        // 节气芒种 on 2026-06-02, bit 3 is set, matching 提早三天.
        if (lead)
            QCOMPARE(bool(dueLeadsOf(dateSpec, dueDay) >> *lead & 1u), expected);
        // A repeating rule is never wholly past.
        QVERIFY(!isWhollyPast(dateSpec, day));
    }
}

void TestRepeatingKinds::periods_data()
{
    QTest::addColumn<QString>("dateSpec");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QDate>("reference");
    QTest::addColumn<bool>("listed");

    const QDate jun5(2026, 6, 5); // a Friday; 芒种
    QTest::newRow("term today") << "节气芒种"
                                << "当天" << jun5 << true;
    QTest::newRow("term not today") << "节气芒种"
                                    << "当天" << jun5.addDays(1) << false;
    // The week of Monday 2026-06-01 holds 06-05. The week of 06-08, below, does not.
    QTest::newRow("term this week") << "节气芒种"
                                    << "本周" << QDate(2026, 6, 1) << true;
    QTest::newRow("term next week") << "节气芒种"
                                    << "本周" << QDate(2026, 6, 8) << false;
    QTest::newRow("term this month") << "节气夏至"
                                     << "本月" << QDate(2026, 6, 30) << true;
    QTest::newRow("term another month") << "节气小暑"
                                        << "本月" << QDate(2026, 6, 30) << false;
    QTest::newRow("term outside the table") << "节气清明"
                                            << "本月" << QDate(2101, 4, 1) << false;
    // 全部 lists the row even in a year whose term has no day.
    QTest::newRow("term everywhere in 全部") << "节气清明"
                                             << "全部" << QDate(2101, 4, 1) << true;

    // The week of 2026-11-30 (Monday) to 12-06 holds November's last day.
    QTest::newRow("month end in a week across months") << "每月最后一天"
                                                       << "本周" << QDate(2026, 12, 2) << true;
    QTest::newRow("month end not in a mid-month week") << "每月最后一天"
                                                       << "本周" << QDate(2026, 12, 9) << false;
    QTest::newRow("month end this month") << "每月最后一天"
                                          << "本月" << QDate(2026, 12, 9) << true;
    QTest::newRow("2nd Monday today") << "每月第2个星期一"
                                      << "当天" << QDate(2026, 3, 9) << true;
    QTest::newRow("2nd Monday, a 1st Monday") << "每月第2个星期一"
                                              << "当天" << QDate(2026, 3, 2) << false;
    QTest::newRow("Mother's Day in May") << "每年5月第2个星期日"
                                         << "本月" << QDate(2026, 5, 20) << true;
    // The yearly rule names May only, so a June reference month leaves it out.
    QTest::newRow("Mother's Day not in June") << "每年5月第2个星期日"
                                              << "本月" << QDate(2026, 6, 20) << false;
    QTest::newRow("working day: a make-up Saturday") << "工作日"
                                                     << "当天" << QDate(2026, 2, 14) << true;
    QTest::newRow("working day: 春节 Monday") << "工作日"
                                              << "当天" << QDate(2026, 2, 16) << false;
    // The week of 02-16 to 02-22 lies wholly inside the 春节 days off, so no working day falls in
    // it.
    QTest::newRow("working days: the week of 春节") << "工作日"
                                                    << "本周" << QDate(2026, 2, 18) << false;
    // The week from Monday 02-23 holds the make-up Saturday 02-28, February's last working day.
    // The week of 02-10, below, holds none.
    QTest::newRow("last working day: this week") << "每月最后一个工作日"
                                                 << "本周" << QDate(2026, 2, 24) << true;
    QTest::newRow("last working day: not this week") << "每月最后一个工作日"
                                                     << "本周" << QDate(2026, 2, 10) << false;
}

void TestRepeatingKinds::periods()
{
    QFETCH(QString, dateSpec);
    QFETCH(QString, period);
    QFETCH(QDate, reference);
    QFETCH(bool, listed);
    // The selector is built from the period kind, the reference day and that day's year.
    const PeriodSelector selector(*queryPeriodOf(period), reference, reference.year());
    QCOMPARE(selector.selects(dateSpec), listed);
}

// 清明 2026 is 04-05; the 2nd Sunday of May 05-10. The monthly rules name no
// one day of the year and keep their place, as 每月05日 does.
void TestRepeatingKinds::ordering()
{
    const QStringList dates = {"每年5月第2个星期日", "每月最后一天",   "节气清明", "05-01", "工作日",
                               "节气清明节",         "每月第2个星期一"};
    // In 2026 the rows naming no single day of the year keep their order at the top: rows 2, 5, 6
    // and 7, the unknown term name among them. Then come 清明 04-05 (row 3), 05-01 (row 4) and 05-10
    // (row 1).
    GridModel grid;
    for (const QString &date : dates)
        grid.appendRow(GridModel::Row{{date, "08:00", "事项", "指定那天"}});
    // Row 0 is the titles; the rows above are 1..7.
    QCOMPARE(orderedRows(grid, 2026), (QList<int>{0, 2, 5, 6, 7, 3, 4, 1}));
    // In 2101 the term has no day: after the dated rows.
    QCOMPARE(orderedRows(grid, 2101), (QList<int>{0, 2, 5, 6, 7, 4, 1, 3}));
}

void TestRepeatingKinds::alarmDays_data()
{
    QTest::addColumn<QString>("dateSpec");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("rings");
    QTest::newRow("芒种") << "节气芒种" << QDate(2026, 6, 5) << true;
    QTest::newRow("芒种, the day after") << "节气芒种" << QDate(2026, 6, 6) << false;
    QTest::newRow("term outside the table") << "节气清明" << QDate(2101, 4, 5) << false;
    QTest::newRow("last Friday") << "每月最后一个星期五" << QDate(2026, 1, 30) << true;
    QTest::newRow("a Friday, not the last") << "每月最后一个星期五" << QDate(2026, 1, 23) << false;
    QTest::newRow("Thanksgiving") << "每年11月最后一个星期四" << QDate(2026, 11, 26) << true;
    QTest::newRow("month end") << "每月最后一天" << QDate(2026, 2, 28) << true;
    QTest::newRow("make-up Saturday") << "工作日" << QDate(2026, 2, 14) << true;
    QTest::newRow("day off Monday") << "工作日" << QDate(2026, 2, 16) << false;
    QTest::newRow("last working day") << "每月最后一个工作日" << QDate(2026, 2, 28) << true;
    // 2026-03-30 is a fifth Monday, yet the text is no rule and never rings.
    QTest::newRow("a text of no rule") << "每月第5个星期一" << QDate(2026, 3, 30) << false;
}

void TestRepeatingKinds::alarmDays()
{
    QFETCH(QString, dateSpec);
    QFETCH(QDate, day);
    QFETCH(bool, rings);
    // The key is built once from the date text and the time. alarmDayMatches checks the day alone,
    // while isAlarmDue also needs the hour and minute: 8:30 rings on a matching day, and 8:31
    // never does.
    const AlarmKey key = alarmKeyOf(dateSpec, u"08:30");
    QCOMPARE(alarmDayMatches(key, day), rings);
    QCOMPARE(isAlarmDue(key, day, 8, 30), rings);
    QVERIFY(!isAlarmDue(key, day, 8, 31));
}

// Marking is for items with a day of their own; every one of these repeats.
void TestRepeatingKinds::markingRefused()
{
    for (const char *date :
         {"节气清明", "每月第2个星期一", "每年5月第2个星期日", "每月最后一天", "工作日", "每月最后一个工作日"}) {
        GridModel grid;
        grid.appendRow(GridModel::Row{{QString::fromUtf8(date), "08:00", "事项", "指定那天"}});
        // The grid path must refuse with an exclamation notice, and the record path through
        // markAccepts must refuse too.
        const std::optional<Notice> problem = markSelectionProblem(grid, GridSelection{1, 1});
        QVERIFY2(problem && problem->icon == Notice::Icon::Exclamation, date);
        QVERIFY(
            !markAccepts(ScheduleRecord{QString::fromUtf8(date), "08:00", "事项", "指定那天"}, QDate(2026, 12, 31)));
    }
}

void TestRepeatingKinds::workingDayNote_data()
{
    QTest::addColumn<QString>("dateSpec");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("note");
    // The note names the uncovered year and says its working days are counted Monday to Friday.
    const QString note2027 = QStringLiteral("2027年的放假安排还未收录，按周一至周五计算");
    QTest::newRow("known year") << "工作日" << QDate(2026, 2, 1) << QDate(2026, 2, 28) << QString();
    QTest::newRow("unknown year") << "工作日" << QDate(2027, 1, 1) << QDate(2027, 1, 1) << note2027;
    // A span only touching 2027, from 12-30 to 01-02, is enough to get the note.
    QTest::newRow("a span into it") << "每月最后一个工作日" << QDate(2026, 12, 30) << QDate(2027, 1, 2) << note2027;
    // Rules that do not count working days get no note, even wholly inside 2027.
    QTest::newRow("another rule") << "每月最后一天" << QDate(2027, 1, 1) << QDate(2027, 1, 31) << QString();
    QTest::newRow("a weekday rule") << "每月第2个星期一" << QDate(2027, 1, 1) << QDate(2027, 1, 31) << QString();
}

void TestRepeatingKinds::workingDayNote()
{
    QFETCH(QString, dateSpec);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, note);
    QCOMPARE(workingDayFallbackNote(dateSpec, first, last), note);
}

QTEST_GUILESS_MAIN(TestRepeatingKinds)
#include "test_repeating_kinds.moc"
