#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

// A button of a notification: the key it answers with and its caption.
struct NotificationAction {
    QString key;
    QString label;

    friend bool operator==(const NotificationAction &, const NotificationAction &) = default;
};

// Hands an alarm to the desktop's notification service as well, which can
// sound it and show it above full-screen windows. The windows ask through this
// so tests answer.
class Notifier {
public:
    virtual ~Notifier() = default;
    // The alarm box's title and text. False when no notification service
    // answered; the caller shows its box either way.
    virtual bool notify(const QString &title, const QString &text) = 0;

    // The same with buttons for the user to choose, where the service shows
    // them; elsewhere exactly notify().
    virtual bool notifyWithActions(const QString &title, const QString &text, const QList<NotificationAction> &actions)
    {
        Q_UNUSED(actions);
        return notify(title, text);
    }

    // Called with the key of a button the user chose on one of this program's
    // notifications. Set by whoever sends the actions.
    std::function<void(const QString &key)> actionChosen;
};

// org.freedesktop.Notifications on the session bus: app name "Tavrel", the
// program's icon, urgency critical, sound "alarm-clock-elapsed", no expiry.
class DesktopNotifier final : public Notifier {
public:
    // How long a call may wait for the service; the alarm box waits meanwhile.
    explicit DesktopNotifier(int timeoutMs = 1000) : m_timeoutMs(timeoutMs) {}
    ~DesktopNotifier() override;
    bool notify(const QString &title, const QString &text) override;
    // Buttons are sent only to a service that names "actions" among its capabilities.
    bool notifyWithActions(const QString &title, const QString &text,
                           const QList<NotificationAction> &actions) override;

    // The body as the service gets it: the box's line ends as plain line ends,
    // the leading empty lines dropped, and markup characters escaped when the
    // service reads markup ("body-markup"), so every text shows as it is.
    static QString bodyText(const QString &text, bool serviceReadsMarkup);

    // A button chosen on a notification: passed on to actionChosen when the
    // notification is one this object sent with buttons.
    void takeActionInvoked(uint id, const QString &key);

private:
    bool askCapabilities();
    bool send(const QString &title, const QString &text, const QList<NotificationAction> &actions);
    void listenForActions();

    int m_timeoutMs;
    // Asked once, on the first alarm that reaches a service.
    bool m_capabilitiesKnown = false;
    bool m_readsMarkup = false;
    bool m_showsActions = false;
    // The notifications sent with buttons: only their buttons are answered.
    QSet<uint> m_idsWithActions;
    std::unique_ptr<QObject> m_actionListener;
};
