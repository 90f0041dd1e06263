// Solar terms, Nth weekdays, month ends and working days in the iCalendar
// export, read back with libical: each event, expanded (DTSTART, RRULE, less
// the EXDATEs, plus the RDATEs) over two years, falls on exactly the days the
// program reminds the item on; the program's own import reads every one of
// them back as it was stored, with each reminder setting.
#include "calendar/CalendarExport.h"
#include "calendar/CalendarImport.h"
#include "core/rules/DueRule.h"
#include "core/rules/HolidayCalendar.h"
#include "core/rules/MonthWeekdayRule.h"

#include <QTest>
#include <cstdlib>
#include <libical/ical.h>
#include <memory>

class TestCalendarDateKinds : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void eventFallsOnTheDueDays_data();
    void eventFallsOnTheDueDays();
    void workingDaysNameTheKnownYearsOnly();
    void termsOutsideTheTableAreLeftOut();
    void comesBackAsStored_data();
    void comesBackAsStored();
};

namespace {

struct ComponentFree {
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using Calendar = std::unique_ptr<icalcomponent, ComponentFree>;

// 2026's arrangement is in the built-in table, 2027's is not: the two years
// from here hold known and unknown working days.
const QDate kExportDay(2026, 1, 10);
const QDate kLastDay = kExportDay.addYears(2).addDays(-1);

const char *const kNewKinds[] = {"节气清明",
                                 "节气冬至",
                                 "节气小寒",
                                 "每月第2个星期一",
                                 "每月最后一个星期五",
                                 "每年5月第2个星期日",
                                 "每年11月最后一个星期四",
                                 "每月最后一天",
                                 "工作日",
                                 "每月最后一个工作日"};

CalendarFile exportedFile(const QList<ScheduleRecord> &records, QDate from = kExportDay)
{
    return calendarOf(records, from, QDateTime(from, QTime(12, 0), Qt::UTC));
}

QDate dateOf(const icaltimetype &t)
{
    return QDate(t.year, t.month, t.day);
}

QString ownProperty(icalcomponent *event, const char *name)
{
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        if (qstrcmp(icalproperty_get_x_name(p), name) == 0)
            return QString::fromUtf8(icalproperty_get_x(p));
    }
    return {};
}

QList<QDate> datesOf(icalcomponent *event, icalproperty_kind kind)
{
    QList<QDate> days;
    for (icalproperty *p = icalcomponent_get_first_property(event, kind); p;
         p = icalcomponent_get_next_property(event, kind)) {
        days.append(kind == ICAL_RDATE_PROPERTY ? dateOf(icalproperty_get_rdate(p).time)
                                                : dateOf(icalproperty_get_exdate(p)));
    }
    return days;
}

// The days of an event from `from` to `last`, as a calendar program reckons
// them: its start and its rule's days, without the EXDATEs, with the RDATEs.
QList<QDate> expandedDays(icalcomponent *event, QDate from, QDate last)
{
    QList<QDate> days;
    const icaltimetype start = icalcomponent_get_dtstart(event);
    days.append(dateOf(start));
    if (icalproperty *rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY)) {
        icalrecur_iterator *it = icalrecur_iterator_new(icalproperty_get_rrule(rrule), start);
        for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t) && dateOf(t) <= last;
             t = icalrecur_iterator_next(it))
            days.append(dateOf(t));
        icalrecur_iterator_free(it);
    }
    days += datesOf(event, ICAL_RDATE_PROPERTY);
    const QList<QDate> skipped = datesOf(event, ICAL_EXDATE_PROPERTY);
    QList<QDate> kept;
    for (const QDate &day : std::as_const(days)) {
        if (day >= from && day <= last && !skipped.contains(day) && !kept.contains(day))
            kept.append(day);
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

QList<QDate> dueDays(const QString &dateSpec, QDate from, QDate last)
{
    QList<QDate> days;
    for (QDate day = from; day <= last; day = day.addDays(1)) {
        if (isOnTheDay(dateSpec, day))
            days.append(day);
    }
    return days;
}

} // namespace

void TestCalendarDateKinds::initTestCase()
{
    HolidayCalendar::setCurrent(HolidayCalendar::builtIn());
    QVERIFY(HolidayCalendar::current().knowsYear(2026));
    QVERIFY(!HolidayCalendar::current().knowsYear(2027));
}

void TestCalendarDateKinds::eventFallsOnTheDueDays_data()
{
    QTest::addColumn<QString>("dateSpec");
    QTest::addColumn<QString>("rrule");    // the RRULE written, empty for none
    QTest::addColumn<QString>("property"); // X-TAVREL-RULE, empty for none
    const auto row = [](const char *dateSpec, const char *rrule, bool kept) {
        QTest::newRow(dateSpec) << QString::fromUtf8(dateSpec) << QString::fromUtf8(rrule)
                                << (kept ? QString::fromUtf8(dateSpec) : QString());
    };
    row("节气清明", "", true);
    row("节气冬至", "", true);
    row("节气小寒", "", true); // early January: the export's first day in 2026 lies before it
    row("每月第2个星期一", "FREQ=MONTHLY;BYDAY=2MO", false);
    row("每月最后一个星期五", "FREQ=MONTHLY;BYDAY=-1FR", false);
    row("每年5月第2个星期日", "FREQ=YEARLY;BYMONTH=5;BYDAY=2SU", false);
    row("每年11月最后一个星期四", "FREQ=YEARLY;BYMONTH=11;BYDAY=-1TH", false);
    row("每月最后一天", "FREQ=MONTHLY;BYMONTHDAY=-1", false);
    row("工作日", "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR", true);
    row("每月最后一个工作日", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", true);
}

void TestCalendarDateKinds::eventFallsOnTheDueDays()
{
    QFETCH(QString, dateSpec);
    QFETCH(QString, rrule);
    QFETCH(QString, property);

    const CalendarFile file = exportedFile({{dateSpec, "08:30", "提醒", ReminderSettings::onTheDay}});
    QCOMPARE(file.counts.exported, 1);
    const Calendar calendar(icalparser_parse_string(file.bytes.constData()));
    QVERIFY(calendar);
    icalcomponent *event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
    QVERIFY(event);
    QCOMPARE(icalcomponent_count_properties(event, ICAL_XLICERROR_PROPERTY), 0);

    icalproperty *rule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    // As the library writes the rule (its own order of the parts).
    QString written;
    if (!rrule.isEmpty()) {
        icalrecurrencetype parsed = icalrecurrencetype_from_string(rrule.toLatin1().constData());
        char *text = icalrecurrencetype_as_string_r(&parsed);
        written = QString::fromLatin1(text);
        std::free(text);
    }
    QCOMPARE(rule ? QString::fromLatin1(icalproperty_get_value_as_string(rule)) : QString(), written);
    QCOMPARE(ownProperty(event, kRuleProperty), property);
    QCOMPARE(ownProperty(event, kLunarRuleProperty), QString());

    const icaltimetype start = icalcomponent_get_dtstart(event);
    QCOMPARE(start.hour, 8);
    QCOMPARE(start.minute, 30);
    const QList<QDate> expected = dueDays(dateSpec, kExportDay, kLastDay);
    QVERIFY(expected.size() >= 2);
    QCOMPARE(expandedDays(event, kExportDay, kLastDay), expected);
    // A rule's start is its first day from the export's day on, and one the
    // rule gives (calendars leave a start off its rule undefined).
    if (!rrule.isEmpty()) {
        QCOMPARE(dateOf(start), expected.first());
        icalrecur_iterator *it = icalrecur_iterator_new(icalproperty_get_rrule(rule), start);
        const icaltimetype first = icalrecur_iterator_next(it);
        icalrecur_iterator_free(it);
        QCOMPARE(dateOf(first), dateOf(start));
    }
}

// The days off and make-up days of 2026 are written out; 2027, not yet in the
// table, is Monday to Friday alone, as the program reckons it.
void TestCalendarDateKinds::workingDaysNameTheKnownYearsOnly()
{
    const CalendarFile file = exportedFile({{"工作日", "09:00", "打卡", ReminderSettings::onTheDay},
                                            {"每月最后一个工作日", "09:00", "报账", ReminderSettings::onTheDay}});
    const Calendar calendar(icalparser_parse_string(file.bytes.constData()));
    QVERIFY(calendar);
    icalcomponent *working = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
    icalcomponent *lastWorking = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT);
    QVERIFY(working && lastWorking);

    const QList<QDate> makeUp = datesOf(working, ICAL_RDATE_PROPERTY);
    const QList<QDate> off = datesOf(working, ICAL_EXDATE_PROPERTY);
    QVERIFY(makeUp.contains(QDate(2026, 2, 14))); // a Saturday, 班 for 春节
    QVERIFY(off.contains(QDate(2026, 2, 16)));    // a Monday of 春节
    QVERIFY(off.contains(QDate(2026, 10, 1)));    // 国庆节
    for (const QDate &day : makeUp + off)
        QVERIFY2(day.year() == 2026, qPrintable(day.toString(Qt::ISODate)));
    for (const QDate &day : makeUp)
        QVERIFY(day.dayOfWeek() >= 6);
    for (const QDate &day : off)
        QVERIFY(day.dayOfWeek() <= 5);

    // Only where the last working day is not the last Monday-to-Friday of the month.
    for (const QDate &day : datesOf(lastWorking, ICAL_RDATE_PROPERTY) + datesOf(lastWorking, ICAL_EXDATE_PROPERTY))
        QVERIFY2(day.year() == 2026, qPrintable(day.toString(Qt::ISODate)));
}

// A term is listed for 30 years from the export's year, but no day after the
// table's last year: from 2090 it has eleven days, from 2101 none, and the
// item is counted as never on a day.
void TestCalendarDateKinds::termsOutsideTheTableAreLeftOut()
{
    const QList<ScheduleRecord> records{{"节气冬至", "08:00", "冬至", ReminderSettings::onTheDay}};
    const CalendarFile late = exportedFile(records, QDate(2090, 1, 1));
    QCOMPARE(late.counts.exported, 1);
    const Calendar calendar(icalparser_parse_string(late.bytes.constData()));
    icalcomponent *event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
    QVERIFY(event);
    QCOMPARE(dateOf(icalcomponent_get_dtstart(event)).year(), 2090);
    const QList<QDate> more = datesOf(event, ICAL_RDATE_PROPERTY);
    QCOMPARE(more.size(), 10);
    QCOMPARE(more.last().year(), 2100);

    const CalendarFile outside = exportedFile(records, QDate(2101, 1, 1));
    QCOMPARE(outside.counts.exported, 0);
    QCOMPARE(outside.counts.neverOnADay, 1);
}

void TestCalendarDateKinds::comesBackAsStored_data()
{
    QTest::addColumn<QString>("dateSpec");
    for (const char *dateSpec : kNewKinds)
        QTest::newRow(dateSpec) << QString::fromUtf8(dateSpec);
}

// Every new kind with each of the four reminder settings, and with a time of
// whole minutes: exported and imported again, the same records, each exact.
void TestCalendarDateKinds::comesBackAsStored()
{
    QFETCH(QString, dateSpec);
    QList<ScheduleRecord> records;
    for (const QString &setting : {ReminderSettings::onTheDay, ReminderSettings::oneDayEarly,
                                   ReminderSettings::twoDaysEarly, ReminderSettings::threeDaysEarly})
        records.append({dateSpec, "07:45", QStringLiteral("提醒 %1").arg(setting), setting});

    const CalendarFile file = exportedFile(records);
    ImportOptions options;
    options.localZone = QTimeZone("Asia/Shanghai");
    options.today = kExportDay;
    const CalendarImport import = planCalendarImport(file.bytes, {}, options);
    QVERIFY2(import.problem.isEmpty(), qPrintable(import.problem));
    QCOMPARE(import.rows.size(), records.size());
    for (const ImportRow &row : import.rows) {
        QVERIFY2(row.outcome == ImportOutcome::Exact, qPrintable(row.note));
        QVERIFY(!row.past);
    }
    QCOMPARE(import.recordsToAdd(), records);
}

QTEST_GUILESS_MAIN(TestCalendarDateKinds)
#include "test_calendar_date_kinds.moc"
