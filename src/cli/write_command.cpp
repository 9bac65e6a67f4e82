// meridia-cli write: one pager written and verified, or a batch of them one
// after another, with the journal, the ledger and the order it keeps.
#include "batch_plan.h"
#include "command_run.h"
#include "journal.h"
#include "ledger_run.h"
#include "link_run.h"

#include "editors/capcode_rows.h"
#include "link/pager_transfers.h"

#include <QDir>

namespace meridia::cli {

namespace {

// A capcode the journal has as given to a pager already is not given to
// another, unless the user says so.
bool journal_refuses(const CommandRun& run, const Journal* journal, std::optional<int64_t> capcode)
{
    if (!journal || !capcode || run.args.allow_repeat || !journal->written(*capcode))
        return false;
    run.complain(QStringLiteral("capcode %1 has been written to a pager already (%2); --allow-repeat writes it again")
                     .arg(*capcode)
                     .arg(journal->path()));
    return true;
}

// How one pager's write and verify ended.
enum class PagerResult { Ok, Failed, Interrupted };

// With --backup, the pager as it is before the write, kept in the folder;
// the outcome says whether the write may start.
Outcome back_up_pager(const CommandRun& run, PagerTransfers& transfers)
{
    if (run.args.backup.isEmpty())
        return Outcome::succeeded();
    QString saved;
    const Outcome backup = transfers.back_up(run.args.backup, QDateTime::currentDateTime(), saved);
    run.console.end_progress_line();
    if (backup.ok())
        run.console.err(QStringLiteral("Pager backed up to %1\n").arg(QDir::toNativeSeparators(saved)));
    return backup;
}

// One pager: backed up when asked, written, then verified; the journal
// gets its line at once. `status` is set when the journal could not be
// written; `left` says what an interruption left the pager in.
PagerResult write_pager(const CommandRun& run, PagerTransfers& transfers, PagerTable& table, Journal* journal,
                        std::optional<int64_t> capcode, int& status, QString& left)
{
    const Outcome backup = back_up_pager(run, transfers);
    const Outcome written = backup.ok() ? transfers.tbl_writeall(0, PagerTable::last_index) : backup;
    Outcome verified = written;
    if (!transfers.transfer_failed)
        verified = transfers.verify(0, PagerTable::last_index, 1);
    // The cable's lines go to rest after each pager, as the window's batch press does.
    transfers.link_idle();
    run.console.end_progress_line();
    const bool interrupted = verified.kind == Outcome::Kind::Interrupted;
    if (interrupted)
        left = !backup.ok()                                 ? nothing_changed
               : written.kind == Outcome::Kind::Interrupted ? partly_written
                                                            : not_verified;
    const PagerResult result =
        interrupted ? PagerResult::Interrupted : transfers.transfer_failed ? PagerResult::Failed : PagerResult::Ok;
    if (journal) {
        static const QString results[] = {QStringLiteral("ok"), QStringLiteral("failed"), QStringLiteral("interrupted")};
        const auto& b = table.bytes();
        const QString reason =
            journal->record(QDateTime::currentDateTime(), capcode, results[int(result)],
                            QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())));
        if (!reason.isEmpty()) {
            run.complain(QStringLiteral("cannot write %1: %2").arg(journal->path(), reason));
            status = exit_usage;
        }
    }
    return result;
}

// A batch under way: the pager in hand, what the batch keeps, and the tally.
struct Batch {
    Batch(const CommandRun& r, PagerTransfers& t, PagerTable& first, Journal* j, BatchPlan* p)
        : run(r), transfers(t), table(first), journal(j), plan(p)
    {
        rows.long_pair = read_CapLen(table).long_pair;
        rows.text = read_dftaddr(table, rows.long_pair);
    }

    const CommandRun& run;
    PagerTransfers& transfers;
    PagerTable& table;
    Journal* journal;
    BatchPlan* plan;
    CapcodeRows rows;
    int written = 0;
    int failed = 0;
    int status = exit_ok;
    QString left; // what an interruption left the pager in
};

// One pager of the batch: its capcode shown, written and verified, recorded,
// and the table moved on to the next capcode. Whether the batch may go on.
bool batch_pager(Batch& b)
{
    const CommandRun& run = b.run;
    if (b.plan && !b.plan->next_pager(b.table, b.rows, b.status))
        return false;
    const QString shown = b.rows.text[0];
    const auto capcode = decode_capcodes(b.table)[0];
    if (journal_refuses(run, b.journal, capcode)) {
        if (b.plan)
            b.plan->give_back();
        b.status = exit_failed;
        return false;
    }
    run.console.err(QStringLiteral(" 1st capcode : ") + shown + QLatin1Char('\n'));
    const PagerResult result = write_pager(run, b.transfers, b.table, b.journal, capcode, b.status, b.left);
    const bool ok = result == PagerResult::Ok;
    // A ledger that cannot take the record stops the batch after this
    // pager; an interrupted pager is recorded as failed and its
    // reservation released.
    const bool recorded = !b.plan || b.plan->pager_done(b.table, ok, b.status);
    run.console.out(shown + (ok                                 ? QStringLiteral(" written\n")
                             : result == PagerResult::Failed ? QStringLiteral(" failed\n")
                                                             : QStringLiteral(" interrupted\n")));
    ok ? ++b.written : ++b.failed;
    if (b.status != exit_ok || !recorded || result == PagerResult::Interrupted)
        return false;
    if (!ok)
        return true;
    // The next pager gets the next capcode; at the limit the batch cannot
    // go on without giving two pagers one address.
    if ((!b.plan || b.plan->increases()) && !set_capcode(b.table, b.rows, 0, run.messages)) {
        b.status = exit_failed;
        return false;
    }
    if (run.args.save && (b.status = save_table(run, run.args.files[0], b.table)) != exit_ok)
        return false;
    return true;
}

// Whether another pager follows: the count or the order is not done yet,
// and the user puts the next pager on the board instead of stopping.
bool another_pager(const Batch& b)
{
    const CommandRun& run = b.run;
    if ((run.args.count && b.written >= *run.args.count) || (b.plan && b.plan->finished()))
        return false;
    run.console.err(QStringLiteral("Next pager: put it on the board and press Enter (q and Enter to stop): "));
    const auto answer = run.console.read_line();
    // A terminal echoes the Enter; an answer from a pipe ends the line here.
    if (!run.console.interactive())
        run.console.err(QStringLiteral("\n"));
    if (!answer || InterruptGuard::requested())
        return false;
    return answer->trimmed().compare(QLatin1String("q"), Qt::CaseInsensitive) != 0;
}

// The end of the batch: the word on an interruption, the tally, the status.
int batch_end(Batch& b, LinkRun& link)
{
    const CommandRun& run = b.run;
    if (!b.left.isEmpty()) {
        interrupted(run, link, b.left);
    } else if (InterruptGuard::requested()) {
        interrupted(run, link, QStringLiteral("Interrupted between pagers: no pager is left partly written."));
    }
    run.console.err(QStringLiteral("Pagers written: %1, failed: %2\n").arg(b.written).arg(b.failed));
    if (InterruptGuard::requested())
        return exit_interrupted;
    if (b.status == exit_ok && b.failed > 0)
        return exit_failed;
    return b.status;
}

int run_batch(const CommandRun& run, LinkRun& link, PagerTransfers& transfers, PagerTable& table, Journal* journal,
              BatchPlan* plan)
{
    Batch batch(run, transfers, table, journal, plan);
    while (batch_pager(batch) && another_pager(batch)) {
    }
    return batch_end(batch, link);
}

} // namespace

int run_write(const CommandRun& run)
{
    int status = exit_ok;
    auto table = load_table(run, run.args.files[0], status);
    if (!table)
        return status;
    std::unique_ptr<Journal> journal;
    if (!run.args.journal.isEmpty()) {
        journal = std::make_unique<Journal>();
        if (const QString reason = journal->open(run.args.journal); !reason.isEmpty()) {
            run.complain(QStringLiteral("cannot read %1: %2").arg(run.args.journal, reason));
            return exit_usage;
        }
    }
    std::optional<Order> order;
    if (!run.args.order.isEmpty()) {
        OrderParse parsed = load_order(run.args.order);
        if (!parsed.order || !(parsed.error = order_misfit(*parsed.order, *table)).isEmpty()) {
            run.complain(parsed.error);
            return exit_usage;
        }
        order = std::move(parsed.order);
    }
    TransferRun tr(run);
    if (const int s = tr.open(run, *table, status); s != exit_ok)
        return s;
    auto& [ledger, link, progress, transfers] = tr;

    if (run.args.batch) {
        std::optional<BatchPlan> plan;
        if (ledger.active() || order)
            plan.emplace(run, ledger, order ? &*order : nullptr, journal.get());
        return run_batch(run, link, *transfers, *table, journal.get(), plan ? &*plan : nullptr);
    }

    const auto capcode = decode_capcodes(*table)[0];
    if (journal_refuses(run, journal.get(), capcode) || !ledger.reserve_single(*table, status))
        return status != exit_ok ? status : exit_failed;
    QString left;
    const PagerResult result = write_pager(run, *transfers, *table, journal.get(), capcode, status, left);
    ledger.finish_single(*table, result == PagerResult::Ok, status);
    if (result == PagerResult::Interrupted)
        return interrupted(run, link, left);
    if (result != PagerResult::Ok)
        return status != exit_ok ? status : exit_failed;
    if (status != exit_ok)
        return status;
    return run.args.save ? save_table(run, run.args.files[0], *table) : exit_ok;
}

} // namespace meridia::cli
