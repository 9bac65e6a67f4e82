// A pager written and verified from the command line, as a user runs it:
// `meridia-cli write T.tbl --port PTY` against meridia-sim --realtime,
// which paces every byte like the 9600-baud line. Each round is one whole
// program run; its wall time is set against what the line needs for the
// frames of the command (finding the board, the version record, the
// write, the verify, the release), and its CPU time (user + system, from
// wait4) against its wall time: while the line works, the program
// should sleep.
//
//   bench_cli_transfer [--rounds N] [--sim PATH] [--cli PATH]
#include "child.h"
#include "measure.h"
#include "wire_floor.h"

#include "table/pager_table.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace meridia;
using namespace meridia::bench;

namespace {

// The version record the write takes from the pager before sealing the table.
constexpr int version_record = 0x7FA;

std::string file_text(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string last_line(const std::string& text)
{
    std::string t = text;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r'))
        t.pop_back();
    const auto nl = t.rfind('\n');
    return nl == std::string::npos ? t : t.substr(nl + 1);
}

} // namespace

int main(int argc, char* argv[])
{
    std::string sim = MERIDIA_SIM_PROGRAM;
    std::string cli = MERIDIA_CLI_PROGRAM;
    int rounds = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--sim" && i + 1 < argc)
            sim = argv[++i];
        else if (a == "--cli" && i + 1 < argc)
            cli = argv[++i];
        else {
            std::fprintf(stderr, "usage: bench_cli_transfer [--rounds N] [--sim PATH] [--cli PATH]\n");
            return 2;
        }
    }

    TempDir dir("bench-cli-transfer");
    if (!dir.ok()) {
        std::fprintf(stderr, "bench_cli_transfer: no temporary folder\n");
        return 1;
    }
    const std::string table = dir / "T.tbl";
    {
        auto made = spawn({{cli, "new", table}, nullptr, dir / "new.out", dir / "new.err"});
        if (!made || !wait_for(*made).exited_ok()) {
            std::fprintf(stderr, "bench_cli_transfer: meridia-cli new failed: %s\n", file_text(dir / "new.err").c_str());
            return 1;
        }
    }

    auto board = spawn({{sim, "--realtime"}, nullptr, {}, {}, true});
    if (!board)
        return 1;
    const auto pty = read_line(*board, 5000);
    if (!pty) {
        std::fprintf(stderr, "bench_cli_transfer: meridia-sim printed no port\n");
        stop(*board);
        return 1;
    }

    const double connect = connect_floor_ms();
    const double version = read_floor_ms(version_record, version_record + 3);
    const double write = write_floor_ms(0, PagerTable::last_index);
    const double verify = read_floor_ms(0, PagerTable::last_index);
    const double release = release_floor_ms();
    const double floor = connect + version + write + verify + release;
    std::printf("meridia-cli write T.tbl --port %s (write, then verify) against meridia-sim --realtime\n",
                pty->c_str());
    std::printf("wire floor at 9600 baud, 10 bits a byte: connect %.1f + version record %.1f + write %.1f + "
                "verify %.1f + release %.1f = %.1f ms\n",
                connect, version, write, verify, release, floor);
    std::printf("  (write + verify alone: %.1f ms)\n", version + write + verify);
    std::printf("%-7s %10s %11s %10s %9s %9s %10s  %s\n", "round", "wall", "wall/floor", "CPU", "user", "sys",
                "CPU/wall", "outcome");

    std::vector<double> walls, ratios, cpus, shares;
    bool all_ok = true;
    for (int round = 1; round <= rounds; ++round) {
        const std::string err = dir / "write.err";
        const double t0 = now_ms();
        auto child = spawn({{cli, "write", table, "--port", *pty}, nullptr, dir / "write.out", err});
        if (!child) {
            all_ok = false;
            break;
        }
        const Ended e = wait_for(*child);
        const double wall = now_ms() - t0;
        const double cpu = cpu_seconds(e.usage);
        const std::string said = last_line(file_text(err));
        const bool ok = e.exited_ok() && said == "Verify Success!";
        all_ok = all_ok && ok;
        std::printf("%-7d %7.0f ms %11.4f %8.3f s %7.3f s %7.3f s %8.2f %%  %s%s\n", round, wall, wall / floor, cpu,
                    seconds(e.usage.ru_utime), seconds(e.usage.ru_stime), 100.0 * cpu * 1000.0 / wall,
                    said.c_str(), ok ? "" : "  (FAILED)");
        std::fflush(stdout);
        walls.push_back(wall);
        ratios.push_back(wall / floor);
        cpus.push_back(cpu);
        shares.push_back(100.0 * cpu * 1000.0 / wall);
    }
    std::printf("%-7s %7.0f ms %11.4f %8.3f s %9s %9s %8.2f %%\n", "median", median(walls), median(ratios),
                median(cpus), "", "", median(shares));
    std::printf("goals: wall/floor at most 1.03, CPU at most 2 %% of wall\n");

    const Ended b = stop(*board);
    std::printf("meridia-sim --realtime used %.3f s CPU over the %d rounds\n", cpu_seconds(b.usage), rounds);
    return all_ok ? 0 : 1;
}
