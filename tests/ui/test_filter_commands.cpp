/*
 * Checks the main window's narrowing commands: keyword search, custom-mark search, the 工作完成 filter
 * and ordering. Each test writes records into the fixture's folder, opens the window, usually
 * lists every record, triggers an action found by its text, and then inspects the record grid, the
 * enabled state of the three record items, the alarm clock's pause state, and the dialogs and
 * clipboard text the fixture captured. Input boxes take their answers from the fixture's queue,
 * and its onInput hook runs while a box is open, so a test can look at state mid-dialog. The last
 * tests check two things: alarms still ring for rows the narrowed grid hides, and the grid
 * selection follows its record through a filter or an ordering.
 */
#include "MainWindowFixture.h"
#include "core/datafile/ScheduleFile.h"
#include "ui/main/TrayIcon.h"

#include <QSystemTrayIcon>
#include <QTest>

namespace {

// Replaces the whole schedule file with the given records. On failure, QVERIFY returns only from
// this helper, so the calling test records the failure but carries on.
void storeRecords(const QString &folder, const QList<ScheduleRecord> &records)
{
    QVERIFY(ScheduleFile(folder).rewriteAll(records).ok());
}

// Starts at row 1 because row 0 holds the headers; a grid with a header and two records yields two
// strings.
QStringList column(const GridModel &grid, int c)
{
    QStringList out;
    for (int r = 1; r < grid.rowCount(); ++r)
        out << grid.text(r, c);
    return out;
}

// Unlike column, this keeps the header row and every column, giving a full snapshot that can be
// compared before and after a command.
QList<QStringList> allTexts(const GridModel &grid)
{
    QList<QStringList> out;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < GridModel::kColumns; ++c)
            row << grid.text(r, c);
        out << row;
    }
    return out;
}

// 标记, 更改 and 删除, in this order.
QList<bool> recordItems(MainWindow &w)
{
    // 更改 is a submenu, so its enabled state is read from the menu's own action.
    return {control<QAction>(w, "标记")->isEnabled(), control<QMenu>(w, "更改")->menuAction()->isEnabled(),
            control<QAction>(w, "删除")->isEnabled()};
}
const QList<bool> kEnabled{true, true, true};
const QList<bool> kDisabled{false, false, false};

// Lists every record; after this the record items are enabled, as keywordFilters asserts before it
// narrows.
void queryAll(MainWindow &w)
{
    control<QComboBox>(w, "Combo1")->setEditText(QStringLiteral("全部"));
    control<QPushButton>(w, "Command1")->click();
}

// Whether the alarm clock was paused each time the record grid lost or moved rows.
struct PauseWatch {
    // One entry per rowsRemoved or modelReset signal, in emission order. Tests require at least
    // one entry and no false, meaning the clock stayed paused through every change to the grid.
    QList<bool> paused;
    QObject connections; // ends the connections with the watch
    explicit PauseWatch(Program &program)
    {
        const GridModel &grid = program.store().recordGrid();
        AlarmClock *alarm = &program.alarmClock();
        // The lambda captures this, so the member context object has to end the connections before
        // the watch goes away.
        const auto note = [this, alarm] { paused << alarm->isPaused(); };
        QObject::connect(&grid, &QAbstractItemModel::rowsRemoved, &connections, note);
        QObject::connect(&grid, &QAbstractItemModel::modelReset, &connections, note);
    }
};

// Title and prompt the input box must show, compared exactly.
const QString kFindWorkTitle = QStringLiteral("按‘工作内容’查找Tavrel");
const QString kFindWorkPrompt = QStringLiteral("请输入要查找的工作内容（或关键字）:");
const QString kCustomMarkTitle = QStringLiteral("查找自定义标记的Tavrel");
const QString kCustomMarkPrompt = QStringLiteral("请输入自定义标记：");

} // namespace

// QTest runs the private slots in declaration order, and each *_data slot supplies the rows for
// the test of the same name.
class FilterCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void keywordFilters_data();
    void keywordFilters();
    void doneFilter();
    void filtersNarrowFurther();
    void ordering_data();
    void ordering();
    void markAfterOrderingWritesTheOrderedFile();
    void narrowedGridStillRings_data();
    void narrowedGridStillRings();
    void copyFollowsSelectionThroughFilters_data();
    void copyFollowsSelectionThroughFilters();
};

void FilterCommandsTest::keywordFilters_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QStringList>("kept");
    // The summaries in file order, which is what a cancelled box leaves in the grid.
    const QStringList all{"交季度报表", "开会", "Report draft", "报表审核"};
    QTest::newRow("查找工作 报表") << "查找工作"
                                   << "报表" << kFindWorkTitle << kFindWorkPrompt
                                   << QStringList{"交季度报表", "报表审核"};
    // Matching is case-sensitive: "report" does not find "Report draft", so nothing is kept.
    QTest::newRow("查找工作 lower case misses capitals")
        << "查找工作"
        << "report" << kFindWorkTitle << kFindWorkPrompt << QStringList{};
    // An empty answer counts as cancelling, and every row stays; the record items are still
    // withdrawn.
    QTest::newRow("查找工作 cancelled") << "查找工作"
                                        << "" << kFindWorkTitle << kFindWorkPrompt << all;
    // The custom mark is searched in the fourth field as a substring: "提早" finds only 开会's "提早一天",
    // and "交付" finds "已交付".
    QTest::newRow("自定义标记 提早") << "自定义标记"
                                     << "提早" << kCustomMarkTitle << kCustomMarkPrompt << QStringList{"开会"};
    QTest::newRow("自定义标记 a custom mark")
        << "自定义标记"
        << "交付" << kCustomMarkTitle << kCustomMarkPrompt << QStringList{"报表审核"};
    QTest::newRow("自定义标记 cancelled") << "自定义标记"
                                          << "" << kCustomMarkTitle << kCustomMarkPrompt << all;
}

void FilterCommandsTest::keywordFilters()
{
    QFETCH(QString, item);
    QFETCH(QString, answer);
    QFETCH(QString, title);
    QFETCH(QString, prompt);
    QFETCH(QStringList, kept);
    MainWindowFixture f;
    // Fields are date, time, summary and mark; column 2 of the grid is the summary.
    storeRecords(f.folder.path(), {{"05-16", "09:01", "交季度报表", "指定那天"},
                                   {"每天", "08:00", "开会", "提早一天"},
                                   {"06-02", "10:00", "Report draft", "工作完成"},
                                   {"每周1", "14:00", "报表审核", "已交付"}});
    MainWindow &w = f.open();
    queryAll(w);
    QCOMPARE(recordItems(w), kEnabled);

    bool pausedInBox = false;
    QList<bool> itemsInBox;
    // Runs while the box is asked, capturing the pause state and the item state at that moment.
    f.dialogs.onInput = [&] {
        pausedInBox = f.program().alarmClock().isPaused();
        itemsInBox = recordItems(w);
    };
    f.dialogs.inputs.enqueue(answer);
    // The action is looked up by its visible text, passed as UTF-8.
    control<QAction>(w, item.toUtf8().constData())->trigger();

    QCOMPARE(f.dialogs.inputsAsked.size(), 1);
    QCOMPARE(f.dialogs.inputsAsked[0].title, title);
    QCOMPARE(f.dialogs.inputsAsked[0].prompt, prompt);
    QCOMPARE(f.dialogs.inputsAsked[0].initial, QString());
    QVERIFY(pausedInBox);
    // Withdrawn before the box opens, and still after it, whatever the answer.
    QCOMPARE(itemsInBox, kDisabled);
    QCOMPARE(recordItems(w), kDisabled);
    // The clock resumes once the box closes.
    QVERIFY(!f.program().alarmClock().isPaused());
    QCOMPARE(column(f.program().store().recordGrid(), 2), kept);
    // The header row survives any narrowing, even one that keeps no records.
    QCOMPARE(f.program().store().recordGrid().text(0, 0), QStringLiteral("日期"));
    // No message box appears, not even when nothing matches.
    QVERIFY(f.dialogs.messages.isEmpty());
}

void FilterCommandsTest::doneFilter()
{
    MainWindowFixture f;
    // The last mark has a trailing space. Recurring rows stay whatever their mark, but fixed dates
    // stay only when marked exactly 工作完成, so 06-01 stays while 06-02 and 06-03 go.
    storeRecords(f.folder.path(), {{"每天", "08:00", "晨会", "指定那天"},
                                   {"06-01", "09:00", "交报表", "工作完成"},
                                   {"06-02", "09:00", "开会", "指定那天"},
                                   {"每月05日", "10:00", "对账", "提早一天"},
                                   {"06-03", "09:00", "复核", "工作完成 "}});
    MainWindow &w = f.open();
    queryAll(w);
    PauseWatch watch(f.program());
    control<QAction>(w, "工作完成")->trigger();

    QCOMPARE(column(f.program().store().recordGrid(), 0), (QStringList{"每天", "06-01", "每月05日"}));
    QCOMPARE(recordItems(w), kDisabled);
    // At least one row change happened, and the clock was paused at each one.
    QVERIFY(!watch.paused.isEmpty());
    QVERIFY(!watch.paused.contains(false));
    QVERIFY(!f.program().alarmClock().isPaused());
    QVERIFY(f.dialogs.inputsAsked.isEmpty());
}

void FilterCommandsTest::filtersNarrowFurther()
{
    MainWindowFixture f;
    storeRecords(f.folder.path(), {{"06-01", "09:00", "交报表", "工作完成"},
                                   {"06-02", "09:00", "报表审核", "指定那天"},
                                   {"06-03", "09:00", "开会", "工作完成"},
                                   {"每天", "08:00", "写报表", "指定那天"}});
    MainWindow &w = f.open();
    queryAll(w);
    // Filters stack: after the 工作完成 filter keeps 交报表, 开会 and 写报表, the keyword search narrows that
    // result to the two reports.
    control<QAction>(w, "工作完成")->trigger();
    f.dialogs.inputs.enqueue(QStringLiteral("报表"));
    control<QAction>(w, "查找工作")->trigger();
    QCOMPARE(column(f.program().store().recordGrid(), 2), (QStringList{"交报表", "写报表"}));
    QCOMPARE(recordItems(w), kDisabled);
}

void FilterCommandsTest::ordering_data()
{
    QTest::addColumn<bool>("afterAllQuery");
    QTest::addColumn<QList<bool>>("items");
    // The record items keep whatever state they had before ordering: enabled after listing all,
    // disabled after the start-up load.
    QTest::newRow("after a query for all records") << true << kEnabled;
    QTest::newRow("after the start-up load") << false << kDisabled;
}

void FilterCommandsTest::ordering()
{
    QFETCH(bool, afterAllQuery);
    QFETCH(QList<bool>, items);
    MainWindowFixture f; // Friday 16 May 2025
    storeRecords(f.folder.path(), {{"06-02", "08:00", "甲", "指定那天"},
                                   {"每周5", "09:00", "乙", "指定那天"},
                                   {"02-30", "08:00", "无效", "指定那天"},
                                   {"05-30", "09:00", "丙", "指定那天"},
                                   {"06-02", "07:30", "丁", "指定那天"},
                                   {"每天", "10:00", "戊", "指定那天"},
                                   {"05-30", "09:00", "己", "指定那天"}});
    MainWindow &w = f.open();
    f.program().runStartupLoad(); // today's list: 乙 and 戊
    if (afterAllQuery)
        queryAll(w);
    // A snapshot of today's list, which ordering must leave untouched. More than two rows means
    // the header plus at least 乙 and 戊.
    const QList<QStringList> today = allTexts(f.program().store().todayGrid());
    QVERIFY(today.size() > 2);
    PauseWatch watch(f.program());

    control<QAction>(w, "排序")->trigger();

    // Recurring rows in their order; fixed dates by date and time, equal keys
    // reversed; a date the year does not have last.
    QCOMPARE(column(f.program().store().recordGrid(), 2), (QStringList{"乙", "戊", "己", "丙", "丁", "甲", "无效"}));
    QCOMPARE(f.program().store().recordGrid().text(0, 0), QStringLiteral("日期"));
    QCOMPARE(recordItems(w), items);
    // Ordering keeps the store's earlier listing mode even though the grid now shows every record.
    QCOMPARE(f.program().store().listsEveryRecord(), afterAllQuery);
    QCOMPARE(allTexts(f.program().store().todayGrid()), today);
    QVERIFY(!watch.paused.isEmpty());
    QVERIFY(!watch.paused.contains(false));
    QVERIFY(!f.program().alarmClock().isPaused());
    QVERIFY(f.dialogs.inputsAsked.isEmpty());
}

void FilterCommandsTest::markAfterOrderingWritesTheOrderedFile()
{
    MainWindowFixture f;
    storeRecords(f.folder.path(), {{"06-02", "08:00", "甲", "指定那天"},
                                   {"每天", "10:00", "乙", "提早一天"},
                                   {"05-30", "09:00", "丙", "指定那天"}});
    MainWindow &w = f.open();
    queryAll(w);
    control<QAction>(w, "排序")->trigger();
    // Ordering alone leaves the file as it was.
    QCOMPARE(ScheduleFile(f.folder.path()).readAll().records[0].summary, QStringLiteral("甲"));

    // Row 2 of the ordered grid is 丙 (row 1 is 乙). Marking rewrites the file in the grid's order,
    // so the file and the grid now match.
    QVERIFY(f.program().store().mark(2, QStringLiteral("工作完成")).ok());
    const QList<ScheduleRecord> expected{{"每天", "10:00", "乙", "提早一天"},
                                         {"05-30", "09:00", "丙", "工作完成"},
                                         {"06-02", "08:00", "甲", "指定那天"}};
    QCOMPARE(ScheduleFile(f.folder.path()).readAll().records, expected);
    QCOMPARE(f.program().store().recordGrid().records(), expected);
}

void FilterCommandsTest::narrowedGridStillRings_data()
{
    QTest::addColumn<QString>("narrowing");
    QTest::newRow("filtered out by 查找工作") << "filter";
    QTest::newRow("outside the queried week") << "week";
    QTest::newRow("outside the queried day") << "day";
}

void FilterCommandsTest::narrowedGridStillRings()
{
    QFETCH(QString, narrowing);
    MainWindowFixture f; // Friday 2025-05-16, 09:00
    storeRecords(f.folder.path(), {{"05-16", "09:01", "开会", "指定那天"},
                                   {"06-02", "10:00", "交报表", "指定那天"},
                                   {"每月16日", "09:01", "晨读", "工作完成"}});
    MainWindow &w = f.open();
    queryAll(w);
    // At 09:00 nothing is due yet, and the narrowing note starts hidden.
    f.program().checkAlarms();
    QVERIFY(f.dialogs.messages.isEmpty());
    auto *note = control<QLabel>(w, "narrowedNote");
    QVERIFY(note->isHidden());

    if (narrowing == QLatin1String("filter")) {
        // The meeting's minute comes while the box is open: the paused clock keeps quiet.
        f.dialogs.onInput = [&] {
            // Moving to 09:01 inside the box makes 开会 due while the clock is paused; no message
            // may appear then.
            f.clock.set(QDate(2025, 5, 16), QTime(9, 1, 0));
            f.program().checkAlarms();
        };
        f.dialogs.inputs.enqueue(QStringLiteral("报表"));
        control<QAction>(w, "查找工作")->trigger();
        QVERIFY(f.dialogs.messages.isEmpty());
        // The hook is cleared so later boxes do not move the clock again.
        f.dialogs.onInput = nullptr;
    } else {
        // The week of 06-02, or that Monday alone: the grid holds the report only.
        control<QDateEdit>(w, "DTPicker1")->setDate(QDate(2025, 6, 2));
        control<QComboBox>(w, "Combo1")
            ->setEditText(narrowing == QLatin1String("week") ? QStringLiteral("本周") : QStringLiteral("当天"));
        control<QPushButton>(w, "Command1")->click();
        // After the query, the clock reaches the minute both 09:01 rows are due.
        f.clock.set(QDate(2025, 5, 16), QTime(9, 1, 0));
    }
    QCOMPARE(f.program().store().recordGrid().recordCount(), 1);
    QCOMPARE(f.program().store().recordGrid().text(1, 2), QStringLiteral("交报表"));
    QVERIFY(!note->isHidden());
    // The note gives the count of rows shown, 1 here.
    QCOMPARE(note->text(), QStringLiteral("只显示了符合条件的 1 条；闹钟照常提醒全部记录"));

    // Neither of the 09:01 rows is in the grid: both ring, the marked one too, in file order.
    f.program().checkAlarms();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].text,
             AlarmClock::entryText("05-16", "09:01", "开会") + AlarmClock::entryText("每月16日", "09:01", "晨读"));
    // The tray's tip counts them too.
    QCOMPARE(f.program().trayIcon().icon()->toolTip(), QStringLiteral("《Tavrel》\n今天 2 条提示；今天的提示都已过"));

    // Listing every record again hides the note.
    queryAll(w);
    QVERIFY(note->isHidden());
}

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is defined in
// this source file.
QTEST_MAIN(FilterCommandsTest)
#include "test_filter_commands.moc"

namespace {
// Records whose summaries say whether the filter for "留" keeps them; the
// date tells each row apart for 复制日期.
QList<ScheduleRecord> keptAndDropped(const QStringList &summaries)
{
    // Dates are zero-padded day numbers in January: i=0 gives "01-01", i=9 gives "01-10".
    QList<ScheduleRecord> records;
    for (qsizetype i = 0; i < summaries.size(); ++i)
        records.append(
            {QStringLiteral("01-%1").arg(i + 1, 2, 10, QLatin1Char('0')), "08:00", summaries[i], "指定那天"});
    return records;
}
// Yields 删0, 留0, 删1, 留1, …; record index 2k is 删k and index 2k+1 is 留k.
QStringList alternating(int pairs)
{
    QStringList out;
    for (int i = 0; i < pairs; ++i)
        out << QStringLiteral("删%1").arg(i) << QStringLiteral("留%1").arg(i);
    return out;
}
} // namespace

void FilterCommandsTest::copyFollowsSelectionThroughFilters_data()
{
    QTest::addColumn<QStringList>("summaries");
    QTest::addColumn<int>("selectedRow");
    QTest::addColumn<QString>("command"); // 查找工作 for "留", or 排序
    QTest::addColumn<QString>("copyItem");
    QTest::addColumn<QString>("copied"); // empty: the box asking for one row
    const QStringList few{"删甲", "删乙", "留丙", "留丁"};
    // Grid row 3 is the third record, 留丙, because row 0 is the header; after the filter it moves
    // up to row 1.
    QTest::newRow("rows above removed, 复制Tavrel") << few << 3 << "查找工作"
                                                    << "复制工作"
                                                    << "留丙";
    QTest::newRow("rows above removed, 复制日期") << few << 4 << "查找工作"
                                                  << "复制日期"
                                                  << "01-04";
    // Many scattered rows go in one rebuild of the grid rather than row by row.
    QTest::newRow("scattered rows removed in one step") << alternating(20) << 30 << "查找工作"
                                                        << "复制工作"
                                                        << "留14";
    // Row 2 is 删乙, which the filter drops, so nothing remains selected.
    QTest::newRow("the selected row removed") << QStringList{"留甲", "删乙", "留丙"} << 2 << "查找工作"
                                              << "复制工作"
                                              << "";
    // Row 29 is index 28, 删14, so it is dropped.
    QTest::newRow("the selected row removed in one step") << alternating(20) << 29 << "查找工作"
                                                          << "复制日期"
                                                          << "";
    // Row 1 holds 甲 (07-01), which the ordering moves to the last row.
    QTest::newRow("the selected row moved by the ordering") << QStringList{"甲", "乙", "丙"} << 1 << "排序"
                                                            << "复制工作"
                                                            << "甲";
}

void FilterCommandsTest::copyFollowsSelectionThroughFilters()
{
    QFETCH(QStringList, summaries);
    QFETCH(int, selectedRow);
    QFETCH(QString, command);
    QFETCH(QString, copyItem);
    QFETCH(QString, copied);
    MainWindowFixture f; // 16 May 2025
    QList<ScheduleRecord> records = keptAndDropped(summaries);
    const bool ordering = command == QStringLiteral("排序");
    if (ordering) // ordered as 丙, 乙, 甲
        records = {{"07-01", "08:00", "甲", "指定那天"},
                   {"06-01", "08:00", "乙", "指定那天"},
                   {"05-20", "08:00", "丙", "指定那天"}};
    storeRecords(f.folder.path(), records);
    MainWindow &w = f.open();
    queryAll(w);
    GridView &grid = *control<GridView>(w, "MSFlexGrid1");
    grid.selectRows(selectedRow, selectedRow);
    if (!ordering)
        f.dialogs.inputs.enqueue(QStringLiteral("留"));
    const GridModel &model = f.program().store().recordGrid();
    // Read before the command so the test can tell afterwards whether the row's content changed.
    const QString selectedSummary = model.text(selectedRow, 2);
    control<QAction>(w, command.toUtf8().constData())->trigger();
    // The command did its work: the rows without "留" are gone, or the selected row moved.
    if (ordering)
        QVERIFY(model.text(selectedRow, 2) != selectedSummary);
    else
        QCOMPARE(model.rowCount(), 1 + summaries.filter(QStringLiteral("留")).size());
    const GridSelection after = grid.selection();
    if (copied.isEmpty()) {
        // Nothing hidden is taken instead: no row is shown selected and none is copied.
        QVERIFY(grid.selectionModel()->selectedIndexes().isEmpty());
    } else {
        // A single cell is selected: anchor and current coincide.
        QCOMPARE(after.anchor, after.current);
        const QModelIndexList shown = grid.selectionModel()->selectedIndexes();
        QVERIFY(!shown.isEmpty());
        // Every highlighted index lies on the current row, so the view agrees with the selection
        // the copy uses.
        for (const QModelIndex &index : shown)
            QCOMPARE(index.row(), after.current);
    }
    control<QAction>(w, copyItem.toUtf8().constData())->trigger();
    // The clipboard stays empty when no row is selected.
    QCOMPARE(f.clipboard.text, copied);
    if (copied.isEmpty()) {
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].text, QStringLiteral("请选定要复制的“一行”"));
    } else {
        QVERIFY(f.dialogs.messages.isEmpty());
        // The selection points at a row that still exists in the narrowed grid.
        QVERIFY(model.rowCount() > after.current);
    }
}
