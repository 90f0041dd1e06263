#include "core/rules/CalendarMapping.h"
#include "core/rules/DateKind.h"
#include "core/rules/EntryValidation.h"

#include <QTest>

// Every date kind the program lists keeps its one contract: what a user types
// for it passes its check, is stored in its canonical text, is recognised as
// that kind again, comes back into the entry boxes unchanged, reads the same
// when written in one line, and is exported to a calendar and imported back
// as the same text. A kind added to the list without a case here fails.
class TestDateKinds : public QObject {
    Q_OBJECT

private slots:
    void everyListedKindHasACase();
    void roundTrip_data();
    void roundTrip();
    void calendarRoundTrip_data();
    void calendarRoundTrip();
    void wrongTextRefused_data();
    void wrongTextRefused();
    void recognised_data();
    void recognised();
};

namespace {

struct KindCase {
    DateKind kind;
    const char *typed;    // the date box's text, after the caption
    const char *dateSpec; // the stored text
    bool exported = true; // a calendar event carries it (the newest kinds not yet)
};

const KindCase kCases[] = {
    {DateKind::FixedDate, "05-12", "05-12"},
    {DateKind::EveryDay, "每天", "每天"},
    {DateKind::Weekly, "3", "每周3"},
    {DateKind::Monthly, "05日", "每月05日"},
    {DateKind::Lunar, "闰六月初一", "农历闰六月初一"},
    {DateKind::SingleDay, "2026-01-09", "2026-01-09"},
    {DateKind::SolarTerm, "清明", "节气清明", false},
    {DateKind::SolarTerm, "冬至", "节气冬至", false},
    {DateKind::MonthWeekday, "第2个星期一", "每月第2个星期一", false},
    {DateKind::MonthWeekday, "最后一个星期五", "每月最后一个星期五", false},
    {DateKind::YearWeekday, "5月第2个星期日", "每年5月第2个星期日", false},
    {DateKind::YearWeekday, "11月最后一个星期四", "每年11月最后一个星期四", false},
    {DateKind::MonthEnd, "每月最后一天", "每月最后一天", false},
    {DateKind::WorkingDay, "工作日", "工作日", false},
    {DateKind::LastWorkingDay, "每月最后一个工作日", "每月最后一个工作日", false},
};

const QString kTime = QStringLiteral("08:30");
const QString kSummary = QStringLiteral("部门例会");

} // namespace

void TestDateKinds::everyListedKindHasACase()
{
    for (const DateKind kind : kDateKinds) {
        const bool hasCase =
            std::any_of(std::begin(kCases), std::end(kCases), [kind](const KindCase &c) { return c.kind == kind; });
        QVERIFY2(hasCase, qPrintable(QStringLiteral("kind %1 has no case").arg(int(kind))));
    }
}

void TestDateKinds::roundTrip_data()
{
    QTest::addColumn<DateKind>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("dateSpec");
    for (const KindCase &c : kCases)
        QTest::newRow(c.dateSpec) << c.kind << QString::fromUtf8(c.typed) << QString::fromUtf8(c.dateSpec);
}

void TestDateKinds::roundTrip()
{
    QFETCH(DateKind, kind);
    QFETCH(QString, typed);
    QFETCH(QString, dateSpec);

    const EntryCheck check = checkEntry({kind, typed, kTime, kSummary, ReminderSettings::onTheDay});
    QCOMPARE(check.problem.value_or(QString()), QString());
    QCOMPARE(check.record.dateSpec, dateSpec);
    QCOMPARE(dateKindOf(dateSpec), kind);

    const EnteredDate entered = enteredDateOf(dateSpec);
    QCOMPARE(entered.kind, kind);
    QCOMPARE(entered.typed, typed);

    // Written whole in one line (the terminal), it gets a check that stores the same text.
    const EnteredDate written = writtenDateOf(dateSpec);
    const EntryCheck writtenCheck =
        checkEntry({written.kind, written.typed, kTime, kSummary, ReminderSettings::onTheDay});
    QCOMPARE(writtenCheck.problem.value_or(QString()), QString());
    QCOMPARE(writtenCheck.record.dateSpec, dateSpec);
}

void TestDateKinds::calendarRoundTrip_data()
{
    QTest::addColumn<QString>("dateSpec");
    for (const KindCase &c : kCases) {
        if (c.exported)
            QTest::newRow(c.dateSpec) << QString::fromUtf8(c.dateSpec);
    }
}

// Exported to a calendar and imported back as the same text.
void TestDateKinds::calendarRoundTrip()
{
    QFETCH(QString, dateSpec);
    const ScheduleRecord record{dateSpec, kTime, kSummary, ReminderSettings::onTheDay};
    const std::optional<CalendarPlan> plan = calendarPlanOf(record, 0, QDate(2025, 1, 1));
    QVERIFY(plan);
    QCOMPARE(dateSpecOf(*plan), dateSpec);
}

// What a user may type wrong for each kind, and the message that says how it is written.
void TestDateKinds::wrongTextRefused_data()
{
    QTest::addColumn<DateKind>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    const struct {
        DateKind kind;
        const char *typed;
        const QString &message;
    } cases[] = {
        {DateKind::SolarTerm, "清明节", EntryMessages::badSolarTerm},
        {DateKind::SolarTerm, "", EntryMessages::badSolarTerm},
        {DateKind::SolarTerm, "节气清明", EntryMessages::badSolarTerm},
        {DateKind::MonthWeekday, "第5个星期一", EntryMessages::badMonthWeekday},
        {DateKind::MonthWeekday, "第２个星期一", EntryMessages::badMonthWeekday},
        {DateKind::MonthWeekday, "第2个星期天", EntryMessages::badMonthWeekday},
        {DateKind::MonthWeekday, "最后一天", EntryMessages::badMonthWeekday},
        {DateKind::MonthWeekday, "倒数第1个星期一", EntryMessages::badMonthWeekday},
        {DateKind::YearWeekday, "05月第2个星期日", EntryMessages::badYearWeekday},
        {DateKind::YearWeekday, "13月第2个星期日", EntryMessages::badYearWeekday},
        {DateKind::YearWeekday, "5月第2个星期日 ", EntryMessages::badYearWeekday},
        {DateKind::YearWeekday, "第2个星期日", EntryMessages::badYearWeekday},
        {DateKind::MonthEnd, "最后一天", EntryMessages::badMonthEnd},
        {DateKind::MonthEnd, "每月第2个星期一", EntryMessages::badMonthEnd},
        {DateKind::WorkingDay, "工作天", EntryMessages::badWorkingDay},
        {DateKind::WorkingDay, "每月最后一个工作日", EntryMessages::badWorkingDay},
        {DateKind::LastWorkingDay, "最后一个工作日", EntryMessages::badLastWorkingDay},
        {DateKind::LastWorkingDay, "工作日", EntryMessages::badLastWorkingDay},
    };
    for (const auto &c : cases)
        QTest::addRow("%d %s", int(c.kind), c.typed) << c.kind << QString::fromUtf8(c.typed) << c.message;
}

void TestDateKinds::wrongTextRefused()
{
    QFETCH(DateKind, kind);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    const EntryCheck check = checkEntry({kind, typed, kTime, kSummary, ReminderSettings::onTheDay});
    QCOMPARE(check.problem.value_or(QString()), message);
}

// Texts near the new kinds' texts: which kind they are read as, and whether
// they come back into the entry boxes as their kind or whole as a fixed date.
void TestDateKinds::recognised_data()
{
    QTest::addColumn<QString>("dateSpec");
    QTest::addColumn<DateKind>("kind");
    QTest::addColumn<bool>("namesADay");
    QTest::newRow("a day of the month") << "每月05日" << DateKind::Monthly << true;
    QTest::newRow("no 5th weekday") << "每月第5个星期一" << DateKind::MonthWeekday << false;
    QTest::newRow("last, of nothing") << "每月最后" << DateKind::MonthWeekday << false;
    QTest::newRow("a year's weekday, no month") << "每年第2个星期日" << DateKind::YearWeekday << false;
    QTest::newRow("term of no name") << "节气清明节" << DateKind::SolarTerm << false;
    QTest::newRow("term alone") << "节气" << DateKind::SolarTerm << false;
    QTest::newRow("working day and more") << "工作日 " << DateKind::None << false;
    QTest::newRow("every year alone") << "每年" << DateKind::YearWeekday << false;
    QTest::newRow("month end") << "每月最后一天" << DateKind::MonthEnd << true;
}

void TestDateKinds::recognised()
{
    QFETCH(QString, dateSpec);
    QFETCH(DateKind, kind);
    QFETCH(bool, namesADay);
    QCOMPARE(dateKindOf(dateSpec), kind);
    const EnteredDate entered = enteredDateOf(dateSpec);
    QCOMPARE(entered.kind, namesADay ? kind : DateKind::FixedDate);
    if (!namesADay)
        QCOMPARE(entered.typed, dateSpec);
}

QTEST_GUILESS_MAIN(TestDateKinds)
#include "test_date_kinds.moc"
