// How soon the editor's window shows, side by side with the least a Qt
// Widgets program does (bench_minimal_window), in the same run and on the
// same display, the two taking turns. The editor starts as a user with
// the simulator would start it, on a machine that also has a serial port
// with nothing attached: `meridia-pro --port SIM --port SILENT`, where
// SIM is meridia-sim's pseudo-terminal and SILENT one whose far side is
// held open and never answers.
//
// A window counts from the moment it is mapped: with no window manager
// (Xvfb) every top-level window is a child of the root window, so its
// MapNotify comes to a client that selected SubstructureNotify on the
// root. The window is told apart from others by its _NET_WM_PID.
//
//   xvfb-run -a bench_window_startup [--rounds N] [--pro PATH] [--minimal PATH] [--sim PATH]
#include "child.h"
#include "measure.h"
#include "silent_pty.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace meridia::bench;

namespace {

// A window may be gone by the time its properties are asked for.
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

long window_pid(Display* d, Window w, Atom pid_atom)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(d, w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return pid;
}

std::string window_title(Display* d, Window w)
{
    char* name = nullptr;
    std::string title;
    if (XFetchName(d, w, &name) && name)
        title = name;
    if (name)
        XFree(name);
    return title;
}

struct Shown {
    double ms = -1; // -1: no window within the time allowed
    std::string title;
};

class Display_ {
public:
    Display_() : d_(XOpenDisplay(nullptr))
    {
        if (!d_)
            return;
        XSetErrorHandler(ignore_x_errors);
        XSelectInput(d_, DefaultRootWindow(d_), SubstructureNotifyMask);
        pid_atom_ = XInternAtom(d_, "_NET_WM_PID", False);
        XSync(d_, False);
    }
    ~Display_()
    {
        if (d_)
            XCloseDisplay(d_);
    }
    bool ok() const { return d_ != nullptr; }

    // Starts the program and waits for its first top-level window to map.
    Shown time_first_window(const Spawn& how, double timeout_ms, Ended& ended)
    {
        drain();
        Shown shown;
        const double t0 = now_ms();
        auto child = spawn(how);
        if (!child)
            return shown;
        const int fd = ConnectionNumber(d_);
        while (shown.ms < 0) {
            while (XPending(d_) > 0 && shown.ms < 0) {
                XEvent e;
                XNextEvent(d_, &e);
                if (e.type != MapNotify || e.xmap.override_redirect)
                    continue;
                const double at = now_ms() - t0;
                if (window_pid(d_, e.xmap.window, pid_atom_) != child->pid)
                    continue;
                shown.ms = at;
                shown.title = window_title(d_, e.xmap.window);
            }
            if (shown.ms >= 0)
                break;
            const double left = timeout_ms - (now_ms() - t0);
            if (left <= 0)
                break;
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, static_cast<int>(left) + 1);
        }
        ended = stop(*child);
        return shown;
    }

private:
    // Events of the last program's windows are of no interest to the next.
    void drain()
    {
        XSync(d_, False);
        while (XPending(d_) > 0) {
            XEvent e;
            XNextEvent(d_, &e);
        }
    }

    Display* d_;
    Atom pid_atom_ = None;
};

} // namespace

int main(int argc, char* argv[])
{
    std::string pro = MERIDIA_PRO_PROGRAM;
    std::string minimal = MINIMAL_WINDOW_PROGRAM;
    std::string sim = MERIDIA_SIM_PROGRAM;
    int rounds = 7;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--pro" && i + 1 < argc)
            pro = argv[++i];
        else if (a == "--minimal" && i + 1 < argc)
            minimal = argv[++i];
        else if (a == "--sim" && i + 1 < argc)
            sim = argv[++i];
        else {
            std::fprintf(stderr, "usage: bench_window_startup [--rounds N] [--pro PATH] [--minimal PATH] [--sim PATH]\n");
            return 2;
        }
    }

    Display_ display;
    if (!display.ok()) {
        std::fprintf(stderr, "bench_window_startup: no X display (run it under xvfb-run -a)\n");
        return 1;
    }

    // Settings, caches and runtime files of the programs go to a folder of
    // this run, not to the user's own.
    TempDir dir("bench-window-startup");
    if (!dir.ok())
        return 1;
    Environment env;
    for (const auto& [name, folder] : std::vector<std::pair<std::string, std::string>>{
             {"HOME", "home"},
             {"XDG_CONFIG_HOME", "config"},
             {"XDG_DATA_HOME", "data"},
             {"XDG_CACHE_HOME", "cache"},
             {"XDG_STATE_HOME", "state"},
             {"XDG_RUNTIME_DIR", "runtime"}}) {
        mkdir((dir / folder).c_str(), 0700);
        env.set(name, dir / folder);
    }
    env.unset("QT_QPA_PLATFORM");

    SilentPty silent;
    if (!silent.ok()) {
        std::fprintf(stderr, "bench_window_startup: no pseudo-terminal\n");
        return 1;
    }
    auto board = spawn({{sim}, nullptr, {}, {}, true});
    if (!board)
        return 1;
    const auto pty = read_line(*board, 5000);
    if (!pty) {
        std::fprintf(stderr, "bench_window_startup: meridia-sim printed no port\n");
        stop(*board);
        return 1;
    }

    const Spawn pro_run{{pro, "--port", *pty, "--port", silent.path()}, &env, dir / "pro.out", dir / "pro.err"};
    const Spawn minimal_run{{minimal}, &env, dir / "minimal.out", dir / "minimal.err"};
    constexpr double timeout_ms = 20000;

    std::printf("meridia-pro --port %s --port %s (board: meridia-sim; the second port never answers)\n",
                pty->c_str(), silent.path().c_str());
    std::printf("against bench_minimal_window; %d rounds, taking turns, after one of each not counted\n", rounds);
    std::printf("time from start to the first top-level window mapped\n\n");

    bool ok = true;
    auto run = [&](const Spawn& how, const char* what) {
        Ended ended;
        const Shown s = display.time_first_window(how, timeout_ms, ended);
        if (s.ms < 0) {
            std::fprintf(stderr, "bench_window_startup: %s showed no window within %.0f s\n", what, timeout_ms / 1000);
            ok = false;
        }
        return s;
    };

    const Shown first_pro = run(pro_run, "meridia-pro");
    const Shown first_minimal = run(minimal_run, "bench_minimal_window");
    std::printf("not counted: meridia-pro %.1f ms (window \"%s\"), minimal %.1f ms (window \"%s\")\n",
                first_pro.ms, first_pro.title.c_str(), first_minimal.ms, first_minimal.title.c_str());
    std::printf("%-7s %14s %14s %8s\n", "round", "meridia-pro", "minimal", "ratio");

    std::vector<double> pro_ms, minimal_ms, ratios;
    for (int round = 1; round <= rounds && ok; ++round) {
        // Turns alternate which of the two goes first, so a drift in the
        // machine's load falls on both alike.
        Shown p, m;
        if (round % 2) {
            p = run(pro_run, "meridia-pro");
            m = run(minimal_run, "bench_minimal_window");
        } else {
            m = run(minimal_run, "bench_minimal_window");
            p = run(pro_run, "meridia-pro");
        }
        if (p.ms < 0 || m.ms < 0)
            break;
        pro_ms.push_back(p.ms);
        minimal_ms.push_back(m.ms);
        ratios.push_back(p.ms / m.ms);
        std::printf("%-7d %11.1f ms %11.1f ms %8.2f\n", round, p.ms, m.ms, p.ms / m.ms);
        std::fflush(stdout);
    }
    if (!pro_ms.empty()) {
        std::printf("%-7s %11.1f ms %11.1f ms %8.2f   (ratio of the medians: %.2f)\n", "median", median(pro_ms),
                    median(minimal_ms), median(ratios), median(pro_ms) / median(minimal_ms));
        std::printf("goal: meridia-pro / minimal at most 1.5\n");
    }

    stop(*board);
    return ok ? 0 : 1;
}
