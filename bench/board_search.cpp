// The board search on a machine with several serial ports and nothing on
// most of them: four pseudo-terminals that never answer and, last in the
// device map, one served by meridia-sim. The search runs in this process
// the way the programs run it (UsbLink over QSerialPort on the real
// clock), and is set against one probe wait, a search over one silent
// port alone, measured in the same run: silent ports waited for together
// cost that one wait, and a board that answers ends the search at once.
//
//   bench_board_search [--rounds N] [--sim PATH]
#include "child.h"
#include "measure.h"
#include "silent_pty.h"

#include "core/clock.h"
#include "core/messages.h"
#include "link/device_map.h"
#include "link/port_factory.h"
#include "link/usb_link.h"

#include <QCoreApplication>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace meridia;
using namespace meridia::bench;

namespace {

// The ports of this run, numbered COM1 on in the order given.
class FixedMap : public DeviceMap {
public:
    explicit FixedMap(const std::vector<std::string>& devices)
    {
        for (const auto& d : devices)
            entries_.append({QString::fromStdString(d), QStringLiteral("COM%1").arg(entries_.size() + 1)});
    }
    QList<DeviceMapEntry> entries() override { return entries_; }

private:
    QList<DeviceMapEntry> entries_;
};

struct Search {
    double wall_ms = 0;
    double cpu_ms = 0;
    int com = -1;
};

Search search(Clock& clock, const std::vector<std::string>& devices)
{
    FixedMap map(devices);
    RecordingMessages messages;
    UsbLink link(system_port_factory(nullptr, clock), map, clock, messages);
    Search s;
    const double cpu0 = cpu_seconds();
    const double t0 = now_ms();
    link.usb_connect();
    s.wall_ms = now_ms() - t0;
    s.cpu_ms = (cpu_seconds() - cpu0) * 1000.0;
    s.com = link.com_port();
    // The board goes back to rest, as when a program ends, so every round
    // finds it the same way.
    link.release_at_exit();
    return s;
}

struct Board {
    std::optional<Child> child;
    std::string pty;
};

Board start_board(const std::string& sim, bool realtime)
{
    Board b;
    std::vector<std::string> args{sim};
    if (realtime)
        args.push_back("--realtime");
    b.child = spawn({args, nullptr, {}, {}, true});
    if (b.child) {
        if (const auto line = read_line(*b.child, 5000))
            b.pty = *line;
    }
    return b;
}

struct Row {
    const char* name;
    std::vector<std::string> devices;
    int expect_com;
    std::vector<double> wall, cpu;
    bool found_right = true;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::string sim = MERIDIA_SIM_PROGRAM;
    int rounds = 7;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--sim" && i + 1 < argc)
            sim = argv[++i];
        else {
            std::fprintf(stderr, "usage: bench_board_search [--rounds N] [--sim PATH]\n");
            return 2;
        }
    }

    std::array<SilentPty, 4> silent;
    std::vector<std::string> silent_paths;
    for (const auto& p : silent) {
        if (!p.ok()) {
            std::fprintf(stderr, "bench_board_search: no pseudo-terminal\n");
            return 1;
        }
        silent_paths.push_back(p.path());
    }
    Board quick = start_board(sim, false);
    Board paced = start_board(sim, true);
    if (quick.pty.empty() || paced.pty.empty()) {
        std::fprintf(stderr, "bench_board_search: meridia-sim printed no port\n");
        return 1;
    }

    auto with_board = [&](const std::string& board) {
        std::vector<std::string> d = silent_paths;
        d.push_back(board);
        return d;
    };
    std::vector<Row> rows;
    rows.push_back({"one silent port alone (one probe wait)", {silent_paths[0]}, -1, {}, {}});
    rows.push_back({"4 silent + board (meridia-sim)", with_board(quick.pty), 5, {}, {}});
    rows.push_back({"4 silent + board (meridia-sim --realtime)", with_board(paced.pty), 5, {}, {}});
    rows.push_back({"4 silent, no board", silent_paths, -1, {}, {}});

    std::printf("silent ports:");
    for (const auto& p : silent_paths)
        std::printf(" %s", p.c_str());
    std::printf("\nboard: %s (meridia-sim), %s (meridia-sim --realtime), last in the map (COM5)\n",
                quick.pty.c_str(), paced.pty.c_str());
    std::printf("%d rounds, the cases taking turns within each round; medians\n\n", rounds);

    RealClock clock;
    // One search of each first, not counted: the first opens of a port and
    // the first use of the serial code pay for loading and caches.
    for (auto& row : rows)
        search(clock, row.devices);
    for (int round = 0; round < rounds; ++round) {
        for (auto& row : rows) {
            const Search s = search(clock, row.devices);
            row.wall.push_back(s.wall_ms);
            row.cpu.push_back(s.cpu_ms);
            if (s.com != row.expect_com)
                row.found_right = false;
        }
    }

    const double probe_wait = median(rows[0].wall);
    std::printf("%-44s %9s %9s %9s %14s %9s\n", "", "median", "min", "max", "/ probe wait", "CPU");
    for (const auto& row : rows) {
        const double m = median(row.wall);
        std::printf("%-44s %6.1f ms %6.1f ms %6.1f ms %14.3f %6.1f ms%s\n", row.name, m,
                    *std::min_element(row.wall.begin(), row.wall.end()),
                    *std::max_element(row.wall.begin(), row.wall.end()), m / probe_wait, median(row.cpu),
                    row.found_right ? "" : (row.expect_com > 0 ? "  (board NOT found every time)"
                                                               : "  (a board answered where none is)"));
    }
    std::printf("goal: 4 silent + board at most 1.2 times one probe wait\n");

    // What a search would pay on top for each listing of the machine's own
    // ports (QSerialPortInfo walks every tty the system has): the reason a
    // search lists them once.
    std::vector<double> listing;
    int listed = 0;
    for (int i = 0; i < rounds; ++i) {
        SystemDeviceMap system;
        const double t0 = now_ms();
        listed = static_cast<int>(system.entries().size());
        listing.push_back(now_ms() - t0);
    }
    std::printf("\none listing of this machine's serial ports (%d listed): %.1f ms median\n", listed, median(listing));

    stop(*quick.child);
    stop(*paced.child);
    bool ok = true;
    for (const auto& row : rows)
        ok = ok && row.found_right;
    return ok ? 0 : 1;
}
