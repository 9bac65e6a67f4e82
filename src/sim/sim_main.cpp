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

// The options of the command line.
struct SimOptions {
    QCommandLineOption realtime{QStringLiteral("realtime"), QStringLiteral("Pace every byte as a 9600-baud line would.")};
    QCommandLineOption delay{QStringLiteral("delay"), QStringLiteral("Wait MS before every reply."), QStringLiteral("MS"),
                             QStringLiteral("0")};
    QCommandLineOption fault{QStringLiteral("fault"), QStringLiteral("Add a fault (repeatable)."), QStringLiteral("FAULT")};
    QCommandLineOption image{QStringList{QStringLiteral("image"), QStringLiteral("memory")},
                             QStringLiteral("Load the pager memory from a 4096-byte table file."), QStringLiteral("FILE")};
    QCommandLineOption model{QStringLiteral("model"), QStringLiteral("The pager's model text at 0x7E0, 12 characters."),
                             QStringLiteral("TEXT")};
    QCommandLineOption firmware_version{
        QStringLiteral("firmware-version"),
        QStringLiteral("The firmware version byte of the record at 0x7FA (0-255 or 0x00-0xFF)."), QStringLiteral("V")};
    QCommandLineOption password{QStringLiteral("password"),
                                QStringLiteral("The pager's R/W password at 0x3B7, 6 characters."), QStringLiteral("TEXT")};
    QCommandLineOption save{QStringLiteral("save"), QStringLiteral("Write the pager memory to FILE when the board stops."),
                            QStringLiteral("FILE")};
    QCommandLineOption verbose{QStringLiteral("verbose"), QStringLiteral("Log every request on standard error.")};

    void add_to(QCommandLineParser& parser) const
    {
        parser.addOptions({realtime, delay, fault, image, model, firmware_version, password, save, verbose});
    }
    // Whether `word` is one of these options followed by its value.
    bool takes_value(const QString& word) const
    {
        for (const QCommandLineOption* o : {&delay, &fault, &image, &model, &firmware_version, &password, &save})
            for (const QString& name : o->names())
                if (word == QStringLiteral("--") + name)
                    return true;
        return false;
    }
};

const QString old_firmware_option = QStringLiteral("--version");

// "--version V" set the firmware byte before --firmware-version did, and
// still does, so that the scripts written for it keep working: the
// arguments with it renamed. Without a value, "--version" asks for the
// program's version. `renamed` says whether the old name was used.
QStringList with_firmware_option_renamed(const QStringList& arguments, const SimOptions& options, bool& renamed)
{
    QStringList out = arguments.mid(0, 1); // the program
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        if (word == QLatin1String("--")) {
            out += arguments.mid(i);
            break;
        }
        if (options.takes_value(word) && i + 1 < arguments.size()) {
            out << word << arguments[++i];
        } else if (word.startsWith(old_firmware_option + QLatin1Char('='))) {
            out << QStringLiteral("--firmware-version") + word.mid(old_firmware_option.size());
            renamed = true;
        } else if (word == old_firmware_option && i + 1 < arguments.size() &&
                   !arguments[i + 1].startsWith(QLatin1Char('-'))) {
            out << QStringLiteral("--firmware-version") << arguments[++i];
            renamed = true;
        } else {
            out << word;
        }
    }
    return out;
}

// The pager's memory as the options make it: the image, then the model
// text, the firmware version and the password. 0, or the exit status of a
// refusal.
int set_up_pager(const QCommandLineParser& parser, const SimOptions& o, bool old_firmware_name, PagerTable& memory)
{
    std::string error;
    if (parser.isSet(o.image)) {
        const auto loaded = load_pager_image(parser.value(o.image), &error);
        if (!loaded)
            return refuse(error.c_str());
        memory = *loaded;
    }
    if (parser.isSet(o.model)) {
        const auto text = single_byte_text(parser.value(o.model));
        if (!text)
            return refuse("the model text must be single-byte characters");
        if (!store_model_text(memory, *text, &error))
            return refuse(error.c_str());
    }
    if (parser.isSet(o.firmware_version)) {
        const auto v = parse_number(parser.value(o.firmware_version).toStdString());
        if (!v || *v > 0xFF)
            return refuse(old_firmware_name ? "bad --version: a byte, 0-255 or 0x00-0xFF"
                                            : "bad --firmware-version: a byte, 0-255 or 0x00-0xFF");
        store_version_record(memory, static_cast<uint8_t>(*v));
    }
    if (parser.isSet(o.password)) {
        const auto text = single_byte_text(parser.value(o.password));
        if (!text)
            return refuse("the password must be single-byte characters");
        if (!store_pager_password(memory, *text, &error))
            return refuse(error.c_str());
    }
    return 0;
}

// The board's reply delay, faults and request log. 0, or the exit status
// of a refusal.
int set_up_board(const QCommandLineParser& parser, const SimOptions& o, VirtualBoard& board)
{
    bool ok = false;
    const int delay_ms = parser.value(o.delay).toInt(&ok);
    if (!ok || delay_ms < 0)
        return refuse("bad --delay");
    board.set_reply_delay_ms(delay_ms);
    std::string error;
    for (const QString& text : parser.values(o.fault)) {
        const auto parsed = parse_fault(text.toStdString(), &error);
        if (!parsed)
            return refuse(error.c_str());
        board.add_fault(*parsed);
    }
    if (parser.isSet(o.verbose)) {
        board.on_request = [](const BoardRequest& r) {
            std::fprintf(stderr, "%10.3f ms  %-7s address 0x%03X count %3d%s\n", r.at_us / 1000.0,
                         request_name(r.kind), r.address < 0 ? 0 : r.address, r.count,
                         r.checksum_ok ? "" : "  (bad sum, ignored)");
        };
    }
    return 0;
}

// Serves the board until a signal stops it or it is unplugged; then keeps
// the memory in `save_path` when one is given. The exit status.
int serve(VirtualBoard& board, bool realtime, const std::optional<QString>& save_path)
{
    std::string error;
    PtyBoardServer server(board, realtime);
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
    if (save_path) {
        QFile file(*save_path);
        const auto& bytes = board.memory().bytes();
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(bytes.data()), PagerTable::size) != PagerTable::size) {
            std::fprintf(stderr, "meridia-sim: cannot write %s\n", qPrintable(*save_path));
            return 1;
        }
    }
    return 0;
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
        "--model, --firmware-version and --password then change it.\n"
        "Faults: kind[:on=REQUEST][:after=N][:times=N][:ms=N][:count=N][:addr=A] with kind one of\n"
        "no-answer, lose-bytes, noise, bad-checksum, plain-checksum, wrong-ack, unplug, slow,\n"
        "stuck (the EEPROM byte at addr=A keeps its value, e.g. stuck:addr=0x123)\n"
        "and REQUEST one of probe, start, release, write, read."));
    parser.addHelpOption();
    parser.addVersionOption();
    const SimOptions options;
    options.add_to(parser);
    bool old_firmware_name = false;
    // The old name works silently: a script reading the board's log on
    // standard error finds it as it was.
    parser.process(with_firmware_option_renamed(app.arguments(), options, old_firmware_name));

    VirtualBoard board;
    if (const int refused = set_up_pager(parser, options, old_firmware_name, board.memory()))
        return refused;
    if (const int refused = set_up_board(parser, options, board))
        return refused;
    std::optional<QString> save_path;
    if (parser.isSet(options.save))
        save_path = parser.value(options.save);
    return serve(board, parser.isSet(options.realtime), save_path);
}
