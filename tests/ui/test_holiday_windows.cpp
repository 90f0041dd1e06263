// The holiday arrangement and the solar terms in the windows: the date
// pickers' calendars (the term and the holiday on their days, 休 and 班 in the
// corner, today framed, a line for a year whose arrangement is not known),
// 导入放假安排... in the record and tray menus, the tray's tip from 1 November,
// and 清明 and 冬至 among the festivals.
#include "RecordCommandsFixture.h"
#include "core/datafile/ScheduleFile.h"
#include "core/rules/HolidayCalendar.h"
#include "ui/commands/FestivalCommands.h"
#include "ui/commands/FestivalsDialog.h"
#include "ui/commands/HolidayCommands.h"
#include "ui/common/LunarCalendarWidget.h"
#include "ui/main/RecordMenu.h"
#include "ui/main/TrayIcon.h"

#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QSystemTrayIcon>

// QtTest runs each private slot as a test; a slot ending in _data fills the table its namesake
// runs once per row. The slots share one process-wide current holiday calendar, which imports and
// setCurrent change.
class HolidayWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls cleanup after each test function, so a year imported or merged in one test is
    // gone before the next one starts.
    void cleanup();
    void calendarCaptionsAndMarks_data();
    void calendarCaptionsAndMarks();
    void todayIsFramedPickedOrNot();
    void unknownYearIsSaidOnce();
    void importFromTheMenus_data();
    void importFromTheMenus();
    void trayTipAsksForNextYearFromNovember();
    void festivalsOfferTheTwoTerms();
};

namespace {

// Two days off and one working day (isOffDay false on 2027-10-09), for a year the built-in
// calendar does not know: the import test reads 班 back from that working day.
const QByteArray kYear2027 = R"({"year": 2027, "days": [
    {"name": "元旦", "date": "2027-01-01", "isOffDay": true},
    {"name": "国庆节", "date": "2027-10-01", "isOffDay": true},
    {"name": "国庆节", "date": "2027-10-09", "isOffDay": false}]})";

// The calendar with its paint open to the test.
struct PaintedCalendar : LunarCalendarWidget {
    using LunarCalendarWidget::LunarCalendarWidget;
    using LunarCalendarWidget::paintCell;

    // A day's cell painted alone, 60 by 40 pixels.
    QImage cellOf(QDate date) const
    {
        // Filled white first, so any pixel paintCell leaves alone reads white, the colour the
        // today test takes for "no frame".
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // paintCell is reached through the using-declaration above, which makes it public on this
        // subclass. Each call paints a fresh image, so a change of clock or selection shows on the
        // next call with no repaint of the widget.
        paintCell(&painter, image.rect(), date);
        return image;
    }
};

// Writes the bytes into the temporary folder and gives back the full path. It returns a value, so
// QVERIFY, which returns from a void function, cannot be used here: a failed write stops the whole
// run through qFatal.
QString writtenFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    if (!RecordCommandsFixture::writeBytes(path, bytes))
        qFatal("cannot write %s", qPrintable(name));
    return path;
}

} // namespace

void HolidayWindowsTest::cleanup()
{
    // Puts back the built-in calendar, undoing setCurrent and any holiday import the test made.
    HolidayCalendar::setCurrent(HolidayCalendar::builtIn());
}

void HolidayWindowsTest::calendarCaptionsAndMarks_data()
{
    // The caption is the text under the day's number; the mark is the corner text, 休 for a day
    // off, 班 for a make-up working day, empty otherwise.
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("mark");
    QTest::newRow("make-up day before 春节") << QDate(2026, 2, 14) << "廿七"
                                             << "班";
    QTest::newRow("春节's first day off") << QDate(2026, 2, 15) << "廿八"
                                          << "休";
    QTest::newRow("除夕, a day off of 春节") << QDate(2026, 2, 16) << "除夕"
                                             << "休";
    QTest::newRow("春节") << QDate(2026, 2, 17) << "春节"
                          << "休";
    QTest::newRow("元旦") << QDate(2026, 1, 1) << "元旦"
                          << "休";
    // Only the holiday's own day shows its name; the other days off of the same holiday show their
    // lunar day with 休.
    QTest::newRow("元旦's second day") << QDate(2026, 1, 2) << "十四"
                                       << "休";
    QTest::newRow("清明 term, named by itself") << QDate(2026, 4, 5) << "清明"
                                                << "休";
    // The days off start on the 4th while the term falls on the 5th, so the 4th is captioned by
    // its lunar day, still with 休.
    QTest::newRow("清明节 begins before the term") << QDate(2026, 4, 4) << "十七"
                                                   << "休";
    QTest::newRow("劳动节") << QDate(2026, 5, 1) << "劳动节"
                            << "休";
    QTest::newRow("国庆节") << QDate(2026, 10, 1) << "国庆节"
                            << "休";
    QTest::newRow("国庆节's make-up day") << QDate(2026, 10, 10) << "九月"
                                          << "班";
    QTest::newRow("国庆节 with 中秋 in its days") << QDate(2025, 10, 1) << "国庆节"
                                                  << "休";
    QTest::newRow("冬至 on an ordinary day") << QDate(2025, 12, 21) << "冬至"
                                             << "";
    // A term gets its name as caption even on a day with no mark.
    QTest::newRow("芒种 near midnight") << QDate(2026, 6, 5) << "芒种"
                                        << "";
    QTest::newRow("an ordinary Saturday") << QDate(2026, 3, 7) << "十九"
                                          << "";
}

void HolidayWindowsTest::calendarCaptionsAndMarks()
{
    QFETCH(QDate, day);
    QFETCH(QString, caption);
    QFETCH(QString, mark);
    // Both are static and need no widget: they read the current holiday calendar, which is why the
    // unknown-year test can check a mark right after setCurrent.
    QCOMPARE(LunarCalendarWidget::lunarCaptionOf(day), caption);
    QCOMPARE(LunarCalendarWidget::dayMarkOf(day), mark);
}

void HolidayWindowsTest::todayIsFramedPickedOrNot()
{
    // The widget takes its today from this clock, not the system's, so the frame can be checked on
    // fixed days and moved with set below.
    FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    PaintedCalendar calendar(nullptr, &clock);
    calendar.setSelectedDate(QDate(2026, 3, 12));
    // The palette's own colours are read rather than fixed ones, so the checks hold under any
    // style.
    const QColor highlight = calendar.palette().color(QPalette::Highlight);
    const QColor onHighlight = calendar.palette().color(QPalette::HighlightedText);
    // The left edge, half-way down: inside the frame, away from the texts.
    const auto edge = [](const QImage &cell) { return QColor(cell.pixel(1, 20)); };
    const QColor todayFrame = edge(calendar.cellOf(QDate(2026, 3, 10)));
    // The frame's colour is kept, not fixed, and compared again after the clock moves.
    QVERIFY(todayFrame != QColor(Qt::white));
    // The 11th is neither today nor picked, so nothing is drawn at the edge.
    QCOMPARE(edge(calendar.cellOf(QDate(2026, 3, 11))), QColor(Qt::white));
    QCOMPARE(edge(calendar.cellOf(QDate(2026, 3, 12))), highlight);
    // Picked, today keeps a frame on the highlight.
    calendar.setSelectedDate(QDate(2026, 3, 10));
    QCOMPARE(edge(calendar.cellOf(QDate(2026, 3, 10))), onHighlight);
    // Without this the check above would pass even with no frame, if the two palette colours were
    // the same.
    QVERIFY(onHighlight != highlight);
    // Tomorrow the frame moves with the clock.
    clock.set(QDate(2026, 3, 11), QTime(0, 0));
    // Only set moved; the widget was not told, and the fresh paint still puts the frame on the new
    // today.
    QCOMPARE(edge(calendar.cellOf(QDate(2026, 3, 11))), todayFrame);
}

void HolidayWindowsTest::unknownYearIsSaidOnce()
{
    LunarCalendarWidget calendar;
    // The note label is found by its object name.
    auto *note = control<QLabel>(calendar, "holidayYearNote");
    calendar.setCurrentPage(2026, 12);
    QVERIFY(note->isHidden());
    // A known year leaves the note hidden and the calendar with no tooltip; an unknown one shows
    // the note and copies it into the tooltip.
    QCOMPARE(calendar.toolTip(), QString());
    calendar.setCurrentPage(2027, 1);
    QVERIFY(!note->isHidden());
    QCOMPARE(note->text(), QStringLiteral("2027年的放假安排还未收录"));
    QCOMPARE(calendar.toolTip(), note->text());
    // Not on the days: an unknown year's day is no holiday.
    QCOMPARE(LunarCalendarWidget::dayMarkOf(QDate(2027, 1, 1)), QString());
    calendar.setCurrentPage(2003, 5);
    // 2003 is worded without 还, unlike 2027.
    QCOMPARE(note->text(), QStringLiteral("2003年的放假安排未收录"));
    // Once the year is imported, the calendar shows it when it opens again.
    HolidayCalendar::setCurrent(HolidayCalendar::builtIn().mergedWith({{2027, {{QDate(2027, 1, 1), "元旦", true}}}}));
    calendar.setCurrentPage(2027, 1);
    QVERIFY(note->isHidden());
    QCOMPARE(LunarCalendarWidget::dayMarkOf(QDate(2027, 1, 1)), QStringLiteral("休"));
}

void HolidayWindowsTest::importFromTheMenus_data()
{
    QTest::addColumn<QString>("item");
    // Each row is the action's object name; a 托盘 prefix picks the tray menu below.
    QTest::newRow("record menu") << "导入放假安排";
    QTest::newRow("tray menu") << "托盘导入放假安排";
}

// The file chosen in the open dialog is imported and kept; one that does not
// parse is refused with its reason and nothing kept; no file, nothing said.
void HolidayWindowsTest::importFromTheMenus()
{
    QFETCH(QString, item);
    RecordCommandsFixture f;
    f.open();
    QMenu *menu =
        item.startsWith(QStringLiteral("托盘")) ? f.program().trayMenu() : f.program().mainWindow().recordMenu().menu();
    QAction *action = menu->findChild<QAction *>(item);
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("导入放假安排..."));
    QTemporaryDir from;
    const QString kept = f.path(QStringLiteral("Tavrel-holidays.json"));

    // JSON cut off inside the days array, so it cannot parse.
    f.dialogs.openChoices.enqueue(writtenFile(from, "bad.json", R"({"year": 2027, "days": [)"));
    action->trigger();
    QCOMPARE(f.dialogs.openRequests.size(), 1);
    // The first filter offers both .json and .ics files.
    QCOMPARE(f.dialogs.openRequests[0].filters.first(), QStringLiteral("放假安排 (*.json *.ics)"));
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY2(f.dialogs.messages[0].text.startsWith(QStringLiteral("放假安排没有导入：")),
             qPrintable(f.dialogs.messages[0].text));
    // A file that does not parse is a Warning; nothing is written and 2027 stays unknown.
    QCOMPARE(f.dialogs.messages[0].icon, Dialogs::Icon::Warning);
    QVERIFY(!QFile::exists(kept));
    QVERIFY(!HolidayCalendar::current().knowsYear(2027));

    // Nothing is queued, so the open dialog hands back no file: no new message, the count stays 1.
    action->trigger(); // the dialog cancelled
    QCOMPARE(f.dialogs.messages.size(), 1);

    f.dialogs.openChoices.enqueue(writtenFile(from, "2027.json", kYear2027));
    action->trigger();
    QCOMPARE(f.dialogs.messages.size(), 2);
    QCOMPARE(f.dialogs.messages[1].text, QStringLiteral("已导入 2027 年的放假安排。"));
    QCOMPARE(f.dialogs.messages[1].icon, Dialogs::Icon::Information);
    QVERIFY(QFile::exists(kept));
    QVERIFY(HolidayCalendar::current().knowsYear(2027));
    // The working day of kYear2027 now marks 班, so the imported days reach the calendar's marks at
    // once.
    QCOMPARE(LunarCalendarWidget::dayMarkOf(QDate(2027, 10, 9)), QStringLiteral("班"));
}

void HolidayWindowsTest::trayTipAsksForNextYearFromNovember()
{
    RecordCommandsFixture f;
    // Set before open, so the program starts on 31 October at 23:59, a minute before the note is
    // due.
    f.clock.set(QDate(2026, 10, 31), QTime(23, 59));
    f.open();
    const auto tip = [&f] { return f.program().trayIcon().icon()->toolTip(); };
    // checkAlarms is what rebuilds the tip, so it is called after each change of clock or data.
    f.program().checkAlarms();
    QCOMPARE(tip(), QStringLiteral("《Tavrel》\n今天 0 条提示"));
    f.clock.set(QDate(2026, 11, 1), QTime(0, 0));
    f.program().checkAlarms();
    // From 1 November the tip adds a line for the next year when that year's arrangement is not
    // known.
    QCOMPARE(tip(), QStringLiteral("《Tavrel》\n今天 0 条提示\n2027年的放假安排还未收录"));
    // With today's alarms, the note comes after them.
    QVERIFY(f.program().store().append({"每天", "20:00", "散步", "指定那天"}).ok());
    f.program().checkAlarms();
    QCOMPARE(tip(), QStringLiteral("《Tavrel》\n今天 1 条提示；下一个 20:00 散步\n2027年的放假安排还未收录"));
    // Imported, the note goes at once.
    QTemporaryDir from;
    f.dialogs.openChoices.enqueue(writtenFile(from, "2027.json", kYear2027));
    // Called directly with the file queued for the open dialog, as the menu items do.
    f.program().holidayCommands().importHolidays();
    f.program().checkAlarms();
    QCOMPARE(tip(), QStringLiteral("《Tavrel》\n今天 1 条提示；下一个 20:00 散步"));
}

void HolidayWindowsTest::festivalsOfferTheTwoTerms()
{
    RecordCommandsFixture f;
    f.open();
    Program &program = f.program();
    program.festivalCommands().chooseFestivals();
    FestivalsDialog *dialog = program.festivalCommands().dialog();
    QVERIFY(dialog);
    control<QCheckBox>(*dialog, "清明")->setChecked(true);
    control<QCheckBox>(*dialog, "冬至")->setChecked(true);
    control<QCheckBox>(*dialog, "中秋")->setChecked(true);
    // The list comes in the dialog's own order, not the order of ticking: 中秋 was ticked last but
    // sits between the two terms.
    QCOMPARE(dialog->chosen(), (QStringList{"清明", "中秋", "冬至"}));
    control<QPushButton>(*dialog, "确定")->click();
    // Each term is stored with a 节气 date rule, 中秋 as lunar 八月十五, all at 08:00 with the 指定那天 rule.
    const QList<ScheduleRecord> expected{{"节气清明", "08:00", "清明", "指定那天"},
                                         {"农历八月十五", "08:00", "中秋", "指定那天"},
                                         {"节气冬至", "08:00", "冬至", "指定那天"}};
    QCOMPARE(ScheduleFile(f.folder.path()).readAll().records, expected);
    QVERIFY(f.dialogs.messages.isEmpty());
    // Offered again, they are known as stored.
    program.festivalCommands().chooseFestivals();
    // A festival already in the data file is offered again unticked and disabled.
    QVERIFY(!control<QCheckBox>(*program.festivalCommands().dialog(), "清明")->isEnabled());
}

QTEST_MAIN(HolidayWindowsTest)
#include "test_holiday_windows.moc"
