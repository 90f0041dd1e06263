#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// Hands an alarm to the desktop's notification service as well, which can
// sound it and show it above full-screen windows. The windows ask through this
// so tests answer.
//
// One notification at a time: a later alarm replaces the current one's, and
// the caller withdraws it once the user has answered the alarm box. The
// notification may carry actions (buttons) where the service shows them; the
// one the user chooses comes back as actionInvoked.
class Notifier : public QObject {
    Q_OBJECT
public:
    // A button of the notification: the key reported back and the text shown.
    struct Action {
        QString key;
        QString label;
    };

    using QObject::QObject;
    // Hands the alarm box's title and text over and returns at once, whether
    // or not a service answers (the caller shows its box either way). Actions
    // are left out where the service offers none.
    virtual void notify(const QString &title, const QString &text, const QList<Action> &actions) = 0;
    void notify(const QString &title, const QString &text) { notify(title, text, {}); }
    // Takes the current notification off the screen: its box was answered.
    virtual void withdraw() = 0;

signals:
    // The user chose the action of this key on the current notification.
    void actionInvoked(const QString &key);
};

// org.freedesktop.Notifications on the session bus: app name "Tavrel", the
// program's icon, urgency critical, sound "alarm-clock-elapsed", no expiry.
// Every call is sent without waiting: a service that answers late or never
// holds up nothing. The service's capabilities are asked once, before the
// first notification goes out; its id is kept and given as replaces_id to
// every later one. When the program ends (or this object goes), the current
// notification is withdrawn.
class DesktopNotifier final : public Notifier {
    Q_OBJECT
public:
    // How long an answer is awaited before the call counts as failed.
    explicit DesktopNotifier(int timeoutMs = 5000, QObject *parent = nullptr);
    ~DesktopNotifier() override;

    using Notifier::notify;
    void notify(const QString &title, const QString &text, const QList<Action> &actions) override;
    void withdraw() override;

    // The body as the service gets it: the box's line ends as plain line ends,
    // the leading empty lines dropped, and markup characters escaped when the
    // service reads markup ("body-markup"), so every text shows as it is.
    static QString bodyText(const QString &text, bool serviceReadsMarkup);

private slots:
    void onActionInvoked(uint id, const QString &key);
    void onNotificationClosed(uint id, uint reason);

private:
    struct Alarm {
        QString title;
        QString text;
        QList<Action> actions;
    };

    void sendNext();
    void askCapabilities();
    void sendNotify(const Alarm &alarm);
    // At the end of the program: a short wait, so the call leaves before the connection goes.
    void withdrawBeforeExit();

    int m_timeoutMs;
    bool m_capabilitiesKnown = false;
    bool m_capabilitiesAsked = false;
    bool m_askAgain = false;
    bool m_readsMarkup = false;
    bool m_showsActions = false;
    // The alarm waiting for the capabilities or for the previous Notify's answer.
    std::optional<Alarm> m_waiting;
    bool m_notifyInFlight = false;
    // Withdrawn while its Notify was unanswered: closed as soon as its id comes.
    bool m_withdrawWhenAnswered = false;
    // The service's id of our notification (0: none yet), and whether it is on screen.
    uint m_id = 0;
    bool m_shown = false;
};
