/*
 * Sends alarms to the freedesktop notification service over the session bus with blocking calls.
 * Each send asks the service's capabilities until one answer comes, then caches whether it reads
 * markup and shows buttons. A send with buttons subscribes a listener to ActionInvoked and records
 * the returned id, so takeActionInvoked passes to actionChosen only choices made on this object's
 * own notifications.
 */
#include "platform/Notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

constexpr uchar kUrgencyCritical = 2;
constexpr int kNeverExpires = 0;

QDBusMessage call(const QDBusMessage &request, int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus an error reply is built locally, so callers see the same non-reply
    // type as when the service fails.
    if (!bus.isConnected())
        return QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.NoServer"), QString());
    return bus.call(request, QDBus::Block, timeoutMs);
}

} // namespace

// Receives the service's ActionInvoked signal for its notifier (the bus delivers
// signals to slots of an object).
class NotificationActionListener : public QObject {
    Q_OBJECT
public:
    explicit NotificationActionListener(DesktopNotifier &notifier) : m_notifier(notifier) {}

public slots:
    void actionInvoked(uint id, const QString &key) { m_notifier.takeActionInvoked(id, key); }

private:
    DesktopNotifier &m_notifier;
};

DesktopNotifier::~DesktopNotifier()
{
    // The subscription exists only when connect succeeded, so only then is it undone, before the
    // listener is destroyed with this object.
    if (m_actionListener)
        QDBusConnection::sessionBus().disconnect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"),
                                                 m_actionListener.get(), SLOT(actionInvoked(uint, QString)));
}

QString DesktopNotifier::bodyText(const QString &text, bool serviceReadsMarkup)
{
    QString body = text;
    // Windows line ends are replaced first, then lone carriage returns, so "a\r\nb" gets one line
    // break, not two.
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (body.startsWith(QLatin1Char('\n')))
        body.remove(0, 1);
    return serviceReadsMarkup ? body.toHtmlEscaped() : body;
}

bool DesktopNotifier::askCapabilities()
{
    if (!m_capabilitiesKnown) {
        const QDBusMessage reply =
            call(QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities")),
                 m_timeoutMs);
        // A failed question leaves m_capabilitiesKnown false, so the next alarm asks again.
        if (reply.type() != QDBusMessage::ReplyMessage)
            return false;
        m_capabilitiesKnown = true;
        const QStringList capabilities =
            reply.arguments().isEmpty() ? QStringList() : reply.arguments().constFirst().toStringList();
        m_readsMarkup = capabilities.contains(QStringLiteral("body-markup"));
        m_showsActions = capabilities.contains(QStringLiteral("actions"));
    }
    return true;
}

bool DesktopNotifier::notify(const QString &title, const QString &text)
{
    return send(title, text, {});
}

bool DesktopNotifier::notifyWithActions(const QString &title, const QString &text,
                                        const QList<NotificationAction> &actions)
{
    return send(title, text, actions);
}

void DesktopNotifier::listenForActions()
{
    if (m_actionListener)
        return;
    // The listener is kept only when the bus accepted the subscription; otherwise it is destroyed
    // here and a later send tries again.
    auto listener = std::make_unique<NotificationActionListener>(*this);
    if (QDBusConnection::sessionBus().connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"),
                                              listener.get(), SLOT(actionInvoked(uint, QString))))
        m_actionListener = std::move(listener);
}

void DesktopNotifier::takeActionInvoked(uint id, const QString &key)
{
    // Signals for other programs' notifications, or for ones sent without buttons, are ignored
    // here.
    if (m_idsWithActions.contains(id) && actionChosen)
        actionChosen(key);
}

bool DesktopNotifier::send(const QString &title, const QString &text, const QList<NotificationAction> &actions)
{
    if (!QDBusConnection::sessionBus().isConnected())
        return false;
    if (!askCapabilities())
        return false; // nothing answered the first question: no service
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kUrgencyCritical));
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("alarm-clock-elapsed"));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("Tavrel"));
    // The service's list of buttons: key and caption after each other.
    QStringList actionList;
    // A service without "actions" gets an empty list, so no listener is started, no id is
    // recorded, and the send is a plain notification.
    if (m_showsActions) {
        for (const NotificationAction &action : actions)
            actionList << action.key << action.label;
    }
    if (!actionList.isEmpty())
        listenForActions();
    QDBusMessage request = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // Notify's arguments in order: app name, replaces-id 0 (a new notification), icon, summary,
    // body, actions, hints, and expiry timeout 0 (never).
    request << QStringLiteral("Tavrel") << uint(0) << QStringLiteral("tavrel") << title << bodyText(text, m_readsMarkup)
            << actionList << hints << kNeverExpires;
    const QDBusMessage reply = call(request, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return false;
    if (!actionList.isEmpty() && !reply.arguments().isEmpty())
        m_idsWithActions.insert(reply.arguments().constFirst().toUInt());
    return true;
}

#include "Notifier.moc"
