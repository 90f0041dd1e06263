/*
 * Drives the main window through MainWindowFixture and checks its layout in twips, its two menus,
 * row selection in the record grid, closing, help, accessibility and scrolling. Each test builds a
 * fresh fixture, opens the window with f.open() and finds controls by object name with control<T>.
 * The fixture supplies the fakes the tests read: f.dialogs records messages and replies from the
 * answers queued in it, f.shell records documents it was asked to open, f.clock sets today and
 * f.quitCalls counts requests to end the program. showWithRecords prepares a shown, sized window
 * with records appended through the program's store, for the tests that click or key on grid rows.
 */
#include "MainWindowFixture.h"
#include "core/datafile/Gbk.h"
#include "output/Twips.h"
#include "ui/commands/DeleteCommands.h"
#include "ui/commands/DeleteWindow.h"
#include "ui/common/DocumentOpening.h"
#include "ui/main/GridView.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {
// The main window on screen with `count` every-day records under the title row.
void showWithRecords(MainWindowFixture &f, MainWindow &w, int count)
{
    // A fixed size, and waiting until the window is exposed, give the rows real rectangles for the
    // visualRect clicks that follow. Records go in through the store, so grid rows 1 to count hold
    // them with their index as the summary, row 0 being the title row.
    w.resize(1000, 667);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (int i = 0; i < count; ++i)
        QVERIFY(f.program().store().append({"每天", "08:00", QString::number(i), "指定那天"}).ok());
}
} // namespace

// Qt Test runs each private slot as one test; a slot with a _data companion runs once for each row
// that companion adds.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void controlsCarryTheirNames();
    void resizeLayoutFollowsTheWindow();
    void resizeLayoutSkipsNegativeSizes();
    void recordMenuStartsWithRecordItemsDisabled();
    void recordMenuOpensOnlyBelowTheTitleRow();
    void rowAndRowSelFollowAnUpwardSelection();
    void rowAndRowSelFollowADrag_data();
    void rowAndRowSelFollowADrag();
    void closingHidesOrAsks_data();
    void closingHidesOrAsks();
    void trayMenuExitEndsTheProgram();
    void helpOpensTheHelpFile();
    void helpTheOpenerFailsLaterIsTold_data();
    void helpTheOpenerFailsLaterIsTold();
    void trayMenuOnlyOverTheBareSurface_data();
    void trayMenuOnlyOverTheBareSurface();
    void loadSetsCaptionAndEntryBoxes();
    void menuKeysOpenTheRecordMenuAtTheCurrentRow_data();
    void menuKeysOpenTheRecordMenuAtTheCurrentRow();
    void deleteKeyDeletesOnlyWhenOffered();
    void enterInTheSummarySaves();
    void boxesAreNamedAfterTheirCaptions();
    void trayAddShowsTheFormAtTheSummary();
    void emptyListSaysHowToAdd_data();
    void emptyListSaysHowToAdd();
    void gridTitlesAndSeparatorsAreNamed();
    void todaysPictureFitsTodaysDates();
    void everyControlCanBeReached_data();
    void everyControlCanBeReached();
};

void MainWindowTest::controlsCarryTheirNames()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    for (const char *name : {"TabStrip1", "Frame1",   "Combo3",   "DTPicker2",   "Combo4",      "Text1",  "Combo2",
                             "Command3",  "Command6", "Frame2",   "MSFlexGrid1", "MSFlexGrid2", "Frame3", "DTPicker1",
                             "Combo1",    "Command1", "Command2", "Command4",    "Command5",    "Label6"})
        QVERIFY2(w.findChild<QWidget *>(QString::fromLatin1(name)), name);
    // The timers are found on the program object, not on the window.
    for (const char *name : {"Timer1", "Timer2", "Timer3", "Timer4"})
        QVERIFY2(f.program().findChild<QTimer *>(QString::fromLatin1(name)), name);
    // 08:00 to 18:30 in half-hour steps is 10.5 hours times 2 plus the first entry, so 22 items.
    QCOMPARE(control<QComboBox>(w, "Combo4")->count(), 22);
    QCOMPARE(control<QComboBox>(w, "Combo4")->itemText(0), QStringLiteral("08:00"));
    QCOMPARE(control<QComboBox>(w, "Combo4")->itemText(21), QStringLiteral("18:30"));
    // QTimer intervals are in milliseconds: 5 seconds for Timer1 and 1 second for Timer4.
    QCOMPARE(control<QTimer>(f.program(), "Timer1")->interval(), 5000);
    QCOMPARE(control<QTimer>(f.program(), "Timer4")->interval(), 1000);
}

void MainWindowTest::resizeLayoutFollowsTheWindow()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    // Sizes are given in twips. With a 15000 wide window the tab strip runs from 50 to 14850, so
    // its width is 14800, which is 200 less than the window.
    w.applyResizeLayout(15000, 10000);
    const TwipsGeometry &g = w.geometryTwips();
    QCOMPARE(g.of(control<QTabWidget>(w, "TabStrip1")).left(), 50);
    QCOMPARE(g.of(control<QTabWidget>(w, "TabStrip1")).x() + g.of(control<QTabWidget>(w, "TabStrip1")).width(), 14850);
    QCOMPARE(g.of(control<QGroupBox>(w, "Frame1")).width(), 14600);
    // The entry frame's top is the tab strip's height less its own.
    QCOMPARE(g.of(control<QGroupBox>(w, "Frame1")).y() + g.of(control<QGroupBox>(w, "Frame1")).height(),
             g.of(control<QTabWidget>(w, "TabStrip1")).height());
    // The grid below is 12400 by 7500, which is this frame's 12600 by 7700 less 200 each way.
    QCOMPARE(g.of(control<QGroupBox>(w, "Frame2")), QRect(100, 2000, 12600, 7700));
    QCOMPARE(g.of(control<QGroupBox>(w, "Frame3")), QRect(12700, 2000, 2300, 7700));
    QCOMPARE(g.of(control<GridView>(w, "MSFlexGrid1")).size(), QSize(12400, 7500));
    QCOMPARE(g.of(control<QLineEdit>(w, "Text1")).width(), 7500);
    QCOMPARE(g.of(control<QComboBox>(w, "Combo2")).x(), g.of(control<QLineEdit>(w, "Text1")).x() + 7500 + 50);
    QCOMPARE(g.of(control<QPushButton>(w, "Command3")).x(),
             g.of(control<QComboBox>(w, "Combo2")).x() + g.of(control<QComboBox>(w, "Combo2")).width() + 50);
    QCOMPARE(g.of(control<QPushButton>(w, "Command6")).x(), g.of(control<QPushButton>(w, "Command3")).x());
    QCOMPARE(g.of(control<QLabel>(w, "Label5")).x(), g.of(control<QComboBox>(w, "Combo2")).x() + 100);
    // Column 2 of both grids takes what the other three leave.
    QCOMPARE(control<GridView>(w, "MSFlexGrid1")->measures().columnWidths[2], 12400 - 1200 - 800 - 1100);
    QCOMPARE(control<GridView>(w, "MSFlexGrid2")->measures().columnWidths[2], 9300);
    // On screen, at 15 twips a pixel.
    QCOMPARE(control<QGroupBox>(w, "Frame2")->geometry(), QRect(7, 133, 840, 513));
}

void MainWindowTest::resizeLayoutSkipsNegativeSizes()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    // A first layout at a workable size sets the values that the small layout must then leave
    // alone.
    w.applyResizeLayout(15000, 10000);
    // 1500 x 1500 twips: the frames would get negative sizes and keep theirs.
    w.applyResizeLayout(1500, 1500);
    const TwipsGeometry &g = w.geometryTwips();
    QCOMPARE(g.of(control<QGroupBox>(w, "Frame2")), QRect(100, 2000, 12600, 7700));
    // The width is the window's 1500 less the same 200 as before, so this step runs while the
    // frames keep their earlier rectangles.
    QCOMPARE(g.of(control<QTabWidget>(w, "TabStrip1")).width(), 1300); // a step that fits still runs
    QCOMPARE(g.of(control<QGroupBox>(w, "Frame3")), QRect(12700, 2000, 2300, 7700));
}

void MainWindowTest::recordMenuStartsWithRecordItemsDisabled()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    // Until a query for every record has run, the items that act on a record stay disabled, while
    // refresh, copy, upload, sort and exit are usable at once.
    QVERIFY(!control<QAction>(w, "标记")->isEnabled());
    QVERIFY(!control<QMenu>(w, "更改")->menuAction()->isEnabled());
    QVERIFY(!control<QAction>(w, "删除")->isEnabled());
    QVERIFY(!control<QAction>(w, "修改")->isEnabled());
    QVERIFY(control<QAction>(w, "重新")->isEnabled());
    for (QAction *a : {control<QAction>(w, "复制工作"), control<QAction>(w, "复制日期"), control<QAction>(w, "复制表"),
                       control<QAction>(w, "上传表格"), control<QAction>(w, "排序"), control<QAction>(w, "退出")})
        QVERIFY(a->isEnabled());
    QStringList captions;
    for (QAction *a : control<QMenu>(w, "cj")->actions())
        captions << a->text();
    // Separators in the record menu carry a row of dashes as their text;
    // gridTitlesAndSeparatorsAreNamed checks how they are read aloud.
    QCOMPARE(captions,
             QStringList({"标记工作完成", "更改标记", "----------", "复制Tavrel", "复制日期", "复制图表", "保存图表",
                          "----------", "按先后排序", "过滤记录", "删除记录", "返回", "修改Tavrel...",
                          "导出日历(.ics)...", "导入日历(.ics)...", "添加传统节日...", "导入放假安排..."}));
    QStringList tray;
    for (QAction *a : control<QMenu>(w, "tim")->actions())
        tray << a->text();
    // The empty caption in the tray list is an item with no text, placed between 退出运行 and 添加提醒....
    QCOMPARE(tray, QStringList({"[Tavrel]主窗口", "返回现状", "关于[Tavrel]", "退出运行", "", "添加提醒...",
                                "导入日历(.ics)...", "添加传统节日...", "导入放假安排..."}));
    // A query for all records turns the four record items on, which is the condition
    // deleteKeyDeletesOnlyWhenOffered also relies on.
    f.program().store().query(QueryPeriod::All, QDate(2025, 5, 16), 2025);
    QVERIFY(control<QAction>(w, "标记")->isEnabled() && control<QAction>(w, "删除")->isEnabled() &&
            control<QMenu>(w, "更改")->menuAction()->isEnabled() && control<QAction>(w, "修改")->isEnabled());
}

void MainWindowTest::recordMenuOpensOnlyBelowTheTitleRow()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    w.resize(1000, 667);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(f.program().store().append({"每天", "08:00", "晨会", "指定那天"}).ok());
    QVERIFY(f.program().store().append({"每周3", "09:00", "例会", "指定那天"}).ok());
    GridView *grid = control<GridView>(w, "MSFlexGrid1");

    // The cursor is over row 1, but the selection lies on the title row only, and the menu stays
    // shut. Whether it opens follows the selection, not the row under the cursor.
    grid->selectRows(0, 0);
    const QPoint inside = grid->visualRect(grid->model()->index(1, 1)).center();
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, inside);
    QVERIFY(!control<QMenu>(w, "cj")->isVisible());

    // Once the selection reaches past the title row, the same right press at the same point opens
    // the menu.
    grid->selectRows(0, 2);
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, inside);
    QTRY_VERIFY(control<QMenu>(w, "cj")->isVisible());
    // The right press leaves the selection as it was.
    QCOMPARE(grid->selection().anchor, 0);
    QCOMPARE(grid->selection().current, 2);
    control<QMenu>(w, "cj")->close();

    // A left click never opens it and moves the selection.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, inside);
    QVERIFY(!control<QMenu>(w, "cj")->isVisible());
    QCOMPARE(grid->selection().anchor, 1);
    QCOMPARE(grid->selection().current, 1);
}

void MainWindowTest::rowAndRowSelFollowAnUpwardSelection()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    showWithRecords(f, w, 4);
    GridView *grid = control<GridView>(w, "MSFlexGrid1");
    // Click row 3, then shift-click row 1: the anchor stays on the first click, and the current
    // row is where the shift-click landed, even though it lies above.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(3, 0)).center());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      grid->visualRect(grid->model()->index(1, 0)).center());
    QCOMPARE(grid->selection().anchor, 3);
    QCOMPARE(grid->selection().current, 1);
}

void MainWindowTest::rowAndRowSelFollowADrag_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("downwards") << 1 << 3;
    QTest::newRow("upwards") << 3 << 1;
}

void MainWindowTest::rowAndRowSelFollowADrag()
{
    QFETCH(int, from);
    QFETCH(int, to);
    MainWindowFixture f;
    MainWindow &w = f.open();
    showWithRecords(f, w, 4);
    GridView *grid = control<GridView>(w, "MSFlexGrid1");
    QWidget *viewport = grid->viewport();
    const QPoint start = grid->visualRect(grid->model()->index(from, 1)).center();
    const QPoint stop = grid->visualRect(grid->model()->index(to, 1)).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // The move is built and sent by hand so that it carries the left button as held, which makes
    // the grid treat it as a drag between the press and the release.
    QMouseEvent move(QEvent::MouseMove, stop, viewport->mapToGlobal(stop), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, stop);
    QCOMPARE(grid->selection().anchor, from);
    QCOMPARE(grid->selection().current, to);
}

void MainWindowTest::closingHidesOrAsks_data()
{
    QTest::addColumn<bool>("altF4"); // Alt+F4 rather than the close box
    QTest::addColumn<bool>("tray");
    // The answer column is queued as Ok for 0 and Cancel for 1. With a tray no question is asked,
    // and the queued answer goes unused.
    QTest::addColumn<int>("answer"); // to the question without a tray: 0 是, 1 否
    QTest::newRow("close box, tray") << false << true << 0;
    QTest::newRow("Alt+F4, tray") << true << true << 0;
    QTest::newRow("close box, no tray, 否") << false << false << 1;
    QTest::newRow("Alt+F4, no tray, 否") << true << false << 1;
    QTest::newRow("Alt+F4, no tray, 是") << true << false << 0;
}

// With a tray, the close box and Alt+F4 both hide the window there, asking
// nothing; without one, both ask whether to end, and 否 minimises it. The
// program and its alarm keep running either way.
void MainWindowTest::closingHidesOrAsks()
{
    QFETCH(bool, altF4);
    QFETCH(bool, tray);
    QFETCH(int, answer);
    MainWindowFixture f;
    f.trayShown = tray;
    MainWindow &w = f.open();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    f.dialogs.answers.enqueue(answer == 0 ? Dialogs::Answer::Ok : Dialogs::Answer::Cancel);
    if (altF4)
        QTest::keyClick(&w, Qt::Key_F4, Qt::AltModifier);
    else
        QVERIFY(!w.close());
    QCOMPARE(f.dialogs.messages.size(), tray ? 0 : 1);
    if (tray) {
        QVERIFY(!w.isVisible());
        QCOMPARE(f.quitCalls, 0);
    } else if (answer == 1) {
        QVERIFY(w.isVisible());
        QVERIFY(w.windowState() & Qt::WindowMinimized);
        QCOMPARE(f.quitCalls, 0);
    } else {
        // Answering 是 asks the program to quit once; the window is not checked further.
        QCOMPARE(f.quitCalls, 1);
        return;
    }
    // The tray menu brings it back maximised.
    control<QMenu>(w, "tim")->findChild<QAction *>(QStringLiteral("Morlen"))->trigger();
    QVERIFY(w.isVisible());
    QVERIFY(!(w.windowState() & Qt::WindowMinimized));
    QVERIFY(w.windowState() & Qt::WindowMaximized);
}

void MainWindowTest::trayMenuExitEndsTheProgram()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    w.hide();
    // 返回 on a hidden window neither shows it nor ends the program.
    control<QMenu>(w, "tim")->findChild<QAction *>(QStringLiteral("返回"))->trigger();
    QVERIFY(!w.isVisible());
    QCOMPARE(f.quitCalls, 0);
    control<QMenu>(w, "tim")->findChild<QAction *>(QStringLiteral("Morlen"))->trigger();
    QVERIFY(w.isVisible());
    // Only 关闭 ends the program, with a single quit call.
    control<QMenu>(w, "tim")->findChild<QAction *>(QStringLiteral("关闭"))->trigger();
    QCOMPARE(f.quitCalls, 1);
}

void MainWindowTest::helpOpensTheHelpFile()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    control<QPushButton>(w, "Command6")->click();
    control<QMenu>(w, "tim")->findChild<QAction *>(QStringLiteral("关于"))->trigger();
    // The button and the tray's 关于 item each make one request to open the same help file.
    QCOMPARE(f.shell.opened.size(), 2);
    for (const auto &[path, show] : f.shell.opened) {
        QCOMPARE(path, f.path("Tavrel.HLP"));
        QCOMPARE(show, Shell::Show::Normal);
    }
    // No help file is written to the fixture's folder, yet nothing is shown to the user here.
    QCOMPARE(f.dialogs.messages.size(), 0); // a missing help file is not reported
}

void MainWindowTest::helpTheOpenerFailsLaterIsTold_data()
{
    QTest::addColumn<bool>("opened");
    QTest::newRow("the opener fails after a while") << false;
    QTest::newRow("the opener opens it after a while") << true;
}

// The desktop's opener answers after the click has returned (a slow
// xdg-open): a failure is told then, with the help page's full path.
void MainWindowTest::helpTheOpenerFailsLaterIsTold()
{
    QFETCH(bool, opened);
    MainWindowFixture f;
    MainWindow &w = f.open();
    control<QPushButton>(w, "Command6")->click();
    // The click returns with the shell's reply still pending, and nothing has been shown yet.
    QCOMPARE(f.shell.pendingAnswers.size(), 1);
    QCOMPARE(f.dialogs.messages.size(), 0);
    // The pending reply is delivered afterwards. Only a failure then produces one message, whose
    // text is built from the help file's full path.
    f.shell.answer(0, opened);
    QCOMPARE(f.dialogs.messages.size(), opened ? 0 : 1);
    if (!opened)
        QCOMPARE(f.dialogs.messages[0].text, documentNotOpenedText(f.path("Tavrel.HLP")));
}

void MainWindowTest::loadSetsCaptionAndEntryBoxes()
{
    MainWindowFixture f;
    // The clock is set to 09:05:30. The time box drops the seconds and shows 09:05, and the date
    // box shows month and day, 05-06.
    f.clock.set(QDate(2025, 5, 6), QTime(9, 5, 30));
    MainWindow &w = f.open();
    QVERIFY(w.windowTitle().startsWith(QStringLiteral("Tavrel   ")));
    QVERIFY(w.windowTitle().endsWith(QStringLiteral(" V2.33")));
    QCOMPARE(control<DropDownBox>(w, "Combo3")->currentText(), QStringLiteral("05-06"));
    QCOMPARE(control<QComboBox>(w, "Combo4")->currentText(), QStringLiteral("09:05"));
    QCOMPARE(control<QComboBox>(w, "Combo2")->currentText(), QStringLiteral("指定那天"));
    QCOMPARE(control<QComboBox>(w, "Combo1")->currentText(), QStringLiteral("全部"));
    // Both counters start at zero: the opening delay as a tick count, the alarm's last minute as
    // the text "0".
    QCOMPARE(QString::number(f.program().openingDelay().ticks), QStringLiteral("0"));
    QCOMPARE(f.program().alarmClock().lastAlarmMinute(), QStringLiteral("0"));
    // The four specified date kinds, then 农历, 一次性 and 重复.
    QCOMPARE(control<QTabWidget>(w, "TabStrip1")->count(), 7);
    // Index 3, 每月, is the last of the four specified kinds. That is why kLunarTab and
    // kSingleDayTab in the lunar tests are 4 and 5.
    QCOMPARE(control<QTabWidget>(w, "TabStrip1")->tabText(3), QStringLiteral("每月"));
    QCOMPARE(control<QTabWidget>(w, "TabStrip1")->currentIndex(), 0);
}

void MainWindowTest::trayMenuOnlyOverTheBareSurface_data()
{
    QTest::addColumn<QString>("target"); // a control name, or empty for the window itself
    QTest::addColumn<bool>("opens");
    // Only the bare surface opens the tray menu. The labels, frames and tab strip that sit on it
    // keep it shut.
    QTest::newRow("bare surface") << QString() << true;
    for (const char *name : {"Label6", "Label10", "Frame2", "Frame3", "Label3", "Label4"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
    QTest::newRow("tab strip") << QStringLiteral("TabStrip1") << false;
}

void MainWindowTest::trayMenuOnlyOverTheBareSurface()
{
    QFETCH(QString, target);
    QFETCH(bool, opens);
    MainWindowFixture f;
    MainWindow &w = f.open();
    w.resize(1000, 667);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The window's surface, under every control, scrolls when the window is small.
    QWidget *surface = control<QWidget>(w, "daysSurface");
    QWidget *on = surface;
    QPoint at(surface->width() - 3, surface->height() - 3); // the strip below the frames belongs to no control
    if (!target.isEmpty()) {
        on = control<QWidget>(w, target.toUtf8().constData());
        // The point is taken 4 pixels inside the target's own corner, so it lies on that control
        // and not on its border with the surface.
        at = QPoint(on->width() - 4, on->height() - 4);
    }
    // Checks first that the window really finds the surface under the point exactly when the row
    // expects the menu. A failure here then points at the layout, not at the click handling.
    QVERIFY(opens == (w.childAt(on->mapTo(&w, at)) == surface));
    QTest::mouseClick(on, Qt::LeftButton, {}, at);
    QMenu *tim = control<QMenu>(w, "tim");
    QCOMPARE(tim->isVisible(), opens);
    tim->close();
}

void MainWindowTest::menuKeysOpenTheRecordMenuAtTheCurrentRow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void MainWindowTest::menuKeysOpenTheRecordMenuAtTheCurrentRow()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    MainWindowFixture f;
    MainWindow &w = f.open();
    showWithRecords(f, w, 3);
    GridView *grid = control<GridView>(w, "MSFlexGrid1");
    auto *menu = control<QMenu>(w, "cj");
    // On the title row it stays shut, as for the right button.
    grid->selectRows(0, 0);
    QTest::keyClick(grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(!menu->isVisible());

    grid->selectRows(2, 2);
    QTest::keyClick(grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(menu->isVisible());
    // Just below the current row.
    const QRect row = grid->visualRect(grid->model()->index(2, 0));
    // The expected point is the current row's bottom-left corner in screen coordinates. Up to 2
    // pixels of Manhattan distance are allowed for rounding by the platform.
    const QPoint expected = grid->viewport()->mapToGlobal(QPoint(row.left(), row.bottom()));
    QVERIFY2((menu->pos() - expected).manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2 for %3,%4")
                                                                             .arg(menu->pos().x())
                                                                             .arg(menu->pos().y())
                                                                             .arg(expected.x())
                                                                             .arg(expected.y())));
    QCOMPARE(grid->selection().current, 2);
    menu->close();
}

void MainWindowTest::deleteKeyDeletesOnlyWhenOffered()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    showWithRecords(f, w, 3);
    GridView *grid = control<GridView>(w, "MSFlexGrid1");
    auto *deleteItem = control<QAction>(w, "删除");
    int deletions = 0;
    // Counting triggered signals shows whether the key reached the action at all, apart from what
    // the action then does.
    QObject::connect(deleteItem, &QAction::triggered, [&deletions] { ++deletions; });
    grid->selectRows(2, 2);
    // Before a query for every record the item is not offered: the key does nothing.
    QVERIFY(!deleteItem->isEnabled());
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(deletions, 0);
    // Choosing 全部 and pressing Command1 runs the query for every record, and that enables the
    // item.
    control<QComboBox>(w, "Combo1")->setEditText(QStringLiteral("全部"));
    control<QPushButton>(w, "Command1")->click();
    QVERIFY(deleteItem->isEnabled());
    // Even with the item enabled, Delete on the title row does nothing.
    grid->selectRows(0, 0);
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(deletions, 0);
    grid->selectRows(2, 2);
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(deletions, 1);
    // The one deletion opens the delete window.
    QVERIFY(f.program().deleteCommands().window());
}

void MainWindowTest::enterInTheSummarySaves()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    showWithRecords(f, w, 0);
    auto *summary = control<QLineEdit>(w, "Text1");
    summary->setText(QStringLiteral("写周报"));
    int saves = 0;
    QObject::connect(control<QPushButton>(w, "Command3"), &QPushButton::clicked, [&saves] { ++saves; });
    // Return in the summary box clicks Command3 exactly once.
    QTest::keyClick(summary, Qt::Key_Return);
    QCOMPARE(saves, 1);
    // Two rows: the title row and the one record just saved, whose summary is in column 2.
    QCOMPARE(f.program().store().recordGrid().rowCount(), 2);
    QCOMPARE(f.program().store().recordGrid().text(1, 2), QStringLiteral("写周报"));
}

// A screen reader reads each box's caption, not its value or the frame's long hint.
void MainWindowTest::boxesAreNamedAfterTheirCaptions()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    const QList<std::pair<const char *, QString>> named{
        {"Combo3", "日期"},     {"DTPicker2", "日期"},         {"Combo4", "时间"},     {"Text1", "工作提要"},
        {"Combo2", "提示设定"}, {"DTPicker1", "以此日期计算"}, {"Combo1", "查询条件"},
    };
    for (const auto &[name, caption] : named) {
        QWidget *box = control<QWidget>(w, name);
        // The caption is used as the accessible name, so a screen reader does not read out the
        // box's contents as its name.
        QCOMPARE(box->accessibleName(), caption);
        // What a screen reader is given: the caption as the name, the text as the value.
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(box);
        QVERIFY(read);
        QCOMPARE(read->text(QAccessible::Name), caption);
    }
    QAccessibleInterface *timeBox = QAccessible::queryAccessibleInterface(control<QWidget>(w, "Combo4"));
    // The time box's current text is given as the accessible value, separate from the name.
    QCOMPARE(timeBox->text(QAccessible::Value), control<QComboBox>(w, "Combo4")->currentText());
    // No widget's accessible name may contain a CRLF line break, as a long multi-line hint would.
    for (QWidget *widget : w.findChildren<QWidget *>())
        QVERIFY2(!widget->accessibleName().contains(QStringLiteral("\r\n")), qPrintable(widget->objectName()));
}

// "添加提醒..." brings the hidden window back with the keys going to the summary box.
void MainWindowTest::trayAddShowsTheFormAtTheSummary()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    w.hide();
    control<QMenu>(w, "tim")->findChild<QAction *>(QStringLiteral("托盘添加提醒"))->trigger();
    QVERIFY(w.isVisible());
    // The window must be active before focus is checked. QTRY_COMPARE then waits for focus to
    // reach the summary box, since that can come after activation.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTRY_COMPARE(QApplication::focusWidget(), control<QWidget>(w, "Text1"));
}

// The line over the grid shows only while the data file holds no item.
void MainWindowTest::emptyListSaysHowToAdd_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("period");
    QTest::addColumn<bool>("shown");
    // A null array writes no file at all, while the empty array in the next row creates an empty
    // file; both count as holding no item.
    QTest::newRow("no file") << QByteArray() << "全部" << true;
    QTest::newRow("empty file") << QByteArray("") << "全部" << true;
    QTest::newRow("one item") << QByteArray("\"每天\",\"08:00\",\"a\",\"指定那天\"\r\n") << "全部" << false;
    // The query for today finds nothing, yet the file holds an item, so the hint stays hidden: it
    // follows the file, not the query's result.
    QTest::newRow("a query finds nothing")
        << QByteArray("\"12-31\",\"08:00\",\"a\",\"指定那天\"\r\n") << "当天" << false;
}

void MainWindowTest::emptyListSaysHowToAdd()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, period);
    QFETCH(bool, shown);
    MainWindowFixture f;
    if (!file.isNull()) {
        QFile data(f.path(QStringLiteral("Tavrel.db")));
        QVERIFY(data.open(QIODevice::WriteOnly));
        // The file is written GBK-encoded, as the program reads its data file.
        data.write(*Gbk::encode(QString::fromUtf8(file)));
    }
    MainWindow &w = f.open();
    w.resize(1000, 667);
    w.show();
    control<QComboBox>(w, "Combo1")->setCurrentText(period);
    control<QPushButton>(w, "Command1")->click();
    QLabel *hint = control<QLabel>(w, "emptyListHint");
    QCOMPARE(hint->isVisible(), shown);
    if (!shown)
        return;
    QVERIFY(hint->text().contains(QStringLiteral("保存")));
    // One line, whole, under the title row.
    QVERIFY(hint->sizeHint().width() <= hint->width());
    // The hint sits no higher than the bottom of the title row, so it never covers the column
    // titles.
    QVERIFY(hint->y() >= control<GridView>(w, "MSFlexGrid1")->rowHeight(0));
    // Saving the first item takes it away.
    control<QLineEdit>(w, "Text1")->setText(QStringLiteral("第一条"));
    control<QPushButton>(w, "Command3")->click();
    QVERIFY(!hint->isVisible());
}

// The grid, its spaced-out title and the menus' separator lines read as words.
void MainWindowTest::gridTitlesAndSeparatorsAreNamed()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    showWithRecords(f, w, 1);
    // The query for every record makes row 1 show the record whose summary is "0".
    f.program().store().query(QueryPeriod::All, QDate(2025, 5, 16), 2025);
    auto *grid = control<GridView>(w, "MSFlexGrid1");
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
    QCOMPARE(table->text(QAccessible::Name), QStringLiteral("已存Tavrel记录"));
    QAccessibleTableInterface *cells = table->tableInterface();
    QVERIFY(cells);
    // Cells expose their text as the name: row 0 holds the column titles and row 1 the record.
    QCOMPARE(cells->cellAt(0, 2)->text(QAccessible::Name), QStringLiteral("工作提要"));
    QCOMPARE(cells->cellAt(1, 2)->text(QAccessible::Name), QStringLiteral("0"));
    QMenu *menu = control<QMenu>(w, "cj");
    QAccessibleInterface *readMenu = QAccessible::queryAccessibleInterface(menu);
    QStringList separators;
    for (int i = 0; i < readMenu->childCount(); ++i) {
        QAccessibleInterface *item = readMenu->child(i);
        QVERIFY(!item->text(QAccessible::Name).startsWith(QStringLiteral("---")));
        if (item->role() == QAccessible::Separator)
            separators << item->text(QAccessible::Name);
    }
    // The two dash items in the record menu are read aloud as 分隔线, and no item's name begins with
    // dashes.
    QCOMPARE(separators, QStringList({"分隔线", "分隔线"}));
}

// Today's picture (the file and the reminder window) is drawn with the
// record grid's sizes, its date column fitted to today's dates.
void MainWindowTest::todaysPictureFitsTodaysDates()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    // The layout at 15000 by 10000 gives the plain date column 1200 twips.
    w.applyResizeLayout(15000, 10000);
    const GridMeasures plain = w.gridMeasures();
    QCOMPARE(plain.columnWidths[0], 1200);
    GridModel::Row lunar;
    lunar.texts = {QStringLiteral("农历闰六月初一"), QStringLiteral("08:00"), QStringLiteral("祭祖"),
                   QStringLiteral("指定那天")};
    f.program().store().replaceTodayList({GridModel::Row(), lunar});
    const GridMeasures fitted = w.gridMeasures();
    // A long lunar date widens the date column, while the total width stays the same, so the other
    // columns give up the difference.
    QVERIFY(fitted.columnWidths[0] > 1200);
    QCOMPARE(fitted.width(), plain.width());
    // The record grid holds no such date: its own columns stay.
    QCOMPARE(control<GridView>(w, "MSFlexGrid1")->measures().columnWidths[0], 1200);
    f.program().store().replaceTodayList({GridModel::Row()});
    // Once the long date is gone, the measures go back to exactly the plain ones.
    QCOMPARE(w.gridMeasures(), plain);
}

// A 1366 x 768 screen at twice the scale gives the window about 683 x 360
// pixels: the controls scroll into view, each of them whole. At 1x nothing scrolls.
void MainWindowTest::everyControlCanBeReached_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("scrolls");
    // Sizes are window pixels: 683 by 360 is the 2x case from the comment above, and the two 1x
    // rows leave some height to the taskbar.
    QTest::newRow("1366x768 at 2x") << QSize(683, 360) << true;
    QTest::newRow("1366x768 at 1x") << QSize(1366, 720) << false;
    QTest::newRow("1600x1000 at 1x") << QSize(1600, 950) << false;
}

void MainWindowTest::everyControlCanBeReached()
{
    QFETCH(QSize, window);
    QFETCH(bool, scrolls);
    MainWindowFixture f;
    MainWindow &w = f.open();
    w.setWindowState(Qt::WindowMaximized); // not maximised again by a paint
    w.resize(window);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Resized again once exposed, so the size under test is the one the window has after showing.
    w.resize(window);
    QApplication::processEvents();
    auto *scroll = control<QScrollArea>(w, "daysScroll");
    // The scroll area fills the whole window, so its viewport is all the space the controls get.
    QCOMPARE(scroll->geometry(), w.rect());
    const bool scrollBars = scroll->horizontalScrollBar()->maximum() > 0 || scroll->verticalScrollBar()->maximum() > 0;
    QCOMPARE(scrollBars, scrolls);
    const QStringList names{"TabStrip1", "Combo4", "Text1",    "Combo2",   "Command3", "Command6", "MSFlexGrid1",
                            "DTPicker1", "Combo1", "Command1", "Command2", "Command4", "Command5", "Label6"};
    // The scroll bars reach every part of the surface, and each control lies whole on it.
    QWidget *surface = scroll->widget();
    // Each scroll bar's maximum equals how far the surface exceeds the viewport, or 0 when it
    // fits, so every part of the surface can be scrolled to.
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), std::max(0, surface->width() - scroll->viewport()->width()));
    QCOMPARE(scroll->verticalScrollBar()->maximum(), std::max(0, surface->height() - scroll->viewport()->height()));
    for (const QString &name : names) {
        QWidget *shown = control<QWidget>(w, name.toUtf8().constData());
        // The control's rectangle in surface coordinates must lie wholly inside the surface.
        // Otherwise no scrolling could show the part that sticks out.
        const QRect onSurface(shown->mapTo(surface, QPoint(0, 0)), shown->size());
        QVERIFY2(surface->rect().contains(onSurface), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 on %6x%7")
                                                                     .arg(name)
                                                                     .arg(onSurface.x())
                                                                     .arg(onSurface.y())
                                                                     .arg(onSurface.width())
                                                                     .arg(onSurface.height())
                                                                     .arg(surface->width())
                                                                     .arg(surface->height())));
        // One that fits the window scrolls into view whole.
        if (shown->width() <= scroll->viewport()->width() && shown->height() <= scroll->viewport()->height()) {
            // Margins of half the size plus one around the centre ask the scroll area to bring the
            // whole control into view, not only its middle.
            scroll->ensureVisible(onSurface.center().x(), onSurface.center().y(), onSurface.width() / 2 + 1,
                                  onSurface.height() / 2 + 1);
            const QRect onViewport(shown->mapTo(scroll->viewport(), QPoint(0, 0)), shown->size());
            QVERIFY2(scroll->viewport()->rect().contains(onViewport),
                     qPrintable(QStringLiteral("%1 at %2,%3").arg(name).arg(onViewport.x()).arg(onViewport.y())));
        }
    }
}

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
