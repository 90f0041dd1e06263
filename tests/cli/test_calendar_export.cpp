// The iCalendar export read back with libical: for every day of a leap and a
// common year, the events on that day are the records the query "当天" lists,
// and the alarms on that day are the due-today list, apart from differences
// stated one by one below; and the file's form: floating start times, the
// recurrence rules, stable UIDs, texts that come back unchanged.
#include "RecordFixture.h"
#include "calendar/CalendarExport.h"
#include "core/rules/DueRule.h"
#include "core/rules/PeriodSelection.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <libical/ical.h>
#include <map>
#include <memory>

using namespace TerminalFixture;

Q_DECLARE_METATYPE(ScheduleRecord)

class TestCalendarExport : public QObject {
    Q_OBJECT
private slots:
    void daysAndAlarmsFollowTheProgram_data();
    void daysAndAlarmsFollowTheProgram();
    void startIsTheNextOccurrence_data();
    void startIsTheNextOccurrence();
    void startTimesAreFloating();
    void uidsAreStableAndUnique();
    void uidsStayAsEarlierExportsWroteThem_data();
    void uidsStayAsEarlierExportsWroteThem();
    void textsComeBackUnchanged();
    void textIsWhatTheLibraryWrites();
    void markedItems();
    void writtenThroughTheCheckedWriter();
};

namespace {

struct ComponentFree {
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using Calendar = std::unique_ptr<icalcomponent, ComponentFree>;

Calendar parsed(const QByteArray &bytes)
{
    return Calendar(icalparser_parse_string(bytes.constData()));
}

QDate dateOf(const icaltimetype &t)
{
    return QDate(t.year, t.month, t.day);
}

QString summaryOf(icalcomponent *event)
{
    return QString::fromUtf8(icalcomponent_get_summary(event));
}

// Each day of [first, last] with the summaries of what falls on it, sorted.
using DayTable = std::map<QDate, QStringList>;

struct Expanded {
    DayTable events;
    DayTable alarms;
};

// Every event's occurrences from its start up to `last` (and a few days more,
// whose early alarms fall before `last`); alarms at start plus their trigger.
Expanded expand(icalcomponent *calendar, QDate first, QDate last)
{
    Expanded out;
    for (icalcomponent *event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        const QString summary = summaryOf(event);
        QList<int> alarmDays;
        for (icalcomponent *alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); alarm;
             alarm = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
            const icaltriggertype trigger =
                icalproperty_get_trigger(icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY));
            alarmDays.append(icaldurationtype_as_int(trigger.duration) / 86400);
        }
        const icaltimetype start = icalcomponent_get_dtstart(event);
        const icalrecurrencetype rule =
            icalproperty_get_rrule(icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY));
        icalrecur_iterator *it = icalrecur_iterator_new(rule, start);
        for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t); t = icalrecur_iterator_next(it)) {
            const QDate day = dateOf(t);
            if (day > last.addDays(3))
                break;
            if (day >= first && day <= last)
                out.events[day].append(summary);
            for (int shift : alarmDays) {
                const QDate alarmDay = day.addDays(shift);
                if (alarmDay >= first && alarmDay <= last)
                    out.alarms[alarmDay].append(summary);
            }
        }
        icalrecur_iterator_free(it);
    }
    for (auto *table : {&out.events, &out.alarms}) {
        for (auto &[day, list] : *table)
            list.sort();
    }
    return out;
}

template <typename Keep> QStringList summariesWhere(const QList<ScheduleRecord> &records, Keep keep)
{
    QStringList list;
    for (const ScheduleRecord &r : records) {
        if (keep(r))
            list.append(r.summary);
    }
    list.sort();
    return list;
}

// Where the alarms and the program's due-today list part, by the rules the
// export follows (see calendar/CalendarExport.h). `calendar` true: an alarm
// the program does not give; false: a reminder the calendar does not give.
struct Difference {
    QDate day;
    QString summary;
    bool calendarOnly;
    friend bool operator<(const Difference &a, const Difference &b)
    {
        return std::tie(a.day, a.summary, a.calendarOnly) < std::tie(b.day, b.summary, b.calendarOnly);
    }
    friend bool operator==(const Difference &, const Difference &) = default;
};

QList<Difference> statedDifferences(const QList<ScheduleRecord> &records, int year)
{
    QList<Difference> differences;
    for (const ScheduleRecord &r : records) {
        const std::optional<int> lead = leadDaysOf(r.reminderSetting);
        if (!lead || *lead == 0)
            continue;
        const int k = *lead;
        const QString &date = r.dateSpec;
        if (date.size() == 5 && date[2] == u'-') {
            const int month = date.left(2).toInt();
            const int day = date.right(2).toInt();
            if (day > k)
                continue;
            // 1. The program never wraps the month from 12 to 1: an item on 1 to
            //    3 January has no early day in December; the calendar has one.
            if (month == 1)
                differences.append({QDate(year + 1, 1, day).addDays(-k), r.summary, true});
            // 2. The program counts February as 28 days: in a leap year its early
            //    day for 1 to 3 March is one day before the calendar's.
            if (month == 3 && QDate::isLeapYear(year)) {
                differences.append({QDate(year, 3, day).addDays(-k), r.summary, true});
                differences.append({QDate(year, 2, 28 - (k - day)), r.summary, false});
            }
        } else if (date.startsWith(u"每月")) {
            // 3. The program reminds early of a day of the month that this month
            //    lacks (每月31日 "提早一天" on 30 April); the calendar has no
            //    occurrence that month, so no alarm.
            const int day = date.mid(2, 2).toInt();
            for (int month = 1; month <= 12; ++month) {
                const int length = QDate(year, month, 1).daysInMonth();
                if (day > length && day - k >= 1 && day - k <= length)
                    differences.append({QDate(year, month, day - k), r.summary, false});
            }
        }
    }
    std::sort(differences.begin(), differences.end());
    return differences;
}

QList<QByteArray> lines(const QByteArray &bytes)
{
    QList<QByteArray> all = bytes.split('\n');
    if (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    return all;
}

// The text of the first property `name` of the event whose SUMMARY is `summary`.
QString propertyOf(icalcomponent *calendar, const QString &summary, icalproperty_kind kind)
{
    for (icalcomponent *event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        if (summaryOf(event) != summary)
            continue;
        icalproperty *property = icalcomponent_get_first_property(event, kind);
        return property ? QString::fromUtf8(icalproperty_get_value_as_string(property)) : QString();
    }
    return QStringLiteral("<no event>");
}

const QDateTime kStamp(QDate(2025, 6, 15), QTime(8, 0), Qt::UTC);

} // namespace

void TestCalendarExport::daysAndAlarmsFollowTheProgram_data()
{
    QTest::addColumn<int>("year");
    QTest::newRow("leap 2024") << 2024;
    QTest::newRow("common 2025") << 2025;
}

// Every day of the year: events == the "当天" query of the records exported;
// alarms == the due-today list, except the stated differences, and those
// exactly.
void TestCalendarExport::daysAndAlarmsFollowTheProgram()
{
    QFETCH(int, year);
    const QList<ScheduleRecord> records = everyDateKind();
    const QDate first(year, 1, 1);
    const QDate last(year, 12, 31);
    const CalendarFile file = calendarOf(records, first, kStamp);
    const Calendar calendar = parsed(file.bytes);
    QVERIFY(calendar);
    const Expanded got = expand(calendar.get(), first, last);

    QList<Difference> differences;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        const PeriodSelector today(QueryPeriod::Today, day, year);
        const QStringList listed = summariesWhere(records, [&](const ScheduleRecord &r) {
            return r.reminderSetting != ReminderSettings::workDone && today.selects(r);
        });
        const auto events = got.events.find(day);
        QCOMPARE(events == got.events.end() ? QStringList() : events->second, listed);

        const QStringList due = summariesWhere(records, [&](const ScheduleRecord &r) { return isDueToday(r, day); });
        const auto alarms = got.alarms.find(day);
        const QStringList alarmed = alarms == got.alarms.end() ? QStringList() : alarms->second;
        for (const QString &s : alarmed) {
            if (!due.contains(s))
                differences.append({day, s, true});
        }
        for (const QString &s : due) {
            if (!alarmed.contains(s))
                differences.append({day, s, false});
        }
    }
    std::sort(differences.begin(), differences.end());
    const QList<Difference> stated = statedDifferences(records, year);
    QVERIFY(!stated.isEmpty());
    for (qsizetype i = 0; i < std::max(differences.size(), stated.size()); ++i) {
        const Difference seen = differences.value(i);
        const Difference want = stated.value(i);
        QVERIFY2(seen == want, qPrintable(QStringLiteral("%1 %2 %3, stated %4 %5 %6")
                                              .arg(seen.day.toString(Qt::ISODate), seen.summary)
                                              .arg(seen.calendarOnly)
                                              .arg(want.day.toString(Qt::ISODate), want.summary)
                                              .arg(want.calendarOnly)));
    }
}

void TestCalendarExport::startIsTheNextOccurrence_data()
{
    QTest::addColumn<ScheduleRecord>("record");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("rule");
    // Exported on Sunday 15 June 2025.
    const auto r = [](const char *dateSpec, const char *time = "08:30") {
        return ScheduleRecord{QString::fromUtf8(dateSpec), QString::fromUtf8(time), QStringLiteral("事"),
                              ReminderSettings::onTheDay};
    };
    QTest::newRow("every day") << r("每天") << "20250615T083000"
                               << "FREQ=DAILY";
    QTest::newRow("Sunday is today") << r("每周7") << "20250615T083000"
                                     << "FREQ=WEEKLY;BYDAY=SU";
    QTest::newRow("Monday") << r("每周1", "23:59") << "20250616T235900"
                            << "FREQ=WEEKLY;BYDAY=MO";
    QTest::newRow("Saturday") << r("每周6") << "20250621T083000"
                              << "FREQ=WEEKLY;BYDAY=SA";
    QTest::newRow("this month") << r("每月15日") << "20250615T083000"
                                << "FREQ=MONTHLY;BYMONTHDAY=15";
    QTest::newRow("next month") << r("每月14日") << "20250714T083000"
                                << "FREQ=MONTHLY;BYMONTHDAY=14";
    QTest::newRow("31st skips June") << r("每月31日") << "20250731T083000"
                                     << "FREQ=MONTHLY;BYMONTHDAY=31";
    QTest::newRow("fixed today") << r("06-15", "00:00") << "20250615T000000"
                                 << "FREQ=YEARLY;BYMONTHDAY=15;BYMONTH=6";
    QTest::newRow("fixed passed") << r("01-01") << "20260101T083000"
                                  << "FREQ=YEARLY;BYMONTHDAY=1;BYMONTH=1";
    QTest::newRow("leap day") << r("02-29") << "20280229T083000"
                              << "FREQ=YEARLY;BYMONTHDAY=29;BYMONTH=2";
    QTest::newRow("time of no minute") << r("12-31", "ab:cd") << "20251231"
                                       << "FREQ=YEARLY;BYMONTHDAY=31;BYMONTH=12";
}

void TestCalendarExport::startIsTheNextOccurrence()
{
    QFETCH(ScheduleRecord, record);
    QFETCH(QString, start);
    QFETCH(QString, rule);
    const CalendarFile file = calendarOf({record}, QDate(2025, 6, 15), kStamp);
    QCOMPARE(file.counts.exported, 1);
    const Calendar calendar = parsed(file.bytes);
    QCOMPARE(propertyOf(calendar.get(), record.summary, ICAL_DTSTART_PROPERTY), start);
    QCOMPARE(propertyOf(calendar.get(), record.summary, ICAL_RRULE_PROPERTY), rule);
}

// Local wall-clock times without a zone: no TZID, no "Z"; DTSTAMP is UTC.
void TestCalendarExport::startTimesAreFloating()
{
    const CalendarFile file = calendarOf(everyDateKind(), QDate(2025, 1, 1), kStamp);
    const QRegularExpression floating(QStringLiteral("^DTSTART(;VALUE=DATE:\\d{8}|:\\d{8}T\\d{6})\r$"));
    int starts = 0;
    for (const QByteArray &line : lines(file.bytes)) {
        if (line.startsWith("DTSTART")) {
            ++starts;
            QVERIFY2(floating.match(QString::fromUtf8(line)).hasMatch(), line.constData());
        }
        if (line.startsWith("DTSTAMP"))
            QCOMPARE(line, QByteArray("DTSTAMP:20250615T080000Z\r"));
    }
    QCOMPARE(starts, file.counts.exported);
    QVERIFY(!file.bytes.contains("VTIMEZONE"));
}

// The same item keeps its UID in a later export, from another day, after its
// reminder setting changed or records before it went; equal items differ.
void TestCalendarExport::uidsAreStableAndUnique()
{
    const QList<ScheduleRecord> records = everyDateKind();
    const auto uids = [](const QByteArray &bytes) {
        std::map<QString, QStringList> bySummary;
        const Calendar calendar = parsed(bytes);
        for (icalcomponent *event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); event;
             event = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT))
            bySummary[summaryOf(event)].append(QString::fromUtf8(icalcomponent_get_uid(event)));
        return bySummary;
    };
    const auto first = uids(calendarOf(records, QDate(2025, 1, 1), kStamp).bytes);
    QSet<QString> all;
    int count = 0;
    for (const auto &[summary, list] : first) {
        for (const QString &uid : list) {
            all.insert(uid);
            ++count;
        }
    }
    QCOMPARE(all.size(), count);
    QCOMPARE(first.at(QStringLiteral("周报")).size(), 2);

    QList<ScheduleRecord> changed = records;
    changed.removeFirst();
    for (ScheduleRecord &r : changed) {
        if (r.reminderSetting == ReminderSettings::onTheDay)
            r.reminderSetting = ReminderSettings::twoDaysEarly;
    }
    const auto later = uids(calendarOf(changed, QDate(2026, 3, 1), kStamp.addDays(300)).bytes);
    for (const auto &[summary, list] : later)
        QCOMPARE(list, first.at(summary));
}

// A calendar that imported an earlier export knows its items by these UIDs:
// the SHA-1 of date rule, time and summary in UTF-8 joined by U+001F, and how
// many equal items come before.
void TestCalendarExport::uidsStayAsEarlierExportsWroteThem_data()
{
    QTest::addColumn<ScheduleRecord>("record");
    QTest::addColumn<int>("sameBefore");
    QTest::addColumn<QByteArray>("uid");
    QTest::newRow("fixed date") << ScheduleRecord{"05-12", "09:30", "交季度报表", "指定那天"} << 0
                                << QByteArray("8e13038db06f7762b03c584ecb527dfdd55fddad-0@tavrel");
    QTest::newRow("weekly, empty summary") << ScheduleRecord{"每周3", "14:00", "", "提早一天"} << 2
                                           << QByteArray("4d8b634155697d048be9dbea00ef13c7309ec824-2@tavrel");
    QTest::newRow("daily, separators") << ScheduleRecord{"每天", "08:00", "a,b;c", "提早三天"} << 1
                                       << QByteArray("74af353af6279a233a5098c5b58e720f560eb376-1@tavrel");
}

void TestCalendarExport::uidsStayAsEarlierExportsWroteThem()
{
    QFETCH(ScheduleRecord, record);
    QFETCH(int, sameBefore);
    QFETCH(QByteArray, uid);
    QCOMPARE(calendarUidOf(record.dateSpec, record.time, record.summary, sameBefore), uid);
    // The export writes the same UID for the item that many equal ones follow.
    const CalendarFile file = calendarOf(QList<ScheduleRecord>(sameBefore + 1, record), QDate(2025, 1, 1), kStamp);
    QVERIFY(file.bytes.contains("UID:" + uid + "\r\n"));
}

// Separators, a tab and a long Chinese text come back exactly; lines are
// folded at 75 octets and never inside a character.
void TestCalendarExport::textsComeBackUnchanged()
{
    const QList<ScheduleRecord> records = everyDateKind();
    const ScheduleRecord &odd = records.last();
    const CalendarFile file = calendarOf(records, QDate(2025, 1, 1), kStamp);
    for (const QByteArray &line : lines(file.bytes)) {
        QVERIFY2(line.size() <= 76, line.constData()); // 75 octets and the CR
        QVERIFY2(QString::fromUtf8(line).toUtf8() == line, line.constData());
    }
    const Calendar calendar = parsed(file.bytes);
    bool found = false;
    for (icalcomponent *event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT))
        found = found || summaryOf(event) == odd.summary;
    QVERIFY(found);
    QCOMPARE(propertyOf(calendar.get(), odd.summary, ICAL_DTSTART_PROPERTY), QStringLiteral("20250615T080000"));
}

// The calendar read by the library and written again by it gives the same
// bytes: every line, its order, folding and escaping are the library's own.
void TestCalendarExport::textIsWhatTheLibraryWrites()
{
    const CalendarFile file = calendarOf(everyDateKind(), QDate(2024, 2, 29), kStamp);
    const Calendar calendar = parsed(file.bytes);
    QVERIFY(calendar);
    char *again = icalcomponent_as_ical_string_r(calendar.get());
    const QByteArray written(again);
    std::free(again);
    QCOMPARE(written, file.bytes);
}

// Done is left out; a custom mark is an event without alarms; two alarms for
// an early setting, one otherwise; the counts say what was left out.
void TestCalendarExport::markedItems()
{
    const QList<ScheduleRecord> records = {
        {"05-16", "09:00", "已做完", ReminderSettings::workDone},
        {"每周3", "11:00", "改期的周会", QStringLiteral("改期")},
        {"06-20", "08:00", "提早三天的事", ReminderSettings::threeDaysEarly},
        {"06-21", "08:00", "当天的事", ReminderSettings::onTheDay},
        {"02-30", "08:00", "没有这一天", ReminderSettings::onTheDay},
        {"每月32日", "08:00", "没有这一日", ReminderSettings::threeDaysEarly},
        {"每周8", "08:00", "没有这一周日", ReminderSettings::oneDayEarly},
    };
    const CalendarFile file = calendarOf(records, QDate(2025, 1, 1), kStamp);
    QCOMPARE(file.counts.exported, 3);
    QCOMPARE(file.counts.markedDone, 1);
    QCOMPARE(file.counts.neverOnADay, 3);
    const Calendar calendar = parsed(file.bytes);
    std::map<QString, QStringList> triggers;
    for (icalcomponent *event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        QStringList &list = triggers[summaryOf(event)];
        for (icalcomponent *alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); alarm;
             alarm = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
            QCOMPARE(icalproperty_get_action(icalcomponent_get_first_property(alarm, ICAL_ACTION_PROPERTY)),
                     ICAL_ACTION_DISPLAY);
            list.append(QString::fromUtf8(
                icalproperty_get_value_as_string(icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY))));
        }
    }
    QCOMPARE(triggers.size(), size_t(3));
    QCOMPARE(triggers.at(QStringLiteral("改期的周会")), QStringList());
    QCOMPARE(triggers.at(QStringLiteral("提早三天的事")), (QStringList{"PT0S", "-P3D"}));
    QCOMPARE(triggers.at(QStringLiteral("当天的事")), QStringList{"PT0S"});
}

void TestCalendarExport::writtenThroughTheCheckedWriter()
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("tavrel.ics"));
    const QList<ScheduleRecord> records = everyDateKind();
    const QDateTime now(QDate(2025, 6, 15), QTime(8, 0));
    const CalendarExportResult written = exportCalendarFile(records, path, now);
    QVERIFY2(written.ok(), qPrintable(written.errorText(path)));
    QCOMPARE(fileBytes(path), calendarOf(records, now.date(), now).bytes);
    QCOMPARE(written.counts.markedDone, 2);

    const QString nowhere = QDir(folder.path()).filePath(QStringLiteral("没有的文件夹/tavrel.ics"));
    const CalendarExportResult failed = exportCalendarFile(records, nowhere, now);
    QVERIFY(!failed.ok());
    QVERIFY2(failed.errorText(nowhere).contains(nowhere), qPrintable(failed.errorText(nowhere)));
    QVERIFY2(failed.write.reason.contains(QStringLiteral("文件夹不存在")), qPrintable(failed.write.detail()));
    QVERIFY(!QFile::exists(nowhere));
}

QTEST_GUILESS_MAIN(TestCalendarExport)
#include "test_calendar_export.moc"
