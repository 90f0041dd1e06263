// A stand-in for the desktop's notification service on a private session bus.
//   notify_standin <record file> plain|markup|silent|actions [label]
// Owns org.freedesktop.Notifications, prints "ready", and writes each Notify
// call's arguments to the record file as JSON. "markup" says the service reads
// body markup; "silent" never answers Notify (a hung service); "actions" says
// it shows buttons, and with a label "clicks" the button of that caption on
// each notification that has one: ActionInvoked for another program's
// notification first, then for the one just sent.
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QVariantMap>
#include <cstdio>

class Service : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    Service(QString recordFile, QString mode) : m_recordFile(std::move(recordFile)), m_mode(std::move(mode)) {}

public slots:
    QStringList GetCapabilities()
    {
        QStringList caps{QStringLiteral("body"), QStringLiteral("sound")};
        if (m_mode == QLatin1String("markup"))
            caps.append(QStringLiteral("body-markup"));
        if (m_mode == QLatin1String("actions"))
            caps.append(QStringLiteral("actions"));
        return caps;
    }
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout,
                const QDBusMessage &message)
    {
        QJsonObject hintObject;
        for (auto it = hints.cbegin(); it != hints.cend(); ++it) {
            const QVariant value = it.value();
            // A byte arrives as uchar: keep its type visible.
            hintObject.insert(it.key(), value.typeId() == QMetaType::UChar
                                            ? QJsonValue(QStringLiteral("byte:%1").arg(value.value<uchar>()))
                                            : QJsonValue::fromVariant(value));
        }
        const QJsonObject call{
            {QStringLiteral("app_name"), appName}, {QStringLiteral("replaces_id"), int(replacesId)},
            {QStringLiteral("app_icon"), appIcon}, {QStringLiteral("summary"), summary},
            {QStringLiteral("body"), body},        {QStringLiteral("actions"), QJsonValue::fromVariant(actions)},
            {QStringLiteral("hints"), hintObject}, {QStringLiteral("expire_timeout"), expireTimeout}};
        QFile file(m_recordFile);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(QJsonDocument(call).toJson());
        if (m_mode == QLatin1String("silent"))
            message.setDelayedReply(true); // and never send it
        const uint id = ++m_lastId;
        for (qsizetype i = 0; i + 1 < actions.size(); i += 2) {
            if (!m_click.isEmpty() && actions[i + 1] == m_click) {
                const QString key = actions[i];
                // After the reply, as a user's click comes.
                QTimer::singleShot(50, this, [id, key] {
                    invoke(id + 1000, key);
                    invoke(id, key);
                });
            }
        }
        return id;
    }

public:
    void clickOn(const QString &label) { m_click = label; }

private:
    static void invoke(uint id, const QString &key)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        signal << id << key;
        QDBusConnection::sessionBus().send(signal);
    }
    uint m_lastId = 6;
    QString m_click;

private:
    QString m_recordFile;
    QString m_mode;
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3 && argc != 4)
        return 2;
    Service service(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    if (argc == 4)
        service.clickOn(QString::fromLocal8Bit(argv[3]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "cannot register: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "notify_standin.moc"
