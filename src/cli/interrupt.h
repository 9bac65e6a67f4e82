#pragma once

namespace meridia::cli {

// Ctrl+C (SIGINT) and SIGTERM while a command talks to the pager. The first
// asks the link to stop after the block in flight, so that the board sees
// whole frames only, is released and its port closed, and the user is told
// what state the pager is in. A second ends the program at once.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    static bool requested();
};

// The exit status of a command ended by the user, as a shell reports an
// interrupted program.
inline constexpr int exit_interrupted = 130;

} // namespace meridia::cli
