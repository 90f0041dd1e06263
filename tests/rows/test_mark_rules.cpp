/*
 * Checks the rules behind marking a row. Each case fills a fresh GridModel from kRows with
 * fillRecordGrid and runs markSelectionProblem. outcomeOf folds the optional Notice into an
 * Outcome, so the data table can name the expected result. The date rule is checked with an
 * explicit today. The fixed notices and input requests are compared field by field.
 * customMarkProblem is tied to storableTextProblem, so a refused mark shows the entry form's
 * wording.
 */
#include "RowGridFixture.h"
#include "core/rules/EntryValidation.h"
#include "core/rules/MarkRules.h"

#include <QTest>

// The selection checks of 标记 and 重新 in their order, the date rule of 标记
// (month and day only), and the exact boxes both commands show.
class TestMarkRules : public QObject {
    Q_OBJECT

private slots:
    // Each *_data slot fills the table that QTest runs the slot of the same name against, once per
    // table row.
    void selectionChecks_data();
    void selectionChecks();
    void selectionNoticesAreExact();
    void dateReached_data();
    void dateReached();
    void notReachedNoticeIsExact();
    void confirmationIsExact();
    void remarkInputIsExact();
    void customMark_data();
    void customMark();
};

namespace {

// The results the selection tests tell apart. No notice is Accepted, the one-row notice is
// NotOneRow, and outcomeOf counts any other notice as NotFixedDate.
enum class Outcome { Accepted, NotOneRow, NotFixedDate };

// Rows 1..6: two fixed dates, the three recurring kinds, a third fixed date.
const QStringList kRows{
    "06-15|09:30|交季度报表|指定那天", "06-01|08:00|部门例会|提早一天",  "每天|07:00|晨跑|指定那天",
    "每周3|14:00|周会|指定那天",       "每月05日|10:00|交房租|提早两天", "12-20|18:00|年终总结|指定那天",
};

// Reads the notice by the start of its text alone: 请选定 means NotOneRow, anything else means
// NotFixedDate. selectionNoticesAreExact compares the full notices.
Outcome outcomeOf(const std::optional<Notice> &notice)
{
    if (!notice)
        return Outcome::Accepted;
    return notice->text.startsWith(QStringLiteral("请选定")) ? Outcome::NotOneRow : Outcome::NotFixedDate;
}

// Builds the four column texts with the reminder column set to ReminderSettings::onTheDay. The
// expected boxes below quote only date, time and summary.
GridModel::Texts texts(const QString &date, const QString &time, const QString &summary)
{
    return {date, time, summary, ReminderSettings::onTheDay};
}

} // namespace

// Registers Outcome with Qt's meta-type system so addColumn<Outcome> and QFETCH can carry it
// through the test table.
Q_DECLARE_METATYPE(Outcome)

void TestMarkRules::selectionChecks_data()
{
    // row is where the selection starts and rowSel where it ends. Row 0 is the title row and kRows
    // fill rows 1 to 6.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("rowSel");
    QTest::addColumn<Outcome>("outcome");

    QTest::newRow("one fixed-date row") << 1 << 1 << Outcome::Accepted;
    QTest::newRow("last row") << 6 << 6 << Outcome::Accepted;
    QTest::newRow("several rows downwards") << 1 << 2 << Outcome::NotOneRow;
    QTest::newRow("several rows upwards") << 2 << 1 << Outcome::NotOneRow;
    QTest::newRow("title row alone") << 0 << 0 << Outcome::NotOneRow;
    QTest::newRow("from the title row into the records") << 0 << 1 << Outcome::NotOneRow;
    QTest::newRow("upwards onto the title row") << 1 << 0 << Outcome::NotOneRow;
    QTest::newRow("several recurring rows: the row check comes first") << 3 << 4 << Outcome::NotOneRow;
    QTest::newRow("每天") << 3 << 3 << Outcome::NotFixedDate;
    QTest::newRow("每周3") << 4 << 4 << Outcome::NotFixedDate;
    QTest::newRow("每月05日") << 5 << 5 << Outcome::NotFixedDate;
    // Row 7 is one past the six records, so a single row outside the grid is refused as not one
    // row.
    QTest::newRow("past the last row") << 7 << 7 << Outcome::NotOneRow;
    QTest::newRow("negative") << -1 << -1 << Outcome::NotOneRow;
}

void TestMarkRules::selectionChecks()
{
    QFETCH(int, row);
    QFETCH(int, rowSel);
    QFETCH(Outcome, outcome);
    GridModel grid;
    fillRecordGrid(grid, kRows);
    // A new grid for each table row keeps the cases independent.
    QCOMPARE(outcomeOf(markSelectionProblem(grid, GridSelection{row, rowSel})), outcome);
}

void TestMarkRules::selectionNoticesAreExact()
{
    GridModel grid;
    fillRecordGrid(grid, kRows);
    const Notice notOneRow{QStringLiteral("提示"), QStringLiteral("请选定要标记的“一行”"), Notice::Icon::Information,
                           Notice::Buttons::Ok};
    const Notice notFixed{QStringLiteral("提示"),
                          QStringLiteral("此功能要在[全部]Tavrel查询状态下\r\n并且选定有具体日期的Tavrel状态下设置"),
                          Notice::Icon::Exclamation, Notice::Buttons::Ok};
    // value_or(Notice{}) turns an accepted selection into an empty Notice. The comparison then
    // fails instead of dereferencing an empty optional.
    QCOMPARE(markSelectionProblem(grid, {1, 2}).value_or(Notice{}), notOneRow);
    QCOMPARE(markSelectionProblem(grid, {3, 3}).value_or(Notice{}), notFixed);
}

void TestMarkRules::dateReached_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("reached");

    // Reached means the row's (month, day) pair is not after today's, with no year and no calendar
    // check. For example, 01-10 is reached on 12-10 because month 1 comes before 12. 12-31 is not
    // reached on 01-01 because month 12 comes after 1.
    const QDate june15(2025, 6, 15);
    QTest::newRow("06-15 on 06-15") << june15 << "06-15" << true;
    QTest::newRow("06-01 on 06-15") << june15 << "06-01" << true;
    QTest::newRow("06-16 on 06-15") << june15 << "06-16" << false;
    QTest::newRow("07-01 on 06-15") << june15 << "07-01" << false;
    QTest::newRow("01-10 on 06-15") << june15 << "01-10" << true;
    QTest::newRow("05-31 on 06-15") << june15 << "05-31" << true;
    QTest::newRow("01-10 in December") << QDate(2025, 12, 10) << "01-10" << true;
    QTest::newRow("01-05 in December") << QDate(2025, 12, 10) << "01-05" << true;
    QTest::newRow("12-20 on 12-10") << QDate(2025, 12, 10) << "12-20" << false;
    QTest::newRow("12-31 on 12-31") << QDate(2025, 12, 31) << "12-31" << true;
    QTest::newRow("12-31 on 01-01") << QDate(2026, 1, 1) << "12-31" << false;
    // 02-30 is no calendar date, yet (2, 30) comes before (3, 1), so it counts as reached.
    QTest::newRow("02-30 on 03-01: month and day only") << QDate(2025, 3, 1) << "02-30" << true;
    QTest::newRow("02-29 in a common year, on 02-28") << QDate(2025, 2, 28) << "02-29" << false;
    // The day is 30, read from the last two characters. It is after 15, so the date is not
    // reached; in the next case the day is 10, so it is.
    QTest::newRow("6-30: day from the last two") << june15 << "6-30" << false;
    QTest::newRow("6-10: month 6 from \"6-\"") << june15 << "6-10" << true;
}

void TestMarkRules::dateReached()
{
    QFETCH(QDate, today);
    QFETCH(QString, date);
    QFETCH(bool, reached);
    QCOMPARE(markDateReached(date, today), reached);
}

void TestMarkRules::notReachedNoticeIsExact()
{
    const Notice expected{QStringLiteral("Morlen"), QStringLiteral("所选择的Tavrel日期未到，退出标记"),
                          Notice::Icon::Exclamation, Notice::Buttons::Ok};
    QCOMPARE(markDateNotReachedNotice(), expected);
}

void TestMarkRules::confirmationIsExact()
{
    const Notice expected{QStringLiteral("标记工作完成"),
                          QStringLiteral("按[是]标记：  06-15  09:30\r\n\r\n“交季度报表”工作完成\r\n\r\n"
                                         "注意：标记“工作完成”后将不会出现在今天自动提示中"),
                          Notice::Icon::None, Notice::Buttons::YesNo};
    // The confirmation puts two blanks between date and time and uses CR LF line ends. It quotes
    // the summary in Chinese quotation marks and offers Yes and No.
    QCOMPARE(markDoneConfirmation(texts("06-15", "09:30", "交季度报表")), expected);
}

void TestMarkRules::remarkInputIsExact()
{
    const InputRequest expected{QStringLiteral("重新标记"),
                                QStringLiteral("按[是]重新标记：  06-15  09:30\r\n\r\n“交季度报表”为：")};
    // Same layout as the confirmation, but the text ends at 为： because the user types the new mark
    // after it.
    QCOMPARE(remarkInput(texts("06-15", "09:30", "交季度报表")), expected);
}

void TestMarkRules::customMark_data()
{
    QTest::addColumn<QString>("mark");
    QTest::addColumn<bool>("storable");

    QTest::newRow("Chinese text") << "已交付" << true;
    QTest::newRow("工作完成") << "工作完成" << true;
    QTest::newRow("blanks kept, not trimmed") << "  待定 " << true;
    QTest::newRow("comma") << "甲,乙" << true;
    // Quotation marks, line feeds and carriage returns are refused, while commas and blanks are
    // kept as typed.
    QTest::newRow("quotation mark") << "说\"好\"" << false;
    QTest::newRow("line feed") << "一\n二" << false;
    QTest::newRow("carriage return") << "一\r二" << false;
    // A four-byte UTF-8 sequence for a character outside GBK, so the mark could not be stored in
    // that encoding.
    QTest::newRow("character GBK cannot store") << QString::fromUtf8("完成\xF0\x9F\x98\x80") << false;
}

void TestMarkRules::customMark()
{
    QFETCH(QString, mark);
    QFETCH(bool, storable);
    const std::optional<Notice> problem = customMarkProblem(mark);
    // Storable exactly when no problem comes back.
    QCOMPARE(!problem.has_value(), storable);
    if (problem) {
        QCOMPARE(problem->title, QStringLiteral("错误"));
        QCOMPARE(problem->icon, Notice::Icon::Critical);
        QCOMPARE(problem->buttons, Notice::Buttons::Ok);
        // The same wording as the entry form's refusal, naming the mark.
        QCOMPARE(problem->text, *storableTextProblem(QStringLiteral("标记"), mark));
        // The refusal must begin with the field name 标记 that was passed to storableTextProblem.
        QVERIFY(problem->text.startsWith(QStringLiteral("标记")));
    }
}

// Builds a main that runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestMarkRules)
#include "test_mark_rules.moc"
