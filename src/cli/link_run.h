#pragma once
// The link of a transfer command, from opening the port to the release.
#include "cli_link.h"
#include "command_run.h"
#include "interrupt.h"
#include "trace.h"

#include <memory>

namespace meridia::cli {

// What an interruption leaves the pager in.
extern const QString nothing_changed;
extern const QString partly_written;
extern const QString not_verified;

// The link of one command: the clock (traced when asked), the session on
// the chosen port, and at the end the release the window sends when it
// closes.
struct LinkRun {
    explicit LinkRun(TerminalMessages& m) : messages(m) {}
    // Until the board is released and the port closed, Ctrl+C asks the
    // link to stop after the block in flight.
    InterruptGuard interrupts;
    ~LinkRun()
    {
        if (session)
            session->release();
        messages.set_trace(nullptr);
    }
    Clock& clock() { return traced ? static_cast<Clock&>(*traced) : real; }

    TerminalMessages& messages;
    RealClock real;
    std::unique_ptr<TraceLog> trace;
    std::unique_ptr<TracingClock> traced;
    std::unique_ptr<LinkSession> session;
};

// Opens the link of the arguments (and the trace when asked); with
// `connect`, finds the board too. exit_ok, or the status to end with.
int open_link(const CommandRun& run, LinkRun& link, bool connect = true);

// The board released and its port closed first, then the word on the pager.
int interrupted(const CommandRun& run, LinkRun& link, const QString& left);

} // namespace meridia::cli
