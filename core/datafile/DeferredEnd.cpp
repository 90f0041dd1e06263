#include "core/datafile/DeferredEnd.h"

#include <csignal>
#include <mutex>

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kSignalCount = int(sizeof kEndSignals / sizeof kEndSignals[0]);

std::mutex g_mutex;
int g_holders = 0;                  // the DeferredEnd objects alive, in every thread
bool g_taken[kSignalCount] = {};    // which signals this code took over from their default
volatile sig_atomic_t g_ending = 0; // the first signal that came meanwhile

extern "C" void rememberEnd(int number)
{
    if (g_ending == 0)
        g_ending = number;
}

} // namespace

DeferredEnd::DeferredEnd()
{
    const std::lock_guard<std::mutex> guard(g_mutex);
    if (g_holders++ > 0)
        return;
    g_ending = 0;
    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction current {};
        g_taken[i] = false;
        if (::sigaction(kEndSignals[i], nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) ||
            current.sa_handler != SIG_DFL)
            continue;
        struct sigaction remember {};
        remember.sa_handler = rememberEnd;
        sigfillset(&remember.sa_mask);
        // Restarted: the write goes on where the signal found it.
        remember.sa_flags = SA_RESTART;
        g_taken[i] = ::sigaction(kEndSignals[i], &remember, nullptr) == 0;
    }
}

DeferredEnd::~DeferredEnd()
{
    const std::lock_guard<std::mutex> guard(g_mutex);
    if (--g_holders > 0)
        return;
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    for (int i = 0; i < kSignalCount; ++i) {
        if (g_taken[i])
            ::sigaction(kEndSignals[i], &plain, nullptr);
        g_taken[i] = false;
    }
    // The write is over: the process now ends as the signal asked.
    if (const int ending = g_ending) {
        g_ending = 0;
        ::raise(ending);
    }
}
