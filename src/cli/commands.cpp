// The command line, and the commands that work on table files only.
#include "commands.h"
#include "command_run.h"
#include "table_diff.h"
#include "table_json.h"

#include "table/factory.h"
#include "table/table_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace meridia::cli {

namespace {

const QString overwrite_question = QStringLiteral("This file is arealy exist ! \nAre you sure overwrite this file?");

QString write_file(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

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
    if (const QString reason = write_file(out, export_table_json(*table)); !reason.isEmpty()) {
        run.complain(QStringLiteral("cannot write %1: %2").arg(out, reason));
        return exit_usage;
    }
    return exit_ok;
}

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
    if (!may_write(run, out))
        return exit_failed;

    const JsonImport imported = import_table_json(text, run.messages);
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
    const auto b = load_table(run, run.args.files[1], status);
    if (!b)
        return status;
    const TableDiff diff = diff_tables(*a, *b);
    run.console.out(diff.text());
    return diff.empty() ? exit_ok : exit_failed;
}

} // namespace

void CommandRun::complain(const QString& text) const
{
    console.end_progress_line();
    console.err(QStringLiteral("meridia-cli: ") + text + QLatin1Char('\n'));
}

std::optional<PagerTable> load_table(const CommandRun& run, const QString& path, int& status)
{
    TableFileLoad loaded = load_table_file(path);
    if (loaded.status == TableFileLoad::Status::Ok)
        return loaded.table;
    // The window's texts name the file only now and then.
    QString text = loaded.message;
    if (!text.contains(path))
        text = path + QStringLiteral(": ") + text;
    run.messages.info(text);
    const bool unreadable =
        loaded.status == TableFileLoad::Status::Missing || loaded.status == TableFileLoad::Status::Unreadable;
    status = unreadable ? exit_usage : exit_failed;
    return std::nullopt;
}

bool may_write(const CommandRun& run, const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    return run.messages.ask_yes_no(path + QStringLiteral(": ") + overwrite_question, Messages::Icon::None);
}

int save_table(const CommandRun& run, const QString& path, const PagerTable& t)
{
    if (const QString reason = save_table_file(path, t); !reason.isEmpty()) {
        run.complain(QStringLiteral("cannot write %1: %2").arg(path, reason));
        return exit_usage;
    }
    return exit_ok;
}

int run_cli(const QStringList& arguments, Console& console)
{
    const ParsedArgs parsed = parse_args(arguments);
    if (!parsed.args) {
        console.err(QStringLiteral("meridia-cli: %1\nTry \"meridia-cli --help\".\n").arg(parsed.error));
        return exit_usage;
    }
    const CliArgs& args = *parsed.args;
    if (args.help) {
        console.out(usage_text());
        return exit_ok;
    }
    if (args.version) {
        console.out(QStringLiteral("meridia-cli %1\n").arg(QStringLiteral(MERIDIA_VERSION)));
        return exit_ok;
    }

    TerminalMessages messages(console, {args.yes, args.password});
    const CommandRun run{args, console, messages};
    const QString& c = args.command;
    int status = exit_usage;
    if (c == QLatin1String("new"))
        status = run_new(run);
    else if (c == QLatin1String("show"))
        status = run_show(run);
    else if (c == QLatin1String("export"))
        status = run_export(run);
    else if (c == QLatin1String("import"))
        status = run_import(run);
    else if (c == QLatin1String("diff"))
        status = run_diff(run);
    else if (c == QLatin1String("ports"))
        status = run_ports(run);
    else if (c == QLatin1String("read"))
        status = run_read(run);
    else if (c == QLatin1String("write"))
        status = run_write(run);
    else if (c == QLatin1String("verify"))
        status = run_verify(run);
    else if (c == QLatin1String("firmware"))
        status = run_firmware(run);
    else if (c == QLatin1String("ledger"))
        status = run_ledger(run);
    console.end_progress_line();
    return status;
}

} // namespace meridia::cli
