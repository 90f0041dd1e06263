/*
 * Times a scope. The constructor starts a QElapsedTimer, and the destructor prints the elapsed
 * nanoseconds as milliseconds along with the monotonic time. mark prints an instant. All of them
 * do nothing unless TAVREL_TIMING is set.
 */
#include "ui/common/StepTiming.h"

#include <QtGlobal>
#include <cstdio>

namespace {

void print(const char *step, double milliseconds)
{
    QElapsedTimer now;
    now.start();
    // A just-started timer's msecsSinceReference is the monotonic clock's current time.
    std::fprintf(stderr, "tavrel-timing: %s %.1f %lld\n", step, milliseconds,
                 static_cast<long long>(now.msecsSinceReference()));
    // Flushed so each line appears at once, even if the program ends abruptly.
    std::fflush(stderr);
}

} // namespace

bool StepTiming::enabled()
{
    // The environment is read once, on the first call; setting or clearing the variable afterwards
    // has no effect.
    static const bool on = qEnvironmentVariableIsSet("TAVREL_TIMING");
    return on;
}

StepTiming::StepTiming(const char *step) : m_step(step)
{
    if (enabled())
        m_timer.start();
}

StepTiming::~StepTiming()
{
    if (!enabled())
        return;
    print(m_step, static_cast<double>(m_timer.nsecsElapsed()) / 1e6);
}

void StepTiming::mark(const char *event)
{
    if (enabled())
        print(event, 0);
}
