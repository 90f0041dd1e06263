#pragma once

#include <QString>

// Hands an alarm to the desktop's notification service as well, which can
// sound it and show it above full-screen windows. The windows ask through this
// so tests answer.
class Notifier {
public:
    virtual ~Notifier() = default;
    // The alarm box's title and text. False when no notification service
    // answered; the caller shows its box either way.
    virtual bool notify(const QString &title, const QString &text) = 0;
};

// org.freedesktop.Notifications on the session bus: app name "Tavrel", the
// program's icon, urgency critical, sound "alarm-clock-elapsed", no expiry.
class DesktopNotifier final : public Notifier {
public:
    // How long a call may wait for the service; the alarm box waits meanwhile.
    explicit DesktopNotifier(int timeoutMs = 1000) : m_timeoutMs(timeoutMs) {}
    bool notify(const QString &title, const QString &text) override;

    // The body as the service gets it: the box's line ends as plain line ends,
    // the leading empty lines dropped, and markup characters escaped when the
    // service reads markup ("body-markup"), so every text shows as it is.
    static QString bodyText(const QString &text, bool serviceReadsMarkup);

private:
    bool serviceReadsMarkup();

    int m_timeoutMs;
    // Asked once, on the first alarm that reaches a service.
    bool m_capabilitiesKnown = false;
    bool m_readsMarkup = false;
};
