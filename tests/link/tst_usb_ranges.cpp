/*
 * Drives block reads and writes of the pager table through the link against a virtual board on a
 * Bench, checking the frames the board receives, the progress bar, the returned Outcome and the
 * link's state afterwards. Each test connects first, then clears the board's request log so that
 * only the transfer is counted. It then compares the board memory or the link's read buffer with a
 * pattern table. Faults on the board make a chosen block request fail after a set number of good
 * blocks, and each failing case ends with a full write and read to show the link can go on.
 */
#include "link_bench.h"

#include <QTest>

using namespace meridia;
using namespace meridia::test;

// Registers FaultKind with Qt's meta-type system so it can be a data column type and be fetched
// with QFETCH in the data-driven tests.
Q_DECLARE_METATYPE(FaultKind)

// Block reads and writes against the virtual board, and every way they fail.
class TestUsbRanges : public QObject {
    Q_OBJECT
private slots:
    void whole_table_write_and_read();
    void partial_ranges_data();
    void partial_ranges();
    void empty_range_sends_nothing();
    void range_outside_table_throws();
    void range_failures_data();
    void range_failures();
    void port_gone_from_map_is_port_lost();
};

void TestUsbRanges::whole_table_write_and_read()
{
    Bench bench;
    VirtualBoard& board = bench.add_board("COM3");
    QVERIFY(bench.connect());
    board.clear_requests();

    // A write from 0 to last_index is cut into 128-byte blocks, one WriteBlock request per block,
    // and the host port is closed again once the range is done.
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

    // Only the write sets the bar up, once, with maximum 4095 - 16 = 4079; the bar then moves to
    // the end address of each finished block, so positions run 128, 256 and on up to the table
    // size.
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
    // The read goes through the same 32 blocks as ReadBlock requests and fills read_buf with the
    // whole table, which must match the source just written.
    QVERIFY(bench.link.usb_read_range(0, PagerTable::last_index));
    QCOMPARE(bytes_of(bench.link.read_buf()),
             QByteArray(reinterpret_cast<const char*>(source.bytes().data()), PagerTable::size));
    QCOMPARE(count_of(board, RequestKind::ReadBlock), 32);
    QVERIFY(bench.progress.setups.isEmpty());
    QCOMPARE(bench.progress.positions, positions);
    QVERIFY(bench.messages.log.isEmpty());
    QVERIFY(!board.host_port_open());
}

void TestUsbRanges::partial_ranges_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<Blocks>("blocks");

    using B = Blocks;
    QTest::newRow("read 2042-2045") << false << 2042 << 2045 << B{{2042, 4}};
    QTest::newRow("read one byte") << false << 0x369 << 0x369 << B{{0x369, 1}};
    // Blocks start at the range start, not at multiples of 128: 100 to 300 is 128 bytes from 100,
    // then 300 - 228 + 1 = 73 bytes from 228.
    QTest::newRow("read across a block") << false << 100 << 300 << B{{100, 128}, {228, 73}};
    QTest::newRow("read up to the last byte") << false << 4000 << 4095 << B{{4000, 96}};
    // One byte past the first block still costs a second request of a single byte, {128, 1}.
    QTest::newRow("write one past a block") << true << 0 << 128 << B{{0, 128}, {128, 1}};
    QTest::newRow("write the version record") << true << 0x7FA << 0x7FD << B{{0x7FA, 4}};
    QTest::newRow("write up to the last byte") << true << 3968 << 4095 << B{{3968, 128}};
}

void TestUsbRanges::partial_ranges()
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
        // Bytes inside the range take the source value; every byte outside it must keep what the
        // board held before the write.
        for (int a = 0; a < PagerTable::size; ++a)
            QCOMPARE(board.memory().at(a), (a >= start && a <= end ? source : before).at(a));
    } else {
        QVERIFY(bench.link.usb_read_range(start, end));
        QCOMPARE(blocks_of(board, RequestKind::ReadBlock), blocks);
        const auto& buf = bench.link.read_buf();
        // The read buffer is indexed by table address and sized end + 1, so bytes below start stay
        // zero; reading 2042 to 2045 yields a 2046-byte buffer.
        QCOMPARE(int(buf.size()), end + 1);
        for (int a = 0; a <= end; ++a)
            QCOMPARE(buf[a], a >= start ? board.memory().at(a) : uint8_t(0));
        // Only a read from address 0 moves the bar.
        QVERIFY(bench.progress.positions.isEmpty());
    }
    QVERIFY(bench.messages.log.isEmpty());
    QVERIFY(!board.host_port_open());
}

void TestUsbRanges::empty_range_sends_nothing()
{
    Bench bench;
    VirtualBoard& board = bench.add_board("COM3");
    QVERIFY(bench.connect());
    board.clear_requests();
    const int made = bench.ports_made;

    // A range whose start lies above its end succeeds without making a port or sending a request;
    // the read still resizes the buffer to end + 1, here 10.
    QVERIFY(bench.link.usb_read_range(10, 9));
    QCOMPARE(int(bench.link.read_buf().size()), 10);
    QVERIFY(bench.link.usb_write_range(pattern_table(), 10, 9));
    QVERIFY(board.requests().empty());
    QCOMPARE(bench.ports_made, made);
    QVERIFY(bench.messages.log.isEmpty());
    QVERIFY(bench.progress.setups.isEmpty());
}

void TestUsbRanges::range_outside_table_throws()
{
    Bench bench;
    VirtualBoard& board = bench.add_board("COM3");
    QVERIFY(bench.connect());
    QVERIFY(bench.link.usb_read_range(0, 3));
    board.clear_requests();

    // End 4096 and start -1 both lie outside the table and throw TableError before any request
    // goes out or the read buffer changes.
    QVERIFY_THROWS_EXCEPTION(TableError, bench.link.usb_read_range(4000, 4096));
    QVERIFY_THROWS_EXCEPTION(TableError, bench.link.usb_write_range(pattern_table(), -1, 10));
    QVERIFY(board.requests().empty());
    QCOMPARE(int(bench.link.read_buf().size()), 4); // the last good read stays
    QCOMPARE(bench.link.com_port(), 3);
}

void TestUsbRanges::range_failures_data()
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

void TestUsbRanges::range_failures()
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
    // The fault lets the first `after` requests of this kind through and then strikes once, so a
    // failing transfer stops on block after + 1.
    board.add_fault({.kind = fault, .on = kind, .after = after, .times = 1, .delay_ms = delay_ms, .count = 3});

    // Both directions cover the whole table, 32 blocks, so every `after` value in the data falls
    // inside the transfer.
    const Outcome outcome = write ? bench.link.usb_write_range(source, 0, PagerTable::last_index)
                                  : bench.link.usb_read_range(0, PagerTable::last_index);
    const bool ok = outcome.ok();
    QCOMPARE(ok, message.isEmpty());
    // The link only says what to show; the transfer shows it.
    QCOMPARE(outcome.message, message);
    QVERIFY(bench.messages.log.isEmpty());
    if (!message.isEmpty()) {
        QCOMPARE(outcome.kind, Outcome::Kind::Failed);
        QCOMPARE(outcome.icon, Messages::Icon::None);
        // The transfer stops at the block that failed.
        QCOMPARE(count_of(board, kind), after + 1);
    }
    QVERIFY(!board.host_port_open());
    QCOMPARE(bench.link.port_open(), false);
    // Only a pulled board is forgotten: com_port drops to -1 and exactly one disconnected status
    // is emitted; every other failure leaves the board known and emits no status.
    QCOMPARE(bench.link.com_port(), lost ? -1 : 3);
    QCOMPARE(bench.statuses, lost ? QList<LinkStatus>{LinkStatus::of(false)} : QList<LinkStatus>{});
    if (lost)
        QCOMPARE(bench.link.known_port_count(), 1); // the silent port is all that is left
    // A write that fails on block after + 1 leaves every byte from (after + 1) * 128 onward as it
    // was; with after 5 that is from address 768.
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
    // Cleared so the final check sees only messages from the round trip that follows.
    bench.messages.clear();
    QVERIFY(bench.link.usb_write_range(source, 0, PagerTable::last_index));
    QVERIFY(bench.link.usb_read_range(0, PagerTable::last_index));
    QCOMPARE(bytes_of(bench.link.read_buf()),
             QByteArray(reinterpret_cast<const char*>(source.bytes().data()), PagerTable::size));
    QVERIFY(bench.messages.log.isEmpty());
}

void TestUsbRanges::port_gone_from_map_is_port_lost()
{
    // Pulled between two watch ticks: the link still thinks it has a board.
    Bench bench;
    VirtualBoard& board = bench.add_board("COM3");
    QVERIFY(bench.connect());
    board.unplug();
    // The board left the map while the link still held COM3, so the read fails with the plain read
    // error rather than a time-out, the board is forgotten and one disconnected status goes out.
    QCOMPARE(bench.link.usb_read_range(0, 127), Outcome::failed("Read error!"));
    QVERIFY(bench.messages.log.isEmpty());
    QCOMPARE(bench.link.com_port(), -1);
    // With COM3 gone there is no port left in the map, so the known count falls to zero rather
    // than to one as in range_failures.
    QCOMPARE(bench.link.known_port_count(), 0);
    QCOMPARE(bench.statuses, QList<LinkStatus>{LinkStatus::of(false)});

    // With com_port already at -1, a write reports its own error message in the same way.
    QCOMPARE(bench.link.usb_write_range(pattern_table(), 0, 127), Outcome::failed("Write error!"));
}

QTEST_APPLESS_MAIN(TestUsbRanges)
#include "tst_usb_ranges.moc"
