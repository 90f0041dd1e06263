/*
 * Tests the month-weekday rules: the Nth or last weekday of every month, the same in a set month
 * of every year, the month's last day, working days and the month's last working day. ruleOf
 * parses a text into a Rule and textOf prints it back. matchOf with DueFacts decides whether a day
 * is due under a lead, falls tests a single day, daysIn and orderingDay list days, and rruleOf and
 * rrulePartsOf convert to and from RRULE text. The main check compares every rule over 2024–2027
 * against bruteForceDays, a slow month-by-month listing, under both a plain Monday-to-Friday week
 * and a made-up holiday table.
 */
#include "core/rules/DueRule.h"
#include "core/rules/MonthWeekdayRule.h"
#include "core/rules/TextRules.h"

#include <QSet>
#include <QTest>

using namespace MonthWeekday;

// Registers Rule as a metatype so that it can serve as a Qt Test data column.
Q_DECLARE_METATYPE(MonthWeekday::Rule)

namespace {

// The span that fallsAgainstBruteForce sweeps day by day, 1461 days in all.
const QDate kFirstDay(2024, 1, 1);
const QDate kLastDay(2027, 12, 31);

// Every text of the weekday rules for every month, and of the yearly ones for
// a few months, plus the three without a weekday.
QStringList ruleTexts()
{
    // The three rules without a weekday come first. The loops then add 5 ordinals × 7 weekdays as
    // monthly texts and the same for five months as yearly texts, 3 + 35 + 175 = 213 texts in all.
    QStringList texts{"每月最后一天", "工作日", "每月最后一个工作日"};
    const QStringList ordinals{"第1个", "第2个", "第3个", "第4个", "最后一个"};
    const QStringList weekdays{"一", "二", "三", "四", "五", "六", "日"};
    for (const QString &ordinal : ordinals) {
        for (const QString &weekday : weekdays) {
            texts << QStringLiteral("每月%1星期%2").arg(ordinal, weekday);
            // Months 1 and 12 test the year's edges, and month 2 the shortest month.
            for (int month : {1, 2, 5, 11, 12})
                texts << QStringLiteral("每年%1月%2星期%3").arg(month).arg(ordinal, weekday);
        }
    }
    return texts;
}

// The days a rule falls on, worked out the long way: the weekdays of each
// month listed in turn, the last day by its length, working days by the test.
QSet<QDate> bruteForceDays(const Rule &rule, QDate first, QDate last, const WorkingDayTest &isWorkingDay)
{
    QSet<QDate> days;
    // Months start on the first of first's month, so days before first may be listed; callers only
    // look up days inside their own span.
    for (QDate month(first.year(), first.month(), 1); month <= last; month = month.addMonths(1)) {
        QList<QDate> weekdays;
        QList<QDate> working;
        for (int d = 1; d <= month.daysInMonth(); ++d) {
            const QDate day(month.year(), month.month(), d);
            // dayOfWeek runs from 1 for Monday to 7 for Sunday, the same numbering the texts rows
            // use for rule.weekday (星期一 is 1, 星期日 is 7).
            if (day.dayOfWeek() == rule.weekday)
                weekdays << day;
            if (isWorkingDay(day))
                working << day;
        }
        const QDate lastDay(month.year(), month.month(), month.daysInMonth());
        switch (rule.kind) {
        case Kind::WeekdayOfYear:
            if (month.month() != rule.month)
                break;
            // A yearly rule falls through to the monthly case only in its own month.
            [[fallthrough]];
        case Kind::WeekdayOfMonth:
            // Every month has at least four of each weekday, so ordinals 1 to 4 always exist;
            // kLast takes the final one.
            days << (rule.ordinal == kLast ? weekdays.last() : weekdays.at(rule.ordinal - 1));
            break;
        case Kind::LastDayOfMonth:
            days << lastDay;
            break;
        case Kind::WorkingDay:
            for (const QDate &day : working)
                days << day;
            break;
        case Kind::LastWorkingDay:
            // A month with no working day at all adds nothing.
            if (!working.isEmpty())
                days << working.last();
            break;
        case Kind::None:
            break;
        }
    }
    return days;
}

// A made-up arrangement: the National Day week of 2025 off (with Friday 31
// October off too, so the month's last working day moves), two Saturdays worked.
bool madeUpWorkingDay(QDate day)
{
    // Make-up days are checked first, so they count as working whatever their weekday; the days
    // off come next, and only then the Monday-to-Friday default.
    if (day == QDate(2025, 9, 28) || day == QDate(2025, 10, 11))
        return true;
    if ((day >= QDate(2025, 10, 1) && day <= QDate(2025, 10, 8)) || day == QDate(2025, 10, 31))
        return false;
    return day.dayOfWeek() <= 5;
}

} // namespace

class TestMonthWeekdayRule : public QObject {
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void refusedTexts_data();
    void refusedTexts();
    void rulesOutOfRange();
    void fallsAgainstBruteForce_data();
    void fallsAgainstBruteForce();
    void earlyDays_data();
    void earlyDays();
    void daysInPeriod();
    void orderingDay_data();
    void orderingDay();
    void olderProgramNeverDue();
    void rruleBothWays_data();
    void rruleBothWays();
    void rruleSpellings_data();
    void rruleSpellings();
};

// Rule fields run kind, ordinal, weekday from 1 for Monday, then month for the yearly kind. Kinds
// without a weekday leave the rest at their defaults.
void TestMonthWeekdayRule::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Rule>("rule");
    QTest::newRow("2nd Monday") << "每月第2个星期一" << Rule{Kind::WeekdayOfMonth, 2, 1};
    QTest::newRow("1st Sunday") << "每月第1个星期日" << Rule{Kind::WeekdayOfMonth, 1, 7};
    QTest::newRow("4th Saturday") << "每月第4个星期六" << Rule{Kind::WeekdayOfMonth, 4, 6};
    QTest::newRow("last Friday") << "每月最后一个星期五" << Rule{Kind::WeekdayOfMonth, kLast, 5};
    QTest::newRow("Mother's Day") << "每年5月第2个星期日" << Rule{Kind::WeekdayOfYear, 2, 7, 5};
    QTest::newRow("Thanksgiving") << "每年11月最后一个星期四" << Rule{Kind::WeekdayOfYear, kLast, 4, 11};
    QTest::newRow("January") << "每年1月第1个星期一" << Rule{Kind::WeekdayOfYear, 1, 1, 1};
    QTest::newRow("December") << "每年12月第3个星期三" << Rule{Kind::WeekdayOfYear, 3, 3, 12};
    QTest::newRow("last day") << "每月最后一天" << Rule{Kind::LastDayOfMonth};
    QTest::newRow("working day") << "工作日" << Rule{Kind::WorkingDay};
    QTest::newRow("last working day") << "每月最后一个工作日" << Rule{Kind::LastWorkingDay};
}

// Parsing must give exactly the rule, and printing that rule must give back the same text, so each
// rule has a single accepted spelling.
void TestMonthWeekdayRule::texts()
{
    QFETCH(QString, text);
    QFETCH(Rule, rule);
    const std::optional<Rule> read = ruleOf(text);
    QVERIFY(read);
    QVERIFY(*read == rule);
    QCOMPARE(textOf(rule), text);
}

// The refusals pin that spelling: ordinals 1 to 4 in ASCII digits or 最后一个, months 1 to 12 without
// a leading zero, 星期 followed by 一 to 日, no spaces or trailing characters, and no month on the
// last-day rule.
void TestMonthWeekdayRule::refusedTexts_data()
{
    QTest::addColumn<QString>("text");
    for (const char *text : {"",
                             "每月第5个星期一",
                             "每月第0个星期一",
                             "每月第02个星期一",
                             "每月第２个星期一",
                             "每月第二个星期一",
                             "每月第2个星期天",
                             "每月第2个星期",
                             "每月第2个星期一一",
                             "每月第2个周一",
                             "每月 第2个星期一",
                             "每月第2个星期一 ",
                             " 工作日",
                             "工作日 ",
                             "每月最后1个星期五",
                             "每月倒数第1个星期五",
                             "每月最后一个星期",
                             "每年05月第2个星期日",
                             "每年0月第2个星期日",
                             "每年13月第2个星期日",
                             "每年123月第2个星期日",
                             "每年5第2个星期日",
                             "每年月第2个星期日",
                             "每年5月最后一天",
                             "每年5月",
                             "每年第2个星期日",
                             "每月最后一天。",
                             "每月最后一个工作日 ",
                             "每周1",
                             "每月15日",
                             "每天",
                             "05-16",
                             "农历正月初一",
                             "每月最后一个星期八"})
        QTest::newRow(text) << QString::fromUtf8(text);
}

void TestMonthWeekdayRule::refusedTexts()
{
    QFETCH(QString, text);
    QVERIFY(!ruleOf(text));
}

// A rule out of range has no text, no calendar rule and falls on no day.
void TestMonthWeekdayRule::rulesOutOfRange()
{
    // 3 March 2025 is the first Monday, so only the valid first-Monday rule may fall on it. Each
    // rule in the list breaks a single field: ordinal 5 or 0, weekday 8, a month on a monthly
    // rule, month 13 or 0, an ordinal on the last-day rule, or no kind at all.
    const DayFacts day = factsOf(QDate(2025, 3, 3)); // the first Monday
    for (const Rule &rule :
         {Rule{Kind::WeekdayOfMonth, 5, 1}, Rule{Kind::WeekdayOfMonth, 0, 1}, Rule{Kind::WeekdayOfMonth, 1, 8},
          Rule{Kind::WeekdayOfMonth, 1, 1, 3}, Rule{Kind::WeekdayOfYear, 1, 1, 13}, Rule{Kind::WeekdayOfYear, 1, 1, 0},
          Rule{Kind::LastDayOfMonth, 1}, Rule{}}) {
        QCOMPARE(textOf(rule), QString());
        QCOMPARE(rruleOf(rule), QString());
        QVERIFY(!falls(rule, day));
    }
    QVERIFY(falls(Rule{Kind::WeekdayOfMonth, 1, 1}, day));
    // Facts built from an invalid QDate have no rule falling on them.
    QVERIFY(!falls(Rule{Kind::WeekdayOfMonth, 1, 1}, factsOf(QDate())));
}

void TestMonthWeekdayRule::fallsAgainstBruteForce_data()
{
    QTest::addColumn<bool>("madeUpHolidays");
    QTest::newRow("Monday to Friday") << false;
    QTest::newRow("with days off and make-up days") << true;
}

// Every rule on every day of 2024-2027 with every lead, against the days
// listed the long way.
void TestMonthWeekdayRule::fallsAgainstBruteForce()
{
    QFETCH(bool, madeUpHolidays);
    // The code under test gets a default-constructed WorkingDayTest while the oracle uses
    // isMondayToFriday, so the empty test must behave as Monday to Friday.
    const WorkingDayTest test = madeUpHolidays ? WorkingDayTest(madeUpWorkingDay) : WorkingDayTest();
    const WorkingDayTest oracleTest = madeUpHolidays ? WorkingDayTest(madeUpWorkingDay) : isMondayToFriday;
    QList<DueFacts> facts;
    // Facts are built once per day and reused for all 213 texts and all four leads.
    for (QDate day = kFirstDay; day <= kLastDay; day = day.addDays(1))
        facts.append(DueFacts(day, test));
    for (const QString &text : ruleTexts()) {
        const std::optional<Rule> rule = ruleOf(text);
        QVERIFY2(rule, qPrintable(text));
        QCOMPARE(textOf(*rule), text);
        // Listed three days past kLastDay, so a lead of 3 on the span's last days can see due days
        // in January 2028.
        const QSet<QDate> days = bruteForceDays(*rule, kFirstDay, kLastDay.addDays(3), oracleTest);
        const Match match = matchOf(*rule);
        for (int i = 0; i < facts.size(); ++i) {
            const QDate day = kFirstDay.addDays(i);
            for (int k = 0; k <= 3; ++k) {
                // With lead k a day is due if the rule falls on it or exactly k days later; for k
                // = 0 both checks look at the same day.
                const bool due = days.contains(day) || days.contains(day.addDays(k));
                // days[0] of the facts is checked as the day itself, against the brute-force list
                // without any lead.
                if (isDue(match, facts[i], k) != due || falls(*rule, facts[i].days[0]) != days.contains(day))
                    QFAIL(qPrintable(QStringLiteral("%1 %2 early %3").arg(text, day.toString(Qt::ISODate)).arg(k)));
            }
        }
    }
}

// Each row asks whether a rule is due on day under a given lead. The false rows show that a lead
// reaches back exactly that many days, not every day between.
void TestMonthWeekdayRule::earlyDays_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("early");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("due");
    // 29 February 2024, 28 February 2025: the last days.
    QTest::newRow("leap 26 Feb") << "每月最后一天" << 3 << QDate(2024, 2, 26) << true;
    QTest::newRow("leap 27 Feb") << "每月最后一天" << 3 << QDate(2024, 2, 27) << false;
    QTest::newRow("leap 28 Feb") << "每月最后一天" << 3 << QDate(2024, 2, 28) << false;
    QTest::newRow("leap 29 Feb") << "每月最后一天" << 3 << QDate(2024, 2, 29) << true;
    QTest::newRow("common 25 Feb") << "每月最后一天" << 3 << QDate(2025, 2, 25) << true;
    QTest::newRow("common 27 Feb") << "每月最后一天" << 3 << QDate(2025, 2, 27) << false;
    QTest::newRow("common 28 Feb") << "每月最后一天" << 3 << QDate(2025, 2, 28) << true;
    QTest::newRow("year end") << "每月最后一天" << 1 << QDate(2025, 12, 30) << true;
    // Monday 1 January 2024 and 2029: the early days lie in December.
    QTest::newRow("January, 1 early") << "每年1月第1个星期一" << 1 << QDate(2023, 12, 31) << true;
    QTest::newRow("January, 2 early") << "每年1月第1个星期一" << 2 << QDate(2023, 12, 30) << true;
    QTest::newRow("January, 3 early") << "每年1月第1个星期一" << 3 << QDate(2023, 12, 29) << true;
    // 30 December 2023 is two days before Monday 1 January 2024, not three.
    QTest::newRow("January, 3 early, a day late") << "每年1月第1个星期一" << 3 << QDate(2023, 12, 30) << false;
    QTest::newRow("January 2029, 3 early") << "每年1月第1个星期一" << 3 << QDate(2028, 12, 29) << true;
    // 29 December 2028 is three days before Monday 1 January 2029, so only lead 3 reaches it.
    QTest::newRow("January 2029, 2 early") << "每年1月第1个星期一" << 2 << QDate(2028, 12, 29) << false;
    // Friday 1 August 2025 is the first Friday; early from July.
    QTest::newRow("month end") << "每月第1个星期五" << 3 << QDate(2025, 7, 29) << true;
    // The last Friday of 2025 is 26 December; three days early is the 23rd.
    QTest::newRow("last Friday early") << "每月最后一个星期五" << 3 << QDate(2025, 12, 23) << true;
    // Sunday 31 May 2026: Monday 1 June is a working day.
    QTest::newRow("working day across month") << "工作日" << 1 << QDate(2026, 5, 31) << true;
    // Sunday 31 May 2026 is not a working day, so with lead 0 it is not due; the row before is due
    // only because of Monday 1 June.
    QTest::newRow("Sunday on the day") << "工作日" << 0 << QDate(2026, 5, 31) << false;
    // Thursday 31 December 2026 is the month's last working day, so 29 December is due with lead 2
    // but not lead 1.
    QTest::newRow("last working day of 2026") << "每月最后一个工作日" << 2 << QDate(2026, 12, 29) << true;
    QTest::newRow("last working day, wrong lead") << "每月最后一个工作日" << 1 << QDate(2026, 12, 29) << false;
}

void TestMonthWeekdayRule::earlyDays()
{
    QFETCH(QString, text);
    QFETCH(int, early);
    QFETCH(QDate, day);
    QFETCH(bool, due);
    const std::optional<Rule> rule = ruleOf(text);
    QVERIFY(rule);
    // DueFacts(day) is built without a working-day test, so the working-day rows rely on its
    // default, under which 1 June is working and 31 May is not.
    QCOMPARE(isDue(matchOf(*rule), DueFacts(day), early), due);
}

void TestMonthWeekdayRule::daysInPeriod()
{
    // The helper dereferences ruleOf, so every text here must parse; the test defaults to an empty
    // WorkingDayTest.
    const auto days = [](const QString &text, QDate first, QDate last, const WorkingDayTest &test = {}) {
        return daysIn(*ruleOf(text), first, last, test);
    };
    QCOMPARE(days("每年5月第2个星期日", QDate(2024, 1, 1), QDate(2027, 12, 31)),
             (QList<QDate>{{2024, 5, 12}, {2025, 5, 11}, {2026, 5, 10}, {2027, 5, 9}}));
    // Starting on 15 January still lists 31 January, and the leap year 2024 gives 29 February.
    QCOMPARE(days("每月最后一天", QDate(2024, 1, 15), QDate(2024, 4, 30)),
             (QList<QDate>{{2024, 1, 31}, {2024, 2, 29}, {2024, 3, 31}, {2024, 4, 30}}));
    // 31 October 2025 is a day off and the 11th a make-up day in the made-up table.
    QCOMPARE(days("每月最后一个工作日", QDate(2025, 9, 1), QDate(2025, 11, 30), madeUpWorkingDay),
             (QList<QDate>{{2025, 9, 30}, {2025, 10, 30}, {2025, 11, 28}}));
    // 1–8 October are off, 9 and 10 are ordinary weekdays, 11 is a make-up Saturday and 12 is a
    // Sunday.
    QCOMPARE(days("工作日", QDate(2025, 10, 1), QDate(2025, 10, 12), madeUpWorkingDay),
             (QList<QDate>{{2025, 10, 9}, {2025, 10, 10}, {2025, 10, 11}}));
    // March 2025's first Monday is the 3rd, before the range, so nothing is listed; a range whose
    // end comes before its start is empty too.
    QCOMPARE(days("每月第1个星期一", QDate(2025, 3, 4), QDate(2025, 3, 30)), QList<QDate>());
    QCOMPARE(days("每月第1个星期一", QDate(2025, 3, 31), QDate(2025, 3, 1)), QList<QDate>());
}

void TestMonthWeekdayRule::orderingDay_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QDate>("day");
    // For a yearly rule orderingDay uses the rule's own month: March is asked for, and 27 November
    // comes back.
    QTest::newRow("yearly ignores the month") << "每年11月最后一个星期四" << 2025 << 3 << QDate(2025, 11, 27);
    QTest::newRow("monthly in the month") << "每月第2个星期一" << 2025 << 3 << QDate(2025, 3, 10);
    QTest::newRow("last day, leap") << "每月最后一天" << 2024 << 2 << QDate(2024, 2, 29);
    // For 工作日 it gives the month's first working day, Monday 3 March 2025; for the last working
    // day, Friday 29 August.
    QTest::newRow("working day") << "工作日" << 2025 << 3 << QDate(2025, 3, 3);
    QTest::newRow("last working day") << "每月最后一个工作日" << 2025 << 8 << QDate(2025, 8, 29);
}

void TestMonthWeekdayRule::orderingDay()
{
    QFETCH(QString, text);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QDate, day);
    // The slot dereferences ruleOf, so every row's text must parse.
    QCOMPARE(MonthWeekday::orderingDay(*ruleOf(text), year, month), std::optional<QDate>(day));
}

// A copy built before these rules reads a 每月 text as a day of the month,
// the value of its third and fourth characters, and a text led by none of
// 每天, 每周, 每月, 农历 or an ASCII character as no date rule. Every rule
// text is one of the two and names day 0, which no day has: such a copy finds
// none of them due on any day with any lead.
void TestMonthWeekdayRule::olderProgramNeverDue()
{
    for (const QString &text : ruleTexts()) {
        if (text.startsWith(u"每月")) {
            // After 每月 come either 第 and a digit or 最后, neither of which starts with a number, so
            // leadingValue reads 0, a day no month has.
            QCOMPARE(leadingValue(QStringView(text).mid(2, 2)), 0.0);
            continue;
        }
        // The remaining texts, the 每年 ones and 工作日, must start with none of the prefixes an older
        // copy reads and with no ASCII character, so such a copy reads them as no date rule.
        for (const QStringView prefix : {u"每天", u"每周", u"农历"})
            QVERIFY2(!text.startsWith(prefix), qPrintable(text));
        QVERIFY2(!startsWithAscii(text), qPrintable(text));
    }
}

void TestMonthWeekdayRule::rruleBothWays_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rrule");
    // Each row pairs a text with the RRULE that rruleOf must print. The working-day rules print as
    // weekly Monday to Friday, and as the last of those days by BYSETPOS.
    QTest::newRow("2nd Monday") << "每月第2个星期一"
                                << "FREQ=MONTHLY;BYDAY=2MO";
    QTest::newRow("last Friday") << "每月最后一个星期五"
                                 << "FREQ=MONTHLY;BYDAY=-1FR";
    QTest::newRow("4th Sunday") << "每月第4个星期日"
                                << "FREQ=MONTHLY;BYDAY=4SU";
    QTest::newRow("Mother's Day") << "每年5月第2个星期日"
                                  << "FREQ=YEARLY;BYMONTH=5;BYDAY=2SU";
    QTest::newRow("Thanksgiving") << "每年11月最后一个星期四"
                                  << "FREQ=YEARLY;BYMONTH=11;BYDAY=-1TH";
    QTest::newRow("last day") << "每月最后一天"
                              << "FREQ=MONTHLY;BYMONTHDAY=-1";
    QTest::newRow("working day") << "工作日"
                                 << "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR";
    QTest::newRow("last working day") << "每月最后一个工作日"
                                      << "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1";
}

void TestMonthWeekdayRule::rruleBothWays()
{
    QFETCH(QString, text);
    QFETCH(QString, rrule);
    const Rule rule = *ruleOf(text);
    QCOMPARE(rruleOf(rule), rrule);
    const std::optional<RRuleParts> parts = rrulePartsOf(rrule);
    QVERIFY(parts);
    // ruleOf is overloaded for parsed RRULE parts as well as for text.
    const std::optional<Rule> back = ruleOf(*parts);
    // The working-day rules come back through the item's own property, not the RRULE.
    if (rule.kind == Kind::WorkingDay || rule.kind == Kind::LastWorkingDay)
        QVERIFY(!back);
    else
        QVERIFY(back && *back == rule);
}

void TestMonthWeekdayRule::rruleSpellings_data()
{
    QTest::addColumn<QString>("rrule");
    QTest::addColumn<QString>("text"); // empty: refused
    // Accepted spellings: BYSETPOS with a single BYDAY weekday read as the ordinal, any letter
    // case and a + sign, INTERVAL=1, COUNT, UNTIL and WKST, and a monthly rule limited by BYMONTH
    // read as yearly. Refused: a fifth or second-last weekday, several weekdays or months, another
    // interval, a month day other than the last, weekly or daily frequencies, time parts, and a
    // missing, doubled or empty part.
    QTest::newRow("set position") << "FREQ=MONTHLY;BYDAY=MO;BYSETPOS=2"
                                  << "每月第2个星期一";
    QTest::newRow("last by set position") << "FREQ=MONTHLY;BYSETPOS=-1;BYDAY=FR"
                                          << "每月最后一个星期五";
    QTest::newRow("plus sign, lower case") << "freq=monthly;byday=+3we"
                                           << "每月第3个星期三";
    QTest::newRow("interval 1, count, until")
        << "FREQ=MONTHLY;INTERVAL=1;BYDAY=1TU;COUNT=10;UNTIL=20301231T000000Z;WKST=SU"
        << "每月第1个星期二";
    QTest::newRow("yearly by set position") << "FREQ=YEARLY;BYMONTH=5;BYDAY=SU;BYSETPOS=2"
                                            << "每年5月第2个星期日";
    QTest::newRow("monthly in one month") << "FREQ=MONTHLY;BYMONTH=11;BYDAY=-1TH"
                                          << "每年11月最后一个星期四";
    // Month days 31, 30, 29 and 28 with the last set position always pick the month's last day, so
    // this is read as the last-day rule.
    QTest::newRow("month days 28-31, last") << "FREQ=MONTHLY;BYMONTHDAY=31,30,29,28;BYSETPOS=-1"
                                            << "每月最后一天";
    QTest::newRow("fifth Monday") << "FREQ=MONTHLY;BYDAY=5MO"
                                  << "";
    QTest::newRow("second last Monday") << "FREQ=MONTHLY;BYDAY=-2MO"
                                        << "";
    QTest::newRow("fifth by set position") << "FREQ=MONTHLY;BYDAY=MO;BYSETPOS=5"
                                           << "";
    QTest::newRow("ordinal and set position") << "FREQ=MONTHLY;BYDAY=2MO;BYSETPOS=1"
                                              << "";
    QTest::newRow("two weekdays") << "FREQ=MONTHLY;BYDAY=2MO,3TU"
                                  << "";
    QTest::newRow("every Monday of the month") << "FREQ=MONTHLY;BYDAY=MO"
                                               << "";
    QTest::newRow("weekday of the year") << "FREQ=YEARLY;BYDAY=20MO"
                                         << "";
    QTest::newRow("two months") << "FREQ=YEARLY;BYMONTH=5,6;BYDAY=2SU"
                                << "";
    QTest::newRow("month 13") << "FREQ=YEARLY;BYMONTH=13;BYDAY=2SU"
                              << "";
    QTest::newRow("interval 2") << "FREQ=MONTHLY;INTERVAL=2;BYDAY=2MO"
                                << "";
    QTest::newRow("yearly last day") << "FREQ=YEARLY;BYMONTHDAY=-1"
                                     << "";
    QTest::newRow("last day of May") << "FREQ=MONTHLY;BYMONTH=5;BYMONTHDAY=-1"
                                     << "";
    QTest::newRow("a month day") << "FREQ=MONTHLY;BYMONTHDAY=15"
                                 << "";
    QTest::newRow("weekly Monday to Friday") << "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"
                                             << "";
    QTest::newRow("daily") << "FREQ=DAILY"
                           << "";
    QTest::newRow("by hour") << "FREQ=MONTHLY;BYDAY=2MO;BYHOUR=9"
                             << "";
    QTest::newRow("no frequency") << "BYDAY=2MO"
                                  << "";
    QTest::newRow("two frequencies") << "FREQ=MONTHLY;FREQ=YEARLY;BYDAY=2MO"
                                     << "";
    QTest::newRow("ordinal 0") << "FREQ=MONTHLY;BYDAY=0MO"
                               << "";
    QTest::newRow("no weekday") << "FREQ=MONTHLY;BYDAY=2XX"
                                << "";
    QTest::newRow("empty value") << "FREQ=MONTHLY;BYDAY="
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestMonthWeekdayRule::rruleSpellings()
{
    QFETCH(QString, rrule);
    QFETCH(QString, text);
    const std::optional<RRuleParts> parts = rrulePartsOf(rrule);
    const std::optional<Rule> rule = parts ? ruleOf(*parts) : std::nullopt;
    // An RRULE refused at either step, parsing or rule building, yields a null QString, which
    // compares equal to the row's empty text.
    QCOMPARE(rule ? textOf(*rule) : QString(), text);
}

QTEST_GUILESS_MAIN(TestMonthWeekdayRule)
#include "test_month_weekday_rule.moc"
