// The commands that talk to the programmer board: the same transfers, in
// the same order and with the same messages as the window's transfer
// dialog, and the batch that programs one pager after another.
#include "batch_plan.h"
#include "cli_link.h"
#include "command_run.h"
#include "interrupt.h"
#include "journal.h"
#include "ledger_run.h"
#include "table_diff.h"
#include "trace.h"

#include "editors/capcode_rows.h"
#include "link/pager_transfers.h"
#include "table/factory.h"

#include <QDir>
#include <memory>

namespace meridia::cli {

namespace {

const QString nothing_changed = QStringLiteral("Interrupted: nothing was changed.");
const QString partly_written = QStringLiteral("Interrupted: the pager is only partly written; write it again.");
const QString not_verified = QStringLiteral("Interrupted: the pager is written but not verified; verify it.");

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
    link.session = std::make_unique<LinkSession>(run.args, link.clock(), run.messages, link.trace.get());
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
    if (InterruptGuard::requested()) {
        run.console.err(nothing_changed + QLatin1Char('\n'));
        return exit_interrupted;
    }
    return exit_ok;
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

// The board released and its port closed first, then the word on the pager.
int interrupted(const CommandRun& run, LinkRun& link, const QString& left)
{
    link.session->release();
    run.console.end_progress_line();
    run.console.err(left + QLatin1Char('\n'));
    return exit_interrupted;
}

int run_batch(const CommandRun& run, LinkRun& link, PagerTransfers& transfers, PagerTable& table, Journal* journal,
              BatchPlan* plan)
{
    QString left;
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
        const PagerResult result = write_pager(run, transfers, table, journal, capcode, status, left);
        const bool ok = result == PagerResult::Ok;
        // A ledger that cannot take the record stops the batch after this
        // pager; an interrupted pager is recorded as failed and its
        // reservation released.
        const bool recorded = !plan || plan->pager_done(table, ok, status);
        run.console.out(shown + (ok                                 ? QStringLiteral(" written\n")
                                 : result == PagerResult::Failed ? QStringLiteral(" failed\n")
                                                                 : QStringLiteral(" interrupted\n")));
        ok ? ++written : ++failed;
        if (status != exit_ok || !recorded || result == PagerResult::Interrupted)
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
        if (!answer || InterruptGuard::requested())
            break;
        if (answer->trimmed().compare(QLatin1String("q"), Qt::CaseInsensitive) == 0)
            break;
    }
    if (!left.isEmpty()) {
        interrupted(run, link, left);
    } else if (InterruptGuard::requested()) {
        interrupted(run, link, QStringLiteral("Interrupted between pagers: no pager is left partly written."));
    }
    run.console.err(QStringLiteral("Pagers written: %1, failed: %2\n").arg(written).arg(failed));
    if (InterruptGuard::requested())
        return exit_interrupted;
    if (status == exit_ok && failed > 0)
        status = exit_failed;
    return status;
}

// Where the pager differs from the table, field by field as "diff" names
// them: the first few, with the pager's value on the right.
void show_differences(const CommandRun& run, const PagerTable& expected, const PagerTransfers& transfers)
{
    const std::vector<uint8_t>& got = transfers.verified_bytes;
    if (got.empty())
        return;
    PagerTable pager = expected;
    for (std::size_t i = 0; i < got.size() && transfers.verified_from + int(i) < PagerTable::size; ++i)
        pager.set(transfers.verified_from + int(i), got[i]);
    const TableDiff diff = diff_tables(expected, pager);
    QStringList lines = diff.fields;
    if (!diff.raw.isEmpty())
        lines << QStringLiteral("bytes no field shows:") << diff.raw;
    constexpr int shown = 12;
    QString text = QStringLiteral("The pager differs from the table (table -> pager):\n");
    for (int i = 0; i < lines.size() && i < shown; ++i)
        text += QStringLiteral("  ") + lines[i] + QLatin1Char('\n');
    if (lines.size() > shown)
        text += QStringLiteral("  ... %1 more\n").arg(lines.size() - shown);
    run.console.err(text);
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
        QString line = QStringLiteral("%1\t%2\t%3").arg(r.name, r.device, r.description);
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
    const auto transfers = link.session->make_transfers(table);
    TerminalProgress progress(run.console);
    transfers->set_progress(&progress);
    const Outcome read = transfers->tbl_readall(0, PagerTable::last_index);
    run.console.end_progress_line();
    const bool ok = !transfers->transfer_failed;
    ledger.record(LedgerOperation::Read, ok ? &table : nullptr, ok, status);
    if (read.kind == Outcome::Kind::Interrupted)
        return interrupted(run, link, nothing_changed);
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
    const auto transfers = link.session->make_transfers(*table);
    TerminalProgress progress(run.console);
    transfers->set_progress(&progress);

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
    const auto transfers = link.session->make_transfers(compared);
    TerminalProgress progress(run.console);
    transfers->set_progress(&progress);
    // The pager as the write of this file leaves it, so that a write and a
    // verify of the same file agree.
    const Outcome verified = transfers->verify_as_written(0, PagerTable::last_index);
    run.console.end_progress_line();
    const bool ok = !transfers->transfer_failed;
    ledger.record(LedgerOperation::Verify, &compared, ok, status);
    if (verified.kind == Outcome::Kind::Interrupted)
        return interrupted(run, link, nothing_changed);
    if (verified.message == QLatin1String("Verify Error!"))
        show_differences(run, compared, *transfers);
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
    const auto transfers = link.session->make_transfers(table);
    const Outcome firmware = transfers->check_firmware();
    const bool ok = !transfers->transfer_failed;
    ledger.record(LedgerOperation::Firmware, nullptr, ok, status);
    if (firmware.kind == Outcome::Kind::Interrupted)
        return interrupted(run, link, nothing_changed);
    return ok ? status : exit_failed;
}

} // namespace meridia::cli
