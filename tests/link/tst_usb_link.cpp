#include "link_bench.h"
#include "sim/pager_memory.h"

#include <QTest>

using namespace meridia;
using namespace meridia::test;

Q_DECLARE_METATYPE(FaultKind)
Q_DECLARE_METATYPE(RequestKind)

namespace {

using Blocks = QList<std::pair<int, int>>; // (address, count) of each block request

const QString not_responding = QStringLiteral("The Programmed Board is not responding!");
const QString initial_error = QStringLiteral("Programmer Initial Error !");

// A table unlike the pager's factory contents, so every block shows.
PagerTable pattern_table()
{
    PagerTable t;
    for (int a = 0; a < PagerTable::size; ++a)
        t.set(a, uint8_t((a * 7 + (a >> 8)) & 0xFF));
    return t;
}

Blocks blocks_of(const VirtualBoard& b, RequestKind kind)
{
    Blocks out;
    for (const auto& r : b.requests())
        if (r.kind == kind)
            out.append({r.address, r.count});
    return out;
}

int count_of(const VirtualBoard& b, RequestKind kind)
{
    return int(blocks_of(b, kind).size());
}

// "COM3 board", "COM1 silent", ...: what sits on each port of the map.
void build_ports(Bench& bench, const QStringList& spec)
{
    for (const QString& s : spec) {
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

class TestUsbLink : public QObject {
    Q_OBJECT
private slots:
    void connect_probes_ports_in_map_order_data();
    void connect_probes_ports_in_map_order();
    void startup_connect_reports_only_at_startup();
    void board_command_acknowledgement_data();
    void board_command_acknowledgement();
    void release_at_exit();
    void whole_table_write_and_read();
    void partial_ranges_data();
    void partial_ranges();
    void empty_range_sends_nothing();
    void range_outside_table_throws();
    void range_failures_data();
    void range_failures();
    void port_gone_from_map_is_port_lost();
    void board_watch_follows_the_board();
    void board_watch_reprobes_when_a_port_appears();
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
    QTest::newRow("first board wins") << QStringList{"COM2 board", "COM7 board"} << 2 << QStringList{"COM2"};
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

    QStringList seen;
    int64_t last_probe = -1;
    for (const auto& p : bench.ports) {
        const auto& requests = p.board->requests();
        QVERIFY2(!p.board->host_port_open(), qPrintable(p.port + " left open"));
        if (requests.empty())
            continue;
        QCOMPARE(requests.front().kind, RequestKind::Probe);
        QVERIFY(requests.front().at_us > last_probe); // one after the other, in map order
        last_probe = requests.front().at_us;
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

void TestUsbLink::whole_table_write_and_read()
{
    Bench bench;
    VirtualBoard& board = bench.add_board("COM3");
    QVERIFY(bench.connect());
    board.clear_requests();

    const PagerTable source = pattern_table();
    QVERIFY(bench.link.usb_write_range(source, 0, PagerTable::last_index));
    QVERIFY(board.memory() == source);
    QVERIFY(!board.host_port_open());

    // 32 frames of 146 bytes at 0x000, 0x080, ... 0xF80.
    Blocks expected;
    for (int a = 0; a < PagerTable::size; a += 128)
        expected.append({a, 128});
    QCOMPARE(blocks_of(board, RequestKind::WriteBlock), expected);
    for (const auto& r : board.requests())
        QCOMPARE(int(r.bytes.size()), 146);
    const auto& second = board.requests()[1].bytes;
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(second.data()) + 12, 4).toHex(), QByteArray("83000080"));

    QCOMPARE(bench.progress.setups.size(), 1);
    QCOMPARE(bench.progress.setups[0].maximum, 4095 - 16);
    QCOMPARE(bench.progress.setups[0].position, 0);
    QCOMPARE(bench.progress.setups[0].colour, ProgressSink::Colour::Highlight);
    QCOMPARE(bench.progress.setups[0].status, QStringLiteral("Writing Now......."));
    QList<int> positions;
    for (int a = 128; a <= PagerTable::size; a += 128)
        positions.append(a);
    QCOMPARE(bench.progress.positions, positions);

    // Reading it back from 0 moves the bar the same way and sets nothing up.
    board.clear_requests();
    bench.progress.setups.clear();
    bench.progress.positions.clear();
    QVERIFY(bench.link.usb_read_range(0, PagerTable::last_index));
    QCOMPARE(bytes_of(bench.link.read_buf()),
             QByteArray(reinterpret_cast<const char*>(source.bytes().data()), PagerTable::size));
    QCOMPARE(count_of(board, RequestKind::ReadBlock), 32);
    QVERIFY(bench.progress.setups.isEmpty());
    QCOMPARE(bench.progress.positions, positions);
    QVERIFY(bench.messages.log.isEmpty());
    QVERIFY(!board.host_port_open());
}

void TestUsbLink::partial_ranges_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<Blocks>("blocks");

    using B = Blocks;
    QTest::newRow("read 2042-2045") << false << 2042 << 2045 << B{{2042, 4}};
    QTest::newRow("read one byte") << false << 0x369 << 0x369 << B{{0x369, 1}};
    QTest::newRow("read across a block") << false << 100 << 300 << B{{100, 128}, {228, 73}};
    QTest::newRow("read up to the last byte") << false << 4000 << 4095 << B{{4000, 96}};
    QTest::newRow("write one past a block") << true << 0 << 128 << B{{0, 128}, {128, 1}};
    QTest::newRow("write the version record") << true << 0x7FA << 0x7FD << B{{0x7FA, 4}};
    QTest::newRow("write up to the last byte") << true << 3968 << 4095 << B{{3968, 128}};
}

void TestUsbLink::partial_ranges()
{
    QFETCH(bool, write);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(Blocks, blocks);

    Bench bench;
    VirtualBoard& board = bench.add_board("COM3");
    QVERIFY(bench.connect());
    board.clear_requests();
    const PagerTable before = board.memory();
    const PagerTable source = pattern_table();

    if (write) {
        QVERIFY(bench.link.usb_write_range(source, start, end));
        QCOMPARE(blocks_of(board, RequestKind::WriteBlock), blocks);
        for (int a = 0; a < PagerTable::size; ++a)
            QCOMPARE(board.memory().at(a), (a >= start && a <= end ? source : before).at(a));
    } else {
        QVERIFY(bench.link.usb_read_range(start, end));
        QCOMPARE(blocks_of(board, RequestKind::ReadBlock), blocks);
        const auto& buf = bench.link.read_buf();
        QCOMPARE(int(buf.size()), end + 1);
        for (int a = 0; a <= end; ++a)
            QCOMPARE(buf[a], a >= start ? board.memory().at(a) : uint8_t(0));
        // Only a read from address 0 moves the bar.
        QVERIFY(bench.progress.positions.isEmpty());
    }
    QVERIFY(bench.messages.log.isEmpty());
    QVERIFY(!board.host_port_open());
}

void TestUsbLink::empty_range_sends_nothing()
{
    Bench bench;
    VirtualBoard& board = bench.add_board("COM3");
    QVERIFY(bench.connect());
    board.clear_requests();
    const int made = bench.ports_made;

    QVERIFY(bench.link.usb_read_range(10, 9));
    QCOMPARE(int(bench.link.read_buf().size()), 10);
    QVERIFY(bench.link.usb_write_range(pattern_table(), 10, 9));
    QVERIFY(board.requests().empty());
    QCOMPARE(bench.ports_made, made);
    QVERIFY(bench.messages.log.isEmpty());
    QVERIFY(bench.progress.setups.isEmpty());
}

void TestUsbLink::range_outside_table_throws()
{
    Bench bench;
    VirtualBoard& board = bench.add_board("COM3");
    QVERIFY(bench.connect());
    QVERIFY(bench.link.usb_read_range(0, 3));
    board.clear_requests();

    QVERIFY_THROWS_EXCEPTION(TableError, bench.link.usb_read_range(4000, 4096));
    QVERIFY_THROWS_EXCEPTION(TableError, bench.link.usb_write_range(pattern_table(), -1, 10));
    QVERIFY(board.requests().empty());
    QCOMPARE(int(bench.link.read_buf().size()), 4); // the last good read stays
    QCOMPARE(bench.link.com_port(), 3);
}

void TestUsbLink::range_failures_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<FaultKind>("fault");
    QTest::addColumn<int>("after");    // blocks served before the fault strikes
    QTest::addColumn<int>("delay_ms"); // Slow
    QTest::addColumn<QString>("message"); // empty: the range goes through
    QTest::addColumn<bool>("lost");    // the board is forgotten

    const QString w = QStringLiteral("Write error!");
    const QString r = QStringLiteral("Read error!");
    const QString t = QStringLiteral("Read Time Out!");
    QTest::newRow("write: no acknowledgement") << true << FaultKind::NoAnswer << 3 << 0 << w << false;
    QTest::newRow("write: NAK") << true << FaultKind::WrongAck << 0 << 0 << w << false;
    QTest::newRow("write: acknowledgement ending 00 90") << true << FaultKind::PlainChecksum << 5 << 0 << w << false;
    QTest::newRow("write: acknowledgement cut short") << true << FaultKind::LoseBytes << 1 << 0 << w << false;
    QTest::newRow("write: noise ahead of the acknowledgement") << true << FaultKind::Noise << 1 << 0 << w << false;
    // 146 bytes out, 16 back: 1700 ms of board time still fits in 2 s, 1900 does not.
    QTest::newRow("write: acknowledged in time") << true << FaultKind::Slow << 2 << 1700 << QString() << false;
    QTest::newRow("write: acknowledged too late") << true << FaultKind::Slow << 2 << 1900 << w << false;
    QTest::newRow("write: board pulled") << true << FaultKind::Unplug << 5 << 0 << w << true;

    QTest::newRow("read: no reply") << false << FaultKind::NoAnswer << 0 << 0 << t << false;
    QTest::newRow("read: bytes lost") << false << FaultKind::LoseBytes << 4 << 0 << t << false;
    QTest::newRow("read: damaged checksum") << false << FaultKind::BadChecksum << 2 << 0 << r << false;
    QTest::newRow("read: plain sum instead of sum minus 3") << false << FaultKind::PlainChecksum << 0 << 0 << r
                                                            << false;
    QTest::newRow("read: noise ahead of the reply") << false << FaultKind::Noise << 1 << 0 << r << false;
    // 300 ms pause and 5 s of waiting after the 19-byte request; 143 bytes back.
    QTest::newRow("read: reply in time") << false << FaultKind::Slow << 1 << 5100 << QString() << false;
    QTest::newRow("read: reply too late") << false << FaultKind::Slow << 1 << 5400 << t << false;
    QTest::newRow("read: board pulled") << false << FaultKind::Unplug << 2 << 0 << r << true;
}

void TestUsbLink::range_failures()
{
    QFETCH(bool, write);
    QFETCH(FaultKind, fault);
    QFETCH(int, after);
    QFETCH(int, delay_ms);
    QFETCH(QString, message);
    QFETCH(bool, lost);

    Bench bench;
    VirtualBoard& board = bench.add_board("COM3");
    bench.add_silent_port("COM4");
    QVERIFY(bench.connect());
    board.clear_requests();
    const PagerTable before = board.memory();
    const PagerTable source = pattern_table();
    const RequestKind kind = write ? RequestKind::WriteBlock : RequestKind::ReadBlock;
    board.add_fault({.kind = fault, .on = kind, .after = after, .times = 1, .delay_ms = delay_ms, .count = 3});

    const bool ok = write ? bench.link.usb_write_range(source, 0, PagerTable::last_index)
                          : bench.link.usb_read_range(0, PagerTable::last_index);
    QCOMPARE(ok, message.isEmpty());
    QCOMPARE(bench.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty()) {
        QCOMPARE(bench.messages.log.first().icon, Messages::Icon::None);
        // The transfer stops at the block that failed.
        QCOMPARE(count_of(board, kind), after + 1);
    }
    QVERIFY(!board.host_port_open());
    QCOMPARE(bench.link.port_open(), false);
    QCOMPARE(bench.link.com_port(), lost ? -1 : 3);
    QCOMPARE(bench.statuses, lost ? QList<LinkStatus>{LinkStatus::of(false)} : QList<LinkStatus>{});
    if (lost)
        QCOMPARE(bench.link.known_port_count(), 1); // the silent port is all that is left
    if (write && !ok) {
        // Blocks before the failure are in the pager, nothing after it.
        for (int a = (after + 1) * 128; a < PagerTable::size; ++a)
            QCOMPARE(board.memory().at(a), before.at(a));
    }

    // The link is in a state to go on: a pulled board is found again by the
    // watch once it is back, and nothing left over from the failed exchange
    // spoils the next one.
    board.clear_faults();
    if (lost) {
        board.plug();
        QVERIFY(bench.link.board_watch().connected);
        QCOMPARE(bench.link.com_port(), 3);
    }
    bench.messages.clear();
    QVERIFY(bench.link.usb_write_range(source, 0, PagerTable::last_index));
    QVERIFY(bench.link.usb_read_range(0, PagerTable::last_index));
    QCOMPARE(bytes_of(bench.link.read_buf()),
             QByteArray(reinterpret_cast<const char*>(source.bytes().data()), PagerTable::size));
    QVERIFY(bench.messages.log.isEmpty());
}

void TestUsbLink::port_gone_from_map_is_port_lost()
{
    // Pulled between two watch ticks: the link still thinks it has a board.
    Bench bench;
    VirtualBoard& board = bench.add_board("COM3");
    QVERIFY(bench.connect());
    board.unplug();
    QVERIFY(!bench.link.usb_read_range(0, 127));
    QCOMPARE(bench.messages.texts(), QStringList{"Read error!"});
    QCOMPARE(bench.link.com_port(), -1);
    QCOMPARE(bench.link.known_port_count(), 0);
    QCOMPARE(bench.statuses, QList<LinkStatus>{LinkStatus::of(false)});

    bench.messages.clear();
    QVERIFY(!bench.link.usb_write_range(pattern_table(), 0, 127));
    QCOMPARE(bench.messages.texts(), QStringList{"Write error!"});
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

    // Another device arriving while the board is known changes nothing.
    VirtualBoard& other = bench.add_silent_port("COM5");
    QVERIFY(bench.link.board_watch().connected);
    QVERIFY(other.requests().empty());
    QCOMPARE(bench.link.known_port_count(), 3);

    QVERIFY(bench.messages.log.isEmpty());
    QCOMPARE(bench.statuses, (QList<LinkStatus>{on, off, off, on, on}));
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

QTEST_APPLESS_MAIN(TestUsbLink)
#include "tst_usb_link.moc"
