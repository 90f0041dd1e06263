#include "TestSkips.h"
#include "platform/Notifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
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
    QProcess m_bus;
    QProcess m_service;

    QString recordFile() const { return m_dir.filePath(QStringLiteral("notify.json")); }

    bool startService(const QString &mode)
    {
        QFile::remove(recordFile());
        m_service.start(QStringLiteral(NOTIFY_STANDIN), {recordFile(), mode});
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
        QTRY_VERIFY(!bus->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")).value());
    }

    // Every call the service got, in order.
    QList<QJsonObject> calls() const
    {
        QList<QJsonObject> result;
        QFile file(recordFile());
        if (!file.open(QIODevice::ReadOnly))
            return result;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                result.append(QJsonDocument::fromJson(line).object());
        }
        return result;
    }
    QList<QJsonObject> callsOf(const QString &method) const
    {
        QList<QJsonObject> result;
        for (const QJsonObject &call : calls()) {
            if (call.value(QLatin1String("method")).toString() == method)
                result.append(call);
        }
        return result;
    }
    // The last Notify call, or an empty object.
    QJsonObject recorded() const
    {
        const QList<QJsonObject> notes = callsOf(QStringLiteral("Notify"));
        return notes.isEmpty() ? QJsonObject() : notes.last();
    }
    QList<int> closedIds() const
    {
        QList<int> ids;
        for (const QJsonObject &call : callsOf(QStringLiteral("CloseNotification")))
            ids.append(call.value(QLatin1String("id")).toInt());
        return ids;
    }

    // Calls notify and returns how long it took, in milliseconds.
    static qint64 timedNotify(Notifier &notifier, const QList<Notifier::Action> &actions = {})
    {
        QElapsedTimer timer;
        timer.start();
        notifier.notify(alarmTitle(), alarmText(), actions);
        return timer.elapsed();
    }

    static QList<Notifier::Action> snoozeActions()
    {
        return {{QStringLiteral("snooze5"), QStringLiteral("5分钟后再提醒")},
                {QStringLiteral("snooze15"), QStringLiteral("15分钟后再提醒")},
                {QStringLiteral("done"), QStringLiteral("标记完成")}};
    }

    static QString alarmTitle() { return QStringLiteral("特别提醒：现在是 08:00:00，设定的Tavrel时间到了！"); }
    static QString alarmText()
    {
        return QStringLiteral("\r\n\r\n每天 时间 08:00\r\nTavrel：晨会 <A&B>\r\n\r\n06-15 时间 08:00\r\nTavrel：报表");
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            TAVREL_SKIP_OR_FAIL_IN_CI("dbus-daemon is not installed (package dbus-daemon)");
        QVERIFY(m_dir.isValid());
        // A session bus of our own: no service files, so nothing is started on demand.
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile conf(config);
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                                  "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                       .arg(m_dir.path())
                       .toUtf8());
        conf.close();
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config,
                                                    QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        QVERIFY(m_bus.waitForReadyRead(10000));
        const QByteArray address = m_bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }

    void cleanupTestCase()
    {
        stopService();
        m_bus.kill();
        m_bus.waitForFinished(10000);
    }

    void cleanup() { stopService(); }

    void bodyIsTheBoxText_data()
    {
        QTest::addColumn<bool>("markup");
        QTest::addColumn<QString>("expected");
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
        notifier.notify(alarmTitle(), alarmText());
        QTRY_VERIFY(!recorded().isEmpty());
        const QJsonObject call = recorded();
        QCOMPARE(call.value(QLatin1String("app_name")).toString(), QStringLiteral("Tavrel"));
        QCOMPARE(call.value(QLatin1String("app_icon")).toString(), QStringLiteral("tavrel"));
        QCOMPARE(call.value(QLatin1String("summary")).toString(), alarmTitle());
        QCOMPARE(call.value(QLatin1String("body")).toString(), expected);
        QCOMPARE(call.value(QLatin1String("replaces_id")).toInt(), 0);
        QCOMPARE(call.value(QLatin1String("expire_timeout")).toInt(), 0);
        QCOMPARE(call.value(QLatin1String("actions")).toArray().size(), 0);
        const QJsonObject hints = call.value(QLatin1String("hints")).toObject();
        QCOMPARE(hints.value(QLatin1String("sound-name")).toString(), QStringLiteral("alarm-clock-elapsed"));
        QCOMPARE(hints.value(QLatin1String("urgency")).toString(), QStringLiteral("byte:2"));
        QCOMPARE(hints.value(QLatin1String("desktop-entry")).toString(), QStringLiteral("Tavrel"));
    }

    void noServiceHoldsUpNothing()
    {
        DesktopNotifier notifier;
        const qint64 took = timedNotify(notifier);
        QVERIFY2(took < 100, qPrintable(QString::number(took)));
        notifier.withdraw(); // nothing to withdraw, nothing to wait for
    }

    // A service that takes the call and never answers: the alarm box must not wait for it.
    void hungServiceHoldsUpNothing()
    {
        QVERIFY(startService(QStringLiteral("silent")));
        DesktopNotifier notifier(300);
        qint64 took = timedNotify(notifier);
        QVERIFY2(took < 100, qPrintable(QString::number(took)));
        // It was asked all the same.
        QTRY_COMPARE(recorded().value(QLatin1String("summary")).toString(), alarmTitle());
        // The next alarm, the service still hung: at once again, and sent once the first has timed out.
        took = timedNotify(notifier);
        QVERIFY2(took < 100, qPrintable(QString::number(took)));
        QTRY_COMPARE(callsOf(QStringLiteral("Notify")).size(), 2);
        const qint64 withdrawTook = [&] {
            QElapsedTimer timer;
            timer.start();
            notifier.withdraw();
            return timer.elapsed();
        }();
        QVERIFY2(withdrawTook < 100, qPrintable(QString::number(withdrawTook)));
    }

    void serviceStartedLaterIsFound()
    {
        DesktopNotifier notifier;
        notifier.notify(alarmTitle(), alarmText());
        QVERIFY(startService(QStringLiteral("plain")));
        notifier.notify(alarmTitle(), alarmText());
        QTRY_COMPARE(recorded().value(QLatin1String("summary")).toString(), alarmTitle());
    }

    // A repeated alarm replaces its own notification; answering the box
    // withdraws it, and so does the end of the program.
    void oneNotificationReplacedAndWithdrawn()
    {
        QVERIFY(startService(QStringLiteral("plain")));
        {
            DesktopNotifier notifier;
            notifier.notify(alarmTitle(), alarmText());
            QTRY_COMPARE(callsOf(QStringLiteral("Notify")).size(), 1);
            const int id = recorded().value(QLatin1String("id")).toInt();
            QCOMPARE(recorded().value(QLatin1String("replaces_id")).toInt(), 0);
            notifier.notify(QStringLiteral("again"), alarmText());
            QTRY_COMPARE(callsOf(QStringLiteral("Notify")).size(), 2);
            QCOMPARE(recorded().value(QLatin1String("replaces_id")).toInt(), id);
            QCOMPARE(recorded().value(QLatin1String("id")).toInt(), id);

            notifier.withdraw();
            QTRY_COMPARE(closedIds(), QList<int>{id});
            notifier.withdraw(); // already gone: not closed twice
            notifier.notify(QStringLiteral("third"), alarmText());
            QTRY_COMPARE(callsOf(QStringLiteral("Notify")).size(), 3);
            QCOMPARE(recorded().value(QLatin1String("replaces_id")).toInt(), id);
            QTest::qWait(50);
            QCOMPARE(closedIds().size(), 1);
        } // the program ends with the third alarm on screen
        QCOMPARE(closedIds().size(), 2);
        QCOMPARE(closedIds().last(), recorded().value(QLatin1String("id")).toInt());
    }

    // Answered before the service gave the notification's id: it is withdrawn
    // as soon as the id comes; alarms meanwhile replace it rather than pile up.
    void withdrawnBeforeTheServiceAnswered()
    {
        QVERIFY(startService(QStringLiteral("slow")));
        DesktopNotifier notifier;
        const qint64 took = timedNotify(notifier);
        QVERIFY2(took < 100, qPrintable(QString::number(took)));
        QTRY_COMPARE(callsOf(QStringLiteral("Notify")).size(), 1);
        notifier.notify(QStringLiteral("second"), alarmText()); // waits for the first one's id
        notifier.withdraw();                                    // and is dropped: its box was answered
        const int id = recorded().value(QLatin1String("id")).toInt();
        QTRY_COMPARE(closedIds(), QList<int>{id});
        QTest::qWait(700);
        QCOMPARE(callsOf(QStringLiteral("Notify")).size(), 1);
    }

    void actionsOnlyWhereTheServiceShowsThem_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("service with actions")
            << "actions" << QStringList{"snooze5", "5分钟后再提醒", "snooze15", "15分钟后再提醒", "done", "标记完成"};
        QTest::newRow("service without") << "plain" << QStringList();
    }
    void actionsOnlyWhereTheServiceShowsThem()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, sent);
        QVERIFY(startService(mode));
        DesktopNotifier notifier;
        QStringList invoked;
        connect(&notifier, &Notifier::actionInvoked, this, [&invoked](const QString &key) { invoked << key; });
        notifier.notify(alarmTitle(), alarmText(), snoozeActions());
        QTRY_COMPARE(callsOf(QStringLiteral("Notify")).size(), 1);
        QCOMPARE(recorded().value(QLatin1String("actions")).toVariant().toStringList(), sent);
        // The stand-in answers for another notification first: only ours counts.
        if (!sent.isEmpty())
            QTRY_COMPARE(invoked, QStringList{QStringLiteral("done")});
        QTest::qWait(100);
        QCOMPARE(invoked, sent.isEmpty() ? QStringList() : QStringList{QStringLiteral("done")});
        notifier.withdraw();
        QTRY_COMPARE(closedIds().size(), 1);
    }
};

TAVREL_TEST_GUILESS_MAIN(TestNotifier)
#include "test_notifier.moc"
