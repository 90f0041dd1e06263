// The alarm's notification buttons through the desktop's notification service:
// a stand-in service on a private session bus shows the buttons and "clicks"
// one (ActionInvoked) while the alarm's box is open; the clock moves by minutes.
#include "PrivateSessionBus.h"
#include "RecordCommandsFixture.h"
#include "TestSkips.h"
#include "core/store/SnoozeList.h"
#include "platform/Notifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

class AlarmNotificationTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    PrivateSessionBus m_bus;
    QProcess m_service;

    bool startService(const QString &click)
    {
        stopService();
        m_service.start(QStringLiteral(NOTIFY_STANDIN),
                        {m_dir.filePath(QStringLiteral("notify.json")), QStringLiteral("actions"), click});
        return m_service.waitForReadyRead(10000) && m_service.readLine().trimmed() == "ready";
    }
    void stopService()
    {
        if (m_service.state() == QProcess::NotRunning)
            return;
        m_service.kill();
        m_service.waitForFinished(10000);
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        QTRY_VERIFY(!bus->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")).value());
    }

private slots:
    void initTestCase()
    {
        if (!PrivateSessionBus::available())
            TAVREL_SKIP_OR_FAIL_IN_CI("dbus-daemon is not installed (package dbus-daemon)");
        QVERIFY(m_dir.isValid());
        QVERIFY(m_bus.start(m_dir.path()));
    }
    void cleanupTestCase() { stopService(); }

    // Put off by 15 minutes, the program restarted, the alarm again at that
    // minute only, and 标记完成 on it marks the item in the file.
    void snoozeThenMarkAcrossARestart();
};

void AlarmNotificationTest::snoozeThenMarkAcrossARestart()
{
    RecordCommandsFixture f;
    DesktopNotifier notifier;
    Services services = f.services();
    services.notifier = &notifier;
    // The box stays open until the button closes it, as the real one does.
    int waitedOut = 0;
    f.dialogs.onMessage = [&f, &waitedOut] {
        if (f.dialogs.onTopOpen && !QTest::qWaitFor([&f] { return f.dialogs.onTopClosed > 0; }, 10000))
            ++waitedOut;
    };
    const auto tickAt = [&f](QTime time) {
        f.clock.set(QDate(2025, 5, 16), time);
        f.program().checkAlarms();
    };
    QVERIFY(RecordCommandsFixture::writeBytes(f.dataPath(),
                                              RecordCommandsFixture::bytesOf(RecordCommandsFixture::sampleRecords())));

    QVERIFY(startService(QStringLiteral("15分钟后再提醒")));
    f.open(services);
    f.query(QStringLiteral("全部"));
    tickAt(QTime(9, 0));
    QCOMPARE(waitedOut, 0);
    QCOMPARE(f.dialogs.onTopClosed, 1);
    QCOMPARE(f.program().snoozes().snoozes().size(), 1);
    f.running.reset();

    QVERIFY(startService(QStringLiteral("标记完成")));
    f.dialogs.onTopClosed = 0;
    f.open(services); // no query: only the put-off alarm can ring
    for (int m = 1; m < 15; ++m)
        tickAt(QTime(9, m));
    QCOMPARE(f.dialogs.onTopShown, 1);
    tickAt(QTime(9, 15));
    QCOMPARE(f.dialogs.onTopShown, 2);
    QCOMPARE(waitedOut, 0);
    QCOMPARE(f.dialogs.onTopClosed, 1);
    QCOMPARE(f.dialogs.messages.last().title, AlarmClock::titleText(QTime(9, 15)));
    QCOMPARE(f.dialogs.messages.last().text, AlarmClock::entryText("05-16", "09:00", "今天的例会"));
    QList<ScheduleRecord> marked = RecordCommandsFixture::sampleRecords();
    marked[1].reminderSetting = QStringLiteral("工作完成");
    QCOMPARE(f.fileBytes(), RecordCommandsFixture::bytesOf(marked));
    for (int m = 16; m <= 40; ++m)
        tickAt(QTime(9, m));
    QCOMPARE(f.dialogs.onTopShown, 2);
    QCOMPARE(f.dialogs.messages.size(), 2); // the two alarms, nothing else told
    f.running.reset();
}

TAVREL_TEST_MAIN(AlarmNotificationTest)
#include "test_alarm_notification.moc"
