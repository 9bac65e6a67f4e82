// The commands that talk to the programmer board: the same transfers, in
// the same order and with the same messages as the window's transfer
// dialog. The write, single or in a batch, is in write_command.cpp.
#include "command_run.h"
#include "ledger_run.h"
#include "link_run.h"
#include "table_diff.h"

#include "link/pager_transfers.h"
#include "table/factory.h"

namespace meridia::cli {

namespace {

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
    PagerTable table = build_factory_table();
    TransferRun tr(run);
    if (const int s = tr.open(run, table, status); s != exit_ok)
        return s;
    auto& [ledger, link, progress, transfers] = tr;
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

int run_verify(const CommandRun& run)
{
    int status = exit_ok;
    const auto table = load_table(run, run.args.files[0], status);
    if (!table)
        return status;
    PagerTable compared = *table;
    TransferRun tr(run);
    if (const int s = tr.open(run, compared, status); s != exit_ok)
        return s;
    auto& [ledger, link, progress, transfers] = tr;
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
    PagerTable table = build_factory_table();
    TransferRun tr(run);
    if (const int s = tr.open(run, table, status, false); s != exit_ok)
        return s;
    auto& [ledger, link, progress, transfers] = tr;
    const Outcome firmware = transfers->check_firmware();
    const bool ok = !transfers->transfer_failed;
    ledger.record(LedgerOperation::Firmware, nullptr, ok, status);
    if (firmware.kind == Outcome::Kind::Interrupted)
        return interrupted(run, link, nothing_changed);
    return ok ? status : exit_failed;
}

} // namespace meridia::cli
