// A stand-in for the desktop's notification service on a private session bus.
//   notify_standin <record file> plain|markup|silent|slow|actions [label]
// Owns org.freedesktop.Notifications, prints "ready", and appends one line of
// JSON to the record file for each Notify and CloseNotification call. Ids
// count up from 41; a Notify with replaces_id keeps that id.
//   markup   the service reads body markup
//   silent   Notify is never answered (a hung service)
//   slow     Notify is answered after 500 ms
//   actions  the service shows actions; after a Notify with actions it emits
//            ActionInvoked for another notification's id and then for this
//            one's, with the last action's key; given a label, only for this
//            one's, with the key of the action of that caption, as a user's click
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

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

} // namespace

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
        const uint id = replacesId != 0 ? replacesId : m_nextId++;
        record(QJsonObject{{QStringLiteral("method"), QStringLiteral("Notify")},
                           {QStringLiteral("app_name"), appName},
                           {QStringLiteral("replaces_id"), int(replacesId)},
                           {QStringLiteral("app_icon"), appIcon},
                           {QStringLiteral("summary"), summary},
                           {QStringLiteral("body"), body},
                           {QStringLiteral("actions"), QJsonValue::fromVariant(actions)},
                           {QStringLiteral("hints"), hintObject},
                           {QStringLiteral("expire_timeout"), expireTimeout},
                           {QStringLiteral("id"), int(id)}});
        if (m_mode == QLatin1String("silent")) {
            message.setDelayedReply(true); // and never send it
        } else if (m_mode == QLatin1String("slow")) {
            message.setDelayedReply(true);
            const QDBusMessage reply = message.createReply(QVariantList{QVariant::fromValue(id)});
            QTimer::singleShot(500, this, [reply] { QDBusConnection::sessionBus().send(reply); });
        } else if (m_mode == QLatin1String("actions") && actions.size() >= 2) {
            QString key = actions.at(actions.size() - 2);
            QList<uint> targets{id + 100, id};
            if (!m_click.isEmpty()) {
                const qsizetype at = actions.indexOf(m_click);
                if (at < 1 || at % 2 == 0)
                    return id; // no button of that caption: nobody clicks
                key = actions.at(at - 1);
                targets = {id};
            }
            QTimer::singleShot(50, this, [targets, key] {
                for (const uint target : targets) {
                    QDBusMessage signal =
                        QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("ActionInvoked"));
                    signal << target << key;
                    QDBusConnection::sessionBus().send(signal);
                }
            });
        }
        return id;
    }
    void CloseNotification(uint id)
    {
        record(QJsonObject{{QStringLiteral("method"), QStringLiteral("CloseNotification")},
                           {QStringLiteral("id"), int(id)}});
    }

private:
    void record(const QJsonObject &call)
    {
        QFile file(m_recordFile);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write(QJsonDocument(call).toJson(QJsonDocument::Compact) + '\n');
    }

public:
    QString m_click; // the caption of the button a user clicks, in "actions" mode

private:
    QString m_recordFile;
    QString m_mode;
    uint m_nextId = 41;
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3 && argc != 4)
        return 2;
    Service service(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    if (argc == 4)
        service.m_click = QString::fromLocal8Bit(argv[3]);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(kPath, &service, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "cannot register: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "notify_standin.moc"
