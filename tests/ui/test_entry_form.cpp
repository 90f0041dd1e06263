/*
 * Drives the main window's entry form through its named controls: the date-kind tabs, the date box
 * Combo3 and its picker DTPicker2, the time box Combo4, the summary Text1, the reminder setting
 * Combo2 and the save button Command3. Each test opens a fresh MainWindowFixture, whose day the
 * rows take as Friday 16 May 2025, and whose dialogs object records every message box and answers
 * it from a queue. When nothing is queued, the save confirmation lets the save go ahead. A save is
 * checked twice: in the GBK bytes of Tavrel.db and in the store's grid. The grid has one row
 * before any record is stored, so a stored record makes two rows and a refusal leaves one.
 */
#include "MainWindowFixture.h"
#include "core/datafile/Gbk.h"
#include "core/datafile/ScheduleFile.h"
#include "output/Twips.h"
#include "ui/common/BoxWidth.h"
#include "ui/main/DropDownBox.h"
#include "ui/main/GridView.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {
// Returns an empty array when the file cannot be opened, so a missing file fails a comparison with
// expected bytes instead of stopping the test.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The tab is chosen first because applying a tab resets the date box; the date text must come
// after it. setCurrentIndex emits no change when the tab is already current, as tab 0 is at start,
// so applyDateKind sets the tab's state either way.
void fill(MainWindow &w, int tab, const QString &date, const QString &time, const QString &summary,
          const QString &setting = QStringLiteral("指定那天"))
{
    control<QTabWidget>(w, "TabStrip1")->setCurrentIndex(tab);
    w.applyDateKind(tab);
    control<DropDownBox>(w, "Combo3")->setEditText(date);
    control<QComboBox>(w, "Combo4")->setEditText(time);
    control<QLineEdit>(w, "Text1")->setText(summary);
    control<QComboBox>(w, "Combo2")->setEditText(setting);
}
} // namespace

class EntryFormTest : public QObject {
    Q_OBJECT
private slots:
    void tabStates_data();
    void tabStates();
    void pickingAFixedDate();
    void typedDateInThePickerIsSaved_data();
    void typedDateInThePickerIsSaved();
    void clickingTheSelectedTabAppliesItAgain();
    void returnAddsNothingToAList_data();
    void returnAddsNothingToAList();
    void calendarsStartOnMonday();
    void timeIsNormalisedOnLosingFocus();
    void savesAfterConfirmation_data();
    void savesAfterConfirmation();
    void cancelStoresNothing();
    void refusals_data();
    void refusals();
    void failedAppendIsReportedAndLeavesNoRow();
    void weekdaysShowByName();
    void frameCaptionNamesTheTabsFormat_data();
    void frameCaptionNamesTheTabsFormat();
    void dateBoxesShowTheirTextWhole_data();
    void dateBoxesShowTheirTextWhole();
};

// One row per tab gives Label1's caption and enabled state, Combo3's enabled state, item count and
// text, and whether the picker replaces the box. For example, the weekly tab lists 7 weekdays
// showing 周五 for Friday the 16th. The monthly tab lists 30 days showing 16日.
void EntryFormTest::tabStates_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("labelEnabled");
    QTest::addColumn<bool>("boxEnabled");
    QTest::addColumn<int>("listSize");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pickerShown");
    // Friday 16 May 2025.
    QTest::newRow("指定日期") << 0 << "日期" << false << true << 0 << "05-16" << true;
    QTest::newRow("每天") << 1 << "日期" << false << false << 0 << "每天" << false;
    QTest::newRow("每周") << 2 << "每周" << true << true << 7 << "周五" << false;
    QTest::newRow("每月") << 3 << "每月" << true << true << 30 << "16日" << false;
}

void EntryFormTest::tabStates()
{
    QFETCH(int, tab);
    QFETCH(QString, caption);
    QFETCH(bool, labelEnabled);
    QFETCH(bool, boxEnabled);
    QFETCH(int, listSize);
    QFETCH(QString, text);
    QFETCH(bool, pickerShown);
    MainWindowFixture f;
    MainWindow &w = f.open();
    // isVisible is only true in a shown window, so the picker and box visibility checks need the
    // window on screen.
    w.show();
    // The detour through another tab makes the wanted tab a real change that emits the tab signal.
    // Tab 0 goes through tab 1, every other tab through tab 0.
    control<QTabWidget>(w, "TabStrip1")->setCurrentIndex(tab == 0 ? 1 : 0);
    control<QTabWidget>(w, "TabStrip1")->setCurrentIndex(tab);
    QCOMPARE(control<QLabel>(w, "Label1")->text(), caption);
    QCOMPARE(control<QLabel>(w, "Label1")->isEnabled(), labelEnabled);
    QCOMPARE(control<DropDownBox>(w, "Combo3")->isEnabled(), boxEnabled);
    QCOMPARE(control<DropDownBox>(w, "Combo3")->count(), listSize);
    QCOMPARE(control<DropDownBox>(w, "Combo3")->currentText(), text);
    QCOMPARE(control<QDateEdit>(w, "DTPicker2")->isVisible(), pickerShown);
    QCOMPARE(control<DropDownBox>(w, "Combo3")->isVisible(), !pickerShown);
}

void EntryFormTest::pickingAFixedDate()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    w.show();
    // At start the date box shows today and the picker is hidden.
    QVERIFY(control<DropDownBox>(w, "Combo3")->isVisible());
    QVERIFY(!control<QDateEdit>(w, "DTPicker2")->isVisible());
    // Opening the date box's popup swaps it for the picker.
    control<DropDownBox>(w, "Combo3")->showPopup();
    QVERIFY(control<QDateEdit>(w, "DTPicker2")->isVisible());
    QVERIFY(!control<DropDownBox>(w, "Combo3")->isVisible());
    auto *picker = control<QDateEdit>(w, "DTPicker2");
    // The date box follows the picker while it stays open...
    picker->setDate(QDate(2025, 7, 2));
    QVERIFY(picker->isVisible());
    QCOMPARE(control<DropDownBox>(w, "Combo3")->currentText(), QStringLiteral("07-02"));
    // ...and a day picked from its calendar puts the date box back.
    picker->setDate(QDate(2025, 7, 3));
    // The emitted clicked signal stands in for a day picked from the calendar. setDate comes first
    // so the picker already holds that day when the click closes it.
    emit picker->calendarWidget()->clicked(QDate(2025, 7, 3));
    QVERIFY(!picker->isVisible());
    QVERIFY(control<DropDownBox>(w, "Combo3")->isVisible());
    QCOMPARE(control<DropDownBox>(w, "Combo3")->currentText(), QStringLiteral("07-03"));
    // Back on this tab the picker and the date box both say today again.
    control<QTabWidget>(w, "TabStrip1")->setCurrentIndex(2);
    control<QTabWidget>(w, "TabStrip1")->setCurrentIndex(0);
    QCOMPARE(control<DropDownBox>(w, "Combo3")->currentText(), QStringLiteral("05-16"));
    QCOMPARE(picker->date(), QDate(2025, 5, 16));
}

// After switching back to 指定日期 the user types a month and day into the
// picker and saves: the record holds the date typed, as the picker shows it.
// A whole month-day typed over the whole text (a click, then Ctrl+A) is that
// month-day wherever the click landed; typed over one part, it changes that part.
void EntryFormTest::typedDateInThePickerIsSaved_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<bool>("inDay");     // the click lands in the day, else in the month
    QTest::addColumn<QString>("select"); // "" nothing, "all" Ctrl+A, "part" the part clicked
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    // Every row except the 31st one starts on the fixture's day, so the month section reads 05 and
    // the day section 16.
    const QDate today(2025, 5, 16);
    QTest::newRow("typed in the month") << today << false << ""
                                        << "12-25"
                                        << "12-25";
    QTest::newRow("01-02 in the month") << today << false << ""
                                        << "01-02"
                                        << "01-02";
    QTest::newRow("all, clicked in the month") << today << false << "all"
                                               << "12-25"
                                               << "12-25";
    QTest::newRow("all, clicked in the day") << today << true << "all"
                                             << "12-25"
                                             << "12-25";
    // Starting on 31 May checks that a whole typed month-day is taken at once. 02-28 must come out
    // whole even though the start day 31 has no February counterpart.
    QTest::newRow("all, a short month on the 31st") << QDate(2025, 5, 31) << true << "all"
                                                    << "02-28"
                                                    << "02-28";
    // The picker pads single digits, so typing 7-4 over everything shows and saves 07-04.
    QTest::newRow("all, single digits") << today << true << "all"
                                        << "7-4"
                                        << "07-04";
    // Only the day part of 05-16 is selected, so typing 07 gives 05-07. The month row below gives
    // 11-16 the same way.
    QTest::newRow("the day alone") << today << true << "part"
                                   << "07"
                                   << "05-07";
    QTest::newRow("the month alone") << today << false << "part"
                                     << "11"
                                     << "11-16";
}

void EntryFormTest::typedDateInThePickerIsSaved()
{
    QFETCH(QDate, start);
    QFETCH(bool, inDay);
    QFETCH(QString, select);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    MainWindowFixture f;
    MainWindow &w = f.open();
    w.show();
    // The mouse and key clicks below go to the focused field, so the window must be active before
    // any of them.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *tabs = control<QTabWidget>(w, "TabStrip1");
    // The detour puts the form back on 指定日期 with the picker showing, as the row comment describes.
    tabs->setCurrentIndex(2);
    tabs->setCurrentIndex(0);
    auto *picker = control<QDateEdit>(w, "DTPicker2");
    QVERIFY(picker->isVisible());
    picker->setDate(start);
    // The whole month and day fit the picker's box.
    auto *field = picker->findChild<QLineEdit *>();
    QVERIFY(field);
    // The click positions below assume the whole text is drawn inside the field.
    QVERIFY2(field->fontMetrics().horizontalAdvance(picker->text()) <= field->width(),
             qPrintable(QStringLiteral("%1 px in %2")
                            .arg(field->fontMetrics().horizontalAdvance(picker->text()))
                            .arg(field->width())));
    // A click into the month or into the day.
    const int dayX = field->fontMetrics().horizontalAdvance(picker->text()) + 2;
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(inDay ? dayX : 3, field->height() / 2));
    // Confirms the click landed in the intended section before anything is typed, so a failure
    // points at the click and not at the typing.
    QCOMPARE(picker->currentSection(), inDay ? QDateTimeEdit::DaySection : QDateTimeEdit::MonthSection);
    if (select == QStringLiteral("all")) {
        QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(field->selectedText(), picker->text());
    } else if (select == QStringLiteral("part")) {
        picker->setSelectedSection(picker->currentSection());
    }
    QTest::keyClicks(picker, typed);
    // The picker must show exactly what is later expected in the file.
    QCOMPARE(picker->text(), saved);
    control<QComboBox>(w, "Combo4")->setEditText(QStringLiteral("10:00"));
    control<QLineEdit>(w, "Text1")->setText(QStringLiteral("圣诞聚会"));
    control<QPushButton>(w, "Command3")->click();
    // Reads the record back through ScheduleFile, so the check is on what was written and not on
    // what the form shows.
    const QList<ScheduleRecord> stored = ScheduleFile(f.folder.path()).readAll().records;
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].dateSpec, saved);
    QCOMPARE(stored[0].summary, QStringLiteral("圣诞聚会"));
}

// Each row names an editable box and the tab on which it takes typed text. The weekday box Combo3
// needs the weekly tab.
void EntryFormTest::returnAddsNothingToAList_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("tab");
    QTest::newRow("提示设定") << "Combo2" << 0;
    QTest::newRow("time") << "Combo4" << 0;
    QTest::newRow("weekday") << "Combo3" << 2;
    QTest::newRow("query period") << "Combo1" << 0;
}

// Return in an editable box keeps the typed text as the box's text, to be
// checked as ever; the list stays as it was.
void EntryFormTest::returnAddsNothingToAList()
{
    QFETCH(QString, box);
    QFETCH(int, tab);
    MainWindowFixture f;
    MainWindow &w = f.open();
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    control<QTabWidget>(w, "TabStrip1")->setCurrentIndex(tab);
    // control takes the object name as a C string, hence the conversion from the row's QString.
    auto *combo = control<QComboBox>(w, box.toUtf8().constData());
    QStringList before;
    for (int i = 0; i < combo->count(); ++i)
        before << combo->itemText(i);
    combo->setFocus();
    // Typed as an input method gives it: the text, then Return.
    combo->lineEdit()->selectAll();
    combo->lineEdit()->insert(QStringLiteral("回车测试"));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QStringList after;
    for (int i = 0; i < combo->count(); ++i)
        after << combo->itemText(i);
    // A plain editable QComboBox adds the text as a new item on Return by default; here the item
    // list must stay as it was.
    QCOMPARE(after, before);
    QCOMPARE(combo->currentText(), QStringLiteral("回车测试"));
}

// The calendars of both pickers start the week on Monday, as 本周 does.
void EntryFormTest::calendarsStartOnMonday()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    // DTPicker1 is checked alongside the form's picker DTPicker2.
    for (const char *name : {"DTPicker1", "DTPicker2"})
        QCOMPARE(control<QDateEdit>(w, name)->calendarWidget()->firstDayOfWeek(), Qt::Monday);
}

void EntryFormTest::timeIsNormalisedOnLosingFocus()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    w.show();
    // The focus move to Text1 only causes a focus-out if the window is exposed and active.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    control<QComboBox>(w, "Combo4")->setFocus();
    control<QComboBox>(w, "Combo4")->setEditText(QStringLiteral("0830"));
    control<QLineEdit>(w, "Text1")->setFocus();
    // QTRY_COMPARE keeps polling, since the normalisation may run from the event loop after the
    // focus change.
    QTRY_COMPARE(control<QComboBox>(w, "Combo4")->currentText(), QStringLiteral("08:30"));
    control<QComboBox>(w, "Combo4")->setEditText(QStringLiteral("8"));
    w.normaliseTimeBox();
    // "0830" becomes 08:30, but a lone "8" becomes 80:00. This step does not judge the hour; the
    // time's range is checked at save, where 24:00 is refused.
    QCOMPARE(control<QComboBox>(w, "Combo4")->currentText(), QStringLiteral("80:00"));
}

// The worked mappings are as follows. On the weekly tab, 7 and 周日 are both stored as 每周7, and 周一
// as 每周1. On the monthly tab, 30日 becomes 每月30日. On tab 0, 每天 typed into the date box is stored as
// 每天, the same as from the 每天 tab.
void EntryFormTest::savesAfterConfirmation_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("stored");
    QTest::newRow("fixed") << 0 << "05-12"
                           << "05-12";
    QTest::newRow("every day typed") << 0 << "每天"
                                     << "每天";
    QTest::newRow("every day tab") << 1 << "每天"
                                   << "每天";
    QTest::newRow("weekly") << 2 << "7"
                            << "每周7";
    QTest::newRow("weekday name") << 2 << "周日"
                                  << "每周7";
    QTest::newRow("weekday name Monday") << 2 << "周一"
                                         << "每周1";
    QTest::newRow("monthly") << 3 << "30日"
                             << "每月30日";
}

void EntryFormTest::savesAfterConfirmation()
{
    QFETCH(int, tab);
    QFETCH(QString, date);
    QFETCH(QString, stored);
    MainWindowFixture f;
    MainWindow &w = f.open();
    // The summary holds a comma and the setting is 提早一天, so the expected line shows how both are
    // written.
    fill(w, tab, date, QStringLiteral("09:30"), QStringLiteral("交季度报表,带上周报"), QStringLiteral("提早一天"));
    control<QPushButton>(w, "Command3")->click();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("保存"));
    QCOMPARE(f.dialogs.messages[0].text, QStringLiteral("按[确定]保存此Tavrel"));
    QCOMPARE(f.dialogs.messages[0].buttons, Dialogs::Buttons::OkCancel);
    // Each of the four fields is encoded as GBK, wrapped in double quotes and joined by commas,
    // with CRLF at the end. The comma inside the summary stays within its quotes.
    const QByteArray expected = "\"" + *Gbk::encode(stored) + "\",\"09:30\",\"" +
                                *Gbk::encode(QStringLiteral("交季度报表,带上周报")) + "\",\"" +
                                *Gbk::encode(QStringLiteral("提早一天")) + "\"\r\n";
    // The folder starts without a data file, so after one save the file holds exactly this line.
    QCOMPARE(fileBytes(f.path("Tavrel.db")), expected);
    const GridModel &grid = f.program().store().recordGrid();
    // The header row plus the new record.
    QCOMPARE(grid.rowCount(), 2);
    QCOMPARE(grid.text(1, 0), stored);
    // The new row's height is 450 twips converted to pixels, and the view's current cell moves to
    // the new row's fourth column.
    QCOMPARE(control<GridView>(w, "MSFlexGrid1")->rowHeight(1), Twips::toPixels(450));
    QCOMPARE(grid.alignment(1, 2), Qt::AlignLeft | Qt::AlignVCenter);
    QCOMPARE(control<GridView>(w, "MSFlexGrid1")->currentIndex(), grid.index(1, 3));
}

void EntryFormTest::cancelStoresNothing()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    fill(w, 0, QStringLiteral("05-12"), QStringLiteral("09:30"), QStringLiteral("报表"));
    // Cancel answers the save confirmation. No file is created, the grid keeps only its first row,
    // and the form keeps its text for another try.
    f.dialogs.answers.enqueue(Dialogs::Answer::Cancel);
    control<QPushButton>(w, "Command3")->click();
    QVERIFY(!QFile::exists(f.path("Tavrel.db")));
    QCOMPARE(f.program().store().recordGrid().rowCount(), 1);
    QCOMPARE(control<QLineEdit>(w, "Text1")->text(), QStringLiteral("报表")); // the form keeps its contents
}

// Each row breaks one rule. "time before summary" pairs 24:00 with an empty summary, and the time
// message shows the time is checked first. An empty expected message covers a double quote or a
// character outside GBK in the summary. There only the mention of 工作提要 is checked.
void EntryFormTest::refusals_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("message");
    QTest::newRow("short date") << 0 << "5-12"
                                << "09:30"
                                << "a"
                                << "日期填写错误；如此写 01-09 才正确（请用半角数字）";
    QTest::newRow("weekday 8") << 2 << "8"
                               << "09:30"
                               << "a"
                               << "星期选择错误；如此选择 1 至 7 一位数才正确";
    QTest::newRow("monthly 31") << 3 << "31日"
                                << "09:30"
                                << "a"
                                << "日期选择错误；如此选择 01日 至 30日 才正确";
    QTest::newRow("time before summary") << 0 << "05-12"
                                         << "24:00"
                                         << ""
                                         << "时间设定选择错误；请下拉选择其中一个或正确输入";
    QTest::newRow("empty summary") << 0 << "05-12"
                                   << "09:30"
                                   << ""
                                   << "工作提要未填写";
    QTest::newRow("quotation mark") << 0 << "05-12"
                                    << "09:30"
                                    << "说\"好\""
                                    << "";
    QTest::newRow("not in GBK") << 0 << "05-12"
                                << "09:30"
                                << "표"
                                << "";
}

void EntryFormTest::refusals()
{
    QFETCH(int, tab);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, summary);
    QFETCH(QString, message);
    MainWindowFixture f;
    MainWindow &w = f.open();
    fill(w, tab, date, time, summary);
    control<QPushButton>(w, "Command3")->click();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("错误"));
    QCOMPARE(f.dialogs.messages[0].icon, Dialogs::Icon::Critical);
    // For rows with an expected message the whole text must match; otherwise it only has to name
    // the summary field.
    if (!message.isEmpty())
        QCOMPARE(f.dialogs.messages[0].text, message);
    else
        QVERIFY(f.dialogs.messages[0].text.contains(QStringLiteral("工作提要")));
    // A refusal writes nothing: the data file is never created.
    QVERIFY(!QFile::exists(f.path("Tavrel.db")));
    QCOMPARE(f.program().store().recordGrid().rowCount(), 1);
}

void EntryFormTest::failedAppendIsReportedAndLeavesNoRow()
{
    MainWindowFixture f;
    // A folder named like the data file makes the append fail.
    QVERIFY(QDir(f.folder.path()).mkdir(QStringLiteral("Tavrel.db"))); // the data file cannot be opened
    MainWindow &w = f.open();
    fill(w, 0, QStringLiteral("05-12"), QStringLiteral("09:30"), QStringLiteral("报表"));
    control<QPushButton>(w, "Command3")->click();
    // The first message is the save confirmation; the second is the error.
    QCOMPARE(f.dialogs.messages.size(), 2);
    QCOMPARE(f.dialogs.messages[1].title, QStringLiteral("错误"));
    QVERIFY(f.dialogs.messages[1].text.contains(QStringLiteral("未能保存")));
    // The grid keeps only its first row, so no row appears for a record the file does not hold.
    QCOMPARE(f.program().store().recordGrid().rowCount(), 1);
}

// A click on the tab already selected still sets the form to its state.
void EntryFormTest::clickingTheSelectedTabAppliesItAgain()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    w.show();
    auto *tabs = control<QTabWidget>(w, "TabStrip1");
    QCOMPARE(tabs->currentIndex(), 0);
    auto *date = control<DropDownBox>(w, "Combo3");
    date->setEditText(QStringLiteral("06-01"));
    // Hiding the picker and changing the date puts the form out of tab 0's state.
    control<QDateEdit>(w, "DTPicker2")->hide();
    QTabBar *bar = tabs->tabBar();
    // A real mouse click on the tab that is already current changes no index, so the restored
    // state can only come from the click itself.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(date->currentText(), QStringLiteral("05-16"));
    // isHidden reads the explicit hide set above, which the click must undo.
    QVERIFY(!control<QDateEdit>(w, "DTPicker2")->isHidden());
}

void EntryFormTest::weekdaysShowByName()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    control<QTabWidget>(w, "TabStrip1")->setCurrentIndex(2);
    auto *box = control<DropDownBox>(w, "Combo3");
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown << box->itemText(i);
    QCOMPARE(shown, QStringList({"周一", "周二", "周三", "周四", "周五", "周六", "周日"}));
    // The check is still the weekday check: a name that is no weekday is refused.
    box->setEditText(QStringLiteral("周八"));
    control<QLineEdit>(w, "Text1")->setText(QStringLiteral("a"));
    control<QPushButton>(w, "Command3")->click();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].text, QStringLiteral("星期选择错误；如此选择 1 至 7 一位数才正确"));
}

// Each tab's expected start of the Frame1 caption after "添加Tavrel (".
void EntryFormTest::frameCaptionNamesTheTabsFormat_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("format");
    QTest::newRow("指定日期") << 0 << "日期格式：MM-DD";
    QTest::newRow("每天") << 1 << "每天提示";
    QTest::newRow("每周") << 2 << "星期：周一至周日";
    QTest::newRow("每月") << 3 << "日期格式：01日至30日";
    QTest::newRow("农历") << 4 << "农历日期：";
    QTest::newRow("一次性") << 5 << "日期格式：YYYY-MM-DD";
}

void EntryFormTest::frameCaptionNamesTheTabsFormat()
{
    QFETCH(int, tab);
    QFETCH(QString, format);
    MainWindowFixture f;
    MainWindow &w = f.open();
    // The same detour as in tabStates, so the caption is set by a real tab change.
    control<QTabWidget>(w, "TabStrip1")->setCurrentIndex(tab == 0 ? 1 : 0);
    control<QTabWidget>(w, "TabStrip1")->setCurrentIndex(tab);
    const QString title = control<QGroupBox>(w, "Frame1")->title();
    QVERIFY2(title.startsWith(QStringLiteral("添加Tavrel (") + format), qPrintable(title));
    QVERIFY(title.contains(QStringLiteral("时间格式：hh:mm")));
    // Only the first tab's caption speaks of MM-DD alone.
    QCOMPARE(title.contains(QStringLiteral("日期格式：MM-DD")), tab == 0);
    if (tab == 0)
        QCOMPARE(title, QStringLiteral("添加Tavrel (日期格式：MM-DD 时间格式：hh:mm "
                                       "可下拉相应窗口选择；提示设定如选择提早，则在提早那天和当天均给予提示）"));
}

// The date box and its picker keep their width on the specified tabs; on the
// lunar and single-day tabs they show their text whole, and the time box moves
// out of their way.
void EntryFormTest::dateBoxesShowTheirTextWhole_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("text");
    QTest::newRow("指定日期") << 0 << "12-20";
    QTest::newRow("每周") << 2 << "周五";
    QTest::newRow("农历") << 4 << "闰腊月廿九";
    QTest::newRow("一次性") << 5 << "2026-12-20";
}

void EntryFormTest::dateBoxesShowTheirTextWhole()
{
    QFETCH(int, tab);
    QFETCH(QString, text);
    MainWindowFixture f;
    MainWindow &w = f.open();
    // A fixed window size keeps the widths and positions below the same on every run.
    w.resize(1000, 667);
    w.show();
    control<QTabWidget>(w, "TabStrip1")->setCurrentIndex(tab == 0 ? 1 : 0);
    control<QTabWidget>(w, "TabStrip1")->setCurrentIndex(tab);
    auto *box = control<DropDownBox>(w, "Combo3");
    auto *picker = control<QDateEdit>(w, "DTPicker2");
    auto *timeBox = control<QComboBox>(w, "Combo4");
    // Tabs below 4 keep the date box and picker 1200 twips wide, with the time box at 1350 twips.
    if (tab < 4) {
        QCOMPARE(box->width(), Twips::toPixels(1200));
        QCOMPARE(picker->width(), Twips::toPixels(1200));
        QCOMPARE(timeBox->x(), Twips::toPixels(1350));
        return;
    }
    // comboWidthFor gives the width the box needs to show the row's text whole.
    QVERIFY2(box->width() >= comboWidthFor(*box, text), qPrintable(QString::number(box->width())));
    if (tab == 5) {
        // Before picking: the picker shows the year, month and day.
        QVERIFY(picker->isVisible());
        QVERIFY(picker->width() >= picker->sizeHint().width());
    }
    // The time box starts right of both date controls, and the summary box right of the time box,
    // so nothing overlaps.
    QVERIFY(timeBox->x() > box->geometry().right());
    QVERIFY(timeBox->x() > picker->geometry().right());
    QVERIFY(control<QLineEdit>(w, "Text1")->x() > timeBox->geometry().right());
    // Back on a specified tab, every box is where it was.
    control<QTabWidget>(w, "TabStrip1")->setCurrentIndex(0);
    QCOMPARE(box->width(), Twips::toPixels(1200));
    QCOMPARE(timeBox->x(), Twips::toPixels(1350));
}

QTEST_MAIN(EntryFormTest)
#include "test_entry_form.moc"
