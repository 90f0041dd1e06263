// Calendars made to hurt the import: nesting that would overflow the
// library's stack, time-zone definitions that would keep it busy for minutes,
// and files whose events were stored as something else than they say or lost
// without a word. Each fixture is written here, small but for the nesting.
// A case that hangs fails by the test function's time limit (CMakeLists.txt).
#include "CalendarText.h"
#include "calendar/CalendarImport.h"

#include <QTest>

// Each slot builds a small calendar in memory, hands it to planCalendarImport with the fixed
// Shanghai options, and checks what comes back: the file-wide problem text, the rows in order, and
// each row's outcome, note and stored records. The _data functions carry the bytes and the
// expected results. Outcomes travel through the data columns as ints and are compared through
// outcomeText, so a failure prints words, not numbers. No state is shared between slots; every
// import call stands alone.
class TestCalendarHostile : public QObject {
    Q_OBJECT
private slots:
    void deepNestingIsRefused();
    void zoneDefinitions_data();
    void zoneDefinitions();
    void eventsAsTheFileSays_data();
    void eventsAsTheFileSays();
    void everyEventHasItsRow_data();
    void everyEventHasItsRow();
    void lineEndsAndFolds_data();
    void lineEndsAndFolds();
};

namespace {

// The local zone and today are fixed so that conversions are the same on any machine. For example,
// 10:00 at +0100 on 5 January 2029 is 09:00 UTC, which is 17:00 in Shanghai (+0800).
ImportOptions shanghai()
{
    ImportOptions options;
    options.localZone = QTimeZone("Asia/Shanghai");
    options.today = QDate(2026, 1, 1);
    return options;
}

// The lines are joined with bare "\n". lineEndsAndFolds_data rewrites "\r\n" in this result, so
// the final line ends come from calendarWith.
QByteArray eventWith(const QString &lines)
{
    return calendarWith(QStringLiteral("BEGIN:VEVENT\nUID:1@test\nSUMMARY:看牙\n%1\nEND:VEVENT\n").arg(lines));
}

// A zone the system does not know by this name, defined by the file.
QString zoneOf(const QString &name, const QString &parts)
{
    // Nothing separates `parts` from END:VTIMEZONE, so each part must end with its own newline, as
    // observance's output does.
    return QStringLiteral("BEGIN:VTIMEZONE\nTZID:%1\n%2END:VTIMEZONE\n").arg(name, parts);
}

QString observance(const QString &rule)
{
    // The offset stays at +0100 in both directions, the same as Berlin in winter. That is why the
    // own-zone yearly case converts 10:00 to 17:00 just as the Europe/Berlin case does. `rule`
    // must end with "\n".
    return QStringLiteral("BEGIN:STANDARD\nDTSTART:19700101T000000\nTZOFFSETFROM:+0100\nTZOFFSETTO:+0100\n%1"
                          "END:STANDARD\n")
        .arg(rule);
}

} // namespace

// 300,000 nested components: the library would free them recursively and
// overflow the stack. Refused before it reads a line.
void TestCalendarHostile::deepNestingIsRefused()
{
    constexpr int depth = 300000;
    QByteArray bytes("BEGIN:VCALENDAR\r\n");
    // Each level takes 20 bytes, 11 for the BEGIN line and 9 for the END line. The extra reserve
    // covers the two calendar lines.
    bytes.reserve(depth * 22 + 64);
    for (int i = 0; i < depth; ++i)
        bytes.append("BEGIN:X-N\r\n");
    for (int i = 0; i < depth; ++i)
        bytes.append("END:X-N\r\n");
    bytes.append("END:VCALENDAR\r\n");
    const CalendarImport import = planCalendarImport(bytes, {}, shanghai());
    // Refusal must be file-wide: a problem text and no rows at all, not a partial list.
    QVERIFY2(import.problem.contains(QStringLiteral("层以上")), qPrintable(import.problem));
    QVERIFY(import.rows.isEmpty());

    // A real calendar's depth (calendar, event, alarm) is read.
    const QByteArray alarm =
        eventWith(QStringLiteral("DTSTART:20261220T093000\nBEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-P1D\nEND:VALARM"));
    // This guards the other side: the nesting limit must not be set so low that an ordinary alarm
    // inside an event is refused.
    QVERIFY(planCalendarImport(alarm, {}, shanghai()).problem.isEmpty());
}

void TestCalendarHostile::zoneDefinitions_data()
{
    QTest::addColumn<QString>("zones");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("time"); // stored, when imported
    QTest::addColumn<QString>("note");

    // Outcomes are stored as ints in the data columns and are turned back with
    // ImportOutcome(outcome) in zoneDefinitions.
    const auto refused = int(ImportOutcome::Refused);
    const auto changed = int(ImportOutcome::Changed);
    const QString until = QStringLiteral("RRULE:FREQ=%1;UNTIL=30000101T000000Z\n");
    // An UNTIL in the year 3000 with a rule that repeats every second, minute or hour would mean
    // an enormous number of transitions. The note expected is the one saying the zone changes more
    // than once a day.
    for (const char *freq : {"SECONDLY", "MINUTELY", "HOURLY"}) {
        QTest::addRow("own zone %s", freq) << zoneOf("Hostile/Zone", observance(until.arg(freq)))
                                           << "DTSTART;TZID=Hostile/Zone:20290105T100000" << refused << ""
                                           << "每天变化不止一次";
    }
    // A name the system knows: its own zone, whatever the file defines.
    QTest::newRow("known name, hostile definition")
        << zoneOf("Europe/Berlin", observance(until.arg("MINUTELY"))) << "DTSTART;TZID=Europe/Berlin:20290105T100000"
        << changed << "17:00"
        << "时间从 Europe/Berlin 10:00 换算为本地 17:00";
    QString many;
    for (int i = 0; i < 20000; ++i)
        many += observance(QStringLiteral("RDATE:%10101T000000\n").arg(1970 + i % 1000));
    QTest::newRow("20,000 parts") << zoneOf("Hostile/Zone", many) << "DTSTART;TZID=Hostile/Zone:20290105T100000"
                                  << refused << ""
                                  << "个以上的部分";
    // A plain yearly definition of the file's own is still used.
    QTest::newRow("own zone yearly") << zoneOf("Own/Zone", observance(QStringLiteral("RRULE:FREQ=YEARLY\n")))
                                     << "DTSTART;TZID=Own/Zone:20290105T100000" << changed << "17:00"
                                     << "时间从 Own/Zone 10:00 换算为本地 17:00";
}

void TestCalendarHostile::zoneDefinitions()
{
    QFETCH(QString, zones);
    QFETCH(QString, start);
    QFETCH(int, outcome);
    QFETCH(QString, time);
    QFETCH(QString, note);
    const QByteArray bytes =
        calendarWith(zones + QStringLiteral("BEGIN:VEVENT\nUID:z\nSUMMARY:会\n%1\nEND:VEVENT\n").arg(start));
    // Read twice, as the terminal's dry run and the window do: each ends.
    for (int i = 0; i < 2; ++i) {
        const CalendarImport import = planCalendarImport(bytes, {}, shanghai());
        QVERIFY2(import.problem.isEmpty(), qPrintable(import.problem));
        QCOMPARE(import.rows.size(), 1);
        const ImportRow &row = import.rows.first();
        QCOMPARE(outcomeText(row.outcome), outcomeText(ImportOutcome(outcome)));
        QVERIFY2(row.note.contains(note), qPrintable(row.note));
        // Refused rows carry an empty expected time, so the stored time is compared only for
        // imported rows.
        if (!time.isEmpty())
            QCOMPARE(row.records.value(0).time, time);
    }
}

void TestCalendarHostile::eventsAsTheFileSays_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("outcome");
    // The expected record is compared against date, time and summary joined by single spaces. For
    // example, "2027-01-04 09:30 看牙".
    QTest::addColumn<QString>("record"); // date, time, summary as stored; empty when refused
    QTest::addColumn<QString>("note");

    const auto refused = int(ImportOutcome::Refused);
    const auto changed = int(ImportOutcome::Changed);
    const QString none;
    QTest::newRow("25:60") << eventWith("DTSTART:20270104T256000") << refused << none << "25:60";
    QTest::newRow("24:00") << eventWith("DTSTART:20270104T240000") << refused << none << "24:00";
    QTest::newRow("24:00 in a zone") << eventWith("DTSTART;TZID=Europe/Berlin:20270104T240000") << refused << none
                                     << "24:00";
    QTest::newRow("interval twice") << eventWith("DTSTART:20270104T100000\nRRULE:FREQ=WEEKLY;INTERVAL=2;INTERVAL=1")
                                    << refused << none << "RRULE:FREQ=WEEKLY;INTERVAL=2;INTERVAL=1";
    QTest::newRow("count of letters") << eventWith("DTSTART:20270104T100000\nRRULE:FREQ=DAILY;COUNT=abc") << refused
                                      << none << "COUNT=abc";
    QTest::newRow("40th of the month") << eventWith("DTSTART:20270104T100000\nRRULE:FREQ=MONTHLY;BYMONTHDAY=40")
                                       << refused << none << "BYMONTHDAY=40";
    QStringList days;
    // This gives 60 copies of the seven weekdays, 420 BYDAY values in all. The expected note says
    // the rule cannot be read.
    for (int i = 0; i < 60; ++i)
        days << QStringList{"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
    QTest::newRow("too many weekdays")
        << eventWith(QStringLiteral("DTSTART:20270104T100000\nRRULE:FREQ=WEEKLY;BYDAY=%1").arg(days.join(u',')))
        << refused << none << "无法读出";
    QTest::newRow("30 February in a zone")
        << eventWith("DTSTART;TZID=Europe/Berlin:20260230T100000") << refused << none << "2026-02-30";
    QTest::newRow("30 February floating") << eventWith("DTSTART:20260230T100000") << refused << none << "2026-02-30";
    QTest::newRow("seconds of a floating time")
        << eventWith("DTSTART:20270104T093015") << changed << "2027-01-04 09:30 看牙"
        << "秒数（15 秒）不能保存";
    QByteArray nul = eventWith("DTSTART:20270104T093000");
    // The explicit length of 15 is 8 bytes for "SUMMARY:", 3 for 看, 1 for the NUL and 3 for 牙.
    // Without it, the constructor would stop at the NUL.
    nul.replace("SUMMARY:看牙", QByteArray("SUMMARY:看\0牙", 15));
    QTest::newRow("NUL in the summary") << nul << changed << "2027-01-04 09:30 看牙"
                                        << "空字符（NUL）删去了";
    // DTEND on a date is exclusive, so 4 to 7 January counts as 3 days. The stored record keeps
    // only the first day, at 09:00.
    QTest::newRow("three days") << eventWith("DTSTART;VALUE=DATE:20270104\nDTEND;VALUE=DATE:20270107") << changed
                                << "2027-01-04 09:00 看牙"
                                << "持续 3 天，只在第一天提示";
    // 22:00 plus four hours ends at 02:00 on 5 January. That touches two dates, hence "持续 2 天".
    QTest::newRow("over midnight") << eventWith("DTSTART:20270104T220000\nDURATION:PT4H") << changed
                                   << "2027-01-04 22:00 看牙"
                                   << "持续 2 天，只在第一天提示";
    QTest::newRow("one whole day") << eventWith("DTSTART;VALUE=DATE:20270104\nDTEND;VALUE=DATE:20270105") << changed
                                   << "2027-01-04 09:00 看牙"
                                   << "全天的事件定在 09:00 提示";
}

void TestCalendarHostile::eventsAsTheFileSays()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, outcome);
    QFETCH(QString, record);
    QFETCH(QString, note);
    const CalendarImport import = planCalendarImport(bytes, {}, shanghai());
    QVERIFY2(import.problem.isEmpty(), qPrintable(import.problem));
    QCOMPARE(import.rows.size(), 1);
    const ImportRow &row = import.rows.first();
    QVERIFY2(row.note.contains(note), qPrintable(row.note));
    QCOMPARE(outcomeText(row.outcome), outcomeText(ImportOutcome(outcome)));
    // An empty expected record means a refusal, and a refused row must store nothing.
    if (record.isEmpty()) {
        QVERIFY(row.records.isEmpty());
        return;
    }
    QCOMPARE(row.records.size(), 1);
    const ScheduleRecord &stored = row.records.first();
    QCOMPARE(QStringList({stored.dateSpec, stored.time, stored.summary}).join(u' '), record);
    // When the expected note does not mention a duration, the row's note must not have one either.
    // This keeps a single whole day or a timed event from being reported as lasting.
    if (!note.contains(QStringLiteral("持续")))
        QVERIFY2(!row.note.contains(QStringLiteral("持续")), qPrintable(row.note));
}

void TestCalendarHostile::everyEventHasItsRow_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("summaries"); // of the rows, in order; "" for a row the file cannot give
    QTest::addColumn<int>("importable");

    const QString a = QStringLiteral("BEGIN:VEVENT\nUID:a\nSUMMARY:甲\nDTSTART:20270104T093000\nEND:VEVENT\n");
    const QString b = QStringLiteral("BEGIN:VEVENT\nUID:b\nSUMMARY:乙\nDTSTART:20270105T093000\nEND:VEVENT\n");
    const QString c = QStringLiteral("BEGIN:VEVENT\nUID:c\nSUMMARY:丙\nDTSTART:20270106T093000\nEND:VEVENT\n");
    // A stray END, a nested VCALENDAR and a truncated trailing calendar must each still let every
    // event around them appear as its own row, in file order.
    QTest::newRow("after a stray END") << calendarWith(a + "END:VEVENT\n" + b + c) << QStringList{"甲", "乙", "丙"}
                                       << 3;
    QTest::newRow("nested calendar") << calendarWith(a + "BEGIN:VCALENDAR\n" + b + "END:VCALENDAR\n" + c)
                                     << QStringList{"甲", "乙", "丙"} << 3;
    // The cut-off event gives a row with an empty summary that cannot be imported. Only 甲 counts
    // as importable.
    QTest::newRow("cut after the end") << calendarWith(a) + "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:丁\r\n"
                                       << QStringList{"甲", ""} << 1;
}

void TestCalendarHostile::everyEventHasItsRow()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, summaries);
    QFETCH(int, importable);
    const CalendarImport import = planCalendarImport(bytes, {}, shanghai());
    QVERIFY2(import.problem.isEmpty(), qPrintable(import.problem));
    QStringList got;
    int canImport = 0;
    for (const ImportRow &row : import.rows) {
        got << row.summary;
        canImport += row.importable() ? 1 : 0;
        // Every row that cannot be imported must explain why in its note.
        if (!row.importable())
            QVERIFY(!row.note.isEmpty());
    }
    QCOMPARE(got, summaries);
    QCOMPARE(canImport, importable);
}

void TestCalendarHostile::lineEndsAndFolds_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray lf = eventWith("DTSTART:20270104T093000");
    QByteArray cr = lf;
    // The CR-only and LF-only variants both start from the same CRLF text, so only the line ends
    // differ between cases.
    cr.replace("\r\n", "\r");
    QTest::newRow("CR only") << cr;
    QByteArray bare = lf;
    bare.replace("\r\n", "\n");
    QTest::newRow("LF only") << bare;
    // 牙 is E7 89 99: the fold falls between its first and second byte.
    QByteArray folded = lf;
    // The continuation starts with a space, and unfolding must rejoin the bytes before they are
    // decoded as UTF-8.
    folded.replace("SUMMARY:看\xE7\x89\x99", "SUMMARY:看\xE7\r\n \x89\x99");
    QTest::newRow("folded inside a character") << folded;
    QByteArray tab = lf;
    tab.replace("SUMMARY:看\xE7\x89\x99", "SUMMARY:看\xE7\x89\r\n\t\x99");
    QTest::newRow("folded with a tab") << tab;
}

void TestCalendarHostile::lineEndsAndFolds()
{
    QFETCH(QByteArray, bytes);
    const CalendarImport import = planCalendarImport(bytes, {}, shanghai());
    QVERIFY2(import.problem.isEmpty(), qPrintable(import.problem));
    QCOMPARE(import.rows.size(), 1);
    QCOMPARE(outcomeText(import.rows.first().outcome), outcomeText(ImportOutcome::Exact));
    // All four variants must give the same single exact record, as if the file had plain CRLF
    // lines and no folds.
    QCOMPARE(import.recordsToAdd(), (QList<ScheduleRecord>{{QStringLiteral("2027-01-04"), QStringLiteral("09:30"),
                                                            QStringLiteral("看牙"), ReminderSettings::onTheDay}}));
}

QTEST_GUILESS_MAIN(TestCalendarHostile)
#include "test_calendar_hostile.moc"
