/*
 * Catches SIGINT and SIGTERM while an InterruptGuard lives. The first signal only stores its
 * number in an atomic that requested() polls. A second one restores the default action and raises
 * the signal again, which ends the program. The destructor puts the earlier handlers back on POSIX
 * and the default ones on Windows.
 */
#include "interrupt.h"

#include <atomic>
#include <csignal>

namespace meridia::cli {

namespace {

std::atomic<int> signalled{0};

#ifndef _WIN32
struct sigaction previous_int, previous_term;

extern "C" void on_signal(int sig)
{
    if (signalled.exchange(sig) != 0) {
        // The second time: the user means it.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
}
#else
extern "C" void on_signal(int sig)
{
    if (signalled.exchange(sig) != 0) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
    // On Windows, std::signal resets the handler to the default when the handler is called, so it
    // installs itself again.
    std::signal(sig, on_signal);
}
#endif

} // namespace

InterruptGuard::InterruptGuard()
{
    signalled = 0;
#ifndef _WIN32
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a batch waiting for Enter gives up its read.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, &previous_int);
    sigaction(SIGTERM, &action, &previous_term);
#else
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
#endif
}

InterruptGuard::~InterruptGuard()
{
#ifndef _WIN32
    sigaction(SIGINT, &previous_int, nullptr);
    sigaction(SIGTERM, &previous_term, nullptr);
#else
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
#endif
}

bool InterruptGuard::requested() { return signalled.load() != 0; }

} // namespace meridia::cli
