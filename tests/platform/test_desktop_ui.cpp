/*
 * Tests that TrayIcon, TaskBarKeeper, Autostart and QtDialogs behave as the desktop side of the
 * program should, all under Qt Test on the offscreen platform. FakeDialogs records each message
 * instead of showing a box, so the tests can count and inspect what the user would be told. Each
 * slot builds its own window, menu and keeper on the stack, and the data-driven slots take their
 * rows from the matching _data functions. Where the code under test defers work to the event loop,
 * the checks use QTRY_ or qWait. The one real dialog is closed by a zero-delay timer that fires
 * inside the box's own event loop.
 */
#include "FakeDialogs.h"
#include "FakeNotifier.h"
#include "platform/Autostart.h"
#include "platform/Dialogs.h"
#include "ui/main/TaskBarKeeper.h"
#include "ui/main/TrayIcon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The desktop side of the tray: a left click, the no-tray fallback, the
// "开机自动运行" item, the alarm box kept on top. Offscreen, which has no tray.
class TestDesktopUi : public QObject {
    Q_OBJECT

private slots:
    // The keeper tests do not depend on this answer, since each gives TaskBarKeeper its own tray
    // predicate.
    void offscreenReportsNoTray() { QVERIFY(!TrayIcon::isAvailable()); }

    void clicksOnTheIcon_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<int>("requests");
        // Only Trigger is expected to emit showRequested; the other reasons leave the window
        // alone, and Context lets the menu open instead.
        QTest::newRow("left click") << int(QSystemTrayIcon::Trigger) << 1;
        QTest::newRow("right click keeps the menu") << int(QSystemTrayIcon::Context) << 0;
        QTest::newRow("double click") << int(QSystemTrayIcon::DoubleClick) << 0;
        QTest::newRow("middle click") << int(QSystemTrayIcon::MiddleClick) << 0;
    }
    void clicksOnTheIcon()
    {
        QFETCH(int, reason);
        QFETCH(int, requests);
        QMenu menu;
        TrayIcon tray(QIcon(), &menu);
        int shown = 0;
        connect(&tray, &TrayIcon::showRequested, this, [&] { ++shown; });
        // The signal is emitted by hand on the wrapped QSystemTrayIcon, because the offscreen
        // platform delivers no real clicks.
        emit tray.icon()->activated(QSystemTrayIcon::ActivationReason(reason));
        QCOMPARE(shown, requests);
        // The context menu must be the very menu that was passed in, whichever reason was sent.
        QCOMPARE(tray.icon()->contextMenu(), &menu);
    }

    void withoutTrayTheWindowStaysInTheTaskBar()
    {
        QWidget window;
        FakeDialogs dialogs;
        // The predicate always answers false, so the keeper acts as if no panel can hold the icon.
        TaskBarKeeper keeper(
            &window, [] { return false; }, &dialogs);
        keeper.start();
        // Shown first, so that the window manager takes it; minimised once it is on screen.
        QVERIFY(window.isVisible());
        // The minimise comes later from the event loop, so the check polls instead of testing
        // once.
        QTRY_VERIFY(window.isMinimized());
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.first().title, QStringLiteral("提示"));
        QCOMPARE(dialogs.messages.first().text, TaskBarKeeper::noTrayText());

        // The reminder hand-over hides the main window: it comes back minimised, untold.
        window.hide();
        QTRY_VERIFY(window.isVisible());
        QTRY_VERIFY(window.isMinimized());
        // The second hiding is undone silently, so the notice is still counted only once.
        QCOMPARE(dialogs.messages.size(), 1);

        // A restore that hides and shows in one step is left alone.
        window.hide();
        window.showNormal();
        // The wait gives any deferred reaction from the keeper time to run; the window must still
        // be shown normally afterwards.
        QTest::qWait(20);
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
    }

    void withTrayTheWindowMayHide()
    {
        QWidget window;
        FakeDialogs dialogs;
        bool tray = true;
        // The lambda captures tray by reference, so flipping the flag later changes the keeper's
        // answer without restarting it.
        TaskBarKeeper keeper(
            &window, [&] { return tray; }, &dialogs);
        keeper.start();
        // With a tray present, start() does not show the window.
        QVERIFY(!window.isVisible());
        window.show();
        window.hide();
        QTest::qWait(20);
        QVERIFY(!window.isVisible());
        QVERIFY(dialogs.messages.isEmpty());
        // The panel goes away: the next hiding keeps the window and tells once.
        tray = false;
        window.show();
        window.hide();
        QTRY_VERIFY(window.isVisible());
        QTRY_VERIFY(window.isMinimized());
        QCOMPARE(dialogs.messages.size(), 1);
    }

    void autostartItemInTheTrayMenu()
    {
        QTemporaryDir dir;
        QMenu menu;
        for (const char *name : {"Morlen", "返回", "关于", "关闭"})
            menu.addAction(QString::fromUtf8(name))->setObjectName(QString::fromUtf8(name));
        TrayIcon tray(QIcon(), &menu);
        FakeDialogs dialogs;
        QWidget owner;
        // The autostart entry lives inside the temporary folder, so enabling it writes nothing
        // outside the test.
        Autostart autostart(dir.filePath(QStringLiteral("autostart")), QStringLiteral("/usr/bin/Tavrel"), {});
        // A null Autostart yields no item at all.
        QCOMPARE(tray.addAutostartItem(nullptr, &dialogs, &owner), nullptr);
        QAction *item = tray.addAutostartItem(&autostart, &dialogs, &owner);
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("开机自动运行"));
        QVERIFY(item->isCheckable());
        QVERIFY(!item->isChecked());
        // Just before "退出运行".
        QCOMPARE(menu.actions().indexOf(item), 3);
        QCOMPARE(menu.actions().last()->objectName(), QStringLiteral("关闭"));

        item->trigger();
        QVERIFY(item->isChecked());
        QVERIFY(autostart.isEnabled());
        item->trigger();
        QVERIFY(!item->isChecked());
        QVERIFY(!autostart.isEnabled());
        // Both toggles succeeded without a single message.
        QVERIFY(dialogs.messages.isEmpty());

        // Made or removed outside the program: the mark follows when the menu opens.
        QCOMPARE(autostart.enable(), QString());
        // Emitting aboutToShow by hand stands for opening the menu, which makes the item re-read
        // autostart.isEnabled().
        emit menu.aboutToShow();
        QVERIFY(item->isChecked());
        QCOMPARE(autostart.disable(), QString());
        emit menu.aboutToShow();
        QVERIFY(!item->isChecked());

        // A write that fails is told and the mark stays off.
        QFile blocker(dir.filePath(QStringLiteral("blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // This Autostart is given the path of a regular file where the first one was given a
        // folder name, and the test expects the write to fail.
        Autostart broken(blocker.fileName(), QStringLiteral("/usr/bin/Tavrel"), {});
        QMenu menu2;
        TrayIcon tray2(QIcon(), &menu2);
        QAction *item2 = tray2.addAutostartItem(&broken, &dialogs, &owner);
        // In an empty menu there is no last action to go before, so the item lands at index 0.
        QCOMPARE(menu2.actions().indexOf(item2), 0); // no "退出运行": last
        item2->trigger();
        QVERIFY(!item2->isChecked());
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.first().title, QStringLiteral("错误"));
        QCOMPARE(dialogs.messages.first().icon, Dialogs::Icon::Critical);
        // The error text has to name the path that could not be written.
        QVERIFY(dialogs.messages.first().text.contains(broken.filePath()));
    }

    void alarmBoxIsKeptOnTop_data()
    {
        QTest::addColumn<bool>("onTop");
        QTest::newRow("alarm box") << true;
        QTest::newRow("ordinary box") << false;
    }
    void alarmBoxIsKeptOnTop()
    {
        QFETCH(bool, onTop);
        QtDialogs dialogs;
        bool seen = false;
        bool flagged = false;
        QString title;
        // The timer fires inside the modal box's event loop, after the box has become the active
        // modal widget.
        QTimer::singleShot(0, this, [&] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box)
                return;
            seen = true;
            flagged = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            title = box->windowTitle();
            for (QPushButton *button : box->findChildren<QPushButton *>()) {
                // Clicking 确定 closes the box so that the call below can return.
                if (button->text() == QStringLiteral("确定"))
                    button->click();
            }
        });
        if (onTop) {
            // messageOnTop answers with a plain int, and clicking OK gives 0.
            QCOMPARE(dialogs.messageOnTop(nullptr, QStringLiteral("特别提醒"), QStringLiteral("文本"),
                                          Dialogs::Icon::Information),
                     0);
        } else {
            QCOMPARE(dialogs.message(nullptr, QStringLiteral("特别提醒"), QStringLiteral("文本"),
                                     Dialogs::Icon::Information, Dialogs::Buttons::Ok),
                     Dialogs::Answer::Ok);
        }
        QVERIFY(seen);
        QCOMPARE(flagged, onTop);
        QCOMPARE(title, QStringLiteral("特别提醒"));
    }

    void doublesSeeTheAlarmBoxAsAMessage()
    {
        FakeNotifier notifier;
        // The calls go through the Notifier base reference, so the fake is exercised through the
        // same interface the program uses.
        Notifier &seam = notifier;
        seam.notify(QStringLiteral("t"), QStringLiteral("x"));
        QCOMPARE(notifier.sent.size(), 1);
        QCOMPARE(notifier.sent.first().first, QStringLiteral("t"));
        seam.withdraw();
        QCOMPARE(notifier.withdrawn, 1);

        FakeDialogs dialogs;
        dialogs.messageOnTop(nullptr, QStringLiteral("t"), QStringLiteral("x"), Dialogs::Icon::Information);
        QCOMPARE(dialogs.messages.size(), 1);
        // The fake records a messageOnTop call as an ordinary message with only the Ok button.
        QCOMPARE(dialogs.messages.first().buttons, Dialogs::Buttons::Ok);
    }
};

QTEST_MAIN(TestDesktopUi)
#include "test_desktop_ui.moc"
