#include "link_bench.h"
#include "link/link_stack.h"

#include <QTemporaryFile>
#include <QTest>

using namespace meridia;
using namespace meridia::test;

Q_DECLARE_METATYPE(FaultKind)

namespace {

const QString not_responding = QStringLiteral("The Programmed Board is not responding!");
const QString initial_error = QStringLiteral("Programmer Initial Error !");

// "COM3 board", "COM1 silent", ...: what sits on each port of the map.
void build_ports(Bench& bench, const QStringList& layout)
{
    for (const QString& s : layout) {
        const QString port = s.section(' ', 0, 0);
        const QString kind = s.section(' ', 1, 1);
        VirtualBoard& b = bench.add_board(port);
        if (kind == "silent")
            b.add_fault({.kind = FaultKind::NoAnswer});
        else if (kind == "late") // first byte about 600 ms after the probe
            b.add_fault({.kind = FaultKind::Slow, .on = RequestKind::Probe, .delay_ms = 580});
        else if (kind == "badsum")
            b.add_fault({.kind = FaultKind::BadChecksum, .on = RequestKind::Probe});
        else if (kind == "short")
            b.add_fault({.kind = FaultKind::LoseBytes, .on = RequestKind::Probe});
        else if (kind == "noisy")
            b.add_fault({.kind = FaultKind::Noise, .on = RequestKind::Probe, .count = 5});
        else if (kind == "unopenable") {
            bench.ports.back().always_listed = true;
            b.unplug();
        }
    }
}

} // namespace

// Finding, starting, releasing and watching the board.
class TestUsbLink : public QObject {
    Q_OBJECT
private slots:
    void connect_probes_ports_in_map_order_data();
    void connect_probes_ports_in_map_order();
    void startup_connect_reports_only_at_startup();
    void board_command_acknowledgement_data();
    void board_command_acknowledgement();
    void release_at_exit();
    void board_watch_follows_the_board();
    void board_watch_reprobes_when_a_port_appears();
    void named_port_is_asked_first_and_alone();
    void startup_names_unopenable_ports_only_without_a_board();
};

void TestUsbLink::connect_probes_ports_in_map_order_data()
{
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<int>("found");        // COM number, -1 for none
    QTest::addColumn<QStringList>("probed"); // ports that must have seen a probe, in order

    QTest::newRow("one board") << QStringList{"COM3 board"} << 3 << QStringList{"COM3"};
    QTest::newRow("silent port first") << QStringList{"COM1 silent", "COM4 board"} << 4
                                       << QStringList{"COM1", "COM4"};
    QTest::newRow("probe answered after 600 ms") << QStringList{"COM1 late", "COM2 board"} << 2
                                                << QStringList{"COM1", "COM2"};
    QTest::newRow("probe reply with a bad sum") << QStringList{"COM1 badsum", "COM2 board"} << 2
                                               << QStringList{"COM1", "COM2"};
    QTest::newRow("probe reply cut short") << QStringList{"COM1 short", "COM2 board"} << 2
                                          << QStringList{"COM1", "COM2"};
    QTest::newRow("noise ahead of the probe reply") << QStringList{"COM5 noisy"} << 5 << QStringList{"COM5"};
    QTest::newRow("port that cannot be opened") << QStringList{"COM1 unopenable", "COM5 board"} << 5
                                               << QStringList{"COM5"};
    QTest::newRow("entry not naming a COM port") << QStringList{"LPT1 board", "COM2 board"} << 2
                                                << QStringList{"COM2"};
    QTest::newRow("first board wins") << QStringList{"COM2 board", "COM7 board"} << 2 << QStringList{"COM2", "COM7"};
    QTest::newRow("nothing answers") << QStringList{"COM1 silent", "COM2 badsum"} << -1
                                     << QStringList{"COM1", "COM2"};
    QTest::newRow("empty map") << QStringList{} << -1 << QStringList{};
}

void TestUsbLink::connect_probes_ports_in_map_order()
{
    QFETCH(QStringList, ports);
    QFETCH(int, found);
    QFETCH(QStringList, probed);

    Bench bench;
    build_ports(bench, ports);
    QCOMPARE(bench.link.usb_connect(), found > 0);
    QCOMPARE(bench.link.com_port(), found);
    // One look at the map for the whole search.
    QCOMPARE(bench.map.listings, 1);
    // Every port is asked at once: silent ones cost one probe wait
    // together (500 ms for the magic), not one each.
    if (found < 0 && !probed.isEmpty())
        QCOMPARE(bench.clock.now_ms(), int64_t(500));

    QStringList seen;
    int64_t first_probe = -1;
    for (const auto& p : bench.ports) {
        const auto& requests = p.board->requests();
        QVERIFY2(!p.board->host_port_open(), qPrintable(p.port + " left open"));
        if (requests.empty())
            continue;
        QCOMPARE(requests.front().kind, RequestKind::Probe);
        if (first_probe < 0)
            first_probe = requests.front().at_us;
        QCOMPARE(requests.front().at_us, first_probe); // all sent before any wait
        seen << p.port;
        const bool is_found = p.port == QStringLiteral("COM%1").arg(found);
        // The board that answered is started with parameter 1, and only it.
        QCOMPARE(p.board->started(), is_found);
        if (is_found) {
            QCOMPARE(int(requests.size()), 2);
            QCOMPARE(requests[1].kind, RequestKind::Start);
            QCOMPARE(int(p.board->start_parameter()), 1);
        }
    }
    QCOMPARE(seen, probed);
    if (found > 0)
        QCOMPARE(bench.link.known_port_count(), int(bench.map.entries().size()));
    // A connect outside start-up shows nothing and leaves the watch alone.
    QCOMPARE(bench.messages.texts(), QStringList());
    QVERIFY(bench.watch_switches.isEmpty());
}

void TestUsbLink::startup_connect_reports_only_at_startup()
{
    Bench bench;
    bench.add_silent_port("COM1");
    QVERIFY(!bench.link.connect_at_startup());
    QCOMPARE(bench.link.com_port(), -1);
    QVERIFY(!bench.link.startup_connect());
    QCOMPARE(bench.messages.texts(), QStringList{not_responding});
    QCOMPARE(bench.messages.log.first().icon, Messages::Icon::Warning);
    QCOMPARE(bench.watch_switches, (QList<bool>{false, true}));

    // Found at start-up: the watch is paused around it, nothing is said.
    Bench found;
    found.add_board("COM2");
    QVERIFY(found.link.connect_at_startup());
    QCOMPARE(found.link.com_port(), 2);
    QVERIFY(found.messages.log.isEmpty());
    QCOMPARE(found.watch_switches, (QList<bool>{false, true}));
}

void TestUsbLink::board_command_acknowledgement_data()
{
    QTest::addColumn<FaultKind>("fault");
    QTest::addColumn<int>("delay_ms");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("acknowledged") << FaultKind::Slow << 0 << true;
    QTest::newRow("acknowledged after 450 ms") << FaultKind::Slow << 450 << true;
    QTest::newRow("acknowledged after 600 ms") << FaultKind::Slow << 600 << false;
    QTest::newRow("no acknowledgement") << FaultKind::NoAnswer << 0 << false;
    QTest::newRow("NAK instead of ACK") << FaultKind::WrongAck << 0 << false;
    QTest::newRow("acknowledgement with a bad sum") << FaultKind::BadChecksum << 0 << false;
    QTest::newRow("acknowledgement cut short") << FaultKind::LoseBytes << 0 << false;
    QTest::newRow("noise ahead of the acknowledgement") << FaultKind::Noise << 0 << true;
}

void TestUsbLink::board_command_acknowledgement()
{
    QFETCH(FaultKind, fault);
    QFETCH(int, delay_ms);
    QFETCH(bool, accepted);

    Bench bench;
    VirtualBoard& board = bench.add_board("COM3");
    board.add_fault({.kind = fault, .on = RequestKind::Start, .delay_ms = delay_ms, .count = 3});
    // The board answered its probe: it counts as found even when the start
    // command fails, which is reported on its own.
    QVERIFY(bench.link.usb_connect());
    QCOMPARE(bench.link.com_port(), 3);
    QVERIFY(!board.host_port_open());
    if (accepted) {
        QVERIFY(bench.messages.log.isEmpty());
    } else {
        QCOMPARE(bench.messages.texts(), QStringList{initial_error});
        QCOMPARE(bench.messages.log.first().icon, Messages::Icon::None);
    }

    // The same rule for a command sent on its own, on a closed port.
    bench.messages.clear();
    board.clear_faults();
    board.add_fault({.kind = fault, .on = RequestKind::Release, .delay_ms = delay_ms, .count = 3});
    QCOMPARE(bench.link.usb_board_cmd(1, true), accepted);
    QCOMPARE(bench.messages.texts(), accepted ? QStringList() : QStringList{initial_error});
    QCOMPARE(bench.link.com_port(), 3);
    QVERIFY(!board.host_port_open());
}

void TestUsbLink::release_at_exit()
{
    Bench bench;
    VirtualBoard& board = bench.add_board("COM3");
    QVERIFY(bench.connect());
    QVERIFY(board.started());
    bench.link.release_at_exit();
    QVERIFY(!board.started());
    QCOMPARE(board.requests().back().kind, RequestKind::Release);
    QCOMPARE(int(board.requests().back().parameter), 0);
    QVERIFY(!board.host_port_open());
    QVERIFY(bench.messages.log.isEmpty());

    // No board known: nothing goes out.
    Bench none;
    VirtualBoard& silent = none.add_silent_port("COM1");
    none.connect();
    const auto sent = silent.requests().size();
    none.link.release_at_exit();
    QCOMPARE(silent.requests().size(), sent);
    QVERIFY(none.messages.log.isEmpty());
}

void TestUsbLink::board_watch_follows_the_board()
{
    Bench bench;
    VirtualBoard& silent = bench.add_silent_port("COM1");
    VirtualBoard& board = bench.add_board("COM3");
    QVERIFY(bench.link.connect_at_startup());
    bench.messages.clear();

    const LinkStatus on = bench.link.board_watch();
    QCOMPARE(on.text, QStringLiteral("  The Programmed Board Connect !"));
    QCOMPARE(on.text_rgb, 0x000000u);
    QVERIFY(on.pager_menu_enabled);
    QCOMPARE(bench.link.com_port(), 3);

    board.unplug();
    const LinkStatus off = bench.link.board_watch();
    QCOMPARE(off.text, QStringLiteral("  The Programmed Board Disconnect !"));
    QCOMPARE(off.text_rgb, 0xFF0000u);
    QVERIFY(!off.pager_menu_enabled);
    QCOMPARE(bench.link.com_port(), -1);
    QCOMPARE(bench.link.known_port_count(), 1);

    // Nothing new on the bus: no probing.
    const auto probes = count_of(silent, RequestKind::Probe);
    QVERIFY(!bench.link.board_watch().connected);
    QCOMPARE(count_of(silent, RequestKind::Probe), probes);

    // Back again: its port reappears, so every port is probed once more.
    board.plug();
    QVERIFY(bench.link.board_watch().connected);
    QCOMPARE(bench.link.com_port(), 3);
    QCOMPARE(count_of(silent, RequestKind::Probe), probes + 1);
    QVERIFY(board.started());
    QCOMPARE(bench.link.known_port_count(), 2);

    // Another device arriving while the board is known changes nothing,
    // and a board that stays does not cost a look at every port.
    VirtualBoard& other = bench.add_silent_port("COM5");
    const int listings = bench.map.listings;
    QVERIFY(bench.link.board_watch().connected);
    QVERIFY(other.requests().empty());
    QCOMPARE(bench.map.listings, listings);

    // Once it leaves, the port that came meanwhile is no reason to probe.
    board.unplug();
    QVERIFY(!bench.link.board_watch().connected);
    QVERIFY(!bench.link.board_watch().connected);
    QVERIFY(other.requests().empty());

    QVERIFY(bench.messages.log.isEmpty());
    QCOMPARE(bench.statuses, (QList<LinkStatus>{on, off, off, on, on, off, off}));
}

void TestUsbLink::board_watch_reprobes_when_a_port_appears()
{
    Bench bench;
    VirtualBoard& first = bench.add_silent_port("COM1");
    QVERIFY(!bench.link.connect_at_startup());
    bench.messages.clear();
    QVERIFY(!bench.link.board_watch().connected); // no count yet from a failed connect: probes once more
    QCOMPARE(count_of(first, RequestKind::Probe), 2);
    QVERIFY(!bench.link.board_watch().connected);
    QCOMPARE(count_of(first, RequestKind::Probe), 2);

    // Another device: all ports are probed again, silently.
    VirtualBoard& second = bench.add_silent_port("COM2");
    QVERIFY(!bench.link.board_watch().connected);
    QCOMPARE(count_of(first, RequestKind::Probe), 3);
    QCOMPARE(count_of(second, RequestKind::Probe), 1);

    // A port leaving is no reason to probe.
    second.unplug();
    QVERIFY(!bench.link.board_watch().connected);
    QCOMPARE(count_of(first, RequestKind::Probe), 3);

    // Then the board itself.
    bench.add_board("COM3");
    QVERIFY(bench.link.board_watch().connected);
    QCOMPARE(bench.link.com_port(), 3);
    QVERIFY(bench.messages.log.isEmpty());
}



void TestUsbLink::named_port_is_asked_first_and_alone()
{
    Bench bench;
    VirtualBoard& silent = bench.add_silent_port("COM1");
    VirtualBoard& other = bench.add_board("COM2");
    bench.add_board("COM4");
    bench.link.preferred_devices = {"/dev/ttyCOM4"};
    QVERIFY(bench.link.usb_connect());
    QCOMPARE(bench.link.com_port(), 4);
    QVERIFY(silent.requests().empty());
    QVERIFY(other.requests().empty());

    // Without a board on the named port the others are asked after it, all at once.
    Bench quiet;
    quiet.add_silent_port("COM1");
    VirtualBoard& board = quiet.add_board("COM2");
    quiet.add_silent_port("COM4");
    quiet.link.preferred_devices = {"/dev/ttyCOM4"};
    QVERIFY(quiet.link.usb_connect());
    QCOMPARE(quiet.link.com_port(), 2);
    QVERIFY(board.started());
    QCOMPARE(quiet.map.listings, 1);
}

// A named port that cannot be opened is the user's clue when no board
// answers, and noise when the board answered on another port.
void TestUsbLink::startup_names_unopenable_ports_only_without_a_board()
{
    for (const bool attached : {true, false}) {
        VirtualClock clock;
        RecordingMessages messages;
        VirtualBoard board;
        if (!attached)
            board.unplug();
        // A file, not a serial device: listed as named, never opened as a port.
        QTemporaryFile file;
        QVERIFY(file.open());
        const QString missing = file.fileName();
        LinkOptions options;
        options.kind = LinkKind::Usb;
        options.ports = {missing};
        options.virtual_board = &board;
        // This machine's own ports stay out of it.
        options.port_filter = [&](const DeviceMapEntry& e) { return e.device == missing || e.device == virtual_board_device; };
        LinkStack stack(options, clock, messages);
        QCOMPARE(stack.connect_at_startup().connected, attached);
        const QStringList texts = messages.texts();
        QCOMPARE(texts.filter(missing).size(), attached ? 0 : 1);
        QCOMPARE(texts.contains(not_responding), !attached);
    }
}

QTEST_APPLESS_MAIN(TestUsbLink)
#include "tst_usb_link.moc"

