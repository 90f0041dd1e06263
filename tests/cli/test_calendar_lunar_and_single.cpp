// Lunar items and single days in the iCalendar export, read back with libical:
// a single day is one event without recurrence; a lunar item is one event on
// each of its days from the export's year for 30 years (DTSTART and RDATEs),
// with its date rule in X-TAVREL-LUNAR; both with their early alarms.
#include "calendar/CalendarExport.h"
#include "core/rules/LunarCalendar.h"

#include <QTest>
#include <libical/ical.h>
#include <memory>

class TestCalendarLunarAndSingle : public QObject {
    Q_OBJECT
private slots:
    void singleDayIsOneEvent();
    void lunarItemListsThirtyYears_data();
    void lunarItemListsThirtyYears();
    void namesNoDayIsLeftOut();
    void singleDayAfterTheLastYearIsLeftOut();
};

namespace {

struct ComponentFree {
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using Calendar = std::unique_ptr<icalcomponent, ComponentFree>;

const QDate kExportDay(2026, 5, 1);

Calendar exported(const QList<ScheduleRecord> &records)
{
    const CalendarFile file = calendarOf(records, kExportDay, QDateTime(kExportDay, QTime(12, 0), Qt::UTC));
    return Calendar(icalparser_parse_string(file.bytes.constData()));
}

QDate dateOf(const icaltimetype &t)
{
    return QDate(t.year, t.month, t.day);
}

int countOf(icalcomponent *event, icalproperty_kind kind)
{
    return icalcomponent_count_properties(event, kind);
}

// The alarms' triggers in days before the start.
QList<int> alarmDaysOf(icalcomponent *event)
{
    QList<int> days;
    for (icalcomponent *alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); alarm;
         alarm = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
        const icaltriggertype trigger =
            icalproperty_get_trigger(icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY));
        days.append(-icaldurationtype_as_int(trigger.duration) / 86400);
    }
    return days;
}

} // namespace

void TestCalendarLunarAndSingle::singleDayIsOneEvent()
{
    const Calendar calendar = exported({{"2026-12-20", "09:30", "看牙", "提早一天"}});
    QVERIFY(calendar);
    QCOMPARE(icalcomponent_count_components(calendar.get(), ICAL_VEVENT_COMPONENT), 1);
    icalcomponent *event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
    const icaltimetype start = icalcomponent_get_dtstart(event);
    QCOMPARE(dateOf(start), QDate(2026, 12, 20));
    QCOMPARE(start.hour, 9);
    QCOMPARE(start.minute, 30);
    QCOMPARE(countOf(event, ICAL_RRULE_PROPERTY), 0);
    QCOMPARE(countOf(event, ICAL_RDATE_PROPERTY), 0);
    QCOMPARE(alarmDaysOf(event), (QList<int>{0, 1}));
}

void TestCalendarLunarAndSingle::lunarItemListsThirtyYears_data()
{
    QTest::addColumn<QString>("dateSpec");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QList<int>>("alarms");
    QTest::newRow("中秋") << "农历八月十五"
                          << "提早三天" << QList<int>{0, 3};
    // 除夕 of the lunar year 2025 (16 February 2026) lies in the export's year.
    QTest::newRow("除夕") << "农历腊月三十"
                          << "指定那天" << QList<int>{0};
    QTest::newRow("闰六月初一") << "农历闰六月初一"
                                << "提早一天" << QList<int>{0, 1};
    QTest::newRow("custom mark: no alarms") << "农历五月初五"
                                            << "明天再说" << QList<int>{};
}

void TestCalendarLunarAndSingle::lunarItemListsThirtyYears()
{
    QFETCH(QString, dateSpec);
    QFETCH(QString, setting);
    QFETCH(QList<int>, alarms);
    const Calendar calendar = exported({{dateSpec, "08:00", "节日", setting}});
    QVERIFY(calendar);
    icalcomponent *event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
    QVERIFY(event);
    QCOMPARE(countOf(event, ICAL_RRULE_PROPERTY), 0);

    // Its days as the program reckons them, in the Gregorian years 2026 to 2055.
    const Lunar::MonthDay md = *Lunar::monthDayOf(dateSpec);
    QList<QDate> expected;
    for (int year = 2025; year <= 2055; ++year) {
        const QDate day = *Lunar::dayIn(md, year);
        if (day.year() >= 2026 && day.year() <= 2055)
            expected.append(day);
    }
    QCOMPARE(expected.size(), 30);

    QList<QDate> days{dateOf(icalcomponent_get_dtstart(event))};
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
        QCOMPARE(rdate.time.hour, 8);
        QVERIFY(icaltime_is_null_time(rdate.period.start));
        days.append(dateOf(rdate.time));
    }
    QCOMPARE(days, expected);

    // The date rule comes back as it was stored.
    QString rule;
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        if (qstrcmp(icalproperty_get_x_name(p), kLunarRuleProperty) == 0)
            rule = QString::fromUtf8(icalproperty_get_x(p));
    }
    QCOMPARE(rule, dateSpec);
    QCOMPARE(alarmDaysOf(event), alarms);
}

void TestCalendarLunarAndSingle::namesNoDayIsLeftOut()
{
    const CalendarFile file = calendarOf({{"2026-02-29", "08:00", "a", "指定那天"},
                                          {"农历八月十五日", "08:00", "b", "指定那天"},
                                          {"2026-02-28", "08:00", "c", "工作完成"}},
                                         kExportDay, QDateTime(kExportDay, QTime(12, 0), Qt::UTC));
    QCOMPARE(file.counts.exported, 0);
    QCOMPARE(file.counts.neverOnADay, 2);
    QCOMPARE(file.counts.markedDone, 1);
}

// A single day after 3000, stored by hand or by an older copy, is left out and
// counted: the library would write it as day 00000000. The last day of 3000 is kept.
void TestCalendarLunarAndSingle::singleDayAfterTheLastYearIsLeftOut()
{
    const CalendarFile file = calendarOf({{"3001-01-01", "08:00", "a", "指定那天"},
                                          {"9999-12-31", "08:00", "b", "指定那天"},
                                          {"3000-12-31", "08:00", "c", "指定那天"}},
                                         kExportDay, QDateTime(kExportDay, QTime(12, 0), Qt::UTC));
    QCOMPARE(file.counts.exported, 1);
    QCOMPARE(file.counts.neverOnADay, 2);
    QVERIFY2(!file.bytes.contains("00000000"), file.bytes.constData());
    QVERIFY2(file.bytes.contains("DTSTART:30001231T080000"), file.bytes.constData());
}

QTEST_GUILESS_MAIN(TestCalendarLunarAndSingle)
#include "test_calendar_lunar_and_single.moc"
