/*
 * Tests the deletion window that the 删除 menu item opens over the record grid. Each test selects
 * rows in the main grid through the fixture, opens the window, and types a password that is
 * checked against the fixture's clock. It then compares the data file's bytes, the grid's records
 * and the messages recorded by the fixture's dialogs. Controls are reached by object name, so the
 * window's names are part of what is tested. There is one window per program, reached through
 * DeleteCommands::window(), and once closed it deletes itself, which the QPointer checks wait for.
 */
#include "RecordCommandsFixture.h"
#include "core/rules/DeleteRules.h"
#include "core/store/Settings.h"
#include "output/Twips.h"
#include "ui/commands/DeleteCommands.h"
#include "ui/commands/DeleteWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>

namespace {

// The sample records without those at the given 1-based rows.
QByteArray sampleWithout(std::initializer_list<int> rows)
{
    // Rows are 1-based because grid row 0 is the title row, so the record at list index i sits at
    // grid row i + 1; for example, sampleWithout({3, 4, 5}) keeps indexes 0, 1 and 5.
    QList<ScheduleRecord> kept;
    const QList<ScheduleRecord> all = RecordCommandsFixture::sampleRecords();
    // A row number given twice or past the end removes nothing extra: std::find only asks whether
    // i + 1 is present.
    for (int i = 0; i < all.size(); ++i)
        if (std::find(rows.begin(), rows.end(), i + 1) == rows.end())
            kept.append(all[i]);
    // The kept records stay in sample order, so the result is the file the program should leave
    // after deleting those rows.
    return RecordCommandsFixture::bytesOf(kept);
}

// The next control after `from` that the Tab key reaches.
QWidget *nextByTab(QWidget *from)
{
    // Widgets without Qt::TabFocus, such as labels, are skipped. Qt's focus chain is circular, so
    // if no other widget takes Tab focus the loop stops back at `from` and returns it.
    QWidget *next = from->nextInFocusChain();
    while (next != from && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

} // namespace

// Every slot builds its own RecordCommandsFixture, so no test sees another test's file, window,
// clock or messages.
class DeleteWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensOnlyBelowTheTitleRow_data();
    void opensOnlyBelowTheTitleRow();
    void windowAsDesigned();
    void listsTheRowsConcerned_data();
    void listsTheRowsConcerned();
    void deletesRowsThreeToFiveTopDown();
    void upwardSelectionDeletesNothing();
    void titleRowIsNeverDeleted();
    void deletingTheOnlyRecordLeavesAnEmptyFile();
    void password_data();
    void password();
    void passwordPrefixIsASetting();
    void wrongPasswordSelectsTheWholeText();
    void timerStopsWhileTheListHasTheFocus();
    void tickRefreshesListAndMinute();
    void secondDeleteOnlyRaisesTheWindow();
    void cancelEscAndCloseBoxChangeNothing_data();
    void cancelEscAndCloseBoxChangeNothing();
    void enterConfirms();
    void refusals_data();
    void refusals();
    void failedReplaceLeavesGridAndFile();
    void reloadAfterTheListDeletesNothing();
    void focusLeavingForTheMainWindowRefreshesTheList();
    void closedWhileItsBoxWaits_data();
    void closedWhileItsBoxWaits();

private:
    // Returns null when the selection gives no window, which opensOnlyBelowTheTitleRow checks for.
    static DeleteWindow *openDeletion(RecordCommandsFixture &f, int row, int rowSel);
    static DeleteCommands &commands(RecordCommandsFixture &f) { return f.program().deleteCommands(); }
    static void confirm(DeleteWindow &window, const QString &password)
    {
        // The text is set and cmdOK clicked, the same path as the user takes. The tests read the
        // outcome straight after this returns, so they rely on the click's handling running to its
        // end inside click().
        control<QLineEdit>(window, "txtPassword")->setText(password);
        control<QPushButton>(window, "cmdOK")->click();
    }
};

DeleteWindow *DeleteWindowTest::openDeletion(RecordCommandsFixture &f, int row, int rowSel)
{
    // The first argument is the selection's anchor and the second its current end, as the anchor 3
    // and current 5 checks in failedReplaceLeavesGridAndFile show.
    f.select(row, rowSel);
    f.menuItem("删除").trigger();
    return commands(f).window();
}

void DeleteWindowTest::opensOnlyBelowTheTitleRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("rowSel");
    QTest::addColumn<bool>("opens");
    // By these rows, the window fails to open only when the current end is the title row: 2 to 0
    // opens nothing, while 0 to 1 opens in listsTheRowsConcerned.
    QTest::newRow("title row only") << 0 << 0 << false;
    QTest::newRow("upwards to the title row") << 2 << 0 << false;
    QTest::newRow("one record") << 2 << 2 << true;
    QTest::newRow("upwards") << 5 << 3 << true;
}

void DeleteWindowTest::opensOnlyBelowTheTitleRow()
{
    QFETCH(int, row);
    QFETCH(int, rowSel);
    QFETCH(bool, opens);
    RecordCommandsFixture f;
    f.openWithSample();
    QCOMPARE(openDeletion(f, row, rowSel) != nullptr, opens);
}

void DeleteWindowTest::windowAsDesigned()
{
    RecordCommandsFixture f;
    f.openWithSample();
    DeleteWindow *w = openDeletion(f, 3, 5);
    QVERIFY(w);
    QVERIFY(w->isVisible());
    // Not modal, so the main grid stays usable while it is open; tickRefreshesListAndMinute
    // reselects rows there.
    QVERIFY(!w->isModal());
    QCOMPARE(w->windowTitle(), QStringLiteral("删除记录"));
    QCOMPARE(w->size(), Twips::size(10320, 2130));
    // Equal minimum and maximum sizes keep the window from being resized.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QCOMPARE(w->pos(), QPoint(Twips::toPixels(2835), Twips::toPixels(525)));
    const Qt::WindowFlags flags = w->windowFlags();
    // A tool window kept on top with no minimize or maximize button.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    QCOMPARE(control<QLabel>(*w, "Label1")->text(),
             QStringLiteral("已选择删除记录如下：（可在Tavrel窗口内重新选择）按[确定]删除"));
    QCOMPARE(control<QLabel>(*w, "Label1")->pos(), QPoint(Twips::toPixels(360), Twips::toPixels(120)));
    QCOMPARE(control<QLabel>(*w, "Label1")->font().pixelSize(), 14);
    QCOMPARE(control<QPlainTextEdit>(*w, "txtUserName")->geometry(), Twips::rect(360, 360, 9645, 1035));
    QVERIFY(control<QPlainTextEdit>(*w, "txtUserName")->isReadOnly());
    QCOMPARE(control<QPlainTextEdit>(*w, "txtUserName")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(control<QLabel>(*w, "lblLabels_1")->text(), QStringLiteral("密码(&P):"));
    // As the label's buddy, the password box takes the focus from the &P shortcut.
    QCOMPARE(control<QLabel>(*w, "lblLabels_1")->buddy(), control<QLineEdit>(*w, "txtPassword"));
    QVERIFY(control<QLabel>(*w, "lblLabels_1")->font().bold());
    QCOMPARE(control<QLineEdit>(*w, "txtPassword")->geometry(), Twips::rect(2160, 1560, 2325, 345));
    QCOMPARE(control<QLineEdit>(*w, "txtPassword")->echoMode(), QLineEdit::Password);
    QVERIFY(control<QLineEdit>(*w, "txtPassword")->text().isEmpty());
    QCOMPARE(control<QLineEdit>(*w, "txtPassword")->font().family(), QStringLiteral("Arial Black"));
    QVERIFY(control<QLineEdit>(*w, "txtPassword")->font().bold());
    // Red and empty at first; refreshRowList later writes the clock's minute here (see
    // tickRefreshesListAndMinute).
    QCOMPARE(control<QLabel>(*w, "Label2")->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(control<QLabel>(*w, "Label2")->font().family(), QStringLiteral("Arial"));
    QVERIFY(control<QLabel>(*w, "Label2")->text().isEmpty());
    QCOMPARE(control<QPushButton>(*w, "cmdOK")->geometry(), Twips::rect(6480, 1560, 1140, 390));
    QCOMPARE(control<QPushButton>(*w, "cmdOK")->text(), QStringLiteral("确定"));
    // The default button, so Return in the password box presses it, as enterConfirms shows.
    QVERIFY(control<QPushButton>(*w, "cmdOK")->isDefault());
    QCOMPARE(control<QPushButton>(*w, "cmdCancel")->geometry(), Twips::rect(8040, 1560, 1140, 390));
    QCOMPARE(control<QPushButton>(*w, "cmdCancel")->text(), QStringLiteral("取消"));
    // A one-second timer whose tick is refreshRowList, the call the later tests make directly.
    QCOMPARE(control<QTimer>(*w, "Timer1")->interval(), 1000);
    // Tab runs list, password, 确定, 取消.
    QCOMPARE(nextByTab(control<QPlainTextEdit>(*w, "txtUserName")), control<QLineEdit>(*w, "txtPassword"));
    QCOMPARE(nextByTab(control<QLineEdit>(*w, "txtPassword")), control<QPushButton>(*w, "cmdOK"));
    QCOMPARE(nextByTab(control<QPushButton>(*w, "cmdOK")), control<QPushButton>(*w, "cmdCancel"));
    // Every test finds controls by these names; QVERIFY2 reports the one that is missing.
    for (const char *name :
         {"Label1", "txtUserName", "lblLabels_1", "txtPassword", "Label2", "cmdOK", "cmdCancel", "Timer1"})
        QVERIFY2(w->findChild<QObject *>(QString::fromLatin1(name)), name);
}

void DeleteWindowTest::listsTheRowsConcerned_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("rowSel");
    QTest::addColumn<QString>("list");
    // Each selected record is one line, every field preceded by "|".
    QTest::newRow("rows 3 to 5") << 3 << 5
                                 << "|每天|07:00|晨练|指定那天\n|06-01|10:00|下月的事|指定那天\n"
                                    "|01-10|10:00|年初的事|提早两天\n";
    QTest::newRow("one row") << 1 << 1 << "|05-12|08:30|交季度报表|指定那天\n";
    // An upward selection opens the window with an empty list, and upwardSelectionDeletesNothing
    // shows that confirming it removes nothing.
    QTest::newRow("upwards") << 5 << 3 << "";
    // The title row in the selection is left out of the list.
    QTest::newRow("from the title row") << 0 << 1 << "|05-12|08:30|交季度报表|指定那天\n";
}

void DeleteWindowTest::listsTheRowsConcerned()
{
    QFETCH(int, row);
    QFETCH(int, rowSel);
    QFETCH(QString, list);
    RecordCommandsFixture f;
    f.openWithSample();
    DeleteWindow *w = openDeletion(f, row, rowSel);
    QVERIFY(w);
    // The list box shows each CR LF as one line break.
    QCOMPARE(control<QPlainTextEdit>(*w, "txtUserName")->toPlainText(), list);
}

void DeleteWindowTest::deletesRowsThreeToFiveTopDown()
{
    RecordCommandsFixture f;
    f.openWithSample();
    QPointer<DeleteWindow> w = openDeletion(f, 3, 5);
    QVERIFY(w);
    confirm(*w, QStringLiteral("wqmz0")); // 09:00
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(f.fileBytes(), sampleWithout({3, 4, 5}));
    const RecordGrid &grid = f.program().store().recordGrid();
    // Title row plus records 1, 2 and 6.
    QCOMPARE(grid.rowCount(), 4);
    // Row 3 now holds the former row 6.
    QCOMPARE(grid.text(3, 2), QStringLiteral("年底总结"));
    // The selection collapses onto the first row after the deleted block.
    QCOMPARE(f.grid().selection().anchor, 3);
    QCOMPARE(f.grid().selection().current, 3);
    QVERIFY(f.menuItem("删除").isEnabled());
    // Only the data file is left in the folder: no temporary file remains after a good replace.
    QCOMPARE(f.folderEntries(), QStringList{kDataFileName});
    QVERIFY(!w->isVisible());
    QTRY_VERIFY(!w); // closed windows delete themselves
    QVERIFY(!commands(f).window());
}

void DeleteWindowTest::upwardSelectionDeletesNothing()
{
    RecordCommandsFixture f;
    f.openWithSample();
    const QByteArray before = f.fileBytes();
    DeleteWindow *w = openDeletion(f, 5, 3);
    QVERIFY(w);
    // The right password with an empty list closes the window silently and leaves both file and
    // grid alone.
    confirm(*w, QStringLiteral("wqmz0"));
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(f.fileBytes(), before);
    QCOMPARE(f.program().store().recordGrid().records(), RecordCommandsFixture::sampleRecords());
    QVERIFY(!w->isVisible());
}

// A selection from the title row concerns the records under it only.
void DeleteWindowTest::titleRowIsNeverDeleted()
{
    RecordCommandsFixture f;
    f.openWithSample();
    DeleteWindow *w = openDeletion(f, 0, 2);
    QVERIFY(w);
    confirm(*w, QStringLiteral("wqmz0"));
    QCOMPARE(f.fileBytes(), sampleWithout({1, 2}));
    // Row 0 keeps its title text, and the two records under it are the ones removed.
    QCOMPARE(f.program().store().recordGrid().text(0, 0), QStringLiteral("日期"));
    QCOMPARE(f.program().store().recordGrid().rowCount(), 5);
}

void DeleteWindowTest::deletingTheOnlyRecordLeavesAnEmptyFile()
{
    RecordCommandsFixture f;
    f.openWith(RecordCommandsFixture::bytesOf({{"05-12", "08:30", "唯一一条", "指定那天"}}));
    DeleteWindow *w = openDeletion(f, 1, 1);
    QVERIFY(w);
    confirm(*w, QStringLiteral("wqmz0"));
    QVERIFY(QFile::exists(f.dataPath()));
    // The file stays but is emptied; the grid keeps only its title row and the selection falls to
    // row 0.
    QCOMPARE(f.fileBytes(), QByteArray());
    QCOMPARE(f.program().store().recordGrid().rowCount(), 1);
    QCOMPARE(f.grid().selection().current, 0);
}

void DeleteWindowTest::password_data()
{
    QTest::addColumn<QTime>("typedAt");
    QTest::addColumn<QTime>("pressedAt");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    // The accepted text is the prefix followed by the minute without a leading zero: 14:09 accepts
    // "wqmz9" and refuses "wqmz09". The match is exact, so capitals or a trailing blank fail.
    QTest::newRow("14:00") << QTime(14, 0) << QTime(14, 0) << "wqmz0" << true;
    QTest::newRow("14:09") << QTime(14, 9) << QTime(14, 9) << "wqmz9" << true;
    QTest::newRow("10:45") << QTime(10, 45) << QTime(10, 45) << "wqmz45" << true;
    QTest::newRow("leading zero") << QTime(14, 9) << QTime(14, 9) << "wqmz09" << false;
    QTest::newRow("capitals") << QTime(14, 9) << QTime(14, 9) << "WQMZ9" << false;
    QTest::newRow("blank added") << QTime(14, 9) << QTime(14, 9) << "wqmz9 " << false;
    QTest::newRow("empty") << QTime(14, 9) << QTime(14, 9) << "" << false;
    // Typed at 14:09:59 and pressed at 14:10:00. The check uses the minute when 确定 is pressed, so
    // "wqmz9" is refused.
    QTest::newRow("the minute changed before 确定") << QTime(14, 9, 59) << QTime(14, 10, 0) << "wqmz9" << false;
}

void DeleteWindowTest::password()
{
    QFETCH(QTime, typedAt);
    QFETCH(QTime, pressedAt);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    RecordCommandsFixture f;
    f.openWithSample();
    const QByteArray before = f.fileBytes();
    f.clock.set(QDate(2025, 5, 16), typedAt);
    DeleteWindow *w = openDeletion(f, 2, 2);
    QVERIFY(w);
    control<QLineEdit>(*w, "txtPassword")->setText(typed);
    // The clock moves between typing and pressing, as in the last row of the data.
    f.clock.set(QDate(2025, 5, 16), pressedAt);
    control<QPushButton>(*w, "cmdOK")->click();
    if (accepted) {
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(f.fileBytes(), sampleWithout({2}));
        QVERIFY(!w->isVisible());
    } else {
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("操作确认"));
        QCOMPARE(f.dialogs.messages[0].text, QStringLiteral("无效的密码，请重试!"));
        QCOMPARE(f.dialogs.messages[0].icon, Dialogs::Icon::Critical);
        QCOMPARE(f.fileBytes(), before);
        // A refusal keeps the window open with the typed text and leaves Timer1 stopped, because
        // pressing 确定 stops it whatever the outcome.
        QVERIFY(w->isVisible());
        QCOMPARE(control<QLineEdit>(*w, "txtPassword")->text(), typed); // the typed text stays
        QVERIFY(!control<QTimer>(*w, "Timer1")->isActive());
    }
}

void DeleteWindowTest::passwordPrefixIsASetting()
{
    RecordCommandsFixture f;
    // The settings file is written before the program opens.
    QVERIFY(RecordCommandsFixture::writeBytes(f.path(kSettingsFileName), "[Delete]\nPasswordPrefix=Abc\n"));
    f.openWithSample();
    DeleteWindow *w = openDeletion(f, 2, 2);
    QVERIFY(w);
    // Once a prefix is set, the default prefix is refused (one message), and "Abc0" then deletes
    // without a second message.
    confirm(*w, QStringLiteral("wqmz0"));
    QCOMPARE(f.dialogs.messages.size(), 1);
    confirm(*w, QStringLiteral("Abc0"));
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.fileBytes(), sampleWithout({2}));
}

void DeleteWindowTest::wrongPasswordSelectsTheWholeText()
{
    RecordCommandsFixture f;
    f.openWithSample();
    DeleteWindow *w = openDeletion(f, 2, 2);
    QVERIFY(w);
    // The focus checks below need the window to be active.
    QVERIFY(QTest::qWaitForWindowActive(w));
    control<QLineEdit>(*w, "txtPassword")->setText(QStringLiteral("wqmz1"));
    // The cursor is left mid-text and the focus on 确定. After the refusal the focus returns to the
    // password and the whole text is selected from 0, so the next typing replaces it.
    control<QLineEdit>(*w, "txtPassword")->setCursorPosition(2);
    control<QPushButton>(*w, "cmdOK")->setFocus();
    control<QPushButton>(*w, "cmdOK")->click();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(*w, "txtPassword"));
    QCOMPARE(control<QLineEdit>(*w, "txtPassword")->selectedText(), QStringLiteral("wqmz1"));
    QCOMPARE(control<QLineEdit>(*w, "txtPassword")->selectionStart(), 0);
}

// Timer1 runs from the window's creation, but the list box takes the focus
// at once and stops it; it runs again once the focus leaves the list box.
void DeleteWindowTest::timerStopsWhileTheListHasTheFocus()
{
    RecordCommandsFixture f;
    f.openWithSample();
    DeleteWindow *w = openDeletion(f, 2, 2);
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The list box takes the focus on opening, which is what stops the timer.
    QCOMPARE(QApplication::focusWidget(), control<QPlainTextEdit>(*w, "txtUserName"));
    QVERIFY(!control<QTimer>(*w, "Timer1")->isActive());
    control<QLineEdit>(*w, "txtPassword")->setFocus();
    QVERIFY(control<QTimer>(*w, "Timer1")->isActive());
    control<QPlainTextEdit>(*w, "txtUserName")->setFocus();
    QVERIFY(!control<QTimer>(*w, "Timer1")->isActive());
    control<QPushButton>(*w, "cmdCancel")->setFocus();
    QVERIFY(control<QTimer>(*w, "Timer1")->isActive());
    // Pressing "确定" stops it whatever the password.
    control<QPushButton>(*w, "cmdOK")->click();
    QVERIFY(!control<QTimer>(*w, "Timer1")->isActive());
    // The handlers alone, as the focus events call them.
    w->rowListLeft();
    QVERIFY(control<QTimer>(*w, "Timer1")->isActive());
    w->rowListFocused();
    QVERIFY(!control<QTimer>(*w, "Timer1")->isActive());
}

void DeleteWindowTest::tickRefreshesListAndMinute()
{
    RecordCommandsFixture f;
    f.openWithSample();
    DeleteWindow *w = openDeletion(f, 2, 2);
    QVERIFY(w);
    QVERIFY(control<QLabel>(*w, "Label2")->text().isEmpty());
    // The main grid's selection changes, but the list keeps showing row 2 until the next refresh.
    f.select(4, 5); // chosen again in the main window
    QCOMPARE(control<QPlainTextEdit>(*w, "txtUserName")->toPlainText(),
             QStringLiteral("|05-16|09:00|今天的例会|提早一天\n"));
    // At 14:07:30 the refresh shows the newly selected rows and writes "7" in Label2: the minute
    // with no leading zero, and no seconds.
    f.clock.set(QDate(2025, 5, 16), QTime(14, 7, 30));
    w->refreshRowList();
    QCOMPARE(control<QPlainTextEdit>(*w, "txtUserName")->toPlainText(),
             QStringLiteral("|06-01|10:00|下月的事|指定那天\n|01-10|10:00|年初的事|提早两天\n"));
    QCOMPARE(control<QLabel>(*w, "Label2")->text(), QStringLiteral("7"));
    f.clock.set(QDate(2025, 5, 16), QTime(14, 10, 0));
    w->refreshRowList();
    QCOMPARE(control<QLabel>(*w, "Label2")->text(), QStringLiteral("10"));
    // Rows selected since the last list are not removed unseen: the list shows
    // them, the window stays with its password, and a second "确定" removes them.
    const QByteArray before = f.fileBytes();
    // The selection changes after the last refresh. The first 确定 refuses with a message and lists
    // the new row, and the second, with the list now matching, deletes it.
    f.select(1, 1);
    confirm(*w, QStringLiteral("wqmz10"));
    QCOMPARE(f.fileBytes(), before);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY(f.dialogs.messages[0].text.contains(QStringLiteral("已不是刚才确认的记录")));
    QCOMPARE(commands(f).window(), w);
    QCOMPARE(control<QLineEdit>(*w, "txtPassword")->text(), QStringLiteral("wqmz10"));
    QCOMPARE(control<QPlainTextEdit>(*w, "txtUserName")->toPlainText(),
             QStringLiteral("|05-12|08:30|交季度报表|指定那天\n"));
    confirm(*w, QStringLiteral("wqmz10"));
    QCOMPARE(f.fileBytes(), sampleWithout({1}));
}

void DeleteWindowTest::secondDeleteOnlyRaisesTheWindow()
{
    RecordCommandsFixture f;
    f.openWithSample();
    DeleteWindow *first = openDeletion(f, 2, 2);
    QVERIFY(first);
    control<QLineEdit>(*first, "txtPassword")->setText(QStringLiteral("wq"));
    // A second 删除 returns the same window; its half-typed password shows it was not rebuilt.
    DeleteWindow *second = openDeletion(f, 4, 4);
    QCOMPARE(second, first);
    QCOMPARE(control<QLineEdit>(*second, "txtPassword")->text(), QStringLiteral("wq"));
    int shown = 0;
    // Counts the visible DeleteWindows among the top-level widgets, so a hidden duplicate would
    // still be caught.
    for (QWidget *window : QApplication::topLevelWidgets())
        shown += qobject_cast<DeleteWindow *>(window) && window->isVisible() ? 1 : 0;
    QCOMPARE(shown, 1);
    // Closed, it opens anew with an empty password box.
    control<QPushButton>(*first, "cmdCancel")->click();
    // The window goes by deferred deletion, so QTRY waits for the event loop.
    QTRY_VERIFY(!commands(f).window());
    DeleteWindow *third = openDeletion(f, 4, 4);
    QVERIFY(third);
    QVERIFY(control<QLineEdit>(*third, "txtPassword")->text().isEmpty());
}

void DeleteWindowTest::cancelEscAndCloseBoxChangeNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("取消") << "cancel";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("close box") << "close";
}

void DeleteWindowTest::cancelEscAndCloseBoxChangeNothing()
{
    QFETCH(QString, how);
    RecordCommandsFixture f;
    f.openWithSample();
    const QByteArray before = f.fileBytes();
    QPointer<DeleteWindow> w = openDeletion(f, 2, 3);
    QVERIFY(w);
    control<QLineEdit>(*w, "txtPassword")->setText(QStringLiteral("wqmz0")); // right, but never confirmed
    // Three ways out: the 取消 button, Esc in the password box, and the window's close.
    if (how == "cancel")
        control<QPushButton>(*w, "cmdCancel")->click();
    else if (how == "esc")
        QTest::keyClick(control<QLineEdit>(*w, "txtPassword"), Qt::Key_Escape);
    else
        w->close();
    // The window may already be deleted here, so the null check comes first.
    QVERIFY(!w || !w->isVisible());
    QTRY_VERIFY(!w);
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(f.fileBytes(), before);
    QCOMPARE(f.program().store().recordGrid().records(), RecordCommandsFixture::sampleRecords());
}

void DeleteWindowTest::enterConfirms()
{
    RecordCommandsFixture f;
    f.openWithSample();
    DeleteWindow *w = openDeletion(f, 6, 6);
    QVERIFY(w);
    control<QLineEdit>(*w, "txtPassword")->setText(QStringLiteral("wqmz0"));
    // Return reaches the default 确定 button.
    QTest::keyClick(control<QLineEdit>(*w, "txtPassword"), Qt::Key_Return);
    QCOMPARE(f.fileBytes(), sampleWithout({6}));
}

void DeleteWindowTest::refusals_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("told");
    QTest::newRow("another query since") << "query"
                                         << "已不是全部记录";
    QTest::newRow("not read whole") << "damaged"
                                    << "无法完整读取";
    QTest::newRow("changed outside") << "appended"
                                     << "已被改动";
}

// Each is told in a box over the window; nothing is deleted, the file keeps every byte.
void DeleteWindowTest::refusals()
{
    QFETCH(QString, how);
    QFETCH(QString, told);
    RecordCommandsFixture f;
    // openForRefusal prepares the case named by `how` and returns the file's bytes as written, to
    // be matched byte for byte afterwards.
    const QByteArray bytes = f.openForRefusal(how);
    DeleteWindow *w = openDeletion(f, 1, 2);
    QVERIFY(w);
    // The query runs after the window opened, so by the time 确定 is pressed the grid no longer
    // shows every record.
    if (how == "query")
        f.query(QStringLiteral("本月"));
    // Captured after the query, so the check is that a refusal leaves the queried grid as it was.
    const QList<ScheduleRecord> shown = f.program().store().recordGrid().records();
    confirm(*w, QStringLiteral("wqmz0"));
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY2(f.dialogs.messages[0].text.contains(told), qPrintable(f.dialogs.messages[0].text));
    QCOMPARE(f.fileBytes(), bytes);
    QCOMPARE(f.program().store().recordGrid().records(), shown);
    QCOMPARE(f.folderEntries(), QStringList{kDataFileName});
    // The window stays with its password for another try.
    QCOMPARE(commands(f).window(), w);
    QVERIFY(w->isVisible());
    QCOMPARE(control<QLineEdit>(*w, "txtPassword")->text(), QStringLiteral("wqmz0"));
}

void DeleteWindowTest::failedReplaceLeavesGridAndFile()
{
    RecordCommandsFixture f;
    f.openWithSample();
    const QByteArray before = f.fileBytes();
    // A non-empty directory takes the temporary file's path. The deletion then ends in an 错误 box
    // while the data file keeps its bytes.
    QVERIFY(QDir(f.folder.path()).mkpath(kTempFileName + QStringLiteral("/inside")));
    DeleteWindow *w = openDeletion(f, 3, 5);
    QVERIFY(w);
    confirm(*w, QStringLiteral("wqmz0"));
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("错误"));
    QCOMPARE(f.dialogs.messages[0].icon, Dialogs::Icon::Critical);
    QCOMPARE(f.fileBytes(), before);
    QCOMPARE(f.program().store().recordGrid().records(), RecordCommandsFixture::sampleRecords());
    // The selection is kept as 3 to 5, so the user can try again unchanged.
    QCOMPARE(f.grid().selection().anchor, 3);
    QCOMPARE(f.grid().selection().current, 5);
    // The blocking directory is still there beside the data file.
    QCOMPARE(f.folderEntries(), (QStringList{kDataFileName, kTempFileName}));
    QCOMPARE(commands(f).window(), w);
    QCOMPARE(control<QLineEdit>(*w, "txtPassword")->text(), QStringLiteral("wqmz0"));
}

// The list shows a record; the start-up load then reads the grid again in file
// order and the same row number is selected again before the next tick: the
// row holds another record, so nothing is deleted until the list shows it.
void DeleteWindowTest::reloadAfterTheListDeletesNothing()
{
    RecordCommandsFixture f;
    f.openWithSample();
    const QByteArray before = f.fileBytes();
    // Reversed order: row 6 now shows record 1, 05-12.
    f.program().store().reorderRows({0, 6, 5, 4, 3, 2, 1});
    DeleteWindow *w = openDeletion(f, 6, 6);
    QVERIFY(w);
    QCOMPARE(control<QPlainTextEdit>(*w, "txtUserName")->toPlainText(),
             QStringLiteral("|05-12|08:30|交季度报表|指定那天\n"));
    // The reload reads the file in its own order, so row 6 holds 12-20 again while the list still
    // shows 05-12.
    f.program().runStartupLoad();
    f.select(6, 6); // now 12-20
    // The first 确定 is refused as the rows no longer match the list, and the list is redrawn. The
    // second 确定 deletes record 6, the one now listed.
    confirm(*w, QStringLiteral("wqmz0"));
    QCOMPARE(f.fileBytes(), before);
    QVERIFY(!f.dialogs.messages.isEmpty());
    QVERIFY2(f.dialogs.messages.last().text.contains(QStringLiteral("已不是刚才确认的记录")),
             qPrintable(f.dialogs.messages.last().text));
    QVERIFY(f.dialogs.messages.last().text.contains(QStringLiteral("未删除")));
    QCOMPARE(commands(f).window(), w);
    QCOMPARE(control<QLineEdit>(*w, "txtPassword")->text(), QStringLiteral("wqmz0"));
    QCOMPARE(control<QPlainTextEdit>(*w, "txtUserName")->toPlainText(),
             QStringLiteral("|12-20|16:00|年底总结|工作完成\n"));
    confirm(*w, QStringLiteral("wqmz0"));
    QCOMPARE(f.fileBytes(), sampleWithout({6}));
}

// The user opens day2, then selects other rows in the main window: the focus
// leaves day2 for another window, the timer runs and its tick lists them.
void DeleteWindowTest::focusLeavingForTheMainWindowRefreshesTheList()
{
    RecordCommandsFixture f;
    f.openWithSample();
    // The main window is shown so the focus can move between two real windows.
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window));
    DeleteWindow *w = openDeletion(f, 2, 2);
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(QApplication::focusWidget(), control<QPlainTextEdit>(*w, "txtUserName"));
    QVERIFY(!control<QTimer>(*w, "Timer1")->isActive());

    f.window->activateWindow();
    f.grid().setFocus();
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    // The focus left the list box for another window, so the timer runs.
    QVERIFY(control<QTimer>(*w, "Timer1")->isActive());
    f.select(4, 5);
    // Called directly instead of waiting a second for Timer1.
    w->refreshRowList(); // the timer's tick
    QCOMPARE(control<QPlainTextEdit>(*w, "txtUserName")->toPlainText(),
             QStringLiteral("|06-01|10:00|下月的事|指定那天\n|01-10|10:00|年初的事|提早两天\n"));
    // Back in day2 with the list focused, the list stands still again.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(QApplication::focusWidget(), control<QPlainTextEdit>(*w, "txtUserName"));
    QVERIFY(!control<QTimer>(*w, "Timer1")->isActive());
}

void DeleteWindowTest::closedWhileItsBoxWaits_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("period"); // queried after the window opened
    QTest::newRow("wrong password") << "wqmz1"
                                    << "全部";
    QTest::newRow("refused: another query since") << "wqmz0"
                                                  << "本月";
}

// The real box, a child of the window, waits in its own event loop while the
// window is closed under it: the window goes once the box has returned, not
// while it waits (that freed the box twice and ended the program).
void DeleteWindowTest::closedWhileItsBoxWaits()
{
    QFETCH(QString, password);
    QFETCH(QString, period);
    RecordCommandsFixture f;
    // Real message boxes replace the dialogs double, so the box runs its own event loop.
    QtDialogs boxes;
    Services services = f.services();
    services.dialogs = &boxes;
    const QByteArray bytes = RecordCommandsFixture::bytesOf(RecordCommandsFixture::sampleRecords());
    QVERIFY(RecordCommandsFixture::writeBytes(f.dataPath(), bytes));
    f.open(services);
    f.query(QStringLiteral("全部"));
    QPointer<DeleteWindow> w = openDeletion(f, 2, 3);
    QVERIFY(w);
    // With 本月 the confirm is refused with a box; with 全部 the wrong password raises one.
    f.query(period);

    // While the box waits: close the window, let the box's loop run on, then answer the box.
    QPointer<QMessageBox> box;
    int ticksWithBox = 0;
    QTimer driver;
    // A zero interval fires whenever the event loop is idle, including inside the box's nested
    // loop while confirm waits.
    driver.setInterval(0);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!box)
            box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The first tick closes the window under the box, and the third accepts the box, so at
        // least one tick passes in between while the window is closed and the box still waits.
        if (++ticksWithBox == 1 && w)
            w->close();
        else if (ticksWithBox == 3)
            box->accept();
    });
    driver.start();
    // Does not return until the box is accepted by the driver.
    confirm(*w, password);
    driver.stop();
    QVERIFY(box.isNull() || !box->isVisible());
    // Shows the box stayed up across the close and the following tick.
    QVERIFY(ticksWithBox >= 3);
    QCOMPARE(f.fileBytes(), bytes);
    // With the box gone, the closed window deletes itself.
    QTRY_VERIFY(!w); // closed, so it deletes itself, now that no box waits
    QVERIFY(!commands(f).window());
}

QTEST_MAIN(DeleteWindowTest)
#include "test_delete_window.moc"
