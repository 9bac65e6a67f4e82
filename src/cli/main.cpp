// meridia-cli: the transfers and table tools of Meridia Pro without a window.
#include "commands.h"
#include "console.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    // The link waits in an event loop, as it does in the window.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("meridia-cli"));
    meridia::cli::SystemConsole console;
    return meridia::cli::run_cli(QCoreApplication::arguments().mid(1), console);
}
