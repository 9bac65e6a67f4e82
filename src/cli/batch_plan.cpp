/*
 * Chooses the capcode each pager of a command-line batch gets and records the outcome. With an
 * order, capcodes come from its lines, skipping those in done_, which the journal and ledger fill
 * at construction and finished pagers fill during the run. With an active ledger each capcode is
 * reserved first. next_pager runs before each write and puts the capcode into slot 0 of the table;
 * pager_done runs after it. give_back frees a reservation that was not used, and current_ holds
 * the pager in progress.
 */
#include "batch_plan.h"
#include "journal.h"

#include "editors/batch_capcodes.h"

namespace meridia::cli {

// Returns an empty string when every capcode fits, else "path:line: problem" for the first misfit,
// using its index as a position in order.lines.
QString order_misfit(const Order& order, const PagerTable& table)
{
    const QList<qint64> capcodes = order.capcodes();
    const auto misfit = first_capcode_misfit(table, std::vector<int64_t>(capcodes.begin(), capcodes.end()));
    if (!misfit)
        return {};
    return QStringLiteral("%1:%2: %3").arg(order.path).arg(order.lines[qsizetype(misfit->index)].line).arg(misfit->problem);
}

BatchPlan::BatchPlan(const CommandRun& run, LedgerRun& ledger, const Order* order, const Journal* journal)
    : run_(run), ledger_(ledger), order_(order), journal_(journal)
{
    // Without an order there is nothing to skip, and done_ stays empty.
    if (!order_)
        return;
    // Where the order stands: a batch started again, or on another bench,
    // goes on from there.
    if (journal_)
        for (const OrderLine& line : order_->lines)
            if (journal_->written(line.capcode))
                done_.insert(line.capcode);
    // Capcodes the ledger reports Done are skipped too; both sources fill the same set.
    if (ledger_.active()) {
        QString error;
        const auto status = ledger_.session().ledger().capcode_status(order_->capcodes(), &error);
        for (auto it = status.cbegin(); it != status.cend(); ++it)
            if (it.value() == CapcodeStatus::Done)
                done_.insert(it.key());
    }
}

bool BatchPlan::next_pager(PagerTable& table, CapcodeRows& rows, int& status)
{
    // Cleared first so the previous pager's capcode is never recorded again.
    current_.reset();
    ledger_.start_transfer();
    if (order_)
        return pick_order_capcode(table, rows, status);
    if (ledger_.active())
        return reserve_from_table(table, rows, status);
    // Neither order nor ledger: the table's capcode is written as it stands.
    return true;
}

void BatchPlan::give_back()
{
    if (current_)
        ledger_.give_back(*current_);
    current_.reset();
}

bool BatchPlan::put(PagerTable& table, CapcodeRows& rows, qint64 capcode, int& status) const
{
    QString problem;
    if (set_capcode_to(table, rows, 0, capcode, &problem))
        return true;
    run_.complain(problem);
    status = exit_failed;
    return false;
}

bool BatchPlan::finished()
{
    // Not finished while there is no order or some capcode is still open.
    if (!order_ || next_order_capcode(-1))
        return false;
    if (!said_complete_)
        run_.console.err(QStringLiteral("The order %1 is complete: all %2 capcodes are written.\n")
                             .arg(order_->path)
                             .arg(order_->lines.size()));
    said_complete_ = true;
    return true;
}

std::optional<qint64> BatchPlan::next_order_capcode(qint64 after) const
{
    return order_->next_open(done_, after);
}

bool BatchPlan::pick_order_capcode(PagerTable& table, CapcodeRows& rows, int& status)
{
    if (finished())
        return false;
    // Not empty here, since finished() found an open capcode.
    std::optional<qint64> at = next_order_capcode(-1);
    if (ledger_.active()) {
        // The callback steps at to the next open capcode after the current one; reservation stops
        // at the first that is free.
        const auto pick = ledger_.session().reserve_first_free(*at, [&] { return at = next_order_capcode(*at); });
        for (const QString& note : pick.notes)
            run_.complain(note);
        // Capcodes passed over because they are already written join done_, so later pagers skip
        // them.
        for (const Reservation& r : pick.passed)
            if (r.written)
                done_.insert(r.capcode);
        if (!pick.error.isEmpty()) {
            run_.complain(pick.error + QStringLiteral("; no pager is written without its reservation"));
            status = exit_failed;
            return false;
        }
        // Every remaining capcode is held elsewhere; this stops the batch without a failure
        // status.
        if (!pick.capcode) {
            run_.console.err(QStringLiteral("No capcode of the order %1 is open: other benches are writing the rest.\n")
                                 .arg(order_->path));
            return false;
        }
        at = pick.capcode;
        ledger_.holding(*at);
    }
    // Set before put so give_back can free the reservation if the capcode does not fit.
    current_ = at;
    const OrderLine* line = order_->find(*at);
    run_.console.err(QStringLiteral("%1:%2: %3%4\n")
                         .arg(order_->path)
                         .arg(line->line)
                         .arg(*at)
                         .arg(line->label.isEmpty() ? QString() : QLatin1Char(' ') + line->label));
    if (put(table, rows, *at, status))
        return true;
    // A capcode that cannot be put is handed back rather than kept reserved.
    give_back();
    return false;
}

bool BatchPlan::reserve_from_table(PagerTable& table, CapcodeRows& rows, int& status)
{
    // Slot 0's decoded capcode is where the reservation search starts.
    const auto first = decode_capcodes(table)[0];
    if (!first) {
        run_.complain(QStringLiteral("the table has no first capcode to reserve in the ledger"));
        status = exit_failed;
        return false;
    }
    // Past a capcode another bench holds by the batch increase itself:
    // its encodings, its limits and the frame mask that follows.
    const auto pick = ledger_.session().reserve_first_free(*first, [&]() -> std::optional<qint64> {
        if (!set_capcode(table, rows, 0, run_.messages))
            return std::nullopt;
        return decode_capcodes(table)[0];
    });
    for (const QString& note : pick.notes)
        run_.complain(note);
    if (!pick.error.isEmpty()) {
        run_.complain(pick.error + QStringLiteral("; no pager is written without its reservation"));
        status = exit_failed;
        return false;
    }
    // Unlike the order path, finding nothing free here counts as a failure.
    if (!pick.capcode) {
        status = exit_failed;
        return false;
    }
    if (*pick.capcode != *first)
        run_.complain(QStringLiteral("the batch goes on with capcode %1").arg(*pick.capcode));
    current_ = pick.capcode;
    ledger_.holding(*current_);
    return true;
}

bool BatchPlan::pager_done(const PagerTable& table, bool ok, int& status)
{
    // No capcode was taken for this pager, so there is nothing to record.
    if (!current_)
        return true;
    if (ok)
        done_.insert(*current_);
    if (!ledger_.active())
        return true;
    TransferRecord r = ledger_.record_of(LedgerOperation::Write, &table, ok);
    if (order_)
        r.label = order_->find(*current_)->label;
    const qint64 capcode = *current_;
    // Cleared before finishing the write, so a later give_back never frees a capcode already
    // recorded.
    current_.reset();
    if (ledger_.finish_write(capcode, r, status))
        return true;
    // The next pager could not be reserved anyway, and a bench that goes
    // on without its ledger is how capcodes get written twice.
    run_.complain(QStringLiteral("the batch stops after this pager: the ledger went away while it was written"));
    status = exit_failed;
    return false;
}

} // namespace meridia::cli
