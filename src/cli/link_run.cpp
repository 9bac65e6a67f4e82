/*
 * Opens the link of a command and ends it on an interruption. open_link builds the optional trace
 * log and tracing clock, then the LinkSession, checks the port, finds the board when asked and
 * checks for Ctrl+C. TransferRun::open opens the ledger before the link, so no transfer starts
 * without it, then makes the transfers. interrupted releases the board before printing what the
 * pager was left in.
 */
#include "link_run.h"

namespace meridia::cli {

const QString nothing_changed = QStringLiteral("Interrupted: nothing was changed.");
const QString partly_written = QStringLiteral("Interrupted: the pager is only partly written; write it again.");
const QString not_verified = QStringLiteral("Interrupted: the pager is written but not verified; verify it.");

int open_link(const CommandRun& run, LinkRun& link, bool connect)
{
    if (!run.args.trace.isEmpty()) {
        // The trace and tracing clock must exist before the session is made, since link.clock()
        // only returns the traced clock once it is set.
        link.trace = std::make_unique<TraceLog>(link.real);
        if (const QString reason = link.trace->open(run.args.trace); !reason.isEmpty()) {
            run.complain(QStringLiteral("cannot write %1: %2").arg(run.args.trace, reason));
            return exit_usage;
        }
        link.traced = std::make_unique<TracingClock>(link.real, *link.trace);
        run.messages.set_trace(link.trace.get());
    }
    link.session = std::make_unique<LinkSession>(run.args, link.clock(), run.messages, link.trace.get());
    // A port asked for wrongly ends as a usage error; a port that exists but cannot be used ends
    // as a failure.
    if (const QString misuse = link.session->port_misuse(); !misuse.isEmpty()) {
        run.complain(misuse);
        return exit_usage;
    }
    if (const QString problem = link.session->port_problem(); !problem.isEmpty()) {
        run.complain(problem);
        return exit_failed;
    }
    if (connect && !link.session->connect())
        return exit_failed;
    // Ctrl+C during the connect has written nothing yet, so the pager is reported unchanged.
    if (InterruptGuard::requested()) {
        run.console.err(nothing_changed + QLatin1Char('\n'));
        return exit_interrupted;
    }
    return exit_ok;
}

int interrupted(const CommandRun& run, LinkRun& link, const QString& left)
{
    link.session->release();
    // The progress line is ended first so the message does not run on after it.
    run.console.end_progress_line();
    run.console.err(left + QLatin1Char('\n'));
    return exit_interrupted;
}

int TransferRun::open(const CommandRun& run, PagerTable& table, int& status, bool shown)
{
    if (!ledger.open(status))
        return status;
    if (const int s = open_link(run, link); s != exit_ok)
        return s;
    // The transfers read into and write from `table`, which must outlive them.
    transfers = link.session->make_transfers(table);
    if (shown)
        transfers->set_progress(&progress);
    return exit_ok;
}

} // namespace meridia::cli
