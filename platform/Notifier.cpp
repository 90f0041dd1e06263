#include "platform/Notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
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
    if (!bus.isConnected())
        return QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.NoServer"), QString());
    return bus.call(request, QDBus::Block, timeoutMs);
}

} // namespace

QString DesktopNotifier::bodyText(const QString &text, bool serviceReadsMarkup)
{
    QString body = text;
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (body.startsWith(QLatin1Char('\n')))
        body.remove(0, 1);
    return serviceReadsMarkup ? body.toHtmlEscaped() : body;
}

bool DesktopNotifier::serviceReadsMarkup()
{
    if (!m_capabilitiesKnown) {
        const QDBusMessage reply =
            call(QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities")),
                 m_timeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return false;
        m_capabilitiesKnown = true;
        m_readsMarkup = !reply.arguments().isEmpty() &&
                        reply.arguments().constFirst().toStringList().contains(QStringLiteral("body-markup"));
    }
    return m_readsMarkup;
}

bool DesktopNotifier::notify(const QString &title, const QString &text)
{
    if (!QDBusConnection::sessionBus().isConnected())
        return false;
    const bool markup = serviceReadsMarkup();
    if (!m_capabilitiesKnown)
        return false; // nothing answered the first question: no service
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kUrgencyCritical));
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("alarm-clock-elapsed"));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("Tavrel"));
    QDBusMessage request = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    request << QStringLiteral("Tavrel") << uint(0) << QStringLiteral("tavrel") << title << bodyText(text, markup)
            << QStringList() << hints << kNeverExpires;
    return call(request, m_timeoutMs).type() == QDBusMessage::ReplyMessage;
}
