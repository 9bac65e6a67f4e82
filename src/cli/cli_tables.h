#pragma once
// The commands and options of meridia-cli, each written once: parsing, the
// refusals, --help and the dispatch all read these tables. A new command is
// one entry in cli_commands() (src/cli/command_table.cpp); a new option is
// one entry in cli_options() (src/cli/cli_options.cpp).
#include "cli_args.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace meridia::cli {

struct CommandRun;

// One line of the help: a form on the left, what it does on the right. A
// row without a form goes on with the text of the row before it; a row
// without a text is a form alone.
struct HelpRow {
    QString form;
    QString text;
};

// An option: its name, whether a value follows it, and where it goes.
struct CliOption {
    QString name;
    QString short_name; // "-h" for --help; empty for most
    bool takes_value = false;
    // Stores the option (and its value) in the arguments; the refusal, or
    // empty.
    std::function<QString(CliArgs&, const QString& value)> store;
    // Taken by every command; the others only by the commands listing them.
    bool every_command = false;
    // Its rows under "Options:" in --help; empty for the options the
    // commands' own rows explain.
    QList<HelpRow> help;
};

const QList<CliOption>& cli_options();
// The option by its name or short name; null for none.
const CliOption* find_option(const QString& name);

// Where a command is listed in --help.
enum class HelpSection { Tables, Board, Ledger };

struct CliCommand {
    QString name;
    // What each file is, as the refusal of a wrong number of files names it.
    QStringList files;
    // The options it takes besides those every command takes.
    QStringList options;
    HelpSection section;
    // Its rows in --help. The first form starts with the command's name; a
    // form starting with "[" stands under the options of the first form.
    QList<HelpRow> help;
    int (*run)(const CommandRun&);
};

const QList<CliCommand>& cli_commands();
// The command by its name; null for none.
const CliCommand* find_command(const QString& name);

// Options that several commands take alike, explained once in --help after
// the last of those commands: the commands are the ones taking `option`.
struct SharedOptionsHelp {
    QString option;
    QString form;
    QStringList text;
};

const QList<SharedOptionsHelp>& shared_options_help();

} // namespace meridia::cli
