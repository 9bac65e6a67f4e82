#include "ledger_recorder.h"
#include "link_controller.h"
#include "main_window.h"
#include "qt_messages.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <QIcon>

namespace {

// "default.tbl" lives beside the program, where a dealer's copy of the
// program folder keeps it. An installed program (its folder holds the
// desktop entry's share folder beside it: /usr/bin, /usr/local/bin, ...)
// keeps it in the user's data folder (~/.local/share/meridia-pro), whoever
// runs it: root may write /usr/bin, but a table has no place there.
bool installed()
{
    return QFileInfo::exists(QCoreApplication::applicationDirPath() +
                             QStringLiteral("/../share/applications/org.meridia.MeridiaPro.desktop"));
}

QString table_folder()
{
    const QString program = QCoreApplication::applicationDirPath();
    if (!installed() && QFileInfo(program).isWritable())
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
        // Looking the icon up in the themes walks their folders: only an
        // installed program has one to find.
        if (installed())
            QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.meridia.MeridiaPro")));
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Meridia Pro: prepare, write, read and verify pager tables."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption link(QStringLiteral("link"),
                                  QStringLiteral("The programmer link: usb (the programmer board) or lpt (the "
                                                 "parallel-port cable). Default: %1.")
                                      .arg(meridia::link_mode_text(meridia::default_link_kind()).toLower()),
                                  QStringLiteral("usb|lpt"));
    const QCommandLineOption simulate(QStringLiteral("simulate"),
                                      QStringLiteral("Attach a virtual programmer board (with --link lpt, a simulated "
                                                     "pager at the cable's end)."));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Add a serial port to the device map."),
                                  QStringLiteral("PATH"));
    const QCommandLineOption guard(QStringLiteral("pager-guard"), QStringLiteral("Guard writes to the pager."));
    const QCommandLineOption password(QStringLiteral("password-check"), QStringLiteral("Check the pager password."));
    const QCommandLineOption parport(QStringLiteral("parport"),
                                     QStringLiteral("Parallel port device for the cable (--link lpt); given again, "
                                                    "the next address (0x378, 0x278, 0x3BC)."),
                                     QStringLiteral("DEVICE"));
    const QCommandLineOption bit_delay(QStringLiteral("bit-delay"),
                                       QStringLiteral("Wait after each line change of the cable (--link lpt), in "
                                                      "microseconds."),
                                       QStringLiteral("US"));
    const QCommandLineOption ledger(QStringLiteral("ledger"),
                                    QStringLiteral("Record the transfers in a ledger: a SQLite file, or "
                                                   "postgresql://[user[:password]@][host][:port]/dbname."),
                                    QStringLiteral("L"));
    parser.addOptions({link, simulate, port, guard, password, parport, bit_delay, ledger});
    parser.process(*app);

    meridia::AppOptions options;
    if (parser.isSet(link)) {
        const auto kind = meridia::link_kind_from(parser.value(link));
        if (!kind) {
            std::fprintf(stderr, "meridia-pro: --link takes usb or lpt, not \"%s\"\n", qPrintable(parser.value(link)));
            return 2;
        }
        options.link = *kind;
    }
    bool delay_ok = true;
    if (parser.isSet(bit_delay) && (parser.value(bit_delay).toInt(&delay_ok) <= 0 || !delay_ok)) {
        std::fprintf(stderr, "meridia-pro: --bit-delay takes a whole number of microseconds above 0\n");
        return 2;
    }
    if (parser.isSet(password) && !parser.isSet(guard)) {
        std::fprintf(stderr, "meridia-pro: --password-check needs --pager-guard (the password is checked on a "
                             "guarded transfer)\n");
        return 2;
    }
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
    auto* controller = new meridia::LinkController(window, options.simulate);
    // The window shows at once; the board is looked for behind it.
    controller->search_behind = true;
    window.attach_link(controller);
    auto* recorder = new meridia::LedgerRecorder(window, tapped);
    // The frame on the screen first; the editors are built and filled from
    // the table as soon as it is there, before any input is taken.
    window.menuBar()->setEnabled(false);
    window.show();
    QTimer::singleShot(0, &window, [&window, recorder, &options] {
        window.start();
        if (!options.ledger.isEmpty())
            recorder->open(options.ledger);
        window.menuBar()->setEnabled(true);
    });
    return app->exec();
}
