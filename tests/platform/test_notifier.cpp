/*
 * Tests DesktopNotifier against a private D-Bus session bus that initTestCase starts, with a
 * helper process (the NOTIFY_STANDIN program) that takes the name org.freedesktop.Notifications.
 * The helper writes the call it receives as JSON to notify.json in the test's temporary folder,
 * and recorded() reads it back. Each test starts the helper in a mode such as plain, markup,
 * silent or actions. The cleanup slot kills the helper and waits until the bus has released the
 * name, so every test begins with no service. The record file is deleted before each start, so a
 * read can only show the current test's call.
 */
#include "PrivateSessionBus.h"
#include "platform/Notifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The alarm handed to the desktop's notification service: a private session bus
// (a dbus-daemon of the test's own, without service activation) and a stand-in
// service in another process that records what it was sent.
class TestNotifier : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The bus lives for the whole test case; it is started in initTestCase and stopped only after
    // the last stopService.
    PrivateSessionBus m_bus;
    QProcess m_service;

    QString recordFile() const { return m_dir.filePath(QStringLiteral("notify.json")); }

    // The mode selects how the helper behaves; when a click caption is given, the helper presses
    // the button with that caption.
    bool startService(const QString &mode, const QString &click = {})
    {
        // Deleting the old record stops recorded() from returning a call made by an earlier test.
        QFile::remove(recordFile());
        QStringList arguments{recordFile(), mode};
        if (!click.isEmpty())
            arguments << click;
        m_service.start(QStringLiteral(NOTIFY_STANDIN), arguments);
        // The helper prints "ready" once it owns the name, so waiting for that line keeps notify
        // from racing the registration; after 10 s the start counts as failed.
        return m_service.waitForReadyRead(10000) && m_service.readLine().trimmed() == "ready";
    }

    void stopService()
    {
        if (m_service.state() != QProcess::NotRunning) {
            m_service.kill();
            m_service.waitForFinished(10000);
        }
        // The name is free again once the bus has noticed.
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        // The bus drops the name asynchronously after the owner's connection closes, so this
        // polls; without it, the next test could still find the dead service.
        QTRY_VERIFY(!bus->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")).value());
    }

    QJsonObject recorded() const
    {
        QFile file(recordFile());
        // A missing file gives an empty object, so later comparisons fail cleanly instead of
        // crashing.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    static QString alarmTitle() { return QStringLiteral("特别提醒：现在是 08:00:00，设定的Tavrel时间到了！"); }
    static QString alarmText()
    {
        // The text begins with blank CRLF lines and contains < & >, which exercises both line-end
        // handling and escaping.
        return QStringLiteral("\r\n\r\n每天 时间 08:00\r\nTavrel：晨会 <A&B>\r\n\r\n06-15 时间 08:00\r\nTavrel：报表");
    }

private slots:
    void initTestCase()
    {
        if (!PrivateSessionBus::available())
            QSKIP("dbus-daemon is not installed (package dbus-daemon)");
        QVERIFY(m_dir.isValid());
        QVERIFY(m_bus.start(m_dir.path()));
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }

    void cleanupTestCase()
    {
        stopService();
        m_bus.stop();
    }

    void cleanup() { stopService(); }

    void bodyIsTheBoxText_data()
    {
        QTest::addColumn<bool>("markup");
        QTest::addColumn<QString>("expected");
        // The two leading CRLF pairs are dropped and each remaining \r\n becomes \n; for a service
        // that reads markup, < & > are also escaped.
        QTest::newRow("plain service") << false
                                       << QStringLiteral(
                                              "每天 时间 08:00\nTavrel：晨会 <A&B>\n\n06-15 时间 08:00\nTavrel：报表");
        QTest::newRow("service reading markup")
            << true
            << QStringLiteral("每天 时间 08:00\nTavrel：晨会 &lt;A&amp;B&gt;\n\n06-15 时间 08:00\nTavrel：报表");
    }
    void bodyIsTheBoxText()
    {
        QFETCH(bool, markup);
        QFETCH(QString, expected);
        QCOMPARE(DesktopNotifier::bodyText(alarmText(), markup), expected);
        QVERIFY(startService(markup ? QStringLiteral("markup") : QStringLiteral("plain")));
        DesktopNotifier notifier;
        QVERIFY(notifier.notify(alarmTitle(), alarmText()));
        const QJsonObject call = recorded();
        QCOMPARE(call.value(QLatin1String("app_name")).toString(), QStringLiteral("Tavrel"));
        QCOMPARE(call.value(QLatin1String("app_icon")).toString(), QStringLiteral("tavrel"));
        QCOMPARE(call.value(QLatin1String("summary")).toString(), alarmTitle());
        QCOMPARE(call.value(QLatin1String("body")).toString(), expected);
        // Per the notification spec, replaces_id 0 asks for a new notification and expire_timeout
        // 0 asks that it never expire.
        QCOMPARE(call.value(QLatin1String("replaces_id")).toInt(), 0);
        QCOMPARE(call.value(QLatin1String("expire_timeout")).toInt(), 0);
        const QJsonObject hints = call.value(QLatin1String("hints")).toObject();
        QCOMPARE(hints.value(QLatin1String("sound-name")).toString(), QStringLiteral("alarm-clock-elapsed"));
        // Urgency 2 is the spec's critical level; the helper records it with its D-Bus byte type.
        QCOMPARE(hints.value(QLatin1String("urgency")).toString(), QStringLiteral("byte:2"));
        QCOMPARE(hints.value(QLatin1String("desktop-entry")).toString(), QStringLiteral("Tavrel"));
    }

    void noServiceAnswersAtOnce()
    {
        // The limit of 5000 is far above the 2000 ms bound below, so passing shows that the
        // failure did not wait for the timeout.
        DesktopNotifier notifier(5000);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!notifier.notify(alarmTitle(), alarmText()));
        // The bus itself says nobody owns the name: no waiting for the timeout.
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    }

    void hungServiceIsGivenUp()
    {
        // In silent mode the helper records the call but never replies.
        QVERIFY(startService(QStringLiteral("silent")));
        // A limit of 300 must let notify give up well within the 3000 ms bound.
        DesktopNotifier notifier(300);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!notifier.notify(alarmTitle(), alarmText()));
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        // It was asked all the same.
        QTRY_COMPARE(recorded().value(QLatin1String("summary")).toString(), alarmTitle());
    }

    void serviceStartedLaterIsFound()
    {
        DesktopNotifier notifier;
        // The first call finds no service; the notifier must look again on the next call rather
        // than keep the failure.
        QVERIFY(!notifier.notify(alarmTitle(), alarmText()));
        QVERIFY(startService(QStringLiteral("plain")));
        QVERIFY(notifier.notify(alarmTitle(), alarmText()));
        QCOMPARE(recorded().value(QLatin1String("summary")).toString(), alarmTitle());
    }

    static QList<NotificationAction> buttons()
    {
        return {{QStringLiteral("snooze5:1"), QStringLiteral("5分钟后再提醒")},
                {QStringLiteral("done:1"), QStringLiteral("标记完成")}};
    }

    // A service that shows buttons gets them as key and caption pairs; a
    // button chosen on our notification reaches actionChosen once, a choice on
    // another program's notification not at all.
    void chosenButtonIsPassedOn()
    {
        QVERIFY(startService(QStringLiteral("actions"), QStringLiteral("标记完成")));
        DesktopNotifier notifier;
        QStringList chosen;
        notifier.actionChosen = [&chosen](const QString &key) { chosen << key; };
        QVERIFY(notifier.notifyWithActions(alarmTitle(), alarmText(), buttons()));
        const QStringList sent = recorded().value(QLatin1String("actions")).toVariant().toStringList();
        // Actions are sent flattened as key, caption, key, caption, in the order the buttons were
        // given.
        QCOMPARE(sent, (QStringList{"snooze5:1", "5分钟后再提醒", "done:1", "标记完成"}));
        QTRY_COMPARE(chosen, QStringList{QStringLiteral("done:1")});
        QTest::qWait(200); // the other program's click, sent first, has long arrived
        QCOMPARE(chosen, QStringList{QStringLiteral("done:1")});
    }

    // Without "actions" among the capabilities the notification is the plain one.
    void serviceWithoutButtonsGetsNone()
    {
        // The click caption is still passed, yet with no actions capability the callback must
        // never run.
        QVERIFY(startService(QStringLiteral("plain"), QStringLiteral("标记完成")));
        DesktopNotifier notifier;
        int chosen = 0;
        notifier.actionChosen = [&chosen](const QString &) { ++chosen; };
        QVERIFY(notifier.notifyWithActions(alarmTitle(), alarmText(), buttons()));
        QCOMPARE(recorded().value(QLatin1String("actions")).toVariant().toStringList(), QStringList());
        QCOMPARE(recorded().value(QLatin1String("summary")).toString(), alarmTitle());
        QTest::qWait(200);
        QCOMPARE(chosen, 0);
    }

    // The plain notify sends no buttons to a service that could show them.
    void plainNotifyHasNoButtons()
    {
        QVERIFY(startService(QStringLiteral("actions")));
        DesktopNotifier notifier;
        QVERIFY(notifier.notify(alarmTitle(), alarmText()));
        QCOMPARE(recorded().value(QLatin1String("actions")).toVariant().toStringList(), QStringList());
    }
};

// No widgets are needed, but the QCoreApplication event loop still runs for D-Bus replies, signals
// and the QTRY_ checks.
QTEST_GUILESS_MAIN(TestNotifier)
#include "test_notifier.moc"
