#pragma once
// What the command-line tests share: meridia-cli run in this process on a
// console of strings, meridia-sim on a pseudo-terminal of its own, files
// read back whole.
#include "../ledger/sim_board.h"
#include "cli/commands.h"
#include "cli/console.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace meridia::testing {

struct Result {
    int status;
    QString out;
    QString err;
};

// meridia-cli with these arguments; `input` answers its questions, `tty`
// makes the console a terminal.
inline Result run(const QStringList& args, const QStringList& input = {}, bool tty = false)
{
    cli::StringConsole console;
    console.input = input;
    console.tty = tty;
    const int status = cli::run_cli(args, console);
    return {status, console.out_text, console.err_text};
}

inline QByteArray read_file(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// meridia-sim on a pseudo-terminal of its own, stopped at the end.
class Sim {
public:
    bool start(const QStringList& args = {})
    {
        process_.start(sim_program(), args);
        if (!process_.waitForStarted() || !process_.waitForReadyRead(5000))
            return false;
        path = QString::fromLocal8Bit(process_.readLine()).trimmed();
        return path.startsWith(QLatin1String("/dev/"));
    }
    ~Sim() { stop(); }
    // Stops the board; what it logged (with --verbose) on standard error.
    QString stop()
    {
        process_.terminate();
        process_.waitForFinished(5000);
        return QString::fromLocal8Bit(process_.readAllStandardError());
    }
    QString path;

private:
    QProcess process_;
};

} // namespace meridia::testing
