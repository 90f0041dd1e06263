/*
 * Checks the rules the 删除 action follows over a record grid, using free functions and
 * DeletionPassword with no window. A GridSelection of anchor row and current row goes to
 * deletionOpens and rowsConcerned. The RowRange from rowsConcerned feeds deletionListText,
 * together with a grid filled by fillRecordGrid. The password cases pass the clock time
 * explicitly, so every check gives the same result on each run. The notice check relies on the
 * toString overloads in RowGridFixture.h to print readable failures.
 */
#include "RowGridFixture.h"
#include "core/rules/DeleteRules.h"

#include <QTest>

// When 删除 opens, the rows a selection concerns (the title row never), the
// list the window shows, and the password of the minute.
class TestDeleteRules : public QObject {
    Q_OBJECT

private slots:
    void opens_data();
    void opens();
    void rowsConcerned_data();
    void rowsConcerned();
    void listText_data();
    void listText();
    void password_data();
    void password();
    void passwordAcrossAMinuteChange();
    void minuteText_data();
    void minuteText();
    void wrongPasswordNoticeIsExact();
};

namespace {

// Seven records, so the filled grid has eight rows: the title row 0 and records 1..7. The second
// record holds a full-width comma, which the listText cases expect to stay inside one line.
const QStringList kRows{
    "05-12|08:30|交季度报表|指定那天", "06-01|09:00|部门例会，带上周报|提早一天", "每天|07:00|晨跑|指定那天",
    "每周3|14:00|周会|工作完成",       "06-15|09:30|交季度报表|提早三天",         "12-20|18:00|年终总结|已交付",
    "每月05日|10:00|交房租|提早两天",
};

} // namespace

void TestDeleteRules::opens_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("rowSel");
    QTest::addColumn<bool>("opens");

    QTest::newRow("title row alone") << 0 << 0 << false;
    QTest::newRow("upwards onto the title row") << 3 << 0 << false;
    QTest::newRow("one record") << 2 << 2 << true;
    QTest::newRow("from the title row down") << 0 << 2 << true;
    // Opening and listing are separate rules: an upward selection below the title row still opens,
    // yet rowsConcerned gives it no rows.
    QTest::newRow("upwards between records: opens, lists nothing") << 5 << 3 << true;
}

void TestDeleteRules::opens()
{
    QFETCH(int, row);
    QFETCH(int, rowSel);
    QFETCH(bool, opens);
    QCOMPARE(deletionOpens(GridSelection{row, rowSel}), opens);
}

void TestDeleteRules::rowsConcerned_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("rowSel");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");

    // The grid has the title row and rows 1..7.
    QTest::newRow("3 to 5 downwards") << 3 << 5 << 3 << 3;
    // The anchor comes first and the current row second, so 5 then 3 is upwards and concerns
    // nothing, rather than rows 3..5.
    QTest::newRow("5 to 3 upwards: none") << 5 << 3 << 0 << 0;
    QTest::newRow("one row") << 4 << 4 << 4 << 1;
    QTest::newRow("all records") << 1 << 7 << 1 << 7;
    QTest::newRow("from the title row: the title row skipped") << 0 << 2 << 1 << 2;
    QTest::newRow("title row alone: none") << 0 << 0 << 0 << 0;
    QTest::newRow("upwards onto the title row: none") << 2 << 0 << 0 << 0;
    // With a row count of 8 the last row is 7. A selection reaching row 8 is refused whole, not
    // cut back to rows 6..7.
    QTest::newRow("past the last row: none") << 6 << 8 << 0 << 0;
}

void TestDeleteRules::rowsConcerned()
{
    QFETCH(int, row);
    QFETCH(int, rowSel);
    QFETCH(int, first);
    QFETCH(int, count);
    // The leading :: reaches the free function, which the slot of the same name would otherwise
    // hide.
    const RowRange rows = ::rowsConcerned(GridSelection{row, rowSel}, 8);
    QCOMPARE(rows.count(), count);
    // An empty range must report count 0 and isEmpty together. First and last are checked only
    // when rows exist, with last = first + count - 1, so a first of 3 with 3 rows gives 5.
    QCOMPARE(rows.isEmpty(), count == 0);
    if (count > 0) {
        QCOMPARE(rows.first, first);
        QCOMPARE(rows.last, first + count - 1);
    }
}

void TestDeleteRules::listText_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("rowSel");
    QTest::addColumn<QString>("text");

    // Each record becomes one line: a leading bar, the four texts joined by bars, then CRLF. The
    // title row never gets a line.
    QTest::newRow("one row") << 1 << 1 << "|05-12|08:30|交季度报表|指定那天\r\n";
    QTest::newRow("3 to 5") << 3 << 5
                            << "|每天|07:00|晨跑|指定那天\r\n"
                               "|每周3|14:00|周会|工作完成\r\n"
                               "|06-15|09:30|交季度报表|提早三天\r\n";
    QTest::newRow("commas stay inside the line") << 2 << 2 << "|06-01|09:00|部门例会，带上周报|提早一天\r\n";
    QTest::newRow("from the title row: no title line") << 0 << 1 << "|05-12|08:30|交季度报表|指定那天\r\n";
    QTest::newRow("upwards: empty") << 5 << 3 << "";
}

void TestDeleteRules::listText()
{
    QFETCH(int, row);
    QFETCH(int, rowSel);
    QFETCH(QString, text);
    GridModel grid;
    fillRecordGrid(grid, kRows);
    // The filled grid has a rowCount of 8, the same bound the rowsConcerned cases use.
    QCOMPARE(deletionListText(grid, ::rowsConcerned(GridSelection{row, rowSel}, grid.rowCount())), text);
}

void TestDeleteRules::password_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QTime>("at");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");

    const QString wqmz = QStringLiteral("wqmz");
    const QTime t1400(14, 0, 30);
    const QTime t1409(14, 9, 5);
    // The password is the prefix followed by the minute of the given time in plain decimal. At
    // 14:00:30 that is "wqmz" + "0", so a padded "00" or the prefix alone fails. Matching is
    // exact: case and surrounding blanks count.
    QTest::newRow("14:00 minute 0") << wqmz << t1400 << "wqmz0" << true;
    QTest::newRow("14:00 \"00\" refused") << wqmz << t1400 << "wqmz00" << false;
    QTest::newRow("14:00 prefix alone refused") << wqmz << t1400 << "wqmz" << false;
    QTest::newRow("14:09 minute 9") << wqmz << t1409 << "wqmz9" << true;
    QTest::newRow("14:09 \"09\" refused") << wqmz << t1409 << "wqmz09" << false;
    QTest::newRow("14:09 capitals refused") << wqmz << t1409 << "WQMZ9" << false;
    QTest::newRow("14:09 one capital refused") << wqmz << t1409 << "wqmZ9" << false;
    QTest::newRow("14:09 leading blank refused") << wqmz << t1409 << " wqmz9" << false;
    QTest::newRow("14:09 trailing blank refused") << wqmz << t1409 << "wqmz9 " << false;
    QTest::newRow("14:09 another minute refused") << wqmz << t1409 << "wqmz8" << false;
    QTest::newRow("empty refused") << wqmz << t1409 << "" << false;
    QTest::newRow("10:45") << wqmz << QTime(10, 45) << "wqmz45" << true;
    QTest::newRow("23:59") << wqmz << QTime(23, 59, 59) << "wqmz59" << true;
    QTest::newRow("own prefix") << "abc" << t1409 << "abc9" << true;
    QTest::newRow("own prefix: the default refused") << "abc" << t1409 << "wqmz9" << false;
    // An empty prefix falls back to the default "wqmz"; it does not leave the minute alone as the
    // password.
    QTest::newRow("empty prefix means the default") << "" << t1409 << "wqmz9" << true;
    QTest::newRow("empty prefix: the minute alone refused") << "" << t1409 << "9" << false;
}

void TestDeleteRules::password()
{
    QFETCH(QString, prefix);
    QFETCH(QTime, at);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    const DeletionPassword password(prefix);
    QCOMPARE(password.accepts(typed, at), accepted);
    // Each accepted text must also equal expected(at), so accepts and expected follow the same
    // rule.
    if (accepted)
        QCOMPARE(password.expected(at), typed);
}

void TestDeleteRules::passwordAcrossAMinuteChange()
{
    // Typed while the label showed 9, confirmed a second later at 14:10:00.
    const DeletionPassword password;
    QCOMPARE(password.prefix(), QStringLiteral("wqmz"));
    // The password is judged by the time passed to accepts, which is the moment of confirmation.
    // At 14:09:59 "wqmz9" passes; one second later, at 14:10:00, only "wqmz10" does.
    const QTime typedAt(14, 9, 59);
    const QString typed = QStringLiteral("wqmz") + DeletionPassword::minuteText(typedAt);
    QVERIFY(password.accepts(typed, typedAt));
    QVERIFY(!password.accepts(typed, typedAt.addSecs(1)));
    QVERIFY(password.accepts(QStringLiteral("wqmz10"), typedAt.addSecs(1)));
}

void TestDeleteRules::minuteText_data()
{
    QTest::addColumn<QTime>("at");
    QTest::addColumn<QString>("text");
    // Minutes are written without padding, and seconds are ignored, so 10:07:59 still gives "7".
    QTest::newRow("on the hour") << QTime(14, 0) << "0";
    QTest::newRow("no leading zero") << QTime(10, 7, 59) << "7";
    QTest::newRow("two digits") << QTime(10, 45) << "45";
    QTest::newRow("midnight") << QTime(0, 0) << "0";
}

void TestDeleteRules::minuteText()
{
    QFETCH(QTime, at);
    QFETCH(QString, text);
    QCOMPARE(DeletionPassword::minuteText(at), text);
}

void TestDeleteRules::wrongPasswordNoticeIsExact()
{
    const Notice expected{QStringLiteral("操作确认"), QStringLiteral("无效的密码，请重试!"), Notice::Icon::Critical,
                          Notice::Buttons::Ok};
    // QCOMPARE needs Notice equality, and it prints the toString overload from RowGridFixture.h
    // when the title, text, icon or buttons differ.
    QCOMPARE(wrongPasswordNotice(), expected);
}

QTEST_GUILESS_MAIN(TestDeleteRules)
#include "test_delete_rules.moc"
