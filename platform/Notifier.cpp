#include "platform/Notifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

constexpr uchar kUrgencyCritical = 2;
constexpr int kNeverExpires = 0;
// The program is ending: its last call waits no longer than this.
constexpr int kExitWaitMs = 300;

QDBusMessage methodCall(const QString &method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

} // namespace

DesktopNotifier::DesktopNotifier(int timeoutMs, QObject *parent) : Notifier(parent), m_timeoutMs(timeoutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        // Only the service's own signals: the bus tells which process owns the name.
        bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(onActionInvoked(uint, QString)));
        bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                    SLOT(onNotificationClosed(uint, uint)));
    }
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &DesktopNotifier::withdrawBeforeExit);
}

DesktopNotifier::~DesktopNotifier()
{
    withdrawBeforeExit();
}

QString DesktopNotifier::bodyText(const QString &text, bool serviceReadsMarkup)
{
    QString body = text;
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (body.startsWith(QLatin1Char('\n')))
        body.remove(0, 1);
    return serviceReadsMarkup ? body.toHtmlEscaped() : body;
}

void DesktopNotifier::notify(const QString &title, const QString &text, const QList<Action> &actions)
{
    if (!QDBusConnection::sessionBus().isConnected())
        return;
    m_waiting = Alarm{title, text, actions};
    m_withdrawWhenAnswered = false;
    sendNext();
}

void DesktopNotifier::sendNext()
{
    if (!m_waiting)
        return;
    if (!m_capabilitiesKnown) {
        askCapabilities();
        return;
    }
    if (m_notifyInFlight)
        return; // sent when the previous one's id is known, to replace it
    const Alarm alarm = *m_waiting;
    m_waiting.reset();
    sendNotify(alarm);
}

void DesktopNotifier::askCapabilities()
{
    if (m_capabilitiesAsked) {
        // This alarm came after the question left: a service started meanwhile is asked again.
        m_askAgain = true;
        return;
    }
    m_capabilitiesAsked = true;
    m_askAgain = false;
    auto *watcher = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(methodCall(QStringLiteral("GetCapabilities")), m_timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        m_capabilitiesAsked = false;
        const QDBusPendingReply<QStringList> reply = *call;
        if (reply.isError()) {
            // No service (or none that answers): the alarm goes without a notification, unless
            // it came after the question; the next one asks again, so a service started later is found.
            if (m_askAgain)
                askCapabilities();
            else
                m_waiting.reset();
            return;
        }
        const QStringList capabilities = reply.value();
        m_capabilitiesKnown = true;
        m_readsMarkup = capabilities.contains(QStringLiteral("body-markup"));
        m_showsActions = capabilities.contains(QStringLiteral("actions"));
        sendNext();
    });
}

void DesktopNotifier::sendNotify(const Alarm &alarm)
{
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kUrgencyCritical));
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("alarm-clock-elapsed"));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("Tavrel"));
    QStringList actions;
    if (m_showsActions) {
        for (const Action &action : alarm.actions)
            actions << action.key << action.label;
    }
    QDBusMessage request = methodCall(QStringLiteral("Notify"));
    request << QStringLiteral("Tavrel") << m_id << QStringLiteral("tavrel") << alarm.title
            << bodyText(alarm.text, m_readsMarkup) << actions << hints << kNeverExpires;
    m_notifyInFlight = true;
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(request, m_timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        m_notifyInFlight = false;
        const QDBusPendingReply<uint> reply = *call;
        if (!reply.isError() && reply.value() != 0) {
            m_id = reply.value();
            m_shown = true;
        }
        if (m_withdrawWhenAnswered) {
            m_withdrawWhenAnswered = false;
            withdraw();
        }
        sendNext();
    });
}

void DesktopNotifier::withdraw()
{
    m_waiting.reset();
    if (m_notifyInFlight) {
        m_withdrawWhenAnswered = true;
        return;
    }
    if (!m_shown)
        return;
    m_shown = false;
    QDBusMessage request = methodCall(QStringLiteral("CloseNotification"));
    request << m_id;
    // The answer says nothing we need; no watcher waits for it.
    QDBusConnection::sessionBus().asyncCall(request, m_timeoutMs);
}

void DesktopNotifier::withdrawBeforeExit()
{
    m_waiting.reset();
    m_withdrawWhenAnswered = false;
    if (!m_shown)
        return;
    m_shown = false;
    QDBusMessage request = methodCall(QStringLiteral("CloseNotification"));
    request << m_id;
    QDBusConnection::sessionBus().call(request, QDBus::Block, kExitWaitMs);
}

void DesktopNotifier::onActionInvoked(uint id, const QString &key)
{
    if (m_shown && id == m_id)
        emit actionInvoked(key);
}

void DesktopNotifier::onNotificationClosed(uint id, uint reason)
{
    Q_UNUSED(reason);
    if (id == m_id)
        m_shown = false;
}
