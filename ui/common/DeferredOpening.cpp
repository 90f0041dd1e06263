/*
 * Counts ticks of a precise half-second timer into a shared OpeningDelay and calls open once the
 * count reaches ticksNeeded. Both firing and cancelling reset the shared count.
 */
#include "ui/common/DeferredOpening.h"

#include "ui/common/StepTiming.h"

#include <QTimer>

namespace {
constexpr int kTickMs = 500;
}

DeferredOpening::DeferredOpening(OpeningDelay &delay, int ticksNeeded, std::function<void()> open, QObject *parent)
    : QObject(parent), m_delay(delay), m_ticksNeeded(ticksNeeded), m_open(std::move(open)), m_timer(new QTimer(this))
{
    m_timer->setInterval(kTickMs);
    // Ticks of a coarse timer may come 5 % late each; the opening is due 1.5 s after its start.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &DeferredOpening::tick);
}

void DeferredOpening::start()
{
    m_timer->start();
}

void DeferredOpening::cancel()
{
    // Cancelling an idle opening leaves the shared count alone.
    if (!m_timer->isActive())
        return;
    m_timer->stop();
    m_delay.ticks = 0;
}

void DeferredOpening::tick()
{
    StepTiming::mark("opening-tick");
    // With ticksNeeded 3, ticks one and two return and the third opens, 1.5 s after start.
    if (++m_delay.ticks < m_ticksNeeded)
        return;
    m_delay.ticks = 0;
    m_timer->stop();
    m_open();
}
