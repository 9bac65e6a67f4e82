#include "ledger_recorder.h"
#include "link_controller.h"
#include "main_window.h"
#include "qt_messages.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>
#include <QIcon>

namespace {

// "default.tbl" lives beside the program, where a dealer's copy of the
// program folder keeps it. An installed program sits in a folder its users
// may not write (/usr/bin): there the table goes to the user's data folder
// (~/.local/share/meridia-pro), so that "Save" before any "Open" works.
QString table_folder()
{
    const QString program = QCoreApplication::applicationDirPath();
    if (QFileInfo(program).isWritable())
        return program;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty() || !QDir().mkpath(data))
        return program;
    return data;
}

// --help and --version only print: they must work on a terminal without a
// display, where a window system connection would abort the program.
bool prints_only(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "-h" || a == "-?" || a == "--help" || a == "--help-all" || a == "-v" || a == "--version")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::unique_ptr<QCoreApplication> app =
        prints_only(argc, argv) ? std::make_unique<QCoreApplication>(argc, argv) : std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("meridia-pro"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MERIDIA_VERSION));
    if (qobject_cast<QApplication*>(app.get())) {
        // The installed desktop entry and icon (see packaging/linux).
        QGuiApplication::setDesktopFileName(QStringLiteral("org.meridia.MeridiaPro"));
        QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.meridia.MeridiaPro")));
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Meridia Pro: prepare, write, read and verify pager tables."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption simulate(QStringLiteral("simulate"), QStringLiteral("Attach a virtual programmer board."));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Add a serial port to the device map."),
                                  QStringLiteral("PATH"));
    const QCommandLineOption guard(QStringLiteral("pager-guard"), QStringLiteral("Guard writes to the pager."));
    const QCommandLineOption password(QStringLiteral("password-check"), QStringLiteral("Check the pager password."));
    const QCommandLineOption parport(QStringLiteral("parport"),
                                     QStringLiteral("Parallel port device for the cable (LPT build); given again, "
                                                    "the next address (0x378, 0x278, 0x3BC)."),
                                     QStringLiteral("DEVICE"));
    const QCommandLineOption bit_delay(QStringLiteral("bit-delay"),
                                       QStringLiteral("Wait after each line change of the cable, in microseconds."),
                                       QStringLiteral("US"));
    const QCommandLineOption ledger(QStringLiteral("ledger"),
                                    QStringLiteral("Record the transfers in a ledger: a SQLite file, or "
                                                   "postgresql://[user[:password]@][host][:port]/dbname."),
                                    QStringLiteral("L"));
    parser.addOptions({simulate, port, guard, password, parport, bit_delay, ledger});
    parser.process(*app);

    meridia::AppOptions options;
    options.app_path = table_folder();
    options.simulate = parser.isSet(simulate);
    options.ports = parser.values(port);
    options.pager_guard = parser.isSet(guard);
    options.password_check = parser.isSet(password);
    options.parports = parser.values(parport);
    options.bit_delay_us = parser.value(bit_delay).toInt();
    options.ledger = parser.value(ledger);

    meridia::QtMessages messages;
    // Every message passes the tap: a ledger records a transfer's last one.
    meridia::MessageTap tapped(messages);
    meridia::RealClock clock;
    meridia::MainWindow window(options, tapped, clock);
    messages.set_parent(&window);
    auto* link = new meridia::LinkController(window, options.simulate);
    window.attach_link(link);
    auto* recorder = new meridia::LedgerRecorder(window, tapped);
    if (!options.ledger.isEmpty())
        recorder->open(options.ledger);
    window.start();
    window.show();
    return app->exec();
}
