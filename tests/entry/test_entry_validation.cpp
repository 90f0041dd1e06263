/*
 * Exercises the entry checks as plain functions, with no form involved. validateEntry returns
 * either the first problem message or nothing. Its rows pin each message and which check wins when
 * several fail: the date check runs first, then time, then reminder, then summary. normaliseTime
 * is tested on its own and then fed into validateEntry, because the time check judges whatever
 * normalising leaves. storableTextProblem and storableRecordProblem report field texts the file
 * refuses, naming the field in the message.
 */
#include "TestSkips.h"
#include "core/datafile/Gbk.h"
#include "core/rules/EntryValidation.h"

#include <QTest>

// The save command's checks, in their order, with their messages; the time box's
// normalising; the stored date rule; and the refusal of texts the file cannot hold.
class TestEntryValidation : public QObject {
    Q_OBJECT

private slots:
    void validateEntry_data();
    void validateEntry();
    void normaliseTime_data();
    void normaliseTime();
    void normalisedTimeMeetsTimeCheck_data();
    void normalisedTimeMeetsTimeCheck();
    void dateSpecOf_data();
    void dateSpecOf();
    void storableTextProblem_data();
    void storableTextProblem();
    void storableRecordProblemNamesTheField();
};

namespace {
// Short aliases keep each data row to a line or two.
constexpr DateKind kFixed = DateKind::FixedDate;
constexpr DateKind kWeekly = DateKind::Weekly;
constexpr DateKind kMonthly = DateKind::Monthly;
const QString kOnTheDay = ReminderSettings::onTheDay;
// The summary holds a full-width comma, so every accepted row also shows that such a comma passes
// the checks.
const QString kSummary = QStringLiteral("部门例会，带上周报");
} // namespace

void TestEntryValidation::validateEntry_data()
{
    QTest::addColumn<DateKind>("kind");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("reminder");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("message"); // empty: the entry is accepted

    // ok is the empty message. The test slot turns nullopt into an empty QString through value_or,
    // so accepted rows compare equal to it.
    const QString ok;
    using namespace EntryMessages;

    // Fixed dates.
    QTest::newRow("05-12") << kFixed << "05-12"
                           << "08:30" << kOnTheDay << kSummary << ok;
    QTest::newRow("12-31") << kFixed << "12-31"
                           << "08:30" << kOnTheDay << kSummary << ok;
    // 02-30 passes because the fixed-date check only bounds the month to 01..12 and the day to
    // 01..31. It never asks whether the day exists.
    QTest::newRow("02-30 admitted") << kFixed << "02-30"
                                    << "08:30" << kOnTheDay << kSummary << ok;
    // 每天 typed on the fixed-date tab is accepted, and dateSpecOf stores it unchanged.
    QTest::newRow("每天 typed on the date tab") << kFixed << "每天"
                                                << "08:30" << kOnTheDay << kSummary << ok;
    // A fixed date must be two digits, a dash and two digits. 5-12 fails on its length though its
    // numbers are in range.
    QTest::newRow("5-12 four characters") << kFixed << "5-12"
                                          << "08:30" << kOnTheDay << kSummary << badFixedDate;
    QTest::newRow("13-01") << kFixed << "13-01"
                           << "08:30" << kOnTheDay << kSummary << badFixedDate;
    QTest::newRow("00-10") << kFixed << "00-10"
                           << "08:30" << kOnTheDay << kSummary << badFixedDate;
    QTest::newRow("05-00") << kFixed << "05-00"
                           << "08:30" << kOnTheDay << kSummary << badFixedDate;
    QTest::newRow("05-32") << kFixed << "05-32"
                           << "08:30" << kOnTheDay << kSummary << badFixedDate;
    QTest::newRow("full-width ０５-12") << kFixed << "０５-12"
                                        << "08:30" << kOnTheDay << kSummary << badFixedDate;
    QTest::newRow("05/12 no dash") << kFixed << "05/12"
                                   << "08:30" << kOnTheDay << kSummary << badFixedDate;
    QTest::newRow("empty date") << kFixed << ""
                                << "08:30" << kOnTheDay << kSummary << badFixedDate;
    // A kind other than the three known ones gets the fixed-date message, even for a text that
    // would pass as a fixed date.
    QTest::newRow("unknown caption") << DateKind::None << "05-12"
                                     << "08:30" << kOnTheDay << kSummary << badFixedDate;

    // Weekdays.
    QTest::newRow("weekday 7") << kWeekly << "7"
                               << "08:30" << kOnTheDay << kSummary << ok;
    QTest::newRow("weekday 1") << kWeekly << "1"
                               << "08:30" << kOnTheDay << kSummary << ok;
    QTest::newRow("weekday 8") << kWeekly << "8"
                               << "08:30" << kOnTheDay << kSummary << badWeekday;
    QTest::newRow("weekday 0") << kWeekly << "0"
                               << "08:30" << kOnTheDay << kSummary << badWeekday;
    // 12 starts with a valid 1, yet it fails. The whole text must be one digit from 1 to 7, not
    // just read for its leading value.
    QTest::newRow("weekday 12") << kWeekly << "12"
                                << "08:30" << kOnTheDay << kSummary << badWeekday;
    QTest::newRow("weekday full-width ３") << kWeekly << "３"
                                           << "08:30" << kOnTheDay << kSummary << badWeekday;
    QTest::newRow("weekday empty") << kWeekly << ""
                                   << "08:30" << kOnTheDay << kSummary << badWeekday;

    // Days of the month.
    QTest::newRow("monthly 30日") << kMonthly << "30日"
                                  << "08:30" << kOnTheDay << kSummary << ok;
    QTest::newRow("monthly 01日") << kMonthly << "01日"
                                  << "08:30" << kOnTheDay << kSummary << ok;
    QTest::newRow("monthly 00日") << kMonthly << "00日"
                                  << "08:30" << kOnTheDay << kSummary << badMonthDay;
    QTest::newRow("monthly 5日") << kMonthly << "5日"
                                 << "08:30" << kOnTheDay << kSummary << badMonthDay;
    QTest::newRow("monthly 31日") << kMonthly << "31日"
                                  << "08:30" << kOnTheDay << kSummary << badMonthDay;
    QTest::newRow("monthly 05号") << kMonthly << "05号"
                                  << "08:30" << kOnTheDay << kSummary << badMonthDay;
    QTest::newRow("monthly empty") << kMonthly << ""
                                   << "08:30" << kOnTheDay << kSummary << badMonthDay;

    // Times.
    QTest::newRow("time 23:59") << kFixed << "05-12"
                                << "23:59" << kOnTheDay << kSummary << ok;
    QTest::newRow("time 00:00") << kFixed << "05-12"
                                << "00:00" << kOnTheDay << kSummary << ok;
    QTest::newRow("time 24:00") << kFixed << "05-12"
                                << "24:00" << kOnTheDay << kSummary << badTime;
    QTest::newRow("time 12:60") << kFixed << "05-12"
                                << "12:60" << kOnTheDay << kSummary << badTime;
    QTest::newRow("time 80:00") << kFixed << "05-12"
                                << "80:00" << kOnTheDay << kSummary << badTime;
    QTest::newRow("time 08-30") << kFixed << "05-12"
                                << "08-30" << kOnTheDay << kSummary << badTime;
    QTest::newRow("time 0830 not normalised") << kFixed << "05-12"
                                              << "0830" << kOnTheDay << kSummary << badTime;
    QTest::newRow("time empty") << kFixed << "05-12"
                                << "" << kOnTheDay << kSummary << badTime;
    // Every number place a digit: the value alone reads only the leading digits.
    for (const char *time : {"ab:cd", "23:5x", "-1:00", "+1:00", " 9:05", "09: 5", "1a:00"})
        QTest::addRow("time %s", time) << kFixed << "05-12" << time << kOnTheDay << kSummary << badTime;
    // The same digit rule holds for the date's number places. A point, sign or blank where a digit
    // belongs refuses the date, even where leadingValue would read the intended number.
    for (const char *date : {"1a-01", "1.-01", "01-1a", "+1-01", " 1-01", "01- 1"})
        QTest::addRow("date %s", date) << kFixed << date << "08:30" << kOnTheDay << kSummary << badFixedDate;

    // Reminder settings: only the four list entries.
    for (const QString &entry : {ReminderSettings::onTheDay, ReminderSettings::oneDayEarly,
                                 ReminderSettings::twoDaysEarly, ReminderSettings::threeDaysEarly})
        QTest::addRow("reminder %s", qPrintable(entry)) << kFixed << "05-12"
                                                        << "08:30" << entry << kSummary << ok;
    // workDone is a ReminderSettings value but not one of the four accepted entries. A trailing
    // blank is not trimmed, and an empty reminder fails.
    for (const QString &other :
         {ReminderSettings::workDone, QStringLiteral("提早四天"), QStringLiteral("指定那天 "), QString()})
        QTest::addRow("reminder '%s'", qPrintable(other)) << kFixed << "05-12"
                                                          << "08:30" << other << kSummary << badReminder;

    // Completeness, and the order of the checks.
    QTest::newRow("empty summary") << kFixed << "05-12"
                                   << "08:30" << kOnTheDay << "" << missingSummary;
    // This row and the next ones break several fields at once. The expected message shows the
    // checks stop at the first failure, in the order date, time, reminder, summary.
    QTest::newRow("empty summary, wrong time") << kFixed << "05-12"
                                               << "24:00" << kOnTheDay << "" << badTime;
    QTest::newRow("wrong date before wrong time") << kFixed << "13-01"
                                                  << "24:00"
                                                  << "x"
                                                  << "" << badFixedDate;
    QTest::newRow("wrong time before reminder") << kWeekly << "3"
                                                << "12:60"
                                                << "x" << kSummary << badTime;
    QTest::newRow("reminder before empty summary") << kMonthly << "15日"
                                                   << "09:00"
                                                   << "x"
                                                   << "" << badReminder;
}

void TestEntryValidation::validateEntry()
{
    QFETCH(DateKind, kind);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, reminder);
    QFETCH(QString, summary);
    QFETCH(QString, message);

    // The leading :: reaches the function under test, because the slot of the same name would
    // otherwise hide it inside the class.
    const std::optional<QString> problem = ::validateEntry(kind, date, time, reminder, summary);
    QCOMPARE(problem.value_or(QString()), message);
}

void TestEntryValidation::normaliseTime_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("normalised");

    QTest::newRow("five characters kept") << "08:30"
                                          << "08:30";
    QTest::newRow("five characters kept even if odd") << "ab:cd"
                                                      << "ab:cd";
    // An empty box becomes midnight, which the time check accepts.
    QTest::newRow("empty") << ""
                           << "00:00";
    // A run of digits is cut or right-padded to four digits, with a colon after the second. So 830
    // becomes 8300, which gives 83:00.
    QTest::newRow("0830") << "0830"
                          << "08:30";
    QTest::newRow("12") << "12"
                        << "12:00";
    QTest::newRow("830") << "830"
                         << "83:00";
    QTest::newRow("8") << "8"
                       << "80:00";
    // Only the first four of six digits are kept.
    QTest::newRow("six digits cut to four") << "123456"
                                            << "12:34";
    // Four kept characters that are not all digits.
    QTest::newRow("8:30 one-digit hour") << "8:30"
                                         << "08:30";
    // Hours and minutes of one or two digits around the colon: "9:5" is five past nine.
    QTest::newRow("8:3 is 08:03") << "8:3"
                                  << "08:03";
    QTest::newRow("9:5 is 09:05") << "9:5"
                                  << "09:05";
    QTest::newRow("21:7 is 21:07") << "21:7"
                                   << "21:07";
    QTest::newRow("12: is 12:00") << "12:"
                                  << "12:00";
    QTest::newRow("no hour kept as typed") << ":5"
                                           << ":5";
    QTest::newRow("minus kept as typed") << "-1:0"
                                         << "-1:0";
    QTest::newRow("two colons kept as typed") << "1:2:"
                                              << "1:2:";
    QTest::newRow("8: padded") << "8:"
                               << "08:00";
    QTest::newRow("other text kept as typed") << "ab"
                                              << "ab";
    QTest::newRow("trailing blank kept as typed") << "08:30 "
                                                  << "08:30 ";
    // Full-width digits are not ASCII digits, so the text is neither padded nor split.
    QTest::newRow("full-width digits kept") << "０８３０"
                                            << "０８３０";
}

void TestEntryValidation::normaliseTime()
{
    QFETCH(QString, typed);
    QFETCH(QString, normalised);
    QCOMPARE(::normaliseTime(typed), normalised);
}

void TestEntryValidation::normalisedTimeMeetsTimeCheck_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("0830") << "0830" << true;
    QTest::newRow("8:30") << "8:30" << true;
    // 8 and 830 normalise to 80:00 and 83:00, so right-padding a short digit run gives an hour the
    // time check refuses.
    QTest::newRow("8") << "8" << false;
    QTest::newRow("830") << "830" << false;
    QTest::newRow("8:75") << "8:75" << false;
    QTest::newRow("ab") << "ab" << false;
    QTest::newRow("08:30 with blank") << "08:30 " << false;
}

// Whatever normaliseTime makes of a text, the time check has the last word.
void TestEntryValidation::normalisedTimeMeetsTimeCheck()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    // The date, reminder and summary are all valid, so any problem comes from the time and must be
    // exactly badTime.
    const auto problem = ::validateEntry(kFixed, u"05-12", ::normaliseTime(typed), kOnTheDay, kSummary);
    QCOMPARE(!problem.has_value(), accepted);
    if (problem)
        QCOMPARE(*problem, EntryMessages::badTime);
}

void TestEntryValidation::dateSpecOf_data()
{
    QTest::addColumn<DateKind>("kind");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("dateSpec");

    // Weekly and monthly dates get their 每周 or 每月 prefix. A fixed-kind text, including 每天, is
    // stored as entered, matching the forms that dateKindOf recognises.
    QTest::newRow("weekly") << kWeekly << "3"
                            << "每周3";
    QTest::newRow("monthly") << kMonthly << "05日"
                             << "每月05日";
    QTest::newRow("fixed date") << kFixed << "05-12"
                                << "05-12";
    QTest::newRow("every day") << kFixed << "每天"
                               << "每天";
}

void TestEntryValidation::dateSpecOf()
{
    QFETCH(DateKind, kind);
    QFETCH(QString, date);
    QFETCH(QString, dateSpec);
    QCOMPARE(::dateSpecOf(kind, date), dateSpec);
}

void TestEntryValidation::storableTextProblem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");  // exact message; empty when the text is storable
    QTest::addColumn<QString>("fragment"); // for the unencodable cases: a part of the message

    // ASCII and full-width commas, a full-width semicolon and full-width letters all pass this
    // check.
    QTest::newRow("Chinese with commas") << "开会，带材料,三份；ＡＢＣ"
                                         << ""
                                         << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    // The quotation mark and the line breaks get fixed messages that begin with the field name. A
    // lone \r counts as a line break just like \n.
    QTest::newRow("quotation mark") << "说\"好\""
                                    << "工作提要不能含有引号（\"）；请删除后再保存"
                                    << "";
    QTest::newRow("line feed") << "第一行\n第二行"
                               << "工作提要不能含有换行；请写成一行后再保存"
                               << "";
    QTest::newRow("carriage return") << "第一行\r"
                                     << "工作提要不能含有换行；请写成一行后再保存"
                                     << "";
    // Only a fragment is checked for unencodable characters: the character in “” and its code
    // point after U+. 😀 is a surrogate pair in a QString, so the message must show the combined
    // code point 1F600, not one UTF-16 unit.
    QTest::newRow("emoji") << "开会😀"
                           << ""
                           << "“😀”（U+1F600）";
    QTest::newRow("Thai letter") << "会议ก"
                                 << ""
                                 << "“ก”（U+0E01）";
}

void TestEntryValidation::storableTextProblem()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, fragment);
    const auto problem = ::storableTextProblem(u"工作提要", text);
    // Which columns are filled picks the check. Both empty means storable, a message means an
    // exact match, and otherwise the message's prefix and fragment are checked.
    if (message.isEmpty() && fragment.isEmpty()) {
        // QVERIFY2 prints any unexpected message when the row fails.
        QVERIFY2(!problem, qPrintable(problem.value_or(QString())));
    } else if (!message.isEmpty()) {
        QCOMPARE(problem.value_or(QString()), message);
    } else {
        QVERIFY(problem);
        QVERIFY2(problem->startsWith(u"工作提要含有无法保存的字符"), qPrintable(*problem));
        QVERIFY2(problem->contains(fragment), qPrintable(*problem));
    }
}

void TestEntryValidation::storableRecordProblemNamesTheField()
{
    // The braced fields are the date spec, time, summary and reminder text, in that order.
    const ScheduleRecord clean{QStringLiteral("每月05日"), QStringLiteral("08:30"), kSummary, kOnTheDay};
    QVERIFY(!storableRecordProblem(clean));

    // A quotation mark in a date is refused by the date check already (its
    // number places must be digits); the file's own check names the field all the same.
    ScheduleRecord quotedDate = clean;
    quotedDate.dateSpec = QStringLiteral("05-1\"");
    QCOMPARE(::validateEntry(kFixed, quotedDate.dateSpec, clean.time, kOnTheDay, kSummary),
             std::optional(EntryMessages::badFixedDate));
    // The record check names the field, here 日期, with the same wording the summary gets.
    QCOMPARE(storableRecordProblem(quotedDate).value_or(QString()),
             QStringLiteral("日期不能含有引号（\"）；请删除后再保存"));

    ScheduleRecord brokenSummary = clean;
    brokenSummary.summary = QStringLiteral("a\nb");
    QCOMPARE(storableRecordProblem(brokenSummary).value_or(QString()),
             QStringLiteral("工作提要不能含有换行；请写成一行后再保存"));

    // A single day reaches the file from an import too: its years are those of the form's check.
    ScheduleRecord farDay = clean;
    farDay.dateSpec = QStringLiteral("3001-01-01");
    // A single day is written YYYY-MM-DD, and the year 3000 is the upper bound: 3001-01-01 is
    // refused while 3000-12-31 passes.
    QCOMPARE(storableRecordProblem(farDay).value_or(QString()), EntryMessages::singleDayOutOfYears);
    farDay.dateSpec = QStringLiteral("3000-12-31");
    QVERIFY(!storableRecordProblem(farDay));
}

TAVREL_TEST_GUILESS_MAIN(TestEntryValidation)
#include "test_entry_validation.moc"
