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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("meridia-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Serves the virtual programmer board on a pseudo-terminal and prints its path.\n"
        "Faults: kind[:on=REQUEST][:after=N][:times=N][:ms=N][:count=N] with kind one of\n"
        "no-answer, lose-bytes, noise, bad-checksum, plain-checksum, wrong-ack, unplug, slow\n"
        "and REQUEST one of probe, start, release, write, read."));
    parser.addHelpOption();
    const QCommandLineOption realtime(QStringLiteral("realtime"),
                                      QStringLiteral("Pace every byte as a 9600-baud line would."));
    const QCommandLineOption delay(QStringLiteral("delay"), QStringLiteral("Wait MS before every reply."),
                                   QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption fault(QStringLiteral("fault"), QStringLiteral("Add a fault (repeatable)."),
                                   QStringLiteral("FAULT"));
    const QCommandLineOption memory(QStringLiteral("memory"),
                                    QStringLiteral("Load the pager memory from a 4096-byte table file."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption save(QStringLiteral("save"),
                                  QStringLiteral("Write the pager memory to FILE when the board stops."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption verbose(QStringLiteral("verbose"),
                                     QStringLiteral("Log every request on standard error."));
    parser.addOptions({realtime, delay, fault, memory, save, verbose});
    parser.process(app);

    VirtualBoard board;
    if (parser.isSet(memory)) {
        QFile file(parser.value(memory));
        if (!file.open(QIODevice::ReadOnly) || file.size() != PagerTable::size) {
            std::fprintf(stderr, "meridia-sim: %s is not a readable 4096-byte table\n",
                         qPrintable(parser.value(memory)));
            return 2;
        }
        const QByteArray bytes = file.readAll();
        for (int i = 0; i < PagerTable::size; ++i)
            board.memory().set(i, static_cast<uint8_t>(bytes[i]));
    }
    bool ok = false;
    const int delay_ms = parser.value(delay).toInt(&ok);
    if (!ok || delay_ms < 0) {
        std::fprintf(stderr, "meridia-sim: bad --delay\n");
        return 2;
    }
    board.set_reply_delay_ms(delay_ms);
    for (const QString& text : parser.values(fault)) {
        std::string error;
        const auto parsed = parse_fault(text.toStdString(), &error);
        if (!parsed) {
            std::fprintf(stderr, "meridia-sim: %s\n", error.c_str());
            return 2;
        }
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
    std::string error;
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
