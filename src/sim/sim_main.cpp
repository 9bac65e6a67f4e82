// meridia-sim: the virtual programmer board with a pager on it, served on
// a pseudo-terminal. The first line on standard output is the path to open
// (meridia-pro --port PATH, or any serial terminal).
#include "fault_text.h"
#include "pager_memory.h"
#include "pty_server.h"
#include "virtual_board.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

using namespace meridia;

namespace {

PtyBoardServer* running = nullptr;

void on_signal(int)
{
    if (running)
        running->stop();
}

const char* request_name(RequestKind kind)
{
    switch (kind) {
    case RequestKind::Probe: return "probe";
    case RequestKind::Start: return "start";
    case RequestKind::Release: return "release";
    case RequestKind::WriteBlock: return "write";
    case RequestKind::ReadBlock: return "read";
    case RequestKind::Unknown: break;
    }
    return "unknown";
}

int refuse(const char* what)
{
    std::fprintf(stderr, "meridia-sim: %s\n", what);
    return 2;
}

// The pager keeps one byte a character; the command line may bring more.
std::optional<std::string> single_byte_text(const QString& text)
{
    std::string out;
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return std::nullopt;
        out.push_back(static_cast<char>(c.unicode()));
    }
    return out;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("meridia-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MERIDIA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Serves the virtual programmer board on a pseudo-terminal and prints its path.\n"
        "The pager holds the factory image with a valid checksum unless --image is given;\n"
        "--model, --version and --password then change it.\n"
        "Faults: kind[:on=REQUEST][:after=N][:times=N][:ms=N][:count=N][:addr=A] with kind one of\n"
        "no-answer, lose-bytes, noise, bad-checksum, plain-checksum, wrong-ack, unplug, slow,\n"
        "stuck (the EEPROM byte at addr=A keeps its value, e.g. stuck:addr=0x123)\n"
        "and REQUEST one of probe, start, release, write, read.\n"
        "--version on its own, as the last word, shows the program's version."));
    parser.addHelpOption();
    const QCommandLineOption realtime(QStringLiteral("realtime"),
                                      QStringLiteral("Pace every byte as a 9600-baud line would."));
    const QCommandLineOption delay(QStringLiteral("delay"), QStringLiteral("Wait MS before every reply."),
                                   QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption fault(QStringLiteral("fault"), QStringLiteral("Add a fault (repeatable)."),
                                   QStringLiteral("FAULT"));
    const QCommandLineOption image(QStringList{QStringLiteral("image"), QStringLiteral("memory")},
                                   QStringLiteral("Load the pager memory from a 4096-byte table file."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption model(QStringLiteral("model"),
                                   QStringLiteral("The pager's model text at 0x7E0, 12 characters."),
                                   QStringLiteral("TEXT"));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("The firmware version byte of the record at 0x7FA (0-255 or 0x00-0xFF)."),
                                     QStringLiteral("V"));
    const QCommandLineOption password(QStringLiteral("password"),
                                      QStringLiteral("The pager's R/W password at 0x3B7, 6 characters."),
                                      QStringLiteral("TEXT"));
    const QCommandLineOption save(QStringLiteral("save"),
                                  QStringLiteral("Write the pager memory to FILE when the board stops."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption verbose(QStringLiteral("verbose"),
                                     QStringLiteral("Log every request on standard error."));
    parser.addOptions({realtime, delay, fault, image, model, version, password, save, verbose});
    // "--version V" sets the pager's firmware byte; without a value after it
    // (which would otherwise be an error) it asks for the program's version.
    if (app.arguments().size() > 1 && app.arguments().last() == QLatin1String("--version"))
        parser.showVersion();
    parser.process(app);

    VirtualBoard board;
    std::string error;
    if (parser.isSet(image)) {
        const auto loaded = load_pager_image(parser.value(image), &error);
        if (!loaded)
            return refuse(error.c_str());
        board.memory() = *loaded;
    }
    if (parser.isSet(model)) {
        const auto text = single_byte_text(parser.value(model));
        if (!text)
            return refuse("the model text must be single-byte characters");
        if (!store_model_text(board.memory(), *text, &error))
            return refuse(error.c_str());
    }
    if (parser.isSet(version)) {
        const auto v = parse_number(parser.value(version).toStdString());
        if (!v || *v > 0xFF)
            return refuse("bad --version: a byte, 0-255 or 0x00-0xFF");
        store_version_record(board.memory(), static_cast<uint8_t>(*v));
    }
    if (parser.isSet(password)) {
        const auto text = single_byte_text(parser.value(password));
        if (!text)
            return refuse("the password must be single-byte characters");
        if (!store_pager_password(board.memory(), *text, &error))
            return refuse(error.c_str());
    }
    bool ok = false;
    const int delay_ms = parser.value(delay).toInt(&ok);
    if (!ok || delay_ms < 0)
        return refuse("bad --delay");
    board.set_reply_delay_ms(delay_ms);
    for (const QString& text : parser.values(fault)) {
        const auto parsed = parse_fault(text.toStdString(), &error);
        if (!parsed)
            return refuse(error.c_str());
        board.add_fault(*parsed);
    }

    if (parser.isSet(verbose)) {
        board.on_request = [](const BoardRequest& r) {
            std::fprintf(stderr, "%10.3f ms  %-7s address 0x%03X count %3d%s\n", r.at_us / 1000.0,
                         request_name(r.kind), r.address < 0 ? 0 : r.address, r.count,
                         r.checksum_ok ? "" : "  (bad sum, ignored)");
        };
    }

    PtyBoardServer server(board, parser.isSet(realtime));
    if (!server.open(&error)) {
        std::fprintf(stderr, "meridia-sim: %s\n", error.c_str());
        return 1;
    }
    running = &server;
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    std::printf("%s\n", server.slave_path().c_str());
    std::fflush(stdout);

    server.serve();
    running = nullptr;

    if (!board.attached())
        std::fprintf(stderr, "meridia-sim: board unplugged\n");
    if (parser.isSet(save)) {
        QFile file(parser.value(save));
        const auto& bytes = board.memory().bytes();
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(bytes.data()), PagerTable::size) != PagerTable::size) {
            std::fprintf(stderr, "meridia-sim: cannot write %s\n", qPrintable(parser.value(save)));
            return 1;
        }
    }
    return 0;
}
