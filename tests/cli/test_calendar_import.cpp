// The iCalendar import: a table of events and what each becomes, the
// comparison with stored records, files that are no calendar, and the
// program's own export read back into the same records.
#include "CalendarText.h"
#include "RecordFixture.h"
#include "calendar/CalendarExport.h"
#include "calendar/CalendarImport.h"
#include "core/datafile/Gbk.h"
#include "core/rules/EntryValidation.h"

#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace TerminalFixture;

// Each private slot is one QtTest case, and a slot ending in _data fills the table of rows for the
// slot of the same name, which then runs once per row. The rows set up here are fed straight to
// planCalendarImport or readCalendarFile. The results are checked against the outcome, records,
// note, when text and file problem each row gives.
class TestCalendarImport : public QObject {
    Q_OBJECT
private slots:
    void eventBecomesRecords_data();
    void eventBecomesRecords();
    void storedRecordsAreSkipped();
    void filesThatAreNoCalendar_data();
    void filesThatAreNoCalendar();
    void onlyRegularFilesWithinTheLimit();
    void reportLineIsTabSeparated();
    void whenInWords_data();
    void whenInWords();
    void ownExportComesBackWhole();
};

namespace {

// Wraps the given property lines in one component of the given kind, with a fixed UID, and passes
// that to calendarWith. The lines need no trailing newline because the template adds one before
// END. Every test event shares the UID "1@test", and only the VTODO and VJOURNAL rows override the
// VEVENT default.
QByteArray eventWith(const QString &lines, const QString &kind = QStringLiteral("VEVENT"))
{
    return calendarWith(QStringLiteral("BEGIN:%1\nUID:1@test\n%2\nEND:%1\n").arg(kind, lines));
}

// Pins the zone and the date the import is given, so the results do not depend on the machine
// running the test. For example, DTSTART 20260305T010000Z becomes 09:00 on 2026-03-05 in
// Asia/Shanghai, which is UTC+8.
ImportOptions shanghai()
{
    ImportOptions options;
    options.localZone = QTimeZone("Asia/Shanghai");
    options.today = QDate(2025, 1, 1);
    return options;
}

} // namespace

void TestCalendarImport::eventBecomesRecords_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("dateSpecs"); // the records' date rules; empty when refused
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("note"); // a part of the note

    const QString ev = QStringLiteral("VEVENT");
    const QString sum = QStringLiteral("SUMMARY:看牙\n");
    // Outcomes are stored as int because the column is declared int; the test casts them back with
    // ImportOutcome(outcome) before comparing.
    const auto exact = int(ImportOutcome::Exact);
    const auto changed = int(ImportOutcome::Changed);
    const auto split = int(ImportOutcome::Split);
    const auto refused = int(ImportOutcome::Refused);
    const QString onDay = ReminderSettings::onTheDay;
    // An empty note part matches any note through QString::contains. Exact rows are still held to
    // an empty note by the test itself.
    const QString none;

    // DTSTART with no zone and no Z is taken as local clock time, so 09:30 is kept as it is and
    // the outcome is Exact.
    QTest::newRow("single day") << ev << sum + "DTSTART:20261220T093000" << exact << QStringList{"2026-12-20"}
                                << "09:30" << onDay << none;
    QTest::newRow("daily") << ev << sum + "DTSTART:20260101T070000\nRRULE:FREQ=DAILY" << exact << QStringList{"每天"}
                           << "07:00" << onDay << none;
    // With no BYDAY, the weekday comes from DTSTART: 2026-03-02 is a Monday, giving 每周1. In the
    // next row, Sunday 2026-03-01 maps to 7, not 0.
    QTest::newRow("weekly by start") << ev << sum + "DTSTART:20260302T080000\nRRULE:FREQ=WEEKLY" << exact
                                     << QStringList{"每周1"} << "08:00" << onDay << none;
    QTest::newRow("weekly sunday") << ev << sum + "DTSTART:20260301T080000\nRRULE:FREQ=WEEKLY;BYDAY=SU" << exact
                                   << QStringList{"每周7"} << "08:00" << onDay << none;
    // More than one BYDAY cannot be held in one weekly rule, so the row is Split into one record
    // per day, in BYDAY order, and the note counts the parts.
    QTest::newRow("weekly two days") << ev << sum + "DTSTART:20260302T080000\nRRULE:FREQ=WEEKLY;BYDAY=MO,WE" << split
                                     << QStringList{"每周1", "每周3"} << "08:00" << onDay << "拆成 2 条";
    // FREQ=DAILY narrowed by BYDAY is treated the same as a weekly rule on those days.
    QTest::newRow("weekdays as daily") << ev << sum + "DTSTART:20260302T080000\nRRULE:FREQ=DAILY;BYDAY=MO,FR" << split
                                       << QStringList{"每周1", "每周5"} << "08:00" << onDay << "拆成";
    QTest::newRow("monthly by start") << ev << sum + "DTSTART:20260115T180000\nRRULE:FREQ=MONTHLY" << exact
                                      << QStringList{"每月15日"} << "18:00" << onDay << none;
    QTest::newRow("monthly 30th") << ev << sum + "DTSTART:20260130T180000\nRRULE:FREQ=MONTHLY;BYMONTHDAY=30" << exact
                                  << QStringList{"每月30日"} << "18:00" << onDay << none;
    // Day 31 is refused while day 30 is accepted, and the note gives the range 01日 to 30日. The
    // month end is reachable only through BYMONTHDAY=-1, as the next row shows.
    QTest::newRow("monthly 31st") << ev << sum + "DTSTART:20260131T180000\nRRULE:FREQ=MONTHLY" << refused
                                  << QStringList{} << ""
                                  << ""
                                  << "01日 至 30日";
    QTest::newRow("monthly last day") << ev << sum + "DTSTART:20260131T180000\nRRULE:FREQ=MONTHLY;BYMONTHDAY=-1"
                                      << exact << QStringList{"每月最后一天"} << "18:00" << onDay << none;
    // The largest of days 28 to 31 (BYSETPOS=-1) is recognised as another way of writing the last
    // day of the month.
    QTest::newRow("monthly last day by set position")
        << ev << sum + "DTSTART:20260131T180000\nRRULE:FREQ=MONTHLY;BYMONTHDAY=28,29,30,31;BYSETPOS=-1" << exact
        << QStringList{"每月最后一天"} << "18:00" << onDay << none;
    QTest::newRow("monthly second last day")
        << ev << sum + "DTSTART:20260130T180000\nRRULE:FREQ=MONTHLY;BYMONTHDAY=-2" << refused << QStringList{} << ""
        << ""
        << "倒数";
    // 20:00 on 31 January in New York (UTC-5) is 09:00 on 1 February in Shanghai. The local day is
    // then no longer the month's last, so the row is refused rather than turned into 每月最后一天.
    QTest::newRow("month end moved by the zone")
        << ev << sum + "DTSTART;TZID=America/New_York:20260131T200000\nRRULE:FREQ=MONTHLY;BYMONTHDAY=-1" << refused
        << QStringList{} << ""
        << ""
        << "每月最后一天";
    QTest::newRow("yearly") << ev << sum + "DTSTART:20260501T100000\nRRULE:FREQ=YEARLY" << exact << QStringList{"05-01"}
                            << "10:00" << onDay << none;
    QTest::newRow("yearly 29 February") << ev
                                        << sum + "DTSTART:20280229T100000\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29"
                                        << exact << QStringList{"02-29"} << "10:00" << onDay << none;
    // An all-day start gets the fixed 09:00 time and the outcome Changed, with a note mentioning
    // 全天. The next row has a timed start and stays Exact.
    QTest::newRow("lunar rule") << ev
                                << sum + "DTSTART;VALUE=DATE:20260925\nRRULE:RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=8;"
                                         "BYMONTHDAY=15"
                                << changed << QStringList{"农历八月十五"} << "09:00" << onDay << "全天";
    // BYMONTH=6L is the leap sixth month of the Chinese calendar, and it is kept as a leap-month
    // lunar rule.
    QTest::newRow("lunar leap month")
        << ev << sum + "DTSTART:20250725T080000\nRRULE:RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=6L;BYMONTHDAY=1" << exact
        << QStringList{"农历闰六月初一"} << "08:00" << onDay << none;
    // The X-TAVREL-LUNAR property decides the record's date rule, and its presence keeps the RDATE
    // from causing a refusal. Compare the row "extra days", where an RDATE alone is refused.
    QTest::newRow("own lunar property")
        << ev << sum + "DTSTART:20260216T200000\nRDATE:20270205T200000\nX-TAVREL-LUNAR:农历腊月三十" << exact
        << QStringList{"农历腊月三十"} << "20:00" << onDay << none;
    // A lunar property naming no real lunar day is refused, not ignored in favour of DTSTART.
    QTest::newRow("lunar property of no day")
        << ev << sum + "DTSTART:20260216T200000\nX-TAVREL-LUNAR:农历十三月初一" << refused << QStringList{} << ""
        << ""
        << "农历日期";
    // Only the CHINESE RSCALE is understood; any other scale is refused, and the note names it.
    QTest::newRow("other calendar scale")
        << ev << sum + "DTSTART:20260216T200000\nRRULE:RSCALE=HEBREW;FREQ=YEARLY;BYMONTH=1;BYMONTHDAY=1" << refused
        << QStringList{} << ""
        << ""
        << "HEBREW";
    QTest::newRow("every second week") << ev << sum + "DTSTART:20260302T080000\nRRULE:FREQ=WEEKLY;INTERVAL=2" << refused
                                       << QStringList{} << ""
                                       << ""
                                       << "每隔 2";
    QTest::newRow("last friday") << ev << sum + "DTSTART:20260327T080000\nRRULE:FREQ=MONTHLY;BYDAY=-1FR" << exact
                                 << QStringList{"每月最后一个星期五"} << "08:00" << onDay << none;
    // BYSETPOS=2 over Mondays picks the month's second Monday, which is 2026-03-09 (after 03-02).
    // It is read like BYDAY=2MO.
    QTest::newRow("second monday by set position")
        << ev << sum + "DTSTART:20260309T080000\nRRULE:FREQ=MONTHLY;BYDAY=MO;BYSETPOS=2" << exact
        << QStringList{"每月第2个星期一"} << "08:00" << onDay << none;
    QTest::newRow("mother's day") << ev << sum + "DTSTART;VALUE=DATE:20260510\nRRULE:FREQ=YEARLY;BYMONTH=5;BYDAY=2SU"
                                  << changed << QStringList{"每年5月第2个星期日"} << "09:00" << onDay << "全天";
    // The UNTIL limit makes the row Changed: the stored rule has no end, and the note reports
    // where the file's rule stopped.
    QTest::newRow("thanksgiving until") << ev
                                        << sum + "DTSTART:20261126T120000\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=-1TH;"
                                                 "UNTIL=20301231T000000Z"
                                        << changed << QStringList{"每年11月最后一个星期四"} << "12:00" << onDay
                                        << "重复到 2030-12-31 为止";
    // Only the last weekday (-1) and the first four are representable; -2FR here and 5MO in the
    // next row are refused with the same note.
    QTest::newRow("second last friday") << ev << sum + "DTSTART:20260320T080000\nRRULE:FREQ=MONTHLY;BYDAY=-2FR"
                                        << refused << QStringList{} << ""
                                        << ""
                                        << "第几个星期几";
    QTest::newRow("fifth monday") << ev << sum + "DTSTART:20260330T080000\nRRULE:FREQ=MONTHLY;BYDAY=5MO" << refused
                                  << QStringList{} << ""
                                  << ""
                                  << "第几个星期几";
    // INTERVAL is checked even when the BYDAY part alone would be accepted.
    QTest::newRow("last friday every second month")
        << ev << sum + "DTSTART:20260327T080000\nRRULE:FREQ=MONTHLY;INTERVAL=2;BYDAY=-1FR" << refused << QStringList{}
        << ""
        << ""
        << "每隔 2";
    // Without the program's own property, Monday to Friday is not turned into a working-day rule;
    // it splits into five weekly records.
    QTest::newRow("monday to friday stays weekly")
        << ev << sum + "DTSTART:20260105T080000\nRRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR" << split
        << QStringList{"每周1", "每周2", "每周3", "每周4", "每周5"} << "08:00" << onDay << "拆成 5 条";
    // X-TAVREL-RULE wins over the RRULE, EXDATE and RDATE beside it, so the row is Exact with the
    // single record 工作日.
    QTest::newRow("own working-day property")
        << ev
        << sum + "DTSTART:20260105T080000\nRRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR\nEXDATE:20260216T080000\n"
                 "RDATE:20260214T080000\nX-TAVREL-RULE:工作日"
        << exact << QStringList{"工作日"} << "08:00" << onDay << none;
    QTest::newRow("own last working day property")
        << ev
        << sum + "DTSTART:20260130T080000\nRRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1\n"
                 "X-TAVREL-RULE:每月最后一个工作日"
        << exact << QStringList{"每月最后一个工作日"} << "08:00" << onDay << none;
    QTest::newRow("own solar term property")
        << ev << sum + "DTSTART:20260405T080000\nRDATE:20270405T080000\nX-TAVREL-RULE:节气清明" << exact
        << QStringList{"节气清明"} << "08:00" << onDay << none;
    // A solar-term rule that fails validation is refused with the same message text EntryMessages
    // gives for hand-typed entries.
    QTest::newRow("solar term property of no term")
        << ev << sum + "DTSTART:20260405T080000\nRDATE:20270405T080000\nX-TAVREL-RULE:节气清明节" << refused
        << QStringList{} << ""
        << ""
        << "日期规则“节气清明节”不对：" + EntryMessages::badSolarTerm;
    QTest::newRow("rule property of no rule")
        << ev << sum + "DTSTART:20260105T080000\nRRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR\nX-TAVREL-RULE:休息日"
        << refused << QStringList{} << ""
        << ""
        << "日期规则“休息日”不对：";
    QTest::newRow("hourly") << ev << sum + "DTSTART:20260327T080000\nRRULE:FREQ=HOURLY" << refused << QStringList{}
                            << ""
                            << ""
                            << "按时";
    // A RECURRENCE-ID marks a changed single occurrence, which no record can express, so it is
    // refused.
    QTest::newRow("changed occurrence") << ev << sum + "DTSTART:20260310T090000\nRECURRENCE-ID:20260309T080000"
                                        << refused << QStringList{} << ""
                                        << ""
                                        << "RECURRENCE-ID";
    // An RDATE without the program's own property adds days no single record can hold, so the row
    // is refused.
    QTest::newRow("extra days") << ev << sum + "DTSTART:20260310T090000\nRDATE:20260320T090000" << refused
                                << QStringList{} << ""
                                << ""
                                << "RDATE";
    QTest::newRow("until") << ev << sum + "DTSTART:20260302T080000\nRRULE:FREQ=WEEKLY;UNTIL=20260630T000000Z" << changed
                           << QStringList{"每周1"} << "08:00" << onDay << "重复到 2026-06-30 为止";
    // COUNT is dropped the same way UNTIL is: the record repeats daily without end, and the note
    // tells the count.
    QTest::newRow("count") << ev << sum + "DTSTART:20260302T080000\nRRULE:FREQ=DAILY;COUNT=5" << changed
                           << QStringList{"每天"} << "08:00" << onDay << "重复 5 次";
    // 20:00 EST on 2026-03-05 is 01:00 UTC on 03-06, which is 09:00 in Shanghai. Both the time and
    // the date change, and the note spells out both.
    QTest::newRow("zone moves the day")
        << ev << sum + "DTSTART;TZID=America/New_York:20260305T200000" << changed << QStringList{"2026-03-06"}
        << "09:00" << onDay
        << "时间从 America/New_York 20:00 换算为本地 09:00（本地日期从 2026-03-05 变为 2026-03-06）";
    // Monday and Sunday at 20:00 in New York both fall on the next local day. The parts become
    // Tuesday (2) and Monday (1), kept in BYDAY order rather than sorted.
    QTest::newRow("zone moves the weekday")
        << ev << sum + "DTSTART;TZID=America/New_York:20260302T200000\nRRULE:FREQ=WEEKLY;BYDAY=MO,SU" << split
        << QStringList{"每周2", "每周1"} << "09:00" << onDay << "本地日期";
    QTest::newRow("utc") << ev << sum + "DTSTART:20260305T010000Z" << changed << QStringList{"2026-03-05"} << "09:00"
                         << onDay << "UTC 01:00 换算为本地 09:00";
    // A TZID equal to the local zone needs no conversion, so the row stays Exact.
    QTest::newRow("local zone") << ev << sum + "DTSTART;TZID=Asia/Shanghai:20260305T083000" << exact
                                << QStringList{"2026-03-05"} << "08:30" << onDay << none;
    QTest::newRow("unknown zone") << ev << sum + "DTSTART;TZID=Nowhere/Land:20260305T083000" << refused << QStringList{}
                                  << ""
                                  << ""
                                  << "Nowhere/Land";
    // All-day events get the fixed 09:00 time; the outcome is Changed and the note says so.
    QTest::newRow("all day") << ev << sum + "DTSTART;VALUE=DATE:20261220" << changed << QStringList{"2026-12-20"}
                             << "09:00" << onDay << "全天的事件定在 09:00 提示";
    QTest::newRow("alarm one day") << ev
                                   << sum + "DTSTART:20261220T093000\nBEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-P1D\n"
                                            "END:VALARM"
                                   << exact << QStringList{"2026-12-20"} << "09:30" << ReminderSettings::oneDayEarly
                                   << none;
    // The alarm at the start (PT0S) does not override the three-day one; the result is the
    // three-days-early setting, and nothing is reported as lost.
    QTest::newRow("alarms start and three days")
        << ev
        << sum + "DTSTART:20261220T093000\nBEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:PT0S\nEND:VALARM\n"
                 "BEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-P3D\nEND:VALARM"
        << exact << QStringList{"2026-12-20"} << "09:30" << ReminderSettings::threeDaysEarly << none;
    // A trigger of 48 hours counts as two whole days, the same as -P2D would.
    QTest::newRow("alarm two days in hours")
        << ev << sum + "DTSTART:20261220T093000\nBEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-PT48H\nEND:VALARM" << exact
        << QStringList{"2026-12-20"} << "09:30" << ReminderSettings::twoDaysEarly << none;
    // Sub-day alarms have no matching setting. Alarms of 15 minutes and, in the next row, of 7
    // days both fall back to the on-the-day setting with a note.
    QTest::newRow("alarm 15 minutes")
        << ev << sum + "DTSTART:20261220T093000\nBEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-PT15M\nEND:VALARM" << changed
        << QStringList{"2026-12-20"} << "09:30" << onDay << "提前 15 分钟的提醒改为当天提醒";
    QTest::newRow("alarm a week") << ev
                                  << sum + "DTSTART:20261220T093000\nBEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-P7D\n"
                                           "END:VALARM"
                                  << changed << QStringList{"2026-12-20"} << "09:30" << onDay << "提前 7 天";
    // A VTODO takes its date from DUE, not DTSTART, and without DUE it is refused.
    QTest::newRow("to-do with due") << "VTODO" << sum + "DUE:20261220T093000" << exact << QStringList{"2026-12-20"}
                                    << "09:30" << onDay << none;
    QTest::newRow("to-do without due") << "VTODO" << sum + "DTSTAMP:20261220T093000Z" << refused << QStringList{} << ""
                                       << ""
                                       << "DUE";
    QTest::newRow("journal") << "VJOURNAL" << sum + "DTSTART:20261220T093000" << refused << QStringList{} << ""
                             << ""
                             << "VJOURNAL";
    // A VEVENT with only DTSTAMP has no date to schedule, so it is refused and the note names
    // DTSTART.
    QTest::newRow("event without date") << ev << sum + "DTSTAMP:20261220T093000Z" << refused << QStringList{} << ""
                                        << ""
                                        << "DTSTART";
}

void TestCalendarImport::eventBecomesRecords()
{
    QFETCH(QString, kind);
    QFETCH(QString, lines);
    QFETCH(int, outcome);
    QFETCH(QStringList, dateSpecs);
    QFETCH(QString, time);
    QFETCH(QString, setting);
    QFETCH(QString, note);

    // The store passed in is empty, so no row can come out as AlreadyStored here.
    const CalendarImport import = planCalendarImport(eventWith(lines, kind), {}, shanghai());
    // problem is for the whole file. A refused row still leaves it empty, so this check holds for
    // every row in the table.
    QVERIFY2(import.problem.isEmpty(), qPrintable(import.problem));
    QCOMPARE(import.rows.size(), 1);
    const ImportRow &row = import.rows.first();
    QVERIFY2(row.note.contains(note), qPrintable(row.note));
    // Comparing through outcomeText makes a failure print readable outcome names instead of enum
    // numbers.
    QCOMPARE(outcomeText(row.outcome), outcomeText(ImportOutcome(outcome)));
    // Refused rows carry no records, which the empty dateSpecs lists of those rows check.
    QCOMPARE(row.records.size(), dateSpecs.size());
    for (qsizetype i = 0; i < dateSpecs.size(); ++i)
        QCOMPARE(row.records[i], (ScheduleRecord{dateSpecs[i], time, QStringLiteral("看牙"), setting}));
    if (outcome == int(ImportOutcome::Exact))
        QVERIFY(row.note.isEmpty());
    // The when text is filled for every row that is not refused; refused rows may still have one.
    QVERIFY(!row.when.isEmpty() || outcome == int(ImportOutcome::Refused));
}

void TestCalendarImport::storedRecordsAreSkipped()
{
    const QString weekly = QStringLiteral("SUMMARY:周会\nDTSTART:20260302T080000\nRRULE:FREQ=WEEKLY;BYDAY=MO,WE");
    // Events a and b are identical: Friday 2026-03-06 at 17:00, weekly, giving 每周5. Event c splits
    // into Monday and Wednesday, so an empty store receives 1 + 1 + 2 = 4 records.
    const QByteArray twoEqual = calendarWith(
        QStringLiteral("BEGIN:VEVENT\nUID:a\nSUMMARY:周报\nDTSTART:20260306T170000\nRRULE:FREQ=WEEKLY\nEND:VEVENT\n"
                       "BEGIN:VEVENT\nUID:b\nSUMMARY:周报\nDTSTART:20260306T170000\nRRULE:FREQ=WEEKLY\nEND:VEVENT\n"
                       "BEGIN:VEVENT\nUID:c\n%1\nEND:VEVENT\n")
            .arg(weekly));
    const ScheduleRecord report{QStringLiteral("每周5"), QStringLiteral("17:00"), QStringLiteral("周报"),
                                ReminderSettings::onTheDay};
    const ScheduleRecord monday{QStringLiteral("每周1"), QStringLiteral("08:00"), QStringLiteral("周会"),
                                ReminderSettings::onTheDay};

    // Into an empty store: both equal events are added, as the file holds two.
    const CalendarImport first = planCalendarImport(twoEqual, {}, shanghai());
    QCOMPARE(first.recordsToAdd().size(), 4);
    // One equal record stored: one of the two events is skipped, and a part of the split one.
    const CalendarImport second = planCalendarImport(twoEqual, {report, monday}, shanghai());
    // One stored record matches only one imported event. The first equal event is skipped, but the
    // second stays Exact, so duplicates in the file are not all swallowed.
    QCOMPARE(second.rows[0].outcome, ImportOutcome::AlreadyStored);
    QCOMPARE(second.rows[1].outcome, ImportOutcome::Exact);
    // The split row drops only its Monday part, which is already stored, and keeps Wednesday with
    // a note counting the skipped part.
    QCOMPARE(second.rows[2].records.size(), 1);
    QCOMPARE(second.rows[2].records.first().dateSpec, QStringLiteral("每周3"));
    QVERIFY(second.rows[2].note.contains(QStringLiteral("1 条已有相同记录")));
    // Importing what was added again adds nothing.
    const CalendarImport again = planCalendarImport(twoEqual, first.recordsToAdd(), shanghai());
    // After all four records are stored, every row, the split one included, is AlreadyStored and
    // nothing is added.
    QVERIFY(again.recordsToAdd().isEmpty());
    for (const ImportRow &row : again.rows)
        QCOMPARE(row.outcome, ImportOutcome::AlreadyStored);
    // Only the rows chosen are added.
    QCOMPARE(first.recordsToAdd({false, true, false}), QList<ScheduleRecord>{report});
    // The same four texts: a different setting is not the same record.
    ScheduleRecord early = report;
    // Records are equal only if all four texts match. Changing the setting alone makes none of the
    // four stored records match.
    early.reminderSetting = ReminderSettings::oneDayEarly;
    QCOMPARE(planCalendarImport(twoEqual, {early}, shanghai()).recordsToAdd().size(), 4);
}

void TestCalendarImport::filesThatAreNoCalendar_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<int>("rows");
    const QByteArray whole = eventWith(QStringLiteral("SUMMARY:看牙\nDTSTART:20261220T093000"));

    QTest::newRow("text") << QByteArray("hello\nworld\n") << "不是 iCalendar" << 0;
    QTest::newRow("empty") << QByteArray() << "不是 iCalendar" << 0;
    QTest::newRow("zeros") << QByteArray(4096, '\0') << "不是 iCalendar" << 0;
    // The cut falls just after "SUMMARY:", which is 7 letters plus the colon, leaving an
    // unfinished component that gives the 不完整 problem.
    QTest::newRow("truncated") << whole.first(whole.indexOf("SUMMARY") + 8) << "不完整" << 0;
    // The Chinese summary encoded as GBK is not valid UTF-8, so the file is refused as a whole.
    QTest::newRow("gbk") << Gbk::encode(QString::fromUtf8(whole)).value() << "不是 UTF-8" << 0;
    QByteArray utf16("\xFF\xFE");
    const QString text = QString::fromUtf8(whole);
    // FF FE followed by the string's UTF-16 code units in host byte order; the file is reported as
    // UTF-16 instead of being read.
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QTest::newRow("utf-16") << utf16 << "UTF-16" << 0;
    // A UTF-8 byte order mark is skipped, and the calendar behind it reads as one row.
    QTest::newRow("with a BOM") << QByteArray("\xEF\xBB\xBF") + whole << "" << 1;
    // A complete calendar followed by the start of another is not a file problem. The unfinished
    // event becomes a second, refused row.
    QTest::newRow("garbage after the end") << whole + "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMM"
                                           << "" << 2;
}

void TestCalendarImport::filesThatAreNoCalendar()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    QFETCH(int, rows);
    const CalendarImport import = planCalendarImport(bytes, {}, shanghai());
    // An empty expected problem means the file must be accepted; otherwise the problem only has to
    // contain the given part.
    QVERIFY2(problem.isEmpty() ? import.problem.isEmpty() : import.problem.contains(problem),
             qPrintable(import.problem));
    QCOMPARE(import.rows.size(), rows);
    if (rows == 2) {
        QCOMPARE(import.rows[1].outcome, ImportOutcome::Refused);
        // Of the two rows, only the complete event contributes a record.
        QCOMPARE(import.recordsToAdd().size(), 1);
    }
}

void TestCalendarImport::onlyRegularFilesWithinTheLimit()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A FIFO with no writer: opening it must not wait for one.
    const QString fifo = dir.filePath(QStringLiteral("pipe.ics"));
    // Mode 0600 on a new FIFO; the call must succeed, or the test below would not be testing a
    // FIFO.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(readCalendarFile(fifo).problem.contains(QStringLiteral("不是普通文件")));
    // /dev/zero is a character device that never ends, and the directory is no file at all; both
    // are refused the same way as the FIFO.
    QVERIFY(readCalendarFile(QStringLiteral("/dev/zero")).problem.contains(QStringLiteral("不是普通文件")));
    QVERIFY(readCalendarFile(dir.path()).problem.contains(QStringLiteral("不是普通文件")));
    // A path that does not exist gives a different problem, 无法打开, not 不是普通文件.
    QVERIFY(readCalendarFile(dir.filePath(QStringLiteral("missing.ics"))).problem.contains(QStringLiteral("无法打开")));
    // 100 MB (sparse): refused by its size, not read.
    const QString large = dir.filePath(QStringLiteral("large.ics"));
    QFile file(large);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // resize sets the length without writing data, so the 100 MiB file is cheap to create. The
    // check below requires that none of it is returned.
    QVERIFY(file.resize(100 * 1024 * 1024));
    file.close();
    const CalendarFileRead read = readCalendarFile(large);
    QVERIFY2(read.problem.contains(QStringLiteral("太大")), qPrintable(read.problem));
    QVERIFY(read.bytes.isEmpty());
    // A regular file comes whole.
    const QString small = dir.filePath(QStringLiteral("small.ics"));
    const QByteArray bytes = eventWith(QStringLiteral("DTSTART:20261220T093000"));
    QFile out(small);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    // The bytes come back exactly as written, with no decoding or line-ending changes.
    QCOMPARE(readCalendarFile(small).bytes, bytes);
}

void TestCalendarImport::reportLineIsTabSeparated()
{
    // The summary holds a backslash followed by t. The report below shows it as a space inside the
    // summary field, so it cannot split the tab-separated line.
    const CalendarImport import = planCalendarImport(
        eventWith(QStringLiteral("SUMMARY:周\\t会\nDTSTART:20260302T080000\nRRULE:FREQ=WEEKLY;BYDAY=MO,WE")), {},
        shanghai());
    // chopped(1) removes the line's last character before splitting on tabs. Only the first four
    // of the five fields are checked.
    const QList<QByteArray> fields = reportLine(import.rows.first()).chopped(1).split('\t');
    QCOMPARE(fields.size(), 5);
    QCOMPARE(QString::fromUtf8(fields[0]), QStringLiteral("拆成几条"));
    QCOMPARE(QString::fromUtf8(fields[1]), QStringLiteral("周 会"));
    QCOMPARE(QString::fromUtf8(fields[2]), QStringLiteral("每周一、三 08:00"));
    // The records of a split row are joined by " | ", each written as date rule, time, summary and
    // setting.
    QCOMPARE(QString::fromUtf8(fields[3]), QStringLiteral("每周1 08:00 周 会 指定那天 | 每周3 08:00 周 会 指定那天"));
}

// Rows here include rules the import refuses, such as INTERVAL=2 and HOURLY; the when text still
// describes what the file asks for.
void TestCalendarImport::whenInWords_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("fileText"); // a part of the file's own text

    QTest::newRow("single day") << "DTSTART:20260305T140000"
                                << "2026年3月5日 14:00"
                                << "DTSTART:20260305T140000";
    QTest::newRow("yearly all day") << "DTSTART;VALUE=DATE:20250520\nRRULE:FREQ=YEARLY"
                                    << "每年 5月20日"
                                    << "RRULE:FREQ=YEARLY";
    QTest::newRow("weekly two days") << "DTSTART:20260302T093000\nRRULE:FREQ=WEEKLY;BYDAY=MO,WE"
                                     << "每周一、三 09:30"
                                     << "BYDAY=MO,WE";
    // 2026-03-01 is a Sunday, so a weekly rule without BYDAY reads as every Sunday.
    QTest::newRow("weekly by start") << "DTSTART:20260301T080000\nRRULE:FREQ=WEEKLY"
                                     << "每周日 08:00"
                                     << "FREQ=WEEKLY";
    QTest::newRow("lunar rule") << "DTSTART;VALUE=DATE:20260925\nRRULE:RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=8;"
                                   "BYMONTHDAY=15"
                                << "农历八月十五"
                                << "RSCALE=CHINESE";
    QTest::newRow("own lunar property") << "DTSTART:20260216T200000\nX-TAVREL-LUNAR:农历腊月三十"
                                        << "农历腊月三十 20:00"
                                        << "X-TAVREL-LUNAR:农历腊月三十";
    // The days the export writes out for a working-day rule are not told as extra or left-out days;
    // the kept rule comes before the many RDATEs of a solar term.
    QTest::newRow("own working-day property")
        << "DTSTART:20260105T080000\nRRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR\nEXDATE:20260216T080000\n"
           "RDATE:20260214T080000\nX-TAVREL-RULE:工作日"
        << "工作日 08:00"
        << "X-TAVREL-RULE:工作日";
    QTest::newRow("own solar term property")
        << "DTSTART:20260405T080000\nRDATE:20270405T080000\nRDATE:20280404T080000\nRDATE:20290405T080000\n"
           "RDATE:20300405T080000\nX-TAVREL-RULE:节气清明"
        << "节气清明 08:00"
        << "X-TAVREL-RULE:节气清明";
    QTest::newRow("daily") << "DTSTART:20260101T070000\nRRULE:FREQ=DAILY"
                           << "每天 07:00"
                           << "FREQ=DAILY";
    QTest::newRow("monthly") << "DTSTART:20260115T180000\nRRULE:FREQ=MONTHLY"
                             << "每月 15日 18:00"
                             << "FREQ=MONTHLY";
    QTest::newRow("every second week") << "DTSTART:20260302T080000\nRRULE:FREQ=WEEKLY;INTERVAL=2"
                                       << "每 2 周的周一 08:00"
                                       << "INTERVAL=2";
    QTest::newRow("last friday") << "DTSTART:20260327T080000\nRRULE:FREQ=MONTHLY;BYDAY=-1FR"
                                 << "每月 最后一个周五 08:00"
                                 << "BYDAY=-1FR";
    QTest::newRow("hourly") << "DTSTART:20260327T080000\nRRULE:FREQ=HOURLY"
                            << "每小时 08:00"
                            << "FREQ=HOURLY";
    // The when text keeps the file's own zone and time (20:00 New York), not the converted local
    // time.
    QTest::newRow("zone") << "DTSTART;TZID=America/New_York:20260305T200000"
                          << "2026年3月5日 20:00（America/New_York 时间）"
                          << "TZID=America/New_York";
    QTest::newRow("utc") << "DTSTART:20260305T010000Z"
                         << "2026年3月5日 01:00（UTC）"
                         << "20260305T010000Z";
    QTest::newRow("until") << "DTSTART:20260302T080000\nRRULE:FREQ=WEEKLY;UNTIL=20260630T000000Z"
                           << "每周一 08:00，到2026年6月30日为止"
                           << "UNTIL=20260630T000000Z";
    // COUNT and each EXDATE are both told in words; the file text check looks for the EXDATE line.
    QTest::newRow("count and a day taken out")
        << "DTSTART:20260302T080000\nRRULE:FREQ=DAILY;COUNT=5\nEXDATE:20260303T080000"
        << "每天 08:00，共 5 次，除去 1 个日子"
        << "EXDATE:20260303T080000";
}

// The time in words, and the file's own text beside it.
void TestCalendarImport::whenInWords()
{
    QFETCH(QString, lines);
    QFETCH(QString, words);
    QFETCH(QString, fileText);
    // The summary is prefixed here so only the date lines vary between rows.
    const CalendarImport import =
        planCalendarImport(eventWith(QStringLiteral("SUMMARY:看牙\n") + lines), {}, shanghai());
    QCOMPARE(import.rows.size(), 1);
    QCOMPARE(import.rows.first().when, words);
    // fileText only has to contain the row's part, so other lines of the event may appear around
    // it.
    QVERIFY2(import.rows.first().fileText.contains(fileText), qPrintable(import.rows.first().fileText));
}

// The export writes each item that is not marked done as one event; read
// back, the events are the same records in the same order. Left out of the
// fixture are what the export itself says it cannot carry: dates of no day,
// times of no minute, custom marks (exported without alarms), and the early
// alarms it does not give (before the first day of a week or month, on 02-29).
void TestCalendarImport::ownExportComesBackWhole()
{
    QList<ScheduleRecord> records;
    for (const ScheduleRecord &record : everyDateKind()) {
        const QString &dateRule = record.dateSpec;
        // Any setting other than on-the-day counts as an early alarm for the filter below.
        const bool early = record.reminderSetting != ReminderSettings::onTheDay;
        // k is the setting's position in settings(), used below as a number of days. For example,
        // 每周2 with k = 2 gives 2 - 2 = 0, which is less than 1, so that record is left out.
        const int k = settings().indexOf(record.reminderSetting);
        const bool weekly = dateRule.startsWith(QStringLiteral("每周"));
        const bool monthly = dateRule.startsWith(QStringLiteral("每月"));
        // Empty rules, a bare 每年 and impossible dates such as 02-30 or 13-01 are left out.
        if (dateRule.isEmpty() || dateRule == QStringLiteral("每年") ||
            QStringList{"02-30", "04-31", "13-01", "00-10"}.contains(dateRule))
            continue;
        // A time that is not a clock time, and 每月31日, which the import refuses, are left out.
        if (record.time == QStringLiteral("ab:cd") || dateRule == QStringLiteral("每月31日"))
            continue;
        // Custom settings are left out, except workDone, which is kept so that it can be checked
        // below.
        if (!settings().contains(record.reminderSetting) && record.reminderSetting != ReminderSettings::workDone)
            continue;
        // For monthly rules, mid(2, 2) reads the day digits, so 每月05日 gives 5. A rule like 每月最后一天
        // reads as 0 there, so every early monthly rule without a number is left out too.
        if (early &&
            ((weekly && dateRule.right(1).toInt() - k < 1) || (monthly && dateRule.mid(2, 2).toInt() - k < 1) ||
             dateRule == QStringLiteral("02-29") || dateRule == QStringLiteral("每天")))
            continue;
        records << record;
    }
    // The export is given a fixed date and time, so its output does not depend on the clock.
    const CalendarFile calendar = calendarOf(records, QDate(2026, 5, 16), QDateTime(QDate(2026, 5, 16), QTime(8, 0)));
    const CalendarImport import = planCalendarImport(calendar.bytes, {}, shanghai());
    QVERIFY2(import.problem.isEmpty(), qPrintable(import.problem));

    QList<ScheduleRecord> expected;
    for (const ScheduleRecord &record : records) {
        // Records marked workDone are not exported, so they are not expected back.
        if (record.reminderSetting != ReminderSettings::workDone)
            expected << record;
    }
    QCOMPARE(import.recordsToAdd().size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(import.recordsToAdd()[i], expected[i]);
    for (const ImportRow &row : import.rows)
        QCOMPARE(outcomeText(row.outcome), outcomeText(ImportOutcome::Exact));
    // Into a folder that holds them: nothing more.
    QVERIFY(planCalendarImport(calendar.bytes, expected, shanghai()).recordsToAdd().isEmpty());
}

// Runs the test cases with a non-GUI application object, which is all these tests need.
QTEST_GUILESS_MAIN(TestCalendarImport)
#include "test_calendar_import.moc"
