// A stand-in for the desktop's notification service on a private session bus.
//   notify_standin <record file> plain|markup|silent
// Owns org.freedesktop.Notifications, prints "ready", and writes each Notify
// call's arguments to the record file as JSON. "markup" says the service reads
// body markup; "silent" never answers Notify (a hung service).
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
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
        return 7;
    }

private:
    QString m_recordFile;
    QString m_mode;
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    Service service(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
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
