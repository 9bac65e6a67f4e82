#include "link_controller.h"
#include "main_window.h"
#include "qt_messages.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("meridia-pro"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MERIDIA_VERSION));
    // The installed desktop entry and icon (see packaging/linux).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.meridia.MeridiaPro"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.meridia.MeridiaPro")));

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
    parser.addOptions({simulate, port, guard, password, parport, bit_delay});
    parser.process(app);

    meridia::AppOptions options;
    options.simulate = parser.isSet(simulate);
    options.ports = parser.values(port);
    options.pager_guard = parser.isSet(guard);
    options.password_check = parser.isSet(password);
    options.parports = parser.values(parport);
    options.bit_delay_us = parser.value(bit_delay).toInt();

    meridia::QtMessages messages;
    meridia::RealClock clock;
    meridia::MainWindow window(options, messages, clock);
    messages.set_parent(&window);
    auto* link = new meridia::LinkController(window, options.simulate);
    window.attach_link(link);
    window.start();
    window.show();
    return app.exec();
}
