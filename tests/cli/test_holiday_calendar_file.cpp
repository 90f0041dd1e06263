// Holiday arrangements from an iCalendar subscription file, and the one
// import that takes either form.

#include "calendar/HolidayCalendarFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives an empty array when the file cannot be opened, so a missing data file shows up only
// through what the parser makes of no bytes.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A calendar of all-day events, each "SUMMARY|start|end" (end exclusive, may be empty).
QByteArray calendarOf(const QList<QByteArray> &events)
{
    // Lines end in CRLF, and each event's UID counts up from 1, so every event in one calendar has
    // its own UID.
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
    int uid = 0;
    for (const QByteArray &event : events) {
        const QList<QByteArray> parts = event.split('|');
        // Every entry needs two '|' because parts[2] is read unconditionally. For example, "春节
        // 班|20270206|" splits into the summary, the start and an empty end.
        text += "BEGIN:VEVENT\r\nUID:" + QByteArray::number(++uid) + "\r\nSUMMARY:" + parts[0] +
                "\r\nDTSTART;VALUE=DATE:" + parts[1] + "\r\n";
        // With no DTEND, an all-day event covers just its start date under iCalendar's rules, so
        // an empty end stands for a one-day event.
        if (!parts[2].isEmpty())
            text += "DTEND;VALUE=DATE:" + parts[2] + "\r\n";
        text += "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

QList<ArrangedDay> sortedDays(QList<ArrangedDay> days)
{
    // Sorting by date makes the comparison ignore the order in which the file and the table list
    // their days.
    std::sort(days.begin(), days.end(), [](const ArrangedDay &a, const ArrangedDay &b) { return a.date < b.date; });
    return days;
}

} // namespace

class TestHolidayCalendarFile : public QObject {
    Q_OBJECT
private slots:
    void holidayCnSubscriptionIsTheTable();
    void summariesAndSpans_data();
    void summariesAndSpans();
    void refusals_data();
    void refusals();
    void importTakesEitherForm();
};

void TestHolidayCalendarFile::holidayCnSubscriptionIsTheTable()
{
    // The macro and the literal join at compile time into one path string.
    const HolidayFileRead read =
        HolidayCalendarFile::parse(readBytes(QStringLiteral(TAVREL_TEST_DATA_DIR "/holiday-cn/2026.ics")));
    QVERIFY2(read.ok(), qPrintable(read.problem));
    QCOMPARE(read.years.size(), 1);
    QCOMPARE(read.years[0].year, 2026);
    QList<ArrangedDay> table;
    // If the built-in table has no 2026, `table` stays empty and the comparison below fails.
    for (const YearArrangement &year : HolidayCalendar::builtIn().years()) {
        if (year.year == 2026)
            table = year.days;
    }
    QCOMPARE(sortedDays(read.years[0].days), sortedDays(table));
}

void TestHolidayCalendarFile::summariesAndSpans_data()
{
    QTest::addColumn<QByteArray>("calendar");
    QTest::addColumn<QString>("days"); // "date 休|班 name" each, by date
    // The end date is exclusive, so 20270208 to 20270210 gives the 8th and 9th, and the entry with
    // no end gives only the 6th.
    QTest::newRow("休 and 班 after the name")
        << calendarOf({"春节 休|20270208|20270210", "春节 班|20270206|"})
        << QStringLiteral("2027-02-06 班 春节, 2027-02-08 休 春节, 2027-02-09 休 春节");
    QTest::newRow("brackets, and 补班 without a name takes the nearest day off's")
        << calendarOf({"元旦（休）|20270101|20270102", "补班|20270109|20270110", "劳动节（休）|20270501|20270503"})
        << QStringLiteral("2027-01-01 休 元旦, 2027-01-09 班 元旦, 2027-05-01 休 劳动节, 2027-05-02 休 劳动节");
    // 20271231 to 20280102 covers 12-31 and 01-01. Both days, and the make-up day of 12-26, land
    // in one arrangement, as the check on years below expects.
    QTest::newRow("December's 元旦 belongs to the next year")
        << calendarOf({"元旦假期|20271231|20280102", "上班(补元旦假期)|20271226|"})
        << QStringLiteral("2027-12-26 班 元旦, 2027-12-31 休 元旦, 2028-01-01 休 元旦");
}

void TestHolidayCalendarFile::summariesAndSpans()
{
    QFETCH(QByteArray, calendar);
    QFETCH(QString, days);
    const HolidayFileRead read = HolidayCalendarFile::parse(calendar);
    QVERIFY2(read.ok(), qPrintable(read.problem));
    QList<ArrangedDay> all;
    for (const YearArrangement &year : read.years)
        all += year.days;
    QStringList got;
    for (const ArrangedDay &day : sortedDays(all))
        got.append(QStringLiteral("%1 %2 %3")
                       .arg(day.date.toString(Qt::ISODate), day.dayOff ? QStringLiteral("休") : QStringLiteral("班"),
                            day.holiday));
    QCOMPARE(got.join(QStringLiteral(", ")), days);
    // Each row yields exactly one year, even where its days cross 31 December.
    QVERIFY(read.years.size() == 1);
}

void TestHolidayCalendarFile::refusals_data()
{
    QTest::addColumn<QByteArray>("calendar");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a calendar") << QByteArray("BEGIN:VCALENDAR\r\n") << QStringLiteral("不是 iCalendar 日历文件");
    QTest::newRow("no events") << calendarOf({}) << QStringLiteral("没有事件");
    QTest::newRow("neither 休 nor 班") << calendarOf({"春节|20270206|"}) << QStringLiteral("没有说是休息");
    // 20270101 up to 20270301, exclusive, is 31 + 28 = 59 days, since 2027 is not a leap year.
    QTest::newRow("too long") << calendarOf({"春节 休|20270101|20270301"}) << QStringLiteral("长达 59 天");
    // 2027-01-01 is a Friday, so 2027-02-08, 38 days later, is a Monday.
    QTest::newRow("make-up day on a Monday")
        << calendarOf({"春节 休|20270206|", "春节 班|20270208|"}) << QStringLiteral("2027-02-08 是周一");
    QTest::newRow("one day both") << calendarOf({"春节 休|20270206|", "春节 班|20270206|"})
                                  << QStringLiteral("既是放假日又是上班日");
}

void TestHolidayCalendarFile::refusals()
{
    QFETCH(QByteArray, calendar);
    QFETCH(QString, reason);
    const HolidayFileRead read = HolidayCalendarFile::parse(calendar);
    QVERIFY2(read.problem.contains(reason), qPrintable(read.problem));
    QVERIFY(read.years.isEmpty());
}

void TestHolidayCalendarFile::importTakesEitherForm()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString ics = folder.filePath(QStringLiteral("holidays.ics"));
    QFile icsFile(ics);
    QVERIFY(icsFile.open(QIODevice::WriteOnly));
    // The UTF-8 byte-order mark in front checks that the import still recognises the file as a
    // calendar.
    icsFile.write("\xEF\xBB\xBF" + calendarOf({"春节 休|20270208|20270210", "春节 班|20270206|"}));
    icsFile.close();
    HolidayYears::ImportResult result = HolidayCalendarFile::importFile(ics, folder.path());
    QVERIFY2(result.ok(), qPrintable(result.refusal));
    QCOMPARE(result.years, QList<int>{2027});
    // Checks through HolidayCalendar::current(), which expects the import to take effect at once
    // and marks the file's 班 day as a make-up workday.
    QCOMPARE(HolidayCalendar::current().arrangementOn(QDate(2027, 2, 6)), DayArrangement::MakeUpWorkday);

    const QString json = folder.filePath(QStringLiteral("2028.json"));
    QFile jsonFile(json);
    QVERIFY(jsonFile.open(QIODevice::WriteOnly));
    jsonFile.write(R"({"year": 2028, "days": [{"name": "元旦", "date": "2028-01-01", "isOffDay": true}]})");
    jsonFile.close();
    result = HolidayCalendarFile::importFile(json, folder.path());
    QVERIFY2(result.ok(), qPrintable(result.refusal));
    // Two kept years, 2027 from the .ics file and 2028 from the JSON file, show that the second
    // import adds to the folder rather than replacing it.
    QCOMPARE(HolidayYears::readKept(folder.path()).years.size(), 2);

    // A path that does not exist is refused with a reason, not an exception or an empty success.
    QVERIFY(HolidayCalendarFile::importFile(folder.filePath(QStringLiteral("missing.ics")), folder.path())
                .refusal.contains(QStringLiteral("找不到文件")));
}

QTEST_GUILESS_MAIN(TestHolidayCalendarFile)
#include "test_holiday_calendar_file.moc"
