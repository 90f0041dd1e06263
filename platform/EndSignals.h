#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGHUP, which a logout or a service manager sends, as a Qt
// signal in the event loop, so the program ends as "退出" ends it (the
// notification withdrawn, today's picture, the socket and the lock removed)
// instead of dying where it stands. One object at a time; it takes the two
// signals for as long as it lives.
class EndSignals : public QObject {
    Q_OBJECT
public:
    explicit EndSignals(QObject *parent = nullptr);
    ~EndSignals() override;
    EndSignals(const EndSignals &) = delete;
    EndSignals &operator=(const EndSignals &) = delete;

signals:
    void endRequested(int signalNumber);

private:
    void take();

    QSocketNotifier *m_notifier = nullptr;
};
