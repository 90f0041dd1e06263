/*
 * Checks the parsing rules that turn short texts into numbers, dates and date rules. Each *_data
 * slot builds a table of rows with QTest::newRow, and the slot of the same name runs once per row,
 * fetching the columns by name with QFETCH. The column names and types in the two slots of a pair
 * must therefore stay the same. The kindOfDateSpec rows pin both the DateKind a date text is
 * sorted into and the fields dateRuleOf fills for it.
 */
#include "core/rules/DateKind.h"
#include "core/rules/TextRules.h"

#include <QTest>

// Registers DateKind with Qt's meta-type system, so it can be a QTest column type and be fetched
// with QFETCH.
Q_DECLARE_METATYPE(DateKind)

class TestTextRules : public QObject {
    Q_OBJECT
private slots:
    void leadingValueOfText_data();
    void leadingValueOfText();
    void startsWithAsciiOfText_data();
    void startsWithAsciiOfText();
    void calendarDate_data();
    void calendarDate();
    void weekdayNumbering();
    void monthLengths();
    void kindOfDateSpec_data();
    void kindOfDateSpec();
};

void TestTextRules::leadingValueOfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    // Together the rows fix the reading rule: optional leading blanks, an optional sign, then
    // ASCII digits with at most one point. The first other character ends the number, and a text
    // with no digit reads as 0.
    QTest::newRow("two digits") << "08" << 8.0;
    QTest::newRow("digits then Chinese") << "05日" << 5.0;
    QTest::newRow("one digit") << "7" << 7.0;
    QTest::newRow("Chinese first") << "每月05日" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("letters") << "ab" << 0.0;
    QTest::newRow("leading blanks") << "  \t12x" << 12.0;
    QTest::newRow("plus sign") << "+3" << 3.0;
    QTest::newRow("minus sign") << "-4-" << -4.0;
    QTest::newRow("sign without digit") << "-x" << 0.0;
    QTest::newRow("decimal") << "12.5日" << 12.5;
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("point alone") << "." << 0.0;
    QTest::newRow("time text") << "09:30" << 9.0;
    QTest::newRow("stops at dash") << "05-12" << 5.0;
    // The full-width digit is outside ASCII '0'..'9', so the text counts as having no digit and
    // reads as 0.
    QTest::newRow("full-width digit is no digit") << "３" << 0.0;
    QTest::newRow("blank inside stops") << "1 2" << 1.0;
    QTest::newRow("exponent is not read") << "1e5" << 1.0;
    // Twenty digits exceed the signed 64-bit range, so this row checks that a long digit run still
    // yields the matching double.
    QTest::newRow("long number") << "12345678901234567890" << 12345678901234567890.0;
}

void TestTextRules::leadingValueOfText()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // QCOMPARE compares doubles fuzzily, so rows such as 1.2 pass on a result within rounding of
    // the literal.
    QCOMPARE(leadingValue(text), value);
}

void TestTextRules::startsWithAsciiOfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ascii");
    QTest::newRow("digit") << "05-12" << true;
    // Only the first character decides; a blank counts as ASCII.
    QTest::newRow("blank") << " x" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("Chinese") << "每天" << false;
    QTest::newRow("full-width digit") << "０５-12" << false;
    // NUL is refused, so the accepted range does not start at code point 0.
    QTest::newRow("NUL") << QString(QChar(0)) << false;
    QTest::newRow("Latin-1 letter") << "é" << false;
}

void TestTextRules::startsWithAsciiOfText()
{
    QFETCH(QString, text);
    QFETCH(bool, ascii);
    QCOMPARE(startsWithAscii(text), ascii);
}

void TestTextRules::calendarDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("date"); // invalid: no date
    // The text gives the month and day, and the argument gives the year. A day that does not exist
    // in that year, such as 02-29 in 2025 or 04-31, yields no value instead of a rolled-over date.
    QTest::newRow("05-12") << "05-12" << 2025 << QDate(2025, 5, 12);
    QTest::newRow("year is the given one") << "05-12" << 2031 << QDate(2031, 5, 12);
    QTest::newRow("02-29 leap") << "02-29" << 2024 << QDate(2024, 2, 29);
    QTest::newRow("02-29 common") << "02-29" << 2025 << QDate();
    QTest::newRow("04-31") << "04-31" << 2024 << QDate();
    QTest::newRow("02-30") << "02-30" << 2024 << QDate();
    QTest::newRow("month 13") << "13-01" << 2024 << QDate();
    QTest::newRow("day 00") << "01-00" << 2024 << QDate();
    QTest::newRow("12-31") << "12-31" << 2025 << QDate(2025, 12, 31);
    // Refused although its leading numbers would form a real date, while the leading blank in the
    // next row is accepted.
    QTest::newRow("sign in the day part") << "5-1-3" << 2025 << QDate();
    QTest::newRow("blank in the month part") << " 5-12" << 2025 << QDate(2025, 5, 12);
    QTest::newRow("no number") << "ab-cd" << 2025 << QDate();
}

void TestTextRules::calendarDate()
{
    QFETCH(QString, text);
    QFETCH(int, year);
    QFETCH(QDate, date);
    const std::optional<QDate> result = calendarDateOf(text, year);
    // Existence and value are checked separately. An invalid QDate in the data marks a row where
    // nullopt is expected, and only a returned date is compared.
    QCOMPARE(result.has_value(), date.isValid());
    if (result)
        QCOMPARE(*result, date);
}

void TestTextRules::weekdayNumbering()
{
    // Monday is 1 and Sunday 7, the same digits that follow 每周 in the date texts below.
    QCOMPARE(weekdayOf(QDate(2025, 12, 8)), 1);  // Monday
    QCOMPARE(weekdayOf(QDate(2025, 12, 10)), 3); // Wednesday
    QCOMPARE(weekdayOf(QDate(2025, 12, 14)), 7); // Sunday
}

void TestTextRules::monthLengths()
{
    // The table has no leap rule, so February is always 28. Months outside 1..12 give 0.
    const int expected[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month)
        QCOMPARE(daysInMonthTable(month), expected[month - 1]);
    QCOMPARE(daysInMonthTable(0), 0);
    QCOMPARE(daysInMonthTable(13), 0);
}

void TestTextRules::kindOfDateSpec_data()
{
    QTest::addColumn<QString>("dateSpec");
    QTest::addColumn<DateKind>("kind");
    QTest::addColumn<double>("weekday");
    QTest::addColumn<double>("month");
    QTest::addColumn<double>("day");
    // Each row gives the kind and the three number fields of the resulting DateRule. Fields the
    // kind does not use stay 0.
    QTest::newRow("every day") << "每天" << DateKind::EveryDay << 0.0 << 0.0 << 0.0;
    // 每天 must be the whole text, while 每周 and 每月 are only prefixes.
    QTest::newRow("every day with more") << "每天x" << DateKind::None << 0.0 << 0.0 << 0.0;
    QTest::newRow("Sunday") << "每周7" << DateKind::Weekly << 7.0 << 0.0 << 0.0;
    QTest::newRow("Wednesday") << "每周3" << DateKind::Weekly << 3.0 << 0.0 << 0.0;
    QTest::newRow("week without digit") << "每周" << DateKind::Weekly << 0.0 << 0.0 << 0.0;
    QTest::newRow("30th") << "每月30日" << DateKind::Monthly << 0.0 << 0.0 << 30.0;
    QTest::newRow("5th") << "每月05日" << DateKind::Monthly << 0.0 << 0.0 << 5.0;
    QTest::newRow("fixed") << "05-12" << DateKind::FixedDate << 0.0 << 5.0 << 12.0;
    QTest::newRow("fixed too short") << "5-12" << DateKind::None << 0.0 << 0.0 << 0.0;
    // A longer text starting like MM-DD is still FixedDate, but its day field comes out 0.
    QTest::newRow("fixed longer") << "05-12 x1" << DateKind::FixedDate << 0.0 << 5.0 << 0.0;
    QTest::newRow("full-width fixed") << "０５-12" << DateKind::None << 0.0 << 0.0 << 0.0;
    QTest::newRow("empty") << "" << DateKind::None << 0.0 << 0.0 << 0.0;
    QTest::newRow("other Chinese") << "明天" << DateKind::None << 0.0 << 0.0 << 0.0;
}

void TestTextRules::kindOfDateSpec()
{
    QFETCH(QString, dateSpec);
    QFETCH(DateKind, kind);
    QFETCH(double, weekday);
    QFETCH(double, month);
    QFETCH(double, day);
    // dateKindOf and dateRuleOf are checked against the same row, so they must agree on the kind
    // for every spec.
    QCOMPARE(dateKindOf(dateSpec), kind);
    const DateRule rule = dateRuleOf(dateSpec);
    QCOMPARE(rule.kind, kind);
    QCOMPARE(rule.weekday, weekday);
    QCOMPARE(rule.month, month);
    QCOMPARE(rule.day, day);
}

QTEST_GUILESS_MAIN(TestTextRules)
#include "test_text_rules.moc"
