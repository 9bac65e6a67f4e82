// The commands that work on table files only.
#include "command_run.h"
#include "table_diff.h"
#include "table_json.h"

#include "table/factory.h"
#include "table/table_file.h"

#include <QFile>

namespace meridia::cli {

// Whether `out` may be written is checked before the factory table is built, so a refusal leaves
// nothing written.
int run_new(const CommandRun& run)
{
    const QString out = run.args.files[0];
    if (!may_write(run, out))
        return exit_failed;
    return save_table(run, out, build_factory_table());
}

int run_show(const CommandRun& run)
{
    int status = exit_ok;
    const auto table = load_table(run, run.args.files[0], status);
    if (!table)
        return status;
    // --json prints the same JSON that export writes to a file; otherwise the table is shown as
    // text.
    run.console.out(run.args.json ? QString::fromUtf8(export_table_json(*table)) : show_table_text(*table));
    return exit_ok;
}

int run_export(const CommandRun& run)
{
    int status = exit_ok;
    const auto table = load_table(run, run.args.files[0], status);
    if (!table)
        return status;
    const QString out = run.args.files[1];
    if (!may_write(run, out))
        return exit_failed;
    if (const QString reason = save_whole_file(out, export_table_json(*table)); !reason.isEmpty()) {
        run.complain(QStringLiteral("cannot write %1: %2").arg(out, reason));
        return exit_usage;
    }
    return exit_ok;
}

// The input is read whole before anything else; a missing file, a file that cannot be opened and a
// failed read each end as a usage error with their own message.
int run_import(const CommandRun& run)
{
    const QString in = run.args.files[0];
    const QString out = run.args.files[1];
    QFile file(in);
    if (!file.exists()) {
        run.complain(QStringLiteral("%1: there is no such file").arg(in));
        return exit_usage;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        run.complain(QStringLiteral("cannot read %1: %2").arg(in, file.errorString()));
        return exit_usage;
    }
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        run.complain(QStringLiteral("cannot read %1: %2").arg(in, file.errorString()));
        return exit_usage;
    }
    // may_write is asked only once the input has been read, and before the document is parsed.
    if (!may_write(run, out))
        return exit_failed;

    const JsonImport imported = import_table_json(text, run.messages);
    // A document that cannot be read is bad input (exit_usage); one the rules refuse is printed
    // plainly and ends as exit_failed.
    switch (imported.status) {
    case JsonImport::Status::Unreadable:
        run.complain(in + QStringLiteral(": ") + imported.error);
        return exit_usage;
    case JsonImport::Status::Refused:
        run.console.err(in + QStringLiteral(": ") + imported.error + QLatin1Char('\n'));
        return exit_failed;
    case JsonImport::Status::Ok:
        break;
    }
    return save_table(run, out, imported.table);
}

int run_diff(const CommandRun& run)
{
    int status = exit_ok;
    const auto a = load_table(run, run.args.files[0], status);
    if (!a)
        return status;
    // The second table is loaded only when the first loaded; either failure ends with that load's
    // status.
    const auto b = load_table(run, run.args.files[1], status);
    if (!b)
        return status;
    const TableDiff diff = diff_tables(*a, *b);
    run.console.out(diff.text());
    // Any difference, in a field or in an unshown byte, ends with exit_failed, so scripts can test
    // for equal tables.
    return diff.empty() ? exit_ok : exit_failed;
}

} // namespace meridia::cli
