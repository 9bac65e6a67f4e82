// The commands that talk to the programmer board: the same transfers, in
// the same order and with the same messages as the window's transfer
// dialog, and the batch that programs one pager after another.
#include "batch_plan.h"
#include "cli_link.h"
#include "command_run.h"
#include "journal.h"
#include "ledger_run.h"
#include "trace.h"

#include "editors/capcode_rows.h"
#include "link/transfers.h"
#include "table/factory.h"

#include <memory>

namespace meridia::cli {

namespace {

// The link of one command: the clock (traced when asked), the session on
// the chosen port, and at the end the release the window sends when it
// closes.
struct LinkRun {
    explicit LinkRun(TerminalMessages& m) : messages(m) {}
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

int open_link(const CommandRun& run, LinkRun& link, bool connect = true)
{
    if (!run.args.trace.isEmpty()) {
        link.trace = std::make_unique<TraceLog>(link.real);
        if (const QString reason = link.trace->open(run.args.trace); !reason.isEmpty()) {
            run.complain(QStringLiteral("cannot write %1: %2").arg(run.args.trace, reason));
            return exit_usage;
        }
        link.traced = std::make_unique<TracingClock>(link.real, *link.trace);
        run.messages.set_trace(link.trace.get());
    }
    link.session =
        std::make_unique<LinkSession>(PortChoice::from(run.args.port), link.clock(), run.messages, link.trace.get());
    if (const QString problem = link.session->port_problem(); !problem.isEmpty()) {
        run.complain(problem);
        return exit_failed;
    }
    if (connect && !link.session->connect())
        return exit_failed;
    return exit_ok;
}

TransferOptions transfer_options(const CommandRun& run)
{
    TransferOptions o;
    o.pager_guard = run.args.pager_guard;
    o.password_check = run.args.password_check;
    return o;
}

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

// One pager: write, then verify what was written; the journal gets its line
// at once. Returns whether both went through; `status` is set when the
// journal could not be written.
bool write_pager(const CommandRun& run, Transfers& transfers, PagerTable& table, Journal* journal,
                 std::optional<int64_t> capcode, int& status)
{
    transfers.tbl_writeall(0, PagerTable::last_index);
    if (!transfers.transfer_failed)
        transfers.verify(0, PagerTable::last_index, 1);
    run.console.end_progress_line();
    const bool ok = !transfers.transfer_failed;
    if (journal) {
        const auto& b = table.bytes();
        const QString reason =
            journal->record(QDateTime::currentDateTime(), capcode, ok,
                            QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())));
        if (!reason.isEmpty()) {
            run.complain(QStringLiteral("cannot write %1: %2").arg(journal->path(), reason));
            status = exit_usage;
        }
    }
    return ok;
}

int run_batch(const CommandRun& run, Transfers& transfers, PagerTable& table, Journal* journal, BatchPlan* plan)
{
    CapcodeRows rows;
    rows.long_pair = read_CapLen(table).long_pair;
    rows.text = read_dftaddr(table, rows.long_pair);
    int written = 0;
    int failed = 0;
    int status = exit_ok;
    while (true) {
        if (plan && !plan->next_pager(table, rows, status))
            break;
        const QString shown = rows.text[0];
        const auto capcode = decode_capcodes(table)[0];
        if (journal_refuses(run, journal, capcode)) {
            if (plan)
                plan->give_back();
            status = exit_failed;
            break;
        }
        run.console.err(QStringLiteral(" 1st capcode : ") + shown + QLatin1Char('\n'));
        const bool ok = write_pager(run, transfers, table, journal, capcode, status);
        // A ledger that cannot take the record stops the batch after this pager.
        const bool recorded = !plan || plan->pager_done(table, ok, status);
        run.console.out(shown + (ok ? QStringLiteral(" written\n") : QStringLiteral(" failed\n")));
        ok ? ++written : ++failed;
        if (status != exit_ok || !recorded)
            break;
        if (ok) {
            // The next pager gets the next capcode; at the limit the batch
            // cannot go on without giving two pagers one address.
            if ((!plan || plan->increases()) && !set_capcode(table, rows, 0, run.messages)) {
                status = exit_failed;
                break;
            }
            if (run.args.save && (status = save_table(run, run.args.files[0], table)) != exit_ok)
                break;
        }
        if ((run.args.count && written >= *run.args.count) || (plan && plan->finished()))
            break;
        run.console.err(QStringLiteral("Next pager: put it on the board and press Enter (q and Enter to stop): "));
        const auto answer = run.console.read_line();
        // A terminal echoes the Enter; an answer from a pipe ends the line here.
        if (!run.console.interactive())
            run.console.err(QStringLiteral("\n"));
        if (!answer)
            break;
        if (answer->trimmed().compare(QLatin1String("q"), Qt::CaseInsensitive) == 0)
            break;
    }
    run.console.err(QStringLiteral("Pagers written: %1, failed: %2\n").arg(written).arg(failed));
    if (status == exit_ok && failed > 0)
        status = exit_failed;
    return status;
}

} // namespace

int run_ports(const CommandRun& run)
{
    LinkRun link(run.messages);
    if (const int s = open_link(run, link, false); s != exit_ok)
        return s;
    const QList<PortRow> rows = link.session->ports(run.args.probe);
    if (rows.isEmpty())
        run.console.err(QStringLiteral("No serial port in the device map.\n"));
    for (const PortRow& r : rows) {
        QString line = QStringLiteral("COM%1\t%2\t%3").arg(r.number).arg(r.device, r.description);
        if (run.args.probe)
            line += QLatin1Char('\t') + r.answer;
        else if (!r.access.isEmpty())
            line += QLatin1Char('\t') + r.access;
        run.console.out(line + QLatin1Char('\n'));
    }
    return exit_ok;
}

int run_read(const CommandRun& run)
{
    const QString out = run.args.files[0];
    if (!may_write(run, out))
        return exit_failed;
    int status = exit_ok;
    LedgerRun ledger(run);
    if (!ledger.open(status))
        return status;
    LinkRun link(run.messages);
    if (const int s = open_link(run, link); s != exit_ok)
        return s;
    PagerTable table = build_factory_table();
    Transfers transfers(link.session->pager_link(), table, run.messages, transfer_options(run));
    TerminalProgress progress(run.console);
    transfers.set_progress(&progress);
    transfers.tbl_readall(0, PagerTable::last_index);
    run.console.end_progress_line();
    const bool ok = !transfers.transfer_failed;
    ledger.record(LedgerOperation::Read, ok ? &table : nullptr, ok, status);
    if (!ok)
        return exit_failed;
    const int saved = save_table(run, out, table);
    return saved != exit_ok ? saved : status;
}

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
    LedgerRun ledger(run);
    if (!ledger.open(status))
        return status;
    LinkRun link(run.messages);
    if (const int s = open_link(run, link); s != exit_ok)
        return s;
    Transfers transfers(link.session->pager_link(), *table, run.messages, transfer_options(run));
    TerminalProgress progress(run.console);
    transfers.set_progress(&progress);

    if (run.args.batch) {
        std::optional<BatchPlan> plan;
        if (ledger.active() || order)
            plan.emplace(run, ledger, order ? &*order : nullptr, journal.get());
        return run_batch(run, transfers, *table, journal.get(), plan ? &*plan : nullptr);
    }

    const auto capcode = decode_capcodes(*table)[0];
    if (journal_refuses(run, journal.get(), capcode) || !ledger.reserve_single(*table, status))
        return status != exit_ok ? status : exit_failed;
    const bool ok = write_pager(run, transfers, *table, journal.get(), capcode, status);
    ledger.finish_single(*table, ok, status);
    if (!ok)
        return status != exit_ok ? status : exit_failed;
    if (status != exit_ok)
        return status;
    return run.args.save ? save_table(run, run.args.files[0], *table) : exit_ok;
}

int run_verify(const CommandRun& run)
{
    int status = exit_ok;
    const auto table = load_table(run, run.args.files[0], status);
    if (!table)
        return status;
    PagerTable compared = *table;
    LedgerRun ledger(run);
    if (!ledger.open(status))
        return status;
    LinkRun link(run.messages);
    if (const int s = open_link(run, link); s != exit_ok)
        return s;
    Transfers transfers(link.session->pager_link(), compared, run.messages, transfer_options(run));
    TerminalProgress progress(run.console);
    transfers.set_progress(&progress);
    transfers.verify(0, PagerTable::last_index, 2);
    run.console.end_progress_line();
    const bool ok = !transfers.transfer_failed;
    ledger.record(LedgerOperation::Verify, &compared, ok, status);
    return ok ? status : exit_failed;
}

int run_firmware(const CommandRun& run)
{
    int status = exit_ok;
    LedgerRun ledger(run);
    if (!ledger.open(status))
        return status;
    LinkRun link(run.messages);
    if (const int s = open_link(run, link); s != exit_ok)
        return s;
    PagerTable table = build_factory_table();
    Transfers transfers(link.session->pager_link(), table, run.messages, transfer_options(run));
    transfers.check_firmware();
    const bool ok = !transfers.transfer_failed;
    ledger.record(LedgerOperation::Firmware, nullptr, ok, status);
    return ok ? status : exit_failed;
}

} // namespace meridia::cli
