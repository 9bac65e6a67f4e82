#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace meridia::cli {

// The command line of meridia-cli: a command, its files, and options.
struct CliArgs {
    QString command;
    QStringList files;

    // The link
    QString link;          // --link usb|lpt; empty for the build's default
    bool simulate = false; // a virtual board (or the cable's simulated pager) in this process
    QStringList parports;  // the cable's port devices
    int bit_delay_us = 0;
    QString port;
    bool pager_guard = false;
    bool password_check = false;
    std::optional<QString> password;
    QString trace;

    bool json = false;   // show
    bool probe = false;  // ports
    bool yes = false;    // every command that asks
    // write
    bool batch = false;
    std::optional<int> count;
    bool save = false;
    QString journal;
    bool allow_repeat = false;
    QString order;       // write --batch --order FILE; ledger --order FILE
    // The ledger of the transfers (--ledger L), and the bench its records name
    QString ledger;
    QString bench;
    // ledger L: its listing
    std::optional<qint64> capcode;
    bool csv = false;
    QString backup; // write --backup DIR: each pager kept there before it is written

    bool help = false;
    bool version = false;
};

// The arguments after the program name; on a mistake, `error` says what
// is wrong with them.
struct ParsedArgs {
    std::optional<CliArgs> args;
    QString error;
};
ParsedArgs parse_args(const QStringList& arguments);

QString usage_text();

} // namespace meridia::cli
