/*
 * Ties one transfer command to an optional ledger. open() makes the Ledger and a LedgerSession for
 * the bench; without --ledger, session_ stays null and every other method returns true or does
 * nothing. A write reserves its capcode first (reserve_single, or holding for a batch pager),
 * which sets reserved_, then ends with finish_single or finish_write, which clear it before
 * recording; give_back clears it and releases the reservation instead. When the ledger does not
 * take a record, wait_for_ledger flushes with a time limit and reports each line left unrecorded,
 * and the destructor releases any reservation still held.
 */
#include "ledger_run.h"

#include "editors/batch_capcodes.h"

namespace meridia::cli {

// Forgetting the shown message at construction means the first record's result can only be a
// message shown after the command began.
LedgerRun::LedgerRun(const CommandRun& run) : run_(run) { start_transfer(); }

// A reservation still held when the command ends belongs to a pager that
// was never written.
LedgerRun::~LedgerRun()
{
    if (session_ && reserved_)
        session_->ledger().release(*reserved_, session_->holder());
}

bool LedgerRun::open(int& status)
{
    // No --ledger is not an error: session_ stays null, so later calls record nothing and succeed.
    if (run_.args.ledger.isEmpty())
        return true;
    ledger_ = std::make_unique<Ledger>();
    if (const QString e = ledger_->open(run_.args.ledger); !e.isEmpty()) {
        run_.complain(e);
        status = exit_usage;
        // Dropping the ledger that failed to open keeps session_ null, so active() stays false.
        ledger_.reset();
        return false;
    }
    // The session holds a reference to *ledger_; session_ is declared after ledger_, so it is
    // destroyed first and never outlives that ledger.
    session_ = std::make_unique<LedgerSession>(*ledger_, run_.args.bench.isEmpty() ? default_bench() : run_.args.bench);
    return true;
}

TransferRecord LedgerRun::record_of(LedgerOperation op, const PagerTable* table, bool ok) const
{
    TransferRecord r;
    // Records carry UTC time, so records from benches in different zones sort together.
    r.time = QDateTime::currentDateTimeUtc();
    r.bench = session_ ? session_->holder().bench : QString();
    r.operation = op;
    r.ok = ok;
    // The result is the last message shown since start_transfer; when nothing was shown it falls
    // back to a plain "done" or "failed".
    r.result = run_.messages.last_shown();
    if (r.result.isEmpty())
        r.result = ok ? QStringLiteral("done") : QStringLiteral("failed");
    // Without a table (a failed read, the firmware query) the record has no capcodes, first
    // capcode or frequency.
    if (!table)
        return r;
    const PagerSummary summary = pager_summary(*table);
    r.first_capcode = summary.first_capcode;
    r.capcodes = QList<qint64>(summary.capcodes.begin(), summary.capcodes.end());
    r.frequency = summary.frequency;
    take_table(r, *table);
    return r;
}

void LedgerRun::show_notes(const QStringList& notes) const
{
    for (const QString& n : notes)
        run_.complain(n);
}

bool LedgerRun::record(LedgerOperation op, const PagerTable* table, bool ok, int& status)
{
    if (!session_)
        return true;
    // An empty string from the session means the record was taken; anything else sends the command
    // into the wait.
    if (session_->record(record_of(op, table, ok)).isEmpty())
        return true;
    return wait_for_ledger(status);
}

// The pager is programmed and its record must not be lost: the command
// waits for the ledger, and at worst says exactly what was not recorded.
bool LedgerRun::wait_for_ledger(int& status)
{
    // The wait is shown in whole seconds: 60 000 ms is printed as 60 s.
    run_.complain(QStringLiteral("the ledger %1 cannot be reached; waiting up to %2 s for it to take the record")
                      .arg(session_->ledger().name())
                      .arg(ledger_record_wait_ms / 1000));
    RealClock clock;
    const QString e = session_->flush(clock, ledger_record_wait_ms);
    show_notes(session_->take_notes());
    if (e.isEmpty()) {
        run_.complain(QStringLiteral("the ledger %1 is back: the record is made").arg(session_->ledger().name()));
        return true;
    }
    run_.complain(e);
    // Each line the session still holds is printed, so the user learns exactly which records the
    // ledger lacks.
    for (const QString& line : session_->kept_text())
        run_.complain(QStringLiteral("not recorded in the ledger %1: %2").arg(session_->ledger().name(), line));
    status = exit_failed;
    return false;
}

bool LedgerRun::reserve_single(const PagerTable& t, int& status)
{
    if (!session_)
        return true;
    start_transfer();
    // Only the table's first capcode is reserved; a table without one cannot be written under a
    // ledger.
    const auto first = pager_summary(t).first_capcode;
    if (!first) {
        run_.complain(QStringLiteral("the table has no first capcode to reserve in the ledger %1").arg(session_->ledger().name()));
        status = exit_failed;
        return false;
    }
    const Reservation r = session_->reserve_single(*first, run_.args.allow_repeat);
    if (!r.released_note.isEmpty())
        run_.complain(r.released_note);
    if (r.status == Reservation::Status::Reserved) {
        // Remembering the reservation lets finish_single use it and the destructor release it if
        // the command ends first.
        reserved_ = *first;
        return true;
    }
    if (r.status == Reservation::Status::Failed)
        run_.complain(r.error + QStringLiteral("; no pager is written without its reservation"));
    else
        run_.complain(taken_text(r) + (r.written ? QStringLiteral("; --allow-repeat writes it again") : QString()));
    status = exit_failed;
    return false;
}

bool LedgerRun::finish_write(qint64 capcode, TransferRecord r, int& status)
{
    if (!session_)
        return true;
    // Cleared before the session call, so the destructor never releases a capcode already handed
    // to finish_write, whatever that call returns.
    reserved_.reset();
    const QString e = session_->finish_write(capcode, r);
    show_notes(session_->take_notes());
    // Even with no error, the result is false when take_lost() reports true.
    if (e.isEmpty())
        return !session_->take_lost();
    wait_for_ledger(status);
    // take_lost() is called here too; its value is not used on this path.
    session_->take_lost();
    return false;
}

bool LedgerRun::finish_single(const PagerTable& t, bool ok, int& status)
{
    // Nothing to finish without a session or without a reservation made by reserve_single.
    if (!session_ || !reserved_)
        return true;
    return finish_write(*reserved_, record_of(LedgerOperation::Write, &t, ok), status);
}

void LedgerRun::give_back(qint64 capcode)
{
    if (!session_)
        return;
    // The reservation is forgotten even when the release fails; the failure is only shown.
    reserved_.reset();
    if (const QString e = session_->ledger().release(capcode, session_->holder()); !e.isEmpty())
        run_.complain(e);
}

} // namespace meridia::cli
