#pragma once

#include <QObject>
#include <functional>

class QTimer;

// The count of half-second ticks that the deferred openings share: whichever
// opening fires sets it back to 0, which delays the other.
struct OpeningDelay {
    int ticks = 0;
};

// Opens something a few half-second ticks after start(): the reminder window
// after the start-up load, the table export after it is written. Starting
// again while pending keeps the count going, so it opens once.
class DeferredOpening : public QObject {
    Q_OBJECT
public:
    // open runs at the tick that brings the shared count to ticksNeeded.
    DeferredOpening(OpeningDelay &delay, int ticksNeeded, std::function<void()> open, QObject *parent);

    QTimer *timer() const { return m_timer; }
    void start();
    // Stops a pending opening and sets the shared count back to 0.
    void cancel();

public slots:
    // One tick; public so tests drive it without waiting.
    void tick();

private:
    OpeningDelay &m_delay;
    int m_ticksNeeded;
    std::function<void()> m_open;
    QTimer *m_timer;
};
