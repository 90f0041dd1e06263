#pragma once

#include <QElapsedTimer>

// How long a step of the program takes, written to the standard error as
// "tavrel-timing: <step> <milliseconds> <end>" when the environment variable
// TAVREL_TIMING is set (the end-to-end benchmarks read it); otherwise nothing.
// The end is the monotonic clock's milliseconds, to tell how far apart steps are.
class StepTiming {
public:
    explicit StepTiming(const char *step);
    ~StepTiming();
    StepTiming(const StepTiming &) = delete;
    StepTiming &operator=(const StepTiming &) = delete;

    static bool enabled();
    // A moment rather than a step: "<event> 0 <now>".
    static void mark(const char *event);

private:
    const char *m_step;
    QElapsedTimer m_timer;
};
