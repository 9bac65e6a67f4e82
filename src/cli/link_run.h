#pragma once
// The link of a transfer command, from opening the port to the release.
#include "cli_link.h"
#include "command_run.h"
#include "interrupt.h"
#include "ledger_run.h"
#include "terminal_messages.h"
#include "trace.h"

#include "link/pager_transfers.h"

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

// What a transfer command holds while it runs, let go in this order: the
// transfers, the link (the board released, the port closed), the ledger.
struct TransferRun {
    explicit TransferRun(const CommandRun& run) : ledger(run), link(run.messages), progress(run.console) {}
    // Opens the ledger, then the link, and makes the transfers into `table`,
    // their progress on the terminal when `shown`. exit_ok, or the status
    // to end with.
    int open(const CommandRun& run, PagerTable& table, int& status, bool shown = true);

    LedgerRun ledger;
    LinkRun link;
    TerminalProgress progress;
    std::unique_ptr<PagerTransfers> transfers;
};

// The board released and its port closed first, then the word on the pager.
int interrupted(const CommandRun& run, LinkRun& link, const QString& left);

} // namespace meridia::cli
