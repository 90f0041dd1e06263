// The program's own calendar read back by its own import: every date kind
// with every reminder setting (the four, custom marks, an empty one) and
// times that are no hh:mm comes back as the same four texts, also where the
// event itself cannot say them (no early alarm before a week's or a month's
// first day, no alarm for a mark, an all-day event for a time of no minute).
// The file is also read by libical on its own: the program's properties are
// there, and an event changed by another program is read by what it says now.
#include "CalendarText.h"
#include "calendar/CalendarExport.h"
#include "calendar/CalendarImport.h"
#include "core/rules/DateKind.h"

#include <QHash>
#include <QTest>
#include <libical/ical.h>
#include <memory>

Q_DECLARE_METATYPE(ScheduleRecord)

class TestCalendarRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void comesBackWhole_data();
    void comesBackWhole();
    void oddDateRulesAreRepairedWithTheReason_data();
    void oddDateRulesAreRepairedWithTheReason();
    void propertiesAreInTheFile();
    void eventChangedElsewhere_data();
    void eventChangedElsewhere();
};

namespace {

const QDate kExportDay(2026, 5, 16);

ImportOptions shanghai()
{
    ImportOptions options;
    options.localZone = QTimeZone("Asia/Shanghai");
    options.today = kExportDay;
    return options;
}

CalendarFile exported(const QList<ScheduleRecord> &records)
{
    return calendarOf(records, kExportDay, QDateTime(kExportDay, QTime(8, 0), Qt::UTC));
}

// Date rules of each kind, those at the edges of its early days among them.
const QHash<DateKind, QStringList> &dateRulesOfKinds()
{
    static const QHash<DateKind, QStringList> rules{
        {DateKind::FixedDate, {"06-15", "01-01", "02-29", "12-31"}},
        {DateKind::EveryDay, {"每天"}},
        {DateKind::Weekly, {"每周1", "每周3", "每周7"}},
        {DateKind::Monthly, {"每月01日", "每月02日", "每月30日"}},
        {DateKind::Lunar, {"农历八月十五", "农历正月初一", "农历腊月三十"}},
        {DateKind::SingleDay, {"2026-12-20", "2026-06-01", "2025-03-01"}},
        {DateKind::SolarTerm, {"节气清明", "节气冬至"}},
        {DateKind::MonthWeekday, {"每月第2个星期一", "每月最后一个星期五"}},
        {DateKind::YearWeekday, {"每年5月第2个星期日", "每年11月最后一个星期四"}},
        {DateKind::MonthEnd, {"每月最后一天"}},
        {DateKind::WorkingDay, {"工作日"}},
        {DateKind::LastWorkingDay, {"每月最后一个工作日"}},
    };
    return rules;
}

// The four settings, marks of the user's own, and an empty one.
const QStringList kSettings{
    ReminderSettings::onTheDay,       ReminderSettings::oneDayEarly,      ReminderSettings::twoDaysEarly,
    ReminderSettings::threeDaysEarly, QStringLiteral("已完成"),           QStringLiteral("改期"),
    QStringLiteral(" 暂停 "),         QStringLiteral("改期,下周;再说\\"), QString()};

// A time of hours and minutes, midnight, one of a single hour digit, and
// texts that name no minute (the alarm never rings for them).
const QStringList kTimes{"09:30", "00:00", "23:59", "9:05", "ab:cd", "", "24:00", "12:60", "下午", " 8:00"};

struct ComponentFree {
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using Calendar = std::unique_ptr<icalcomponent, ComponentFree>;

std::optional<QString> ownProperty(icalcomponent *event, const char *name)
{
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        if (qstrcmp(icalproperty_get_x_name(p), name) == 0)
            return QString::fromUtf8(icalproperty_get_x(p));
    }
    return std::nullopt;
}

} // namespace

void TestCalendarRoundTrip::comesBackWhole_data()
{
    QTest::addColumn<ScheduleRecord>("record");
    for (const DateKind kind : kDateKinds) {
        QVERIFY2(dateRulesOfKinds().contains(kind), qPrintable(captionOf(kind)));
        for (const QString &dateRule : dateRulesOfKinds()[kind]) {
            for (const QString &setting : kSettings) {
                for (const QString &time : kTimes) {
                    const QString summary = QStringLiteral("看牙 %1").arg(dateRule);
                    QTest::addRow("%s %s [%s] [%s]", qPrintable(dateRule), qPrintable(time), qPrintable(setting),
                                  qPrintable(summary))
                        << ScheduleRecord{dateRule, time, summary, setting};
                }
            }
        }
    }
    // Summaries the file escapes, folds or keeps as they are.
    for (const QString &summary :
         {QStringLiteral("逗号,分号;反斜杠\\冒号:制表\t符"), QStringLiteral(" 前后有空格 "),
          QStringLiteral("一段很长很长的说明文字，足够让日历文件的一行折成好几行：一二三四五六七八九十甲乙丙丁"),
          QStringLiteral("X-TAVREL-SETTING:改期")}) {
        QTest::addRow("summary [%s]", qPrintable(summary))
            << ScheduleRecord{QStringLiteral("每周1"), QStringLiteral("8:00"), summary, ReminderSettings::oneDayEarly};
    }
}

void TestCalendarRoundTrip::comesBackWhole()
{
    QFETCH(ScheduleRecord, record);
    const CalendarFile calendar = exported({record});
    QCOMPARE(calendar.counts.exported, 1);
    const CalendarImport import = planCalendarImport(calendar.bytes, {}, shanghai());
    QVERIFY2(import.problem.isEmpty(), qPrintable(import.problem));
    QCOMPARE(import.rows.size(), 1);
    const ImportRow &row = import.rows.first();
    QVERIFY2(row.outcome == ImportOutcome::Exact,
             qPrintable(outcomeText(row.outcome) + QStringLiteral("：") + row.note));
    QCOMPARE(row.records.size(), 1);
    QCOMPARE(row.records.first().dateSpec, record.dateSpec);
    QCOMPARE(row.records.first().time, record.time);
    QCOMPARE(row.records.first().summary, record.summary);
    QCOMPARE(row.records.first().reminderSetting, record.reminderSetting);
    // Into a folder that holds it: nothing more.
    QCOMPARE(planCalendarImport(calendar.bytes, {record}, shanghai()).rows.first().outcome,
             ImportOutcome::AlreadyStored);
}

// A stored date rule the entry form would not write, of a kind the event's
// own rule says, comes back as the rule's text with the reason, never
// silently changed; one of no kind (or no day) is not exported at all.
void TestCalendarRoundTrip::oddDateRulesAreRepairedWithTheReason_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("imported");
    QTest::newRow("weekday of two digits") << "每周01"
                                           << "每周1";
    QTest::newRow("day of the month of one digit") << "每月1日"
                                                   << "每月01日";
    QTest::newRow("fixed date read by its last two characters") << "06-15x"
                                                                << "06-05";
}

void TestCalendarRoundTrip::oddDateRulesAreRepairedWithTheReason()
{
    QFETCH(QString, stored);
    QFETCH(QString, imported);
    const ScheduleRecord record{stored, QStringLiteral("09:30"), QStringLiteral("看牙"), ReminderSettings::onTheDay};
    const CalendarImport import = planCalendarImport(exported({record}).bytes, {}, shanghai());
    QCOMPARE(import.rows.size(), 1);
    const ImportRow &row = import.rows.first();
    QCOMPARE(outcomeText(row.outcome), outcomeText(ImportOutcome::Changed));
    QVERIFY2(row.note.contains(QStringLiteral("日期规则“%1”不对").arg(stored)), qPrintable(row.note));
    QCOMPARE(row.records.size(), 1);
    QCOMPARE(row.records.first().dateSpec, imported);
}

// Every event says its setting; a time only when it is no hh:mm.
void TestCalendarRoundTrip::propertiesAreInTheFile()
{
    const QList<ScheduleRecord> records{
        {QStringLiteral("每周1"), QStringLiteral("09:30"), QStringLiteral("周会"), ReminderSettings::oneDayEarly},
        {QStringLiteral("06-15"), QStringLiteral("ab:cd"), QStringLiteral("生日"), QStringLiteral("改期")},
        {QStringLiteral("每天"), QStringLiteral("9:05"), QStringLiteral("吃药"), QString()},
    };
    const CalendarFile calendar = exported(records);
    const Calendar parsed(icalparser_parse_string(calendar.bytes.constData()));
    QVERIFY(parsed);
    QList<std::optional<QString>> settings, times;
    for (icalcomponent *event = icalcomponent_get_first_component(parsed.get(), ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(parsed.get(), ICAL_VEVENT_COMPONENT)) {
        QCOMPARE(icalcomponent_count_properties(event, ICAL_XLICERROR_PROPERTY), 0);
        settings << ownProperty(event, kSettingProperty);
        times << ownProperty(event, kTimeProperty);
    }
    QCOMPARE(settings, (QList<std::optional<QString>>{ReminderSettings::oneDayEarly, QStringLiteral("改期"),
                                                      QStringLiteral("\"\"")}));
    QCOMPARE(times, (QList<std::optional<QString>>{std::nullopt, QStringLiteral("ab:cd"), QStringLiteral("9:05")}));
}

// An event that another program changed after the export (its alarms, its
// start) is read by what it says now; the property wins only while the event
// still says what the export wrote for it. A property the file cannot hold is
// refused with the reason the import gives for such a text.
void TestCalendarRoundTrip::eventChangedElsewhere_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("note"); // a part of the note

    const QString weekly = QStringLiteral("SUMMARY:周会\nDTSTART:20260518T093000\nRRULE:FREQ=WEEKLY;BYDAY=MO\n");
    const QString start = QStringLiteral("BEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:PT0S\nEND:VALARM\n");
    const QString twoDays = QStringLiteral("BEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-P2D\nEND:VALARM\n");
    const auto exact = int(ImportOutcome::Exact);
    const auto changed = int(ImportOutcome::Changed);
    const auto refused = int(ImportOutcome::Refused);
    const QString onDay = ReminderSettings::onTheDay;

    QTest::newRow("early day the week does not give")
        << weekly + "X-TAVREL-SETTING:提早一天\n" + start << exact << "09:30" << ReminderSettings::oneDayEarly << "";
    QTest::newRow("an early alarm added elsewhere")
        << weekly + "X-TAVREL-SETTING:提早一天\n" + start + twoDays << changed << "09:30"
        << ReminderSettings::twoDaysEarly << "X-TAVREL-SETTING“提早一天”与事件的提醒不符";
    QTest::newRow("alarms removed elsewhere")
        << weekly + "X-TAVREL-SETTING:指定那天\n"
        << changed << "09:30" << onDay << "X-TAVREL-SETTING“指定那天”与事件的提醒不符";
    QTest::newRow("a mark without alarms") << weekly + "X-TAVREL-SETTING:改期\n"
                                           << exact << "09:30"
                                           << "改期"
                                           << "";
    QTest::newRow("a mark with an alarm added") << weekly + "X-TAVREL-SETTING:改期\n" + start << changed << "09:30"
                                                << onDay << "X-TAVREL-SETTING“改期”与事件的提醒不符";
    QTest::newRow("a mark with a quotation mark") << weekly + "X-TAVREL-SETTING:改\"期\n"
                                                  << refused << ""
                                                  << ""
                                                  << "提示设定不能含有引号";
    QTest::newRow("a setting GBK cannot hold") << weekly + "X-TAVREL-SETTING:改期😀\n"
                                               << refused << ""
                                               << ""
                                               << "提示设定含有无法保存的字符";
    QTest::newRow("a summary rewritten elsewhere")
        << "SUMMARY:周例会\nDTSTART:20260518T093000\nRRULE:FREQ=WEEKLY;BYDAY=MO\nX-TAVREL-SUMMARY:\" 周会\"\n" + start
        << changed << "09:30" << onDay << "X-TAVREL-SUMMARY“ 周会”与事件的标题不符";
    QTest::newRow("a time of no minute on a whole day")
        << "SUMMARY:生日\nDTSTART;VALUE=DATE:20260615\nRRULE:FREQ=YEARLY;BYMONTH=6;BYMONTHDAY=15\n"
           "X-TAVREL-TIME:ab:cd\nX-TAVREL-SETTING:指定那天\n" +
               start
        << exact << "ab:cd" << onDay << "";
    QTest::newRow("whole day moved to a time elsewhere")
        << "SUMMARY:生日\nDTSTART:20260615T100000\nRRULE:FREQ=YEARLY;BYMONTH=6;BYMONTHDAY=15\n"
           "X-TAVREL-TIME:ab:cd\nX-TAVREL-SETTING:指定那天\n" +
               start
        << changed << "10:00" << onDay << "X-TAVREL-TIME“ab:cd”与事件的开始时间不符";
    QTest::newRow("a short time moved elsewhere")
        << "SUMMARY:吃药\nDTSTART:20260516T100000\nRRULE:FREQ=DAILY\nX-TAVREL-TIME:9:05\n" + start << changed << "10:00"
        << onDay << "X-TAVREL-TIME“9:05”与事件的开始时间不符";
    QTest::newRow("a time with a quotation mark")
        << "SUMMARY:吃药\nDTSTART:20260516T090500\nRRULE:FREQ=DAILY\nX-TAVREL-TIME:9\"05\n" + start << refused << ""
        << ""
        << "时间不能含有引号";
}

void TestCalendarRoundTrip::eventChangedElsewhere()
{
    QFETCH(QString, lines);
    QFETCH(int, outcome);
    QFETCH(QString, time);
    QFETCH(QString, setting);
    QFETCH(QString, note);
    const CalendarImport import = planCalendarImport(
        calendarWith(QStringLiteral("BEGIN:VEVENT\nUID:1@test\n%1END:VEVENT\n").arg(lines)), {}, shanghai());
    QCOMPARE(import.rows.size(), 1);
    const ImportRow &row = import.rows.first();
    QVERIFY2(int(row.outcome) == outcome, qPrintable(outcomeText(row.outcome) + QStringLiteral("：") + row.note));
    QVERIFY2(row.note.contains(note), qPrintable(row.note));
    if (row.outcome == ImportOutcome::Refused)
        return;
    QCOMPARE(row.records.size(), 1);
    QCOMPARE(row.records.first().time, time);
    QCOMPARE(row.records.first().reminderSetting, setting);
}

QTEST_GUILESS_MAIN(TestCalendarRoundTrip)
#include "test_calendar_round_trip.moc"
