#include "MainWindowFixture.h"
#include "ui/ReminderWindow.h"

#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QTest>

class ReminderHandoverTest : public QObject {
    Q_OBJECT
private slots:
    void thirdTickShowsTheReminderWindow();
    void menuOpensTheMainWindowsFiles();
    void pictureIsNamedAfterTheReferenceDate();
    void pictureThatCannotBeWrittenIsToldWithItsReason();
    void repaintEnablesCommand5();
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

// A folder of the picture's name blocks its replacement: the box names the file
// and says why, and the reminder window opens all the same.
void ReminderHandoverTest::pictureThatCannotBeWrittenIsToldWithItsReason()
{
    MainWindowFixture f;
    f.open();
    QVERIFY(QDir(f.temp.path()).mkdir(QStringLiteral("5-16.bmp")));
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

QTEST_MAIN(ReminderHandoverTest)
#include "test_reminder_handover.moc"
