// How close a whole-table transfer comes to what the 9600-baud line allows,
// and what it costs the PC meanwhile. meridia-sim --realtime plays the
// board on a pseudo-terminal, paced like the real line; the program side
// is the one the editor runs: UsbLink over QSerialPort on the real clock,
// and the Transfers sequences on top.
//
//   bench_transfer_speed [--sim PATH] [--rounds N] [--board-log]
// --board-log has the board print every request with its time on stderr.
#include "core/clock.h"
#include "core/messages.h"
#include "link/board_frame.h"
#include "link/device_map.h"
#include "link/port_factory.h"
#include "link/transfers.h"
#include "link/usb_link.h"
#include "link/usb_pager_link.h"
#include "table/factory.h"
#include "measure.h"
#include "wire_floor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace meridia;
using namespace meridia::bench;

namespace {

class OnePort : public DeviceMap {
public:
    explicit OnePort(QString path) : path_(std::move(path)) {}
    QList<DeviceMapEntry> entries() override
    {
        if (!QFileInfo::exists(path_))
            return {};
        return {{path_, QStringLiteral("COM1")}};
    }

private:
    QString path_;
};

struct Figures {
    double wall_ms = 0;
    double floor_ms = 0;
    double cpu_s = 0;
};

Figures measure(double floor_ms, const std::function<void()>& run)
{
    QElapsedTimer wall;
    const double cpu0 = cpu_seconds();
    wall.start();
    run();
    Figures f;
    f.wall_ms = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    f.cpu_s = cpu_seconds() - cpu0;
    f.floor_ms = floor_ms;
    return f;
}

void print(const char* what, const Figures& f)
{
    std::printf("%-16s %9.0f ms %9.0f ms %7.4f %8.3f s %6.2f %%\n", what, f.wall_ms, f.floor_ms,
                f.floor_ms > 0 ? f.wall_ms / f.floor_ms : 0.0, f.cpu_s, 100.0 * f.cpu_s * 1000.0 / f.wall_ms);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QString sim = QStringLiteral(MERIDIA_SIM_PROGRAM);
    int rounds = 1;
    QStringList board_args{QStringLiteral("--realtime")};
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--sim") && i + 1 < args.size())
            sim = args[++i];
        else if (args[i] == QLatin1String("--rounds") && i + 1 < args.size())
            rounds = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--board-log"))
            board_args << QStringLiteral("--verbose");
    }

    QProcess board;
    board.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    board.start(sim, board_args);
    if (!board.waitForStarted() || !board.waitForReadyRead(5000)) {
        std::fprintf(stderr, "bench_transfer_speed: cannot start %s\n", qPrintable(sim));
        return 1;
    }
    const QString path = QString::fromLocal8Bit(board.readLine()).trimmed();

    RealClock clock;
    RecordingMessages messages;
    OnePort map(path);
    UsbLink link(system_port_factory(nullptr, clock), map, clock, messages);
    UsbPagerLink pager_link(link);

    std::printf("board on %s, 9600 baud, 10 bits a byte\n", qPrintable(path));
    std::printf("%-16s %12s %12s %7s %10s %8s\n", "", "wall", "wire floor", "ratio", "CPU", "CPU/wall");

    const Figures connect = measure(connect_floor_ms(), [&] { link.usb_connect(); });
    print("connect", connect);
    if (link.com_port() < 0) {
        std::fprintf(stderr, "bench_transfer_speed: the board does not answer\n");
        return 1;
    }

    // Write + verify: the version record is read before the write, then
    // the table goes out and is read back whole.
    const double write_verify_floor = read_floor_ms(0x7FA, 0x7FD) + write_floor_ms(0, PagerTable::last_index) +
                                      read_floor_ms(0, PagerTable::last_index);
    // Read: the model text is checked before the table is read.
    const double read_floor = read_floor_ms(model_text_address, model_text_address + 11) +
                              read_floor_ms(0, PagerTable::last_index);

    bool all_ok = true;
    Figures total;
    for (int round = 0; round < rounds; ++round) {
        PagerTable table = build_factory_table();
        for (int a = 0x100; a <= 0x343; ++a)
            table.set(a, static_cast<uint8_t>('A' + (a + round) % 26));
        messages.clear();
        const Figures wv = measure(write_verify_floor, [&] {
            Transfers t(pager_link, table, messages);
            t.tbl_writeall(0, PagerTable::last_index);
            if (!t.transfer_failed)
                t.verify(0, PagerTable::last_index, 1);
        });
        print("write + verify", wv);
        const bool wv_ok = messages.texts() == QStringList{QStringLiteral("Verify Success!")};

        PagerTable fresh;
        messages.clear();
        const Figures rd = measure(read_floor, [&] {
            Transfers t(pager_link, fresh, messages);
            t.tbl_readall(0, PagerTable::last_index);
        });
        print("read", rd);
        const bool rd_ok = messages.texts() == QStringList{QStringLiteral("Read success!")} && fresh == table;

        if (!wv_ok || !rd_ok) {
            std::printf("  transfer went wrong: %s\n", qPrintable(messages.texts().join(QLatin1String(" | "))));
            all_ok = false;
        }
        total.wall_ms += wv.wall_ms + rd.wall_ms;
        total.floor_ms += wv.floor_ms + rd.floor_ms;
        total.cpu_s += wv.cpu_s + rd.cpu_s;
    }
    print("all transfers", total);

    // The pause before each block read must never come out short: the
    // board counts on it.
    double shortest = 1e9, longest = 0;
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer pause;
        pause.start();
        clock.wait_ms(static_cast<int64_t>(read_pause_ms));
        const double ms = static_cast<double>(pause.nsecsElapsed()) / 1e6;
        shortest = std::min(shortest, ms);
        longest = std::max(longest, ms);
    }
    std::printf("%.0f ms pause: %.2f to %.2f ms over 10\n", read_pause_ms, shortest, longest);

    link.release_at_exit();
    board.terminate();
    board.waitForFinished(5000);
    std::printf("meridia-sim used %.3f s CPU\n", child_cpu_seconds());
    return all_ok ? 0 : 1;
}
