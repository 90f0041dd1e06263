/*
 * Exercises the 标记 and 重新 menu items against a data file opened through RecordCommandsFixture,
 * whose scripted dialogs work like this: answers and inputs queued before a trigger are consumed
 * by the boxes the command opens, and each message box shown is recorded in dialogs.messages. Each
 * test then checks three things: the file's bytes, either the untouched bytes or a sample built
 * with sampleMarked; the record grid's texts and selection; and the folder's entries, which reveal
 * any file left beside the data file. The cases cover successful marks, each refusal path, a
 * reordered grid and a reload that runs while a box is still open.
 */
#include "RecordCommandsFixture.h"
#include "core/rules/MarkRules.h"
#include "core/store/TodayList.h"
#include "ui/commands/MarkCommands.h"

#include <QAction>
#include <QMenu>
#include <utility>

namespace {
using Answer = Dialogs::Answer;

// The sample records with record `row` (1-based) carrying the mark.
QByteArray sampleMarked(int row, const QString &mark)
{
    QList<ScheduleRecord> records = RecordCommandsFixture::sampleRecords();
    // Grid row 0 is the title row, hence row - 1; row 6, for example, edits records[5], whose
    // reminderSetting is the text the tests read back from grid column 3.
    records[row - 1].reminderSetting = mark;
    // Serialised with the fixture's own bytesOf, so comparing with fileBytes checks the whole
    // file, not just the edited field.
    return RecordCommandsFixture::bytesOf(records);
}
} // namespace

class MarkCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void markDoneThroughTheMenu_data();
    void markDoneThroughTheMenu();
    void markAgainThroughTheMenu_data();
    void markAgainThroughTheMenu();
    void nothingChanges_data();
    void nothingChanges();
    void customMarkTheFileCannotHoldIsRefused_data();
    void customMarkTheFileCannotHoldIsRefused();
    void itemsAreOfferedOnlyForAllRecords();
    void storeRefusals_data();
    void storeRefusals();
    void failedReplaceLeavesGridAndFile();
    void sortedGridIsWrittenInItsOrder();
    void reloadWhileAskingMarksNothing_data();
    void reloadWhileAskingMarksNothing();
};

void MarkCommandsTest::markDoneThroughTheMenu_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("05-12 before today") << 1;
    QTest::newRow("05-16 today") << 2;
    QTest::newRow("01-10 early in the year") << 5;
    // Row 6 is only marked on a later day: the test body moves the clock to 12-20 for it.
    QTest::newRow("already marked") << 6;
}

// Today is 05-16: the fixed dates up to today, whatever the year, are marked
// after the Yes; the grid keeps its rows and selection, the items stay enabled.
void MarkCommandsTest::markDoneThroughTheMenu()
{
    QFETCH(int, row);
    RecordCommandsFixture f;
    // The other rows use the fixture's default day, 05-16 according to the comment above.
    if (row == 6)
        f.clock.set(QDate(2025, 12, 20), QTime(9, 0));
    f.openWithSample();
    // Taken before the trigger because the confirmation text is built from the row as it was;
    // comparing against markDoneConfirmation(before) proves the box quoted the unmarked row.
    const GridModel::Texts before = f.program().store().recordGrid().row(row).texts;
    f.select(row, row);
    // The queued Ok is the reply to the Yes/No confirmation; the count of one box below shows a
    // success adds no further notice.
    f.dialogs.answers.enqueue(Answer::Ok);
    f.menuItem("标记").trigger();

    QCOMPARE(f.dialogs.messages.size(), 1);
    const Notice asked = markDoneConfirmation(before);
    QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("标记工作完成"));
    QCOMPARE(f.dialogs.messages[0].text, asked.text);
    QCOMPARE(f.dialogs.messages[0].buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(f.dialogs.messages[0].icon, Dialogs::Icon::None);
    // Only this record's mark may differ from the sample, so every other record and the record
    // order are written back unchanged.
    QCOMPARE(f.fileBytes(), sampleMarked(row, QStringLiteral("工作完成")));
    QCOMPARE(f.program().store().recordGrid().text(row, 3), QStringLiteral("工作完成"));
    QCOMPARE(f.program().store().recordGrid().rowCount(), 7);
    QCOMPARE(f.grid().selection().anchor, row);
    QCOMPARE(f.grid().selection().current, row);
    QVERIFY(f.menuItem("标记").isEnabled());
    QVERIFY(f.menuItem("删除").isEnabled());
    // No extra file may remain beside the data file after a successful write.
    QCOMPARE(f.folderEntries(), QStringList{kDataFileName});
}

void MarkCommandsTest::markAgainThroughTheMenu_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("mark");
    QTest::newRow("a typed mark") << 1 << "已交给主任";
    // 重新 stores the typed text verbatim, so the surrounding blanks here must reach the file.
    QTest::newRow("kept as typed, blanks too") << 2 << " 推迟 ";
    // Row 4 is 06-01, which 标记 refuses on 05-16; 重新 accepts 工作完成 for it because this item skips
    // the date check.
    QTest::newRow("工作完成 without the date check") << 4 << "工作完成";
    QTest::newRow("over an earlier mark") << 6 << "明年再做";
}

void MarkCommandsTest::markAgainThroughTheMenu()
{
    QFETCH(int, row);
    QFETCH(QString, mark);
    RecordCommandsFixture f;
    f.openWithSample();
    f.select(row, row);
    f.dialogs.inputs.enqueue(mark);
    f.menuItem("重新").trigger();

    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(f.fileBytes(), sampleMarked(row, mark));
    QCOMPARE(f.program().store().recordGrid().text(row, 3), mark);
    QCOMPARE(f.grid().selection().current, row);
    QCOMPARE(f.folderEntries(), QStringList{kDataFileName});
}

void MarkCommandsTest::nothingChanges_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("rowSel");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("boxes");
    // The expected outcome: boxes is how many message boxes appear, and lastText, when not empty,
    // is the text of the last one.
    QTest::addColumn<QString>("lastText");
    const QString oneRow = QStringLiteral("请选定要标记的“一行”");
    const QString recurring =
        QStringLiteral("此功能要在[全部]Tavrel查询状态下\r\n并且选定有具体日期的Tavrel状态下设置");
    const QString notYet = QStringLiteral("所选择的Tavrel日期未到，退出标记");
    // The select call takes two rows, and a one-row mark needs both to name the same data row;
    // each of these four pairs fails that.
    QTest::newRow("标记 two rows") << "标记" << 1 << 2 << "" << 1 << oneRow;
    QTest::newRow("标记 upwards") << "标记" << 2 << 1 << "" << 1 << oneRow;
    QTest::newRow("标记 from the title row") << "标记" << 0 << 1 << "" << 1 << oneRow;
    QTest::newRow("标记 the title row") << "标记" << 0 << 0 << "" << 1 << oneRow;
    QTest::newRow("标记 every day") << "标记" << 3 << 3 << "" << 1 << recurring;
    // The word No is turned into a queued Cancel in the test body.
    QTest::newRow("标记 answered No") << "标记" << 1 << 1 << "No" << 1 << "";
    // Two boxes appear here, and the not-yet warning is the last of them.
    QTest::newRow("标记 06-01 on 05-16") << "标记" << 4 << 4 << "" << 2 << notYet;
    QTest::newRow("重新 two rows") << "重新" << 4 << 5 << "x" << 1 << oneRow;
    QTest::newRow("重新 every day") << "重新" << 3 << 3 << "x" << 1 << recurring;
    // No input is queued, so 重新's input box comes back empty and the command shows nothing.
    QTest::newRow("重新 empty or cancelled") << "重新" << 1 << 1 << "" << 0 << "";
}

void MarkCommandsTest::nothingChanges()
{
    QFETCH(QString, item);
    QFETCH(int, row);
    QFETCH(int, rowSel);
    QFETCH(QString, input);
    QFETCH(int, boxes);
    QFETCH(QString, lastText);
    RecordCommandsFixture f;
    f.openWithSample();
    const QByteArray before = f.fileBytes();
    f.select(row, rowSel);
    // The word No becomes a Cancel answer; any other non-empty input is queued as text for 重新's
    // input box, and an empty one queues nothing.
    if (input == "No")
        f.dialogs.answers.enqueue(Answer::Cancel);
    else if (!input.isEmpty())
        f.dialogs.inputs.enqueue(input);
    f.menuItem(item == "标记" ? "标记" : "重新").trigger();

    QCOMPARE(f.dialogs.messages.size(), boxes);
    if (!lastText.isEmpty())
        QCOMPARE(f.dialogs.messages.last().text, lastText);
    // Of the three texts, only notYet ends with 退出标记, so only that case also checks the Morlen
    // title and the Warning icon.
    if (lastText.endsWith(QStringLiteral("退出标记"))) {
        QCOMPARE(f.dialogs.messages.last().title, QStringLiteral("Morlen"));
        QCOMPARE(f.dialogs.messages.last().icon, Dialogs::Icon::Warning);
    }
    // Nothing changed: the file's bytes, the grid's records, and the folder, which holds only the
    // data file.
    QCOMPARE(f.fileBytes(), before);
    QCOMPARE(f.program().store().recordGrid().records(), RecordCommandsFixture::sampleRecords());
    QCOMPARE(f.folderEntries(), QStringList{kDataFileName});
}

void MarkCommandsTest::customMarkTheFileCannotHoldIsRefused_data()
{
    QTest::addColumn<QString>("mark");
    QTest::newRow("quotation mark") << "说\"好\"";
    QTest::newRow("line break") << "第一行\r\n第二行";
    // Each mark is one the data file cannot hold: a quotation mark, a CR LF pair, and Hangul text
    // outside GBK.
    QTest::newRow("not in GBK") << "완료";
}

void MarkCommandsTest::customMarkTheFileCannotHoldIsRefused()
{
    QFETCH(QString, mark);
    RecordCommandsFixture f;
    f.openWithSample();
    const QByteArray before = f.fileBytes();
    f.select(1, 1);
    f.dialogs.inputs.enqueue(mark);
    f.menuItem("重新").trigger();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("错误"));
    QCOMPARE(f.dialogs.messages[0].icon, Dialogs::Icon::Critical);
    // The result of customMarkProblem(mark) is dereferenced, so each of these marks must yield a
    // problem.
    QCOMPARE(f.dialogs.messages[0].text, customMarkProblem(mark)->text);
    QCOMPARE(f.fileBytes(), before);
    // 指定那天 is row 1's mark in the sample, still in place after the refusal.
    QCOMPARE(f.program().store().recordGrid().text(1, 3), QStringLiteral("指定那天"));
}

// After any other query the items are withdrawn; a handler called all the
// same is refused by the store and changes nothing.
void MarkCommandsTest::itemsAreOfferedOnlyForAllRecords()
{
    RecordCommandsFixture f;
    MainWindow &w =
        f.openWith(RecordCommandsFixture::bytesOf(RecordCommandsFixture::sampleRecords()), QStringLiteral("当天"));
    const QByteArray before = f.fileBytes();
    QVERIFY(!f.menuItem("标记").isEnabled());
    QVERIFY(!control<QMenu>(w, "更改")->menuAction()->isEnabled());
    f.select(1, 1);
    // A disabled QAction ignores trigger(), so no box is shown.
    f.menuItem("标记").trigger();
    QVERIFY(f.dialogs.messages.isEmpty());

    const int today = 1; // the query for 05-16 lists 今天的例会 first
    QCOMPARE(f.program().store().recordGrid().text(today, 2), QStringLiteral("今天的例会"));
    f.select(today, today);
    f.dialogs.answers.enqueue(Answer::Ok);
    // Calling markDone directly bypasses the disabled item: the confirmation appears, then the
    // store's refusal appears as the second box.
    f.program().markCommands().markDone();
    QCOMPARE(f.dialogs.messages.size(), 2);
    QVERIFY(f.dialogs.messages[1].text.contains(QStringLiteral("已不是全部记录")));
    QCOMPARE(f.fileBytes(), before);
    // 提早一天 is this record's existing mark, left untouched.
    QCOMPARE(f.program().store().recordGrid().text(today, 3), QStringLiteral("提早一天"));
}

void MarkCommandsTest::storeRefusals_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("told");
    // The how value selects the broken state that openForRefusal sets up; the told value is a
    // fragment that must appear in the refusal text.
    QTest::newRow("not read whole") << "damaged"
                                    << "无法完整读取";
    QTest::newRow("changed outside") << "appended"
                                     << "已被改动";
}

// A file that was not read whole, or that changed since the query, is never
// rewritten from the grid: the user is told and the file keeps every byte.
void MarkCommandsTest::storeRefusals()
{
    QFETCH(QString, how);
    QFETCH(QString, told);
    RecordCommandsFixture f;
    // The bytes returned are the file as it is on disk before the trigger, and they are compared
    // again at the end.
    const QByteArray bytes = f.openForRefusal(how);
    f.select(1, 1);
    f.dialogs.answers.enqueue(Answer::Ok);
    f.menuItem("标记").trigger();
    QCOMPARE(f.dialogs.messages.size(), 2);
    QVERIFY2(f.dialogs.messages[1].text.contains(told), qPrintable(f.dialogs.messages[1].text));
    if (how == "appended")
        QVERIFY(f.dialogs.messages[1].text.contains(QStringLiteral("“全部”")));
    QCOMPARE(f.fileBytes(), bytes);
    QCOMPARE(f.program().store().recordGrid().text(1, 3), QStringLiteral("指定那天"));
    QCOMPARE(f.folderEntries(), QStringList{kDataFileName});
}

// The file cannot be replaced: a "错误" box, the grid as it was, the file unchanged.
void MarkCommandsTest::failedReplaceLeavesGridAndFile()
{
    RecordCommandsFixture f;
    f.openWithSample();
    const QByteArray before = f.fileBytes();
    // A folder under the temporary file's name that is not ours to remove.
    QVERIFY(QDir(f.folder.path()).mkpath(kTempFileName + QStringLiteral("/inside")));
    f.select(2, 2);
    f.dialogs.inputs.enqueue(QStringLiteral("已改期"));
    f.menuItem("重新").trigger();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("错误"));
    QCOMPARE(f.dialogs.messages[0].icon, Dialogs::Icon::Critical);
    // The error names the temporary file that could not be replaced.
    QVERIFY(f.dialogs.messages[0].text.contains(kTempFileName));
    QCOMPARE(f.fileBytes(), before);
    QCOMPARE(f.program().store().recordGrid().records(), RecordCommandsFixture::sampleRecords());
    // The blocking folder and its contents survive: the failed write removed nothing of it and
    // left no other file.
    QCOMPARE(f.folderEntries(), (QStringList{kDataFileName, kTempFileName}));
    QCOMPARE(QDir(f.path(kTempFileName)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"inside"});
}

void MarkCommandsTest::sortedGridIsWrittenInItsOrder()
{
    RecordCommandsFixture f;
    f.openWithSample();
    // The rows reversed below the title row, as an ordering leaves them.
    f.program().store().reorderRows({0, 6, 5, 4, 3, 2, 1});
    f.select(6, 6); // 05-12
    // No answer is queued, yet the expected bytes carry the mark, so the confirmation lets the
    // mark through without a queued answer.
    f.menuItem("标记").trigger();
    QList<ScheduleRecord> expected = RecordCommandsFixture::sampleRecords();
    // Grid row 6 after the reversal is grid row 1 of the sample, which is records[0]; reversing
    // the expected list mirrors the grid, since the grid order is the order written.
    expected[0].reminderSetting = QStringLiteral("工作完成");
    std::reverse(expected.begin(), expected.end());
    QCOMPARE(f.fileBytes(), RecordCommandsFixture::bytesOf(expected));
}

void MarkCommandsTest::reloadWhileAskingMarksNothing_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("标记") << "标记";
    QTest::newRow("重新") << "重新";
}

// The start-up load reads the grid again in file order while the box is open:
// the row asked about now holds another record, and nothing is marked.
void MarkCommandsTest::reloadWhileAskingMarksNothing()
{
    QFETCH(QString, item);
    RecordCommandsFixture f;
    f.openWithSample();
    const QByteArray before = f.fileBytes();
    f.program().store().reorderRows({0, 6, 5, 4, 3, 2, 1});
    f.select(6, 6); // 05-12, the file's first record
    bool reloaded = false;
    const auto reload = [&] {
        // std::exchange returns false only the first time, so only the first box or input that
        // opens triggers the reload.
        if (std::exchange(reloaded, true))
            return;
        // The reload rebuilds the grid in file order, so grid row 6 now holds 年底总结 rather than the
        // selected 05-12 record.
        f.program().runStartupLoad();
        QCOMPARE(f.program().store().recordGrid().text(6, 2), QStringLiteral("年底总结"));
    };
    // Both hooks are set, so the reload runs whichever box the item opens first: 标记's confirmation
    // or 重新's input.
    f.dialogs.onMessage = reload;
    f.dialogs.onInput = reload;
    f.dialogs.inputs.enqueue(QStringLiteral("已交付"));
    f.menuItem(item.toUtf8().constData()).trigger();

    QVERIFY(reloaded);
    QCOMPARE(f.fileBytes(), before);
    // The grid is back in file order, with no mark applied.
    QCOMPARE(f.program().store().recordGrid().records(), RecordCommandsFixture::sampleRecords());
    const FakeDialogs::Shown told = f.dialogs.messages.last();
    QVERIFY2(told.text.contains(QStringLiteral("已不是刚才确认的记录")), qPrintable(told.text));
    QVERIFY(told.text.contains(QStringLiteral("未标记")));
    QCOMPARE(told.title, QStringLiteral("提示"));
    // Beside the data file only the load's note.csv: no rewrite was begun.
    QStringList entries = f.folderEntries();
    // Both lists are sorted, so the check does not depend on the order in which entries are
    // listed.
    entries.sort();
    QStringList expected{kDataFileName, kNoteFileName};
    expected.sort();
    QCOMPARE(entries, expected);
}

QTEST_MAIN(MarkCommandsTest)
#include "test_mark_commands.moc"
