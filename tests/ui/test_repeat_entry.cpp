// The entry form's 重复 tab and 修改Tavrel...'s 重复 choice: a "重复" list of the
// repeating kinds and the boxes each needs, saved through the entry check and
// filled back from a stored text.
#include "EditDialogDriver.h"
#include "core/datafile/ScheduleFile.h"
#include "ui/common/RepeatRuleBoxes.h"

class RepeatEntryTest : public QObject {
    Q_OBJECT
private slots:
    void tabStartsAtTodaysWeekday();
    void tabSavesEachKind_data();
    void tabSavesEachKind();
    void workingDaysOfAnUnknownYearSaySo();
    void editDialogRoundTrip_data();
    void editDialogRoundTrip();
    void gridTooltipSaysTheFallback();
};

namespace {

constexpr int kRepeatTab = 6;

// Setting the index alone does not emit activated, which Qt sends only for a user's pick, so it is
// emitted by hand afterwards; the index is set first so that handlers reading currentIndex see the
// new value.
void choose(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Only the current tab is changed, and the form reacts to that change: tabStartsAtTodaysWeekday
// shows the date box turning read-only on this tab and back again on another.
void openRepeatTab(MainWindow &w)
{
    control<QTabWidget>(w, "TabStrip1")->setCurrentIndex(kRepeatTab);
}

// The schedule file is read back from disk rather than from the grid, so each comparison checks
// what the save actually wrote.
QList<ScheduleRecord> stored(MainWindowFixture &f)
{
    return ScheduleFile(f.folder.path()).readAll().records;
}

} // namespace

// The fixture's date, 16 May 2025, is a Friday, and the Fridays of that month fall on the 2nd, 9th
// and 16th. So the repeat tab starts at 第3个星期五 with the 每月 caption.
void RepeatEntryTest::tabStartsAtTodaysWeekday()
{
    MainWindowFixture f; // Friday 16 May 2025, its third Friday
    MainWindow &w = f.open();
    QCOMPARE(control<QTabWidget>(w, "TabStrip1")->tabText(kRepeatTab), QStringLiteral("重复"));
    openRepeatTab(w);
    auto *dateBox = control<DropDownBox>(w, "Combo3");
    QCOMPARE(dateBox->currentText(), QStringLiteral("第3个星期五"));
    QCOMPARE(control<QLabel>(w, "Label1")->text(), QStringLiteral("每月"));
    QVERIFY(dateBox->lineEdit()->isReadOnly());
    const QString title = control<QGroupBox>(w, "Frame1")->title();
    QVERIFY2(title.startsWith(QStringLiteral("添加Tavrel (重复方式：下拉选择")), qPrintable(title));
    // Every box has its accessible name.
    for (const char *name : {"repeatKind", "repeatMonth", "repeatOrdinal", "repeatWeekday", "repeatTerm"})
        QVERIFY(!control<QComboBox>(w, name)->accessibleName().isEmpty());
    QCOMPARE(control<QComboBox>(w, "repeatKind")->accessibleName(), QStringLiteral("重复"));
    // Back on a specified tab the date box is typed in again.
    control<QTabWidget>(w, "TabStrip1")->setCurrentIndex(3);
    QVERIFY(!dateBox->lineEdit()->isReadOnly());
}

// The indexes in boxes are zero-based, as the rows show. For 母亲节, month 4 is 5月, ordinal 1 is 第2个
// and weekday 6 is 星期日. Ordinal 4 gives 最后一个. Kinds 2, 4 and 5 use no boxes and get the 日期
// caption.
void RepeatEntryTest::tabSavesEachKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("boxes"); // month, ordinal, weekday, term
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("dateSpec");
    QTest::newRow("每月第2个星期一") << 0 << QList<int>{0, 1, 0, 0} << "每月"
                                     << "每月第2个星期一";
    QTest::newRow("每月最后一个星期五") << 0 << QList<int>{0, 4, 4, 0} << "每月"
                                        << "每月最后一个星期五";
    QTest::newRow("母亲节") << 1 << QList<int>{4, 1, 6, 0} << "每年"
                            << "每年5月第2个星期日";
    QTest::newRow("感恩节") << 1 << QList<int>{10, 4, 3, 0} << "每年"
                            << "每年11月最后一个星期四";
    QTest::newRow("每月最后一天") << 2 << QList<int>{0, 0, 0, 0} << "日期"
                                  << "每月最后一天";
    QTest::newRow("清明") << 3 << QList<int>{0, 0, 0, 6} << "节气"
                          << "节气清明";
    QTest::newRow("冬至") << 3 << QList<int>{0, 0, 0, 23} << "节气"
                          << "节气冬至";
    QTest::newRow("工作日") << 4 << QList<int>{0, 0, 0, 0} << "日期"
                            << "工作日";
    QTest::newRow("每月最后一个工作日") << 5 << QList<int>{0, 0, 0, 0} << "日期"
                                        << "每月最后一个工作日";
}

// This follows the user's path: the popup shows repeatChoice, a kind and its visible boxes are
// picked, and OK closes the frame and sets the caption. Time and text are then filled in and
// Command3 saves. The stored record takes 指定那天 as its setting.
void RepeatEntryTest::tabSavesEachKind()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, boxes);
    QFETCH(QString, caption);
    QFETCH(QString, dateSpec);
    MainWindowFixture f;
    MainWindow &w = f.open();
    openRepeatTab(w);
    control<DropDownBox>(w, "Combo3")->showPopup();
    QVERIFY(control<QFrame>(w, "repeatChoice")->isVisible());
    choose(control<QComboBox>(w, "repeatKind"), kind);
    const char *names[] = {"repeatMonth", "repeatOrdinal", "repeatWeekday", "repeatTerm"};
    for (int i = 0; i < 4; ++i) {
        // The chosen kind hides the boxes it does not use; these are skipped, so their entries in
        // the data row are never applied.
        if (!control<QComboBox>(w, names[i])->isHidden())
            choose(control<QComboBox>(w, names[i]), boxes[i]);
    }
    control<QPushButton>(w, "repeatChoiceOk")->click();
    QVERIFY(!control<QFrame>(w, "repeatChoice")->isVisible());
    QCOMPARE(control<QLabel>(w, "Label1")->text(), caption);
    control<QComboBox>(w, "Combo4")->setEditText(QStringLiteral("09:30"));
    control<QLineEdit>(w, "Text1")->setText(QStringLiteral("按时办"));
    control<QPushButton>(w, "Command3")->click();
    QCOMPARE(f.dialogs.messages.size(), 1); // the confirmation, no error
    QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("保存"));
    QCOMPARE(stored(f), (QList<ScheduleRecord>{{dateSpec, "09:30", "按时办", "指定那天"}}));
}

// In 2027 the holidays are not recorded, so the working-day kind shows a note on the fallback.
// Pressing OK carries the note into Frame1's title, and a kind that needs no holidays hides it
// again. Before any choice the note starts hidden.
void RepeatEntryTest::workingDaysOfAnUnknownYearSaySo()
{
    MainWindowFixture f;
    f.clock.set(QDate(2027, 3, 1), QTime(9, 0));
    MainWindow &w = f.open();
    openRepeatTab(w);
    control<DropDownBox>(w, "Combo3")->showPopup();
    auto *note = control<QLabel>(w, "repeatNote");
    QVERIFY(note->isHidden());
    choose(control<QComboBox>(w, "repeatKind"), 4); // 工作日
    QCOMPARE(note->text(), QStringLiteral("2027年的放假安排还未收录，按周一至周五计算"));
    QVERIFY(!note->isHidden());
    control<QPushButton>(w, "repeatChoiceOk")->click();
    QVERIFY(control<QGroupBox>(w, "Frame1")->title().contains(note->text()));
    choose(control<QComboBox>(w, "repeatKind"), 2); // 每月最后一天 needs no holidays
    QVERIFY(note->isHidden());
}

// kindCaption is the repeatKind text expected once the stored text has been parsed back.
// changedBox and changedTo name one combo box and its new index, and changed is the text expected
// after saving. For example, repeatMonth set to index 5 turns 5月 into 6月.
void RepeatEntryTest::editDialogRoundTrip_data()
{
    QTest::addColumn<QString>("dateSpec");
    QTest::addColumn<QString>("kindCaption");
    QTest::addColumn<QString>("changedBox");
    QTest::addColumn<int>("changedTo");
    QTest::addColumn<QString>("changed");
    QTest::newRow("每月") << "每月最后一个星期五"
                          << "每月第几个星期几"
                          << "repeatWeekday" << 0 << "每月最后一个星期一";
    QTest::newRow("每年") << "每年5月第2个星期日"
                          << "每年某月第几个星期几"
                          << "repeatMonth" << 5 << "每年6月第2个星期日";
    QTest::newRow("节气") << "节气冬至"
                          << "节气"
                          << "repeatTerm" << 6 << "节气清明";
    QTest::newRow("每月最后一天") << "每月最后一天"
                                  << "每月最后一天"
                                  << "repeatKind" << 4 << "工作日";
    QTest::newRow("工作日") << "工作日"
                            << "工作日"
                            << "repeatKind" << 5 << "每月最后一个工作日";
    QTest::newRow("最后一个工作日") << "每月最后一个工作日"
                                    << "每月最后一个工作日"
                                    << "repeatKind" << 2 << "每月最后一天";
}

// The first round saves row 1 without changing anything and expects identical text, which shows
// that filling back and saving invert each other. The second round changes a single box. In both
// rounds the time, text and 提早一天 setting must come through unchanged.
void RepeatEntryTest::editDialogRoundTrip()
{
    QFETCH(QString, dateSpec);
    QFETCH(QString, kindCaption);
    QFETCH(QString, changedBox);
    QFETCH(int, changedTo);
    QFETCH(QString, changed);
    RecordCommandsFixture f;
    f.openWith(RecordCommandsFixture::bytesOf({{dateSpec, "10:00", "例行", "提早一天"}}));
    Program &program = f.program();
    // Saved as it was filled: the same text.
    program.editCommands().editRow(1);
    EditDialogDriver d(program);
    QVERIFY(d.dialog);
    QCOMPARE(d.dialog->kind(), EditDialog::Repeat);
    QCOMPARE(d.box("dateKind").currentText(), QStringLiteral("重复"));
    QCOMPARE(d.box("repeatKind").currentText(), kindCaption);
    // For a repeat kind the boxes replace the plain date box, so the date box stays hidden inside
    // the dialog.
    QVERIFY(!d.box("dateBox").isVisibleTo(d.dialog));
    d.save();
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(stored(f), (QList<ScheduleRecord>{{dateSpec, "10:00", "例行", "提早一天"}}));
    // One box changed: the text follows.
    program.editCommands().editRow(1);
    EditDialogDriver again(program);
    // Object names are ASCII, so toLatin1 keeps them exact.
    choose(&again.box(changedBox.toLatin1().constData()), changedTo);
    again.save();
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(stored(f), (QList<ScheduleRecord>{{changed, "10:00", "例行", "提早一天"}}));
}

// The grid's date cell of a working-day item tells the fallback while this
// year's holidays are not known.
void RepeatEntryTest::gridTooltipSaysTheFallback()
{
    // The tooltip follows the clock at the moment it is asked for: once the clock moves to 2026,
    // whose holidays are known, row 1's tip becomes empty. Row 2 is a last-day item and never gets
    // a tip.
    RecordCommandsFixture f;
    f.clock.set(QDate(2027, 3, 1), QTime(9, 0));
    MainWindow &w = f.openWith(RecordCommandsFixture::bytesOf(
        {{"工作日", "09:00", "打卡", "指定那天"}, {"每月最后一天", "17:00", "月结", "指定那天"}}));
    // The window is sized and shown so that each cell's visualRect has a real position where the
    // tooltip can be asked for.
    w.resize(1000, 667);
    w.show();
    auto *grid = control<GridView>(w, "MSFlexGrid1");
    const auto tipAt = [grid](int row) {
        return grid->toolTipAt(grid->visualRect(grid->model()->index(row, 0)).center());
    };
    QCOMPARE(tipAt(1), QStringLiteral("工作日\n2027年的放假安排还未收录，按周一至周五计算"));
    QCOMPARE(tipAt(2), QString());
    f.clock.set(QDate(2026, 3, 1), QTime(9, 0));
    QCOMPARE(tipAt(1), QString());
}

QTEST_MAIN(RepeatEntryTest)
#include "test_repeat_entry.moc"
