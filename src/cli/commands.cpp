// The command line: its arguments to the command's handler, and what the
// handlers share.
#include "commands.h"
#include "cli_tables.h"
#include "command_run.h"

#include "table/table_file.h"

#include <QFileInfo>

namespace meridia::cli {

namespace {

const QString overwrite_question = QStringLiteral("This file is arealy exist ! \nAre you sure overwrite this file?");

} // namespace

// Closes an open progress line first, so that the complaint starts on a line of its own. It then
// writes the complaint to standard error after the program's name.
void CommandRun::complain(const QString& text) const
{
    console.end_progress_line();
    console.err(QStringLiteral("meridia-cli: ") + text + QLatin1Char('\n'));
}

// On success the table is returned and status is left alone. On a refusal, the window's message is
// shown through messages and status is set: exit_usage when the file is missing or unreadable,
// exit_failed for every other refusal.
std::optional<PagerTable> load_table(const CommandRun& run, const QString& path, int& status)
{
    TableFileLoad loaded = load_table_file(path);
    if (loaded.status == TableFileLoad::Status::Ok)
        return loaded.table;
    // The window's texts name the file only now and then.
    QString text = loaded.message;
    // The path is prefixed only when the message lacks it, so the path is never named twice.
    if (!text.contains(path))
        text = path + QStringLiteral(": ") + text;
    run.messages.info(text);
    const bool unreadable =
        loaded.status == TableFileLoad::Status::Missing || loaded.status == TableFileLoad::Status::Unreadable;
    status = unreadable ? exit_usage : exit_failed;
    return std::nullopt;
}

// A path that does not exist is written without asking. For an existing file, the answer of the
// yes/no question decides; TerminalMessages was built with args.yes.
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
    // A parse failure prints its reason and the hint on standard error, before any command or
    // messages object exists.
    if (!parsed.args) {
        console.err(QStringLiteral("meridia-cli: %1\nTry \"meridia-cli --help\".\n").arg(parsed.error));
        return exit_usage;
    }
    const CliArgs& args = *parsed.args;
    // --help and --version are answered before the messages are built, so they never prompt.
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
    // parse_args has refused every name the table does not hold.
    const int status = find_command(args.command)->run(run);
    // Closes any progress bar the command left open, so that whatever the shell prints next starts
    // on a fresh line.
    console.end_progress_line();
    return status;
}

} // namespace meridia::cli
