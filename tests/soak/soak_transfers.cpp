// Soak of the window's transfers against the virtual board, on virtual time:
// writes with verify, reads, verifies, firmware checks and batch presses,
// each with one fault of the line aimed at one of its requests (no answer,
// lost bytes, noise, a corrupted checksum, the plain sum, a wrong
// acknowledgement, an unplug mid-transfer, a reply just inside or just
// outside the request's time-out). After each it checks:
// - the outcome is the one that fault must give (a reply inside its time-out
//   changes nothing, one outside it fails the transfer with the time-out's
//   message, and so on), and every failure told the user one of the
//   program's own messages;
// - a read, verify or firmware check that failed left the table as it was;
// - a reported success means the pager's memory equals the table;
// - a failed batch press keeps the first capcode, a good one increases it;
// - com_port, the status line and the "Pager" menu agree with the device
//   map: the board's port while it is attached, -1 and "Disconnect" once a
//   transfer or the watch has seen it go. An unplugged board is plugged in
//   again and found by the board watch, sometimes through a fault on its
//   probe or start command.
// Then it presses "Write" in batch mode without faults and prints the
// resident memory after 10 presses and after all of them.
//
//   soak_transfers [--transfers N] [--presses N] [--seed S] [--rss-slack-kib K]
//
// Prints the counts per fault and outcome; exits 1 on any broken rule.
#include "app/link_controller.h"
#include "app/main_window.h"
#include "app/transfer_dialog.h"
#include "core/clock.h"
#include "core/messages.h"
#include "link/transfers.h"
#include "link/usb_link.h"
#include "sim/virtual_board.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

using namespace meridia;

namespace {

// Line time at the board's 9600 baud, 10 bits a byte, in microseconds.
int64_t line_us(int bytes) { return int64_t(bytes) * 10 * 1'000'000 / 9600; }

// The link's time-outs, counted from the moment a request is sent.
constexpr int64_t command_wait_ms = 500;          // first byte of a probe reply or acknowledgement
constexpr int64_t write_ack_wait_ms = 2000;       // a block write's acknowledgement
constexpr int64_t read_wait_ms = 300 + 5000;      // the pause, then the whole read reply

// How much later than normal a reply may start and still arrive (the last
// byte needed) within its time-out; one millisecond either side of that is
// "just inside" and "just outside".
int64_t reply_slack_ms(RequestKind kind, int n)
{
    switch (kind) {
    case RequestKind::WriteBlock:
        return write_ack_wait_ms - (line_us(n + 18) + line_us(16)) / 1000;
    case RequestKind::ReadBlock:
        return read_wait_ms - (line_us(19) + line_us(n + 15)) / 1000;
    case RequestKind::Probe:
        return command_wait_ms - (line_us(18) + line_us(1)) / 1000;
    default:
        return command_wait_ms - (line_us(17) + line_us(1)) / 1000;
    }
}

enum class Op { WriteVerify, Read, Verify, Firmware, BatchPress };
enum class Fault { None, NoAnswer, LoseBytes, Noise, BadChecksum, PlainChecksum, WrongAck, Unplug, SlowInside, SlowOutside };

const char* op_name(Op op)
{
    switch (op) {
    case Op::WriteVerify: return "write+verify";
    case Op::Read: return "read";
    case Op::Verify: return "verify";
    case Op::Firmware: return "firmware";
    case Op::BatchPress: return "batch press";
    }
    return "?";
}

const char* fault_name(Fault f)
{
    switch (f) {
    case Fault::None: return "none";
    case Fault::NoAnswer: return "no answer";
    case Fault::LoseBytes: return "lost bytes";
    case Fault::Noise: return "noise";
    case Fault::BadChecksum: return "bad checksum";
    case Fault::PlainChecksum: return "plain checksum";
    case Fault::WrongAck: return "wrong ack";
    case Fault::Unplug: return "unplug";
    case Fault::SlowInside: return "slow, inside";
    case Fault::SlowOutside: return "slow, outside";
    }
    return "?";
}

// The block requests a transfer sends, in order, by kind: data bytes of each.
struct Plan {
    QList<int> reads;
    QList<int> writes;
};

Plan plan_of(Op op)
{
    const QList<int> table(32, 128);
    switch (op) {
    case Op::WriteVerify:
    case Op::BatchPress: return {QList<int>{4} + table, table}; // version record, then verify
    case Op::Read: return {QList<int>{12} + table, {}};         // model text, then the table
    case Op::Verify: return {table, {}};
    case Op::Firmware: return {{4}, {}};
    }
    return {};
}

const QStringList& program_messages()
{
    static const QStringList m{"Write error!", "Read error!", "Read Time Out!", "Verify Error!", "CheckSum Error!",
                               "The program data is empty ! ", "This pager is not KIMBE !",
                               "The programmed version is error !", "Programmer Initial Error !",
                               "The version is old version !"};
    return m;
}

class SoakMessages : public RecordingMessages {
public:
    std::function<void(const QString&)> on_info;
    void info(const QString& text, Icon icon = Icon::None) override
    {
        RecordingMessages::info(text, icon);
        if (on_info)
            on_info(text);
    }
};

long rss_kib()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool under_asan = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool under_asan = true;
#else
constexpr bool under_asan = false;
#endif
#else
constexpr bool under_asan = false;
#endif

class Soak {
public:
    explicit Soak(quint32 seed) : random_(seed)
    {
        AppOptions options;
        options.simulate = true;
        options.app_path = dir_.path(); // no default.tbl: the factory table
        window_ = std::make_unique<MainWindow>(options, messages_, clock_);
        window_->attach_link(link_ = new LinkController(*window_, true));
        window_->open_transfer_dialog = nullptr; // the link's own dialog
        link_->show_dialog = [](TransferDialog& d) {
            if (d.activate())
                d.batch_write(); // one press of "Write"; then "Exit"
        };
        messages_.on_info = [this](const QString& text) {
            // A success is only worth its word if the pager holds the table now.
            if (text == QLatin1String("Verify Success!") && !(board().memory() == window_->state().table))
                broken(QStringLiteral("\"Verify Success!\" while the pager differs from the table"));
        };
        window_->start();
        window_->set_write_mode(true);
        link_->set_watch_enabled(false); // the soak ticks the watch itself
        board_port_ = link_->usb_link()->com_port();
        if (board_port_ <= 0)
            broken(QStringLiteral("no board at start"));
        check_connection(true, "start");
    }

    void run_transfers(int count)
    {
        for (int i = 0; i < count; ++i) {
            const Op op = Op(random_.bounded(5));
            one_transfer(op, pick_fault(op));
            if (!board().attached())
                bring_board_back();
        }
    }

    // Batch presses without faults; the resident memory after `first` and
    // after `total` presses.
    std::pair<long, long> presses(int first, int total)
    {
        long after_first = 0;
        for (int i = 0; i < total; ++i) {
            one_transfer(Op::BatchPress, Fault::None);
            if (i + 1 == first)
                after_first = rss_kib();
        }
        return {after_first, rss_kib()};
    }

    void print_counts() const
    {
        std::printf("%-15s %-15s %6s  %s\n", "fault", "transfer", "count", "outcome");
        for (auto it = counts_.constBegin(); it != counts_.constEnd(); ++it) {
            const QString key = it.key();
            std::printf("%s %6d  %s\n", qPrintable(key.left(31)), it.value(), qPrintable(key.mid(32)));
        }
        std::printf("\n%-32s %6s\n", "reconnect fault / outcome", "count");
        for (auto it = reconnects_.constBegin(); it != reconnects_.constEnd(); ++it)
            std::printf("%-32s %6d\n", qPrintable(it.key()), it.value());
        std::printf("\ntransfers: %d, broken rules: %d, virtual time: %.1f h\n", transfers_, broken_,
                    clock_.now_ms() / 3.6e6);
    }

    int broken_count() const { return broken_; }

private:
    VirtualBoard& board() { return *link_->virtual_board(); }
    UsbLink& link() { return *link_->usb_link(); }
    QString capcode0() { return window_->control<QLineEdit>(QStringLiteral("txtAddr_0"))->text(); }

    void broken(const QString& what)
    {
        ++broken_;
        if (broken_ <= 20)
            std::fprintf(stderr, "BROKEN (transfer %d): %s\n", transfers_, qPrintable(what));
    }

    Fault pick_fault(Op op)
    {
        // Every transfer meets one; a reply just inside its time-out is the
        // fault that must change nothing.
        QList<Fault> kinds{Fault::NoAnswer,      Fault::LoseBytes, Fault::Noise,      Fault::BadChecksum,
                           Fault::PlainChecksum, Fault::Unplug,    Fault::SlowInside, Fault::SlowOutside};
        if (!plan_of(op).writes.isEmpty())
            kinds << Fault::WrongAck; // only block writes are acknowledged
        return kinds[int(random_.bounded(quint32(kinds.size())))];
    }

    // Aims the fault at one request of the transfer; what the link must say.
    QString arm(Op op, Fault fault)
    {
        if (fault == Fault::None)
            return {};
        const Plan plan = plan_of(op);
        const bool at_write = fault == Fault::WrongAck
                              || (fault != Fault::PlainChecksum && !plan.writes.isEmpty() && random_.bounded(2));
        const RequestKind kind = at_write ? RequestKind::WriteBlock : RequestKind::ReadBlock;
        const QList<int>& sizes = at_write ? plan.writes : plan.reads;
        const int k = int(random_.bounded(quint32(sizes.size())));
        BoardFault f;
        f.on = kind;
        f.after = k;
        f.times = 1;
        const QString lost = at_write ? QStringLiteral("Write error!") : QStringLiteral("Read error!");
        const QString late = at_write ? QStringLiteral("Write error!") : QStringLiteral("Read Time Out!");
        switch (fault) {
        case Fault::NoAnswer:
            f.kind = FaultKind::NoAnswer;
            board().add_fault(f);
            return late;
        case Fault::LoseBytes:
            f.kind = FaultKind::LoseBytes;
            f.count = 1 + int(random_.bounded(20u));
            board().add_fault(f);
            return late; // the reply never gets to its length
        case Fault::Noise:
            f.kind = FaultKind::Noise;
            f.count = 1 + int(random_.bounded(8u));
            board().add_fault(f);
            return lost; // the bytes taken are not the reply
        case Fault::BadChecksum:
            f.kind = FaultKind::BadChecksum;
            board().add_fault(f);
            return lost;
        case Fault::PlainChecksum:
            f.kind = FaultKind::PlainChecksum;
            board().add_fault(f);
            return QStringLiteral("Read error!");
        case Fault::WrongAck:
            f.kind = FaultKind::WrongAck;
            board().add_fault(f);
            return QStringLiteral("Write error!");
        case Fault::Unplug:
            f.kind = FaultKind::Unplug;
            board().add_fault(f);
            return lost; // the port fails: port-lost handling
        case Fault::SlowInside:
        case Fault::SlowOutside: {
            f.kind = FaultKind::Slow;
            const int64_t slack = reply_slack_ms(kind, sizes[k]);
            f.delay_ms = fault == Fault::SlowInside ? slack - 1 : slack + 2;
            board().add_fault(f);
            return fault == Fault::SlowInside ? QString() : late;
        }
        case Fault::None:
            break;
        }
        return {};
    }

    void one_transfer(Op op, Fault fault)
    {
        ++transfers_;
        messages_.clear();
        const PagerTable before = window_->state().table;
        const QString capcode_before = capcode0();
        QString expected_failure = arm(op, fault);
        // A verify on its own finds what earlier failed writes and capcode
        // increases left different, when nothing else stops it first.
        if (op == Op::Verify && expected_failure.isEmpty() && !(board().memory() == before))
            expected_failure = QStringLiteral("Verify Error!");

        window_->state().batch_mode = op == Op::BatchPress;
        bool succeeded = false;
        switch (op) {
        case Op::WriteVerify:
        case Op::BatchPress:
            window_->transfer_command(1);
            succeeded = messages_.texts() == QStringList{"Verify Success!"};
            break;
        case Op::Read:
            window_->transfer_command(0);
            succeeded = messages_.texts() == QStringList{"Read success!"};
            if (succeeded && !(window_->state().table == board().memory()))
                broken(QStringLiteral("a read succeeded but the table is not the pager's"));
            break;
        case Op::Verify:
            window_->transfer_command(2);
            succeeded = messages_.texts() == QStringList{"Verify Success!"};
            break;
        case Op::Firmware:
            link_->check_firmware();
            succeeded = messages_.texts().size() == 1 && messages_.last().startsWith(QLatin1String("The version is "))
                        && messages_.last() != QLatin1String("The version is old version !");
            break;
        }
        window_->state().batch_mode = false;
        link_->set_watch_enabled(false);
        board().clear_faults();

        const QString outcome = succeeded ? QStringLiteral("success") : messages_.texts().join(QStringLiteral(" + "));
        counts_[QStringLiteral("%1 %2 %3").arg(QLatin1String(fault_name(fault)), -15).arg(QLatin1String(op_name(op)), -15).arg(outcome)]++;
        const QString where = QStringLiteral("%1 with %2").arg(QLatin1String(op_name(op)), QLatin1String(fault_name(fault)));

        if (expected_failure.isEmpty() && !succeeded)
            broken(where + QStringLiteral(" failed: ") + outcome);
        if (!expected_failure.isEmpty() && messages_.texts() != QStringList{expected_failure})
            broken(where + QStringLiteral(" told \"") + outcome + QStringLiteral("\", not \"") + expected_failure + '"');
        if (!succeeded) {
            if (messages_.log.isEmpty())
                broken(where + QStringLiteral(" failed without a word"));
            for (const QString& text : messages_.texts())
                if (!program_messages().contains(text))
                    broken(where + QStringLiteral(" told something of its own: ") + text);
            if (op != Op::WriteVerify && op != Op::BatchPress && !(window_->state().table == before))
                broken(where + QStringLiteral(" failed and changed the table"));
        }
        if (op == Op::Verify || op == Op::Firmware) {
            if (!(window_->state().table == before))
                broken(where + QStringLiteral(" changed the table"));
        }
        if (op == Op::BatchPress) {
            const QString expected = succeeded ? QString::number(capcode_before.toLongLong() + 1) : capcode_before;
            if (capcode0() != expected)
                broken(where + QStringLiteral(": first capcode ") + capcode0() + QStringLiteral(", not ") + expected);
        }
        check_connection(board().attached(), qPrintable(where));
    }

    // What the window shows and the link holds, against whether the board's
    // port is in the device map.
    void check_connection(bool listed, const char* where)
    {
        const bool shown = window_->control<QLabel>(QStringLiteral("lblMsg"))->text()
                           == QLatin1String(status_connected_text);
        const bool menu = window_->findChild<QMenu*>(QStringLiteral("mnuPager"))->isEnabled();
        const int port = link().com_port();
        const bool ok = listed ? port == board_port_ && shown && menu : port == -1 && !shown && !menu;
        if (!ok)
            broken(QStringLiteral("after %1: board %2, com_port %3, status \"%4\", Pager menu %5")
                       .arg(QLatin1String(where), QLatin1String(listed ? "listed" : "gone"))
                       .arg(port)
                       .arg(window_->control<QLabel>(QStringLiteral("lblMsg"))->text(),
                            QLatin1String(menu ? "on" : "off")));
    }

    // One look of the board watch, a second after the last.
    void tick()
    {
        clock_.advance(1000);
        link_->board_watch_tick();
        link_->set_watch_enabled(false);
    }

    // The user plugs the board in again; the watch probes it, now and then
    // against a fault of its own. A probe that fails leaves the board
    // unknown until its port appears again, so it is pulled and plugged
    // once more.
    void bring_board_back()
    {
        tick(); // the watch sees the port gone
        check_connection(false, "the watch saw the board gone");
        board().plug();
        messages_.clear();

        struct Reconnect {
            const char* name;
            RequestKind on;
            FaultKind kind;
            int64_t delay_ms;
            bool connects;
            bool initial_error;
        };
        const int64_t probe_slack = reply_slack_ms(RequestKind::Probe, 0);
        const int64_t start_slack = reply_slack_ms(RequestKind::Start, 0);
        const Reconnect cases[] = {
            {"none", RequestKind::Probe, FaultKind::NoAnswer, 0, true, false},
            {"probe: no answer", RequestKind::Probe, FaultKind::NoAnswer, 0, false, false},
            {"probe: bad checksum", RequestKind::Probe, FaultKind::BadChecksum, 0, false, false},
            {"probe: slow, inside", RequestKind::Probe, FaultKind::Slow, probe_slack - 1, true, false},
            {"probe: slow, outside", RequestKind::Probe, FaultKind::Slow, probe_slack + 2, false, false},
            {"start: no answer", RequestKind::Start, FaultKind::NoAnswer, 0, true, true},
            {"start: wrong ack", RequestKind::Start, FaultKind::WrongAck, 0, true, true},
            {"start: slow, inside", RequestKind::Start, FaultKind::Slow, start_slack - 1, true, false},
            {"start: slow, outside", RequestKind::Start, FaultKind::Slow, start_slack + 2, true, true},
        };
        const Reconnect& c = cases[random_.bounded(quint32(std::size(cases)))];
        if (QLatin1String(c.name) != QLatin1String("none"))
            board().add_fault({.kind = c.kind, .on = c.on, .times = 1, .delay_ms = c.delay_ms});
        tick();
        board().clear_faults();

        const bool connected = link().com_port() > 0;
        const QStringList said = messages_.texts();
        const QStringList expected = c.initial_error ? QStringList{"Programmer Initial Error !"} : QStringList{};
        reconnects_[QStringLiteral("%1 %2").arg(QLatin1String(c.name), -22).arg(QLatin1String(connected ? "found" : "not found"))]++;
        if (connected != c.connects || said != expected)
            broken(QStringLiteral("reconnect with %1: %2, told \"%3\"")
                       .arg(QLatin1String(c.name), QLatin1String(connected ? "found" : "not found"),
                            said.join(QStringLiteral(" + "))));
        check_connection(connected, "the watch probed the board again");
        if (!connected) {
            board().unplug();
            tick();
            check_connection(false, "the board was pulled again");
            board().plug();
            tick();
            check_connection(true, "the board was plugged in again");
        }
        messages_.clear();
    }

    QRandomGenerator random_;
    QTemporaryDir dir_;
    SoakMessages messages_;
    VirtualClock clock_;
    std::unique_ptr<MainWindow> window_;
    LinkController* link_ = nullptr;
    int board_port_ = -1;
    int transfers_ = 0;
    int broken_ = 0;
    QMap<QString, int> counts_;
    QMap<QString, int> reconnects_;
};

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime folder; a run by hand may not have one.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid()) {
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Transfers against a faulty virtual board, on virtual time."));
    parser.addHelpOption();
    const QCommandLineOption transfers(QStringLiteral("transfers"), QStringLiteral("Transfers with faults."),
                                       QStringLiteral("N"), QStringLiteral("1000"));
    const QCommandLineOption presses(QStringLiteral("presses"), QStringLiteral("Batch presses for the memory check."),
                                     QStringLiteral("N"), QStringLiteral("1000"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Random seed."), QStringLiteral("S"),
                                  QStringLiteral("1"));
    const QCommandLineOption slack(QStringLiteral("rss-slack-kib"),
                                   QStringLiteral("Growth allowed between the 10th and the last press."),
                                   QStringLiteral("K"), QStringLiteral("512"));
    parser.addOptions({transfers, presses, seed, slack});
    parser.process(app);

    Soak soak(parser.value(seed).toUInt());
    soak.run_transfers(parser.value(transfers).toInt());
    soak.print_counts();

    int status = soak.broken_count() == 0 ? 0 : 1;
    const int total = parser.value(presses).toInt();
    if (total >= 10) {
        const auto [after_10, after_all] = soak.presses(10, total);
        const long growth = after_all - after_10;
        std::printf("\nRSS after 10 batch presses: %ld KiB; after %d: %ld KiB; growth %ld KiB\n", after_10, total,
                    after_all, growth);
        if (soak.broken_count() != 0)
            status = 1;
        // The sanitizer's quarantine holds freed memory back on purpose.
        if (!under_asan && growth > parser.value(slack).toLong()) {
            std::printf("RSS grew by more than %s KiB\n", qPrintable(parser.value(slack)));
            status = 1;
        }
    }
    return status;
}
