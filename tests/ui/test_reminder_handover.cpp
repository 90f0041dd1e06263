#include "MainWindowFixture.h"
#include "core/datafile/ScheduleFile.h"
#include "ui/commands/ExportCommands.h"
#include "ui/common/DocumentOpening.h"
#include "ui/main/TrayIcon.h"
#include "ui/reminder/ReminderWindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

class ReminderHandoverTest : public QObject {
    Q_OBJECT
private slots:
    void thirdTickShowsTheReminderWindow();
    void menuOpensTheMainWindowsFiles();
    void pictureIsNamedAfterTheReferenceDate();
    void pictureBegunAtTheLoadFollowsADateChangedSince();
    void pictureThatCannotBeWrittenIsToldWithItsReason_data();
    void pictureThatCannotBeWrittenIsToldWithItsReason();
    void repaintEnablesCommand5();
    void withoutTrayEveryHandOverLeavesTheWindowMinimised();
    void closingWithoutTrayAsksWhetherToEnd_data();
    void closingWithoutTrayAsksWhetherToEnd();
    void trayClickShowsTheMainWindowAndClosesTheReminder();
    void stripStepsBackWhileTheMainWindowIsInUse_data();
    void stripStepsBackWhileTheMainWindowIsInUse();
    void heightKeptInTheSettingsFile();
    void heightThatCannotBeKeptIsTold();
    void pictureDescribesTodaysItems();
    void documentThatDoesNotOpenIsTold_data();
    void documentThatDoesNotOpenIsTold();
};

void ReminderHandoverTest::thirdTickShowsTheReminderWindow()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    f.program().runStartupLoad();
    QVERIFY(control<QTimer>(f.program(), "Timer2")->isActive());
    f.program().tickReminderHandOver();
    f.program().tickReminderHandOver();
    QCOMPARE(QString::number(f.program().openingDelay().ticks), QStringLiteral("2"));
    QVERIFY(!f.program().reminderWindow());

    f.program().tickReminderHandOver();
    QVERIFY(f.program().reminderWindow());
    QVERIFY(f.program().reminderWindow()->isVisible());
    QCOMPARE(f.program().reminderWindow()->windowTitle(), QStringLiteral("今日提示 Alarm "));
    QVERIFY(!w.isVisible());
    QVERIFY(!control<QTimer>(f.program(), "Timer2")->isActive());
    QCOMPARE(QString::number(f.program().openingDelay().ticks), QStringLiteral("0"));
    QVERIFY(!control<QPushButton>(w, "Command5")->isEnabled());

    // The picture of the today grid: title row and header row, 850 twips high.
    const QString picture = f.temp.filePath(QStringLiteral("5-16.bmp"));
    QCOMPARE(f.program().todaysPictureFile(), picture);
    QImageReader reader(picture);
    QCOMPARE(reader.format(), QByteArray("bmp"));
    QCOMPARE(reader.size().height(), 27 + 30);

    // Closing it gives Command5 back.
    QVERIFY(f.program().reminderWindow()->close());
    QTRY_VERIFY(control<QPushButton>(w, "Command5")->isEnabled());
}

void ReminderHandoverTest::menuOpensTheMainWindowsFiles()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    f.program().runStartupLoad();
    for (int tick = 0; tick < 3; ++tick)
        f.program().tickReminderHandOver();
    QVERIFY(f.program().reminderWindow());
    f.program().reminderWindow()->findChild<QAction *>(QStringLiteral("表格"))->trigger();
    QCOMPARE(f.shell.opened.size(), 1);
    QCOMPARE(f.shell.opened[0].first, f.path("note.csv"));
    QCOMPARE(f.shell.opened[0].second, Shell::Show::Maximised);
    QTRY_VERIFY(!f.program().reminderWindow());

    // A new hand-over opens a new window; its chart item opens the picture of the reference date.
    control<QDateEdit>(w, "DTPicker1")->setDate(QDate(2025, 1, 5));
    for (int tick = 0; tick < 3; ++tick)
        f.program().tickReminderHandOver();
    QVERIFY(f.program().reminderWindow());
    f.program().reminderWindow()->findChild<QAction *>(QStringLiteral("图表"))->trigger();
    QCOMPARE(f.shell.opened.size(), 2);
    QCOMPARE(f.shell.opened[1].first, f.temp.filePath(QStringLiteral("1-5.bmp")));
    QVERIFY(QFile::exists(f.shell.opened[1].first));

    // "Tavrel主窗口" brings the main window back.
    for (int tick = 0; tick < 3; ++tick)
        f.program().tickReminderHandOver();
    QVERIFY(!w.isVisible());
    f.program().reminderWindow()->findChild<QAction *>(QStringLiteral("Morlen"))->trigger();
    QVERIFY(w.isVisible());
}

void ReminderHandoverTest::pictureIsNamedAfterTheReferenceDate()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    control<QDateEdit>(w, "DTPicker1")->setDate(QDate(2025, 1, 5));
    QCOMPARE(QFileInfo(f.program().todaysPictureFile()).fileName(), QStringLiteral("1-5.bmp"));
}

// The load begins today's picture; a reference date changed before the
// hand-over gets a picture of its own, and the load's is not left behind.
void ReminderHandoverTest::pictureBegunAtTheLoadFollowsADateChangedSince()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    f.program().runStartupLoad();
    // Drawn during the ticks, not at the hand-over.
    QTRY_VERIFY(QFile::exists(f.temp.filePath(QStringLiteral("5-16.bmp"))));
    control<QDateEdit>(w, "DTPicker1")->setDate(QDate(2025, 1, 5));
    for (int tick = 0; tick < 3; ++tick)
        f.program().tickReminderHandOver();
    QVERIFY(f.program().reminderWindow());
    QCOMPARE(QDir(f.temp.path()).entryList({QStringLiteral("*.bmp")}), QStringList({QStringLiteral("1-5.bmp")}));
    QCOMPARE(QImageReader(f.temp.filePath(QStringLiteral("1-5.bmp"))).size().height(), 27 + 30);
    QVERIFY(f.dialogs.messages.isEmpty());
}

// A folder of the picture's name blocks its replacement: the box names the file
// and says why, and the reminder window opens all the same; so too when the
// picture was begun by the load.
void ReminderHandoverTest::pictureThatCannotBeWrittenIsToldWithItsReason_data()
{
    QTest::addColumn<bool>("afterLoad");
    QTest::newRow("hand-over only") << false;
    QTest::newRow("begun by the load") << true;
}

void ReminderHandoverTest::pictureThatCannotBeWrittenIsToldWithItsReason()
{
    QFETCH(bool, afterLoad);
    MainWindowFixture f;
    f.open();
    QVERIFY(QDir(f.temp.path()).mkdir(QStringLiteral("5-16.bmp")));
    if (afterLoad)
        f.program().runStartupLoad();
    for (int tick = 0; tick < 3; ++tick)
        f.program().tickReminderHandOver();
    QVERIFY(f.program().reminderWindow());
    QCOMPARE(f.dialogs.messages.size(), 1);
    const QString text = f.dialogs.messages[0].text;
    QVERIFY2(text.startsWith(QStringLiteral("今日提示图片“%1”未能写入（")
                                 .arg(QDir::toNativeSeparators(f.temp.filePath(QStringLiteral("5-16.bmp"))))),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("替换文件失败：同名的文件夹挡住了文件")), qPrintable(text));
}

void ReminderHandoverTest::repaintEnablesCommand5()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    control<QPushButton>(w, "Command5")->setEnabled(false);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.repaint();
    QVERIFY(control<QPushButton>(w, "Command5")->isEnabled());
}

namespace {
void handOver(MainWindowFixture &f)
{
    f.program().runStartupLoad();
    for (int tick = 0; tick < 3; ++tick)
        f.program().tickReminderHandOver();
}
} // namespace

// Without a tray the main window is never hidden: at every hand-over it stays
// in the task bar, minimised, and it is there again after day3 closes.
void ReminderHandoverTest::withoutTrayEveryHandOverLeavesTheWindowMinimised()
{
    MainWindowFixture f;
    f.trayShown = false;
    MainWindow &w = f.open();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (int round = 0; round < 5; ++round) {
        handOver(f);
        QVERIFY(f.program().reminderWindow());
        QVERIFY2(w.isVisible(), qPrintable(QStringLiteral("round %1").arg(round)));
        QVERIFY(w.isMinimized());
        QVERIFY(f.program().reminderWindow()->close());
        QTRY_VERIFY(!f.program().reminderWindow());
        QVERIFY(w.isVisible());
    }
}

void ReminderHandoverTest::closingWithoutTrayAsksWhetherToEnd_data()
{
    QTest::addColumn<bool>("tray");
    QTest::addColumn<int>("answer"); // Dialogs::Answer
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("ended");
    QTest::newRow("no tray, 是") << false << int(Dialogs::Answer::Ok) << 1 << 1;
    QTest::newRow("no tray, 否") << false << int(Dialogs::Answer::Cancel) << 1 << 0;
    QTest::newRow("a tray: hidden there, nothing asked") << true << int(Dialogs::Answer::Ok) << 0 << 0;
}

void ReminderHandoverTest::closingWithoutTrayAsksWhetherToEnd()
{
    QFETCH(bool, tray);
    QFETCH(int, answer);
    QFETCH(int, asked);
    QFETCH(int, ended);
    MainWindowFixture f;
    f.trayShown = tray;
    MainWindow &w = f.open();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    f.dialogs.answers.enqueue(Dialogs::Answer(answer));
    w.close();
    QCOMPARE(f.dialogs.messages.size(), asked);
    if (asked) {
        QCOMPARE(f.dialogs.messages[0].buttons, Dialogs::Buttons::YesNo);
        QVERIFY(f.dialogs.messages[0].text.contains(QStringLiteral("要结束 Tavrel 吗")));
    }
    QCOMPARE(f.quitCalls, ended);
    if (!ended) {
        QCOMPARE(w.isVisible(), !tray);
        QCOMPARE(w.isMinimized(), !tray);
    }
}

// The tray icon's click (and a second start, which calls the same) shows the
// main window and closes day3, which would otherwise stay over the entry form;
// the tray menu's "[Tavrel]主窗口" leaves day3 open.
void ReminderHandoverTest::trayClickShowsTheMainWindowAndClosesTheReminder()
{
    MainWindowFixture f;
    MainWindow &w = f.open();
    handOver(f);
    QVERIFY(f.program().reminderWindow());
    QVERIFY(!w.isVisible());
    control<QAction>(*f.program().trayMenu(), "Morlen")->trigger();
    QVERIFY(w.isVisible());
    QVERIFY(f.program().reminderWindow());
    // Open, but no longer over the main window.
    QVERIFY(!f.program().reminderWindow()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    handOver(f);
    QVERIFY(!w.isVisible());
    emit f.program().trayIcon().showRequested();
    QVERIFY(w.isVisible());
    QTRY_VERIFY(!f.program().reminderWindow());
    QVERIFY(control<QPushButton>(w, "Command5")->isEnabled());
}

void ReminderHandoverTest::stripStepsBackWhileTheMainWindowIsInUse_data()
{
    QTest::addColumn<bool>("tray");
    QTest::newRow("with a tray") << true;
    QTest::newRow("without a tray, from the task bar") << false;
}

// The main window activated while day3 is up (from the task bar, the tray or a
// second start): day3 stays open but no longer above it. Left again, hidden
// or minimised, the main window gives the strip its place on top back.
void ReminderHandoverTest::stripStepsBackWhileTheMainWindowIsInUse()
{
    QFETCH(bool, tray);
    MainWindowFixture f;
    f.trayShown = tray;
    MainWindow &w = f.open();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    handOver(f);
    ReminderWindow *day3 = f.program().reminderWindow();
    QVERIFY(day3);
    const auto onTop = [day3] { return day3->windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
    QVERIFY(onTop());

    if (tray) {
        w.show();
    } else {
        QVERIFY(w.isMinimized());
        w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
    }
    QEvent activated(QEvent::WindowActivate);
    QApplication::sendEvent(&w, &activated);
    QVERIFY(!onTop());
    QVERIFY(day3->isVisible());

    if (tray)
        w.close();
    else
        w.showMinimized();
    QVERIFY(onTop());
    QVERIFY(day3->isVisible());
}

// The height the user drags day3 to is kept in Tavrel.ini beside the user's
// own settings, and the next day3 opens with it.
void ReminderHandoverTest::heightKeptInTheSettingsFile()
{
    MainWindowFixture f;
    QFile ini(f.path(QStringLiteral("Tavrel.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Delete]\nPasswordPrefix=abc\n");
    ini.close();
    f.open();
    handOver(f);
    ReminderWindow *day3 = f.program().reminderWindow();
    QVERIFY(day3);
    day3->show();
    QVERIFY(QTest::qWaitForWindowExposed(day3));
    const int defaultHeight = day3->height();
    day3->resize(day3->width(), defaultHeight + 150);
    QCOMPARE(day3->height(), defaultHeight + 150);
    QVERIFY(day3->close());
    QTRY_VERIFY(!f.program().reminderWindow());
    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray kept = ini.readAll();
    ini.close();
    QVERIFY2(kept.startsWith("[Delete]\nPasswordPrefix=abc\n[Reminder]\nHeight="), kept.constData());

    handOver(f);
    QVERIFY(f.program().reminderWindow());
    QCOMPARE(f.program().reminderWindow()->height(), defaultHeight + 150);
}

void ReminderHandoverTest::heightThatCannotBeKeptIsTold()
{
    MainWindowFixture f;
    // A folder in the settings file's place: it cannot be read, so it is not written over.
    QVERIFY(QDir(f.folder.path()).mkdir(QStringLiteral("Tavrel.ini")));
    f.open();
    handOver(f);
    ReminderWindow *day3 = f.program().reminderWindow();
    QVERIFY(day3);
    day3->show();
    QVERIFY(QTest::qWaitForWindowExposed(day3));
    day3->resize(day3->width(), day3->height() + 100);
    QVERIFY(day3->close());
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY(f.dialogs.messages[0].text.contains(QDir::toNativeSeparators(f.path(QStringLiteral("Tavrel.ini")))));
    QVERIFY(f.dialogs.messages[0].text.contains(QStringLiteral("今日提示窗口的高度未能保存")));
}

// A screen reader reads today's list from the picture's description.
void ReminderHandoverTest::pictureDescribesTodaysItems()
{
    MainWindowFixture f; // Friday 16 May 2025
    QVERIFY(ScheduleFile(f.folder.path())
                .rewriteAll({{"05-16", "14:30", "交季度报表", "指定那天"},
                             {"06-01", "10:00", "下月的事", "指定那天"},
                             {"每天", "08:00", "晨练", "指定那天"}})
                .ok());
    f.open();
    handOver(f);
    QVERIFY(f.program().reminderWindow());
    auto *picture = f.program().reminderWindow()->findChild<QLabel *>(QStringLiteral("Picture1"));
    QVERIFY(picture);
    const QString description = picture->accessibleDescription();
    QVERIFY2(description.contains(QStringLiteral("05-16 14:30 交季度报表 指定那天")), qPrintable(description));
    QVERIFY(description.contains(QStringLiteral("每天 08:00 晨练")));
    QVERIFY(!description.contains(QStringLiteral("下月的事")));
    QVERIFY(!picture->accessibleName().isEmpty());
    QVERIFY(!picture->accessibleName().contains(QStringLiteral("\r\n")));
    // Read as a picture, the way it is told to a screen reader.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(picture);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Graphic);
    QCOMPARE(accessible->text(QAccessible::Name), picture->accessibleName());
    QCOMPARE(accessible->text(QAccessible::Description), description);
}

void ReminderHandoverTest::documentThatDoesNotOpenIsTold_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("表格打印") << "Command2";
    QTest::newRow("彩色图表") << "Command4";
    QTest::newRow("帮助") << "Command6";
    QTest::newRow("day3 今日提示表格") << "表格";
    QTest::newRow("day3 今日提示图表") << "图表";
}

// No program takes the file: a box names it with its full path.
void ReminderHandoverTest::documentThatDoesNotOpenIsTold()
{
    QFETCH(QString, how);
    MainWindowFixture f;
    f.shell.result = false;
    MainWindow &w = f.open();
    if (how.startsWith(QLatin1String("Command"))) {
        control<QPushButton>(w, how.toLatin1().constData())->click();
        if (how == QLatin1String("Command2")) {
            f.program().exportCommands().tickTableOpening();
            f.program().exportCommands().tickTableOpening();
        }
    } else {
        handOver(f);
        QVERIFY(f.program().reminderWindow());
        f.program().reminderWindow()->findChild<QAction *>(how)->trigger();
    }
    QCOMPARE(f.shell.opened.size(), 1);
    const QString path = f.shell.opened[0].first;
    QVERIFY(QFileInfo(path).isAbsolute());
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].text, documentNotOpenedText(path));
    QVERIFY(f.dialogs.messages[0].text.contains(path));
    QCOMPARE(f.dialogs.messages[0].icon, Dialogs::Icon::Warning);
}

QTEST_MAIN(ReminderHandoverTest)
#include "test_reminder_handover.moc"
