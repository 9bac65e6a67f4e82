#pragma once
#include "console.h"

#include <QStringList>

namespace meridia::cli {

// The exit status of a command.
enum ExitStatus {
    exit_ok = 0,
    // A transfer failed, a check refused, a verify differed, or diff found
    // differences.
    exit_failed = 1,
    // Bad usage, or a file that cannot be read or written.
    exit_usage = 2,
};

// Runs one command line (the arguments after the program's name) against
// the console and returns its exit status. Everything a command says goes
// to the console: results to its output, messages and progress to its
// error stream.
int run_cli(const QStringList& arguments, Console& console);

} // namespace meridia::cli
