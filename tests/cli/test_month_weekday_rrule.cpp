// The calendar rules of the Nth-weekday, month-end and working-day items
// expanded by libical, the library every calendar program reads them with:
// each falls on exactly the days the program's own rule lists, the exported
// form and the other spellings the import reads alike.
#include "core/rules/MonthWeekdayRule.h"

#include <QTest>
#include <libical/ical.h>

using namespace MonthWeekday;

namespace {

const QDate kFirstDay(2024, 1, 1);
const QDate kLastDay(2027, 12, 31);

// The days an RRULE value gives from its first occurrence on or after
// kFirstDay (DTSTART is an occurrence, as the export writes it) to kLastDay.
QList<QDate> libicalDays(const QString &rrule, QDate start)
{
    QList<QDate> days;
    const icalrecurrencetype rule = icalrecurrencetype_from_string(rrule.toUtf8().constData());
    if (rule.freq == ICAL_NO_RECURRENCE)
        return days;
    const icaltimetype dtstart = icaltime_from_string(start.toString(u"yyyyMMdd").toLatin1().constData());
    icalrecur_iterator *it = icalrecur_iterator_new(rule, dtstart);
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t); t = icalrecur_iterator_next(it)) {
        const QDate day(t.year, t.month, t.day);
        if (day > kLastDay)
            break;
        days.append(day);
    }
    icalrecur_iterator_free(it);
    return days;
}

} // namespace

class TestMonthWeekdayRRule : public QObject {
    Q_OBJECT
private slots:
    void exportedRuleFallsOnTheSameDays();
    void readSpellingsFallOnTheSameDays_data();
    void readSpellingsFallOnTheSameDays();
};

// Every rule text: its RRULE expanded by libical over 2024-2027 gives the days
// the rule itself falls on (Monday to Friday for the working-day rules, whose
// days off and make-up days the export adds as EXDATEs and RDATEs).
void TestMonthWeekdayRRule::exportedRuleFallsOnTheSameDays()
{
    QStringList texts{"每月最后一天", "工作日", "每月最后一个工作日"};
    for (const char *ordinal : {"第1个", "第2个", "第3个", "第4个", "最后一个"}) {
        for (const char *weekday : {"一", "二", "三", "四", "五", "六", "日"}) {
            texts << QStringLiteral("每月%1星期%2").arg(QString::fromUtf8(ordinal), QString::fromUtf8(weekday));
            for (int month = 1; month <= 12; ++month)
                texts << QStringLiteral("每年%1月%2星期%3")
                             .arg(month)
                             .arg(QString::fromUtf8(ordinal), QString::fromUtf8(weekday));
        }
    }
    for (const QString &text : texts) {
        const Rule rule = *ruleOf(text);
        const QList<QDate> days = daysIn(rule, kFirstDay, kLastDay);
        QVERIFY2(!days.isEmpty(), qPrintable(text));
        if (libicalDays(rruleOf(rule), days.front()) != days)
            QFAIL(qPrintable(text + u' ' + rruleOf(rule)));
    }
}

void TestMonthWeekdayRRule::readSpellingsFallOnTheSameDays_data()
{
    QTest::addColumn<QString>("rrule");
    for (const char *rrule :
         {"FREQ=MONTHLY;BYDAY=MO;BYSETPOS=2", "FREQ=MONTHLY;BYDAY=FR;BYSETPOS=-1", "FREQ=MONTHLY;BYDAY=+4SU",
          "FREQ=MONTHLY;BYMONTH=11;BYDAY=-1TH", "FREQ=MONTHLY;BYMONTH=2;BYDAY=SA;BYSETPOS=4",
          "FREQ=YEARLY;BYMONTH=5;BYDAY=SU;BYSETPOS=2", "FREQ=YEARLY;BYMONTH=12;BYDAY=WE;BYSETPOS=-1",
          "FREQ=MONTHLY;BYMONTHDAY=28,29,30,31;BYSETPOS=-1", "FREQ=MONTHLY;INTERVAL=1;BYDAY=3TU"})
        QTest::newRow(rrule) << QString::fromUtf8(rrule);
}

void TestMonthWeekdayRRule::readSpellingsFallOnTheSameDays()
{
    QFETCH(QString, rrule);
    const std::optional<RRuleParts> parts = rrulePartsOf(rrule);
    QVERIFY(parts);
    const std::optional<Rule> rule = ruleOf(*parts);
    QVERIFY(rule);
    const QList<QDate> days = daysIn(*rule, kFirstDay, kLastDay);
    QVERIFY(!days.isEmpty());
    QCOMPARE(libicalDays(rrule, days.front()), days);
}

QTEST_GUILESS_MAIN(TestMonthWeekdayRRule)
#include "test_month_weekday_rrule.moc"
