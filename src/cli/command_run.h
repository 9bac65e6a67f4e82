#pragma once
#include "cli_args.h"
#include "commands.h"
#include "terminal_messages.h"
#include "table/pager_table.h"

#include <optional>

namespace meridia::cli {

// What every command works with: its arguments, the console, and the
// messages as the terminal shows them.
struct CommandRun {
    const CliArgs& args;
    Console& console;
    TerminalMessages& messages;

    // A complaint of this program itself (not a message of the window).
    void complain(const QString& text) const;
};

// A table file with the checks and messages of the window's "Open".
// Sets `status` when the file is refused.
std::optional<PagerTable> load_table(const CommandRun& run, const QString& path, int& status);

// Whether `path` may be written: a file that exists is overwritten only
// when the window's question for it is answered Yes.
bool may_write(const CommandRun& run, const QString& path);

// Writes the table file; exit_ok, or exit_usage with the reason shown.
int save_table(const CommandRun& run, const QString& path, const PagerTable& t);

// The commands, as the command table calls them; each returns its exit status.
int run_new(const CommandRun& run);
int run_show(const CommandRun& run);
int run_export(const CommandRun& run);
int run_import(const CommandRun& run);
int run_diff(const CommandRun& run);
int run_ports(const CommandRun& run);
int run_read(const CommandRun& run);
int run_write(const CommandRun& run);
int run_verify(const CommandRun& run);
int run_firmware(const CommandRun& run);
int run_ledger(const CommandRun& run);

} // namespace meridia::cli
