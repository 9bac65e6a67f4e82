/*
 * Tests the virtual board as the host end of a serial line sees it. Requests go in with host_write
 * at a given microsecond, and replies are counted and read with host_waiting and host_read at a
 * later time, so both their bytes and their line timing can be checked. Requests are framed as the
 * PC frames them, and classify sorts each reply into the kinds the fault rows name. The cases
 * cover answers to sound and malformed requests, pacing at 9600 baud, injected faults and their
 * text forms, port open, close, flush and unplugging, the fresh pager image's fixed fields, and,
 * on Unix, a pseudo-terminal server.
 */
#include "sim/fault_text.h"
#include "sim/pager_memory.h"
#include "sim/virtual_board.h"
#include "table/factory.h"

#include <QTest>

#ifdef Q_OS_UNIX
#include "sim/pty_server.h"
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>
#endif

using namespace meridia;

namespace {

constexpr int64_t later = 1'000'000'000; // a time by which everything has arrived

// A request as the PC sends it: magic, the given bytes, their plain sum.
QByteArray request(const char* hex)
{
    QByteArray f = QByteArray("Tavrendose") + QByteArray::fromHex(hex);
    // For "355203 000000" the sum is 0x35 + 0x52 + 0x03 = 0x008A, appended as 00 8A.
    uint16_t sum = 0;
    for (int i = 10; i < f.size(); ++i)
        sum = uint16_t(sum + uint8_t(f[i]));
    f.append(char(sum >> 8));
    f.append(char(sum & 0xFF));
    return f;
}

// The board takes the bytes as starting to arrive at at_us.
void send(VirtualBoard& b, const QByteArray& bytes, int64_t at_us = 0)
{
    b.host_write(reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size()), at_us);
}

// Reads every byte the board has for the host by at_us. The default, later, collects whole
// replies.
QByteArray receive(VirtualBoard& b, int64_t at_us = later)
{
    QByteArray out(int(b.host_waiting(at_us)), '\0');
    b.host_read(reinterpret_cast<uint8_t*>(out.data()), std::size_t(out.size()), at_us);
    return out;
}

// What kind of answer a reply is, for the fault table.
QString classify(const QByteArray& reply, int n)
{
    if (reply.isEmpty())
        return "none";
    if (!reply.startsWith("Tavrendose"))
        return "noise";
    // The sum covers the bytes between the magic and the two sum bytes at the end.
    uint16_t sum = 0;
    for (int i = 10; i < reply.size() - 2; ++i)
        sum = uint16_t(sum + uint8_t(reply[i]));
    // A first byte of 0x36 after the magic marks replies to block requests, as the read and write
    // rows show. Other replies carry the plain sum.
    const bool block = reply[10] == 0x36;
    const uint16_t got = uint16_t(uint8_t(reply[reply.size() - 2]) << 8 | uint8_t(reply[reply.size() - 1]));
    // A reply whose third byte is 1 holds one status byte and is 16 bytes long. A block read reply
    // ('R') is 15 plus n data bytes, so 19 for n = 4. Any other reply is 17 bytes.
    const int expected_size = reply[12] == 1 ? 16 : (reply[11] == 'R' && block ? n + 15 : 17);
    if (reply.size() != expected_size)
        return "short";
    // A block reply carrying the plain sum is its own kind. It is checked before the sum test so
    // it is not called badsum.
    if (got == sum && block)
        return "plain";
    // Block replies carry the sum less 3. For 36 53 01 06 the sum is 0x90, so 00 8D is sent. The
    // probe reply 35 52 02 00 06 sums to 0x8F and carries that as it is.
    if (got != uint16_t(block ? sum - 3 : sum))
        return "badsum";
    // A status byte other than 0x06 counts as a refusal.
    if (reply[12] == 1 && reply[13] != 0x06)
        return "nak";
    return "ok";
}

} // namespace

class TestVirtualBoard : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void replies_take_line_time();
    void faults_data();
    void faults();
    void bad_fault_texts_data();
    void bad_fault_texts();
    void port_open_close_flush_and_unplug();
    void fresh_pager_memory_passes_the_pager_checks();
    void pty_server_answers_on_the_slave();
};

// Replies are written as hex after the magic. An empty reply means the board must stay silent.
void TestVirtualBoard::answers_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("reply"); // hex after the magic; empty for none

    QTest::newRow("probe") << request("355203 000000") << QByteArray("355202 0006 008F");
    QTest::newRow("start 1") << request("355302 7301") << QByteArray("355301 06 008F");
    QTest::newRow("release") << request("355302 7200") << QByteArray("355301 06 008F");
    QTest::newRow("write 2 at 0x3E0") << request("365305 0003E0 AA55") << QByteArray("365301 06 008D");
    QTest::newRow("read the version record") << request("365204 0007FA 04") << QByteArray("365204 3C96692B 01EF");
    QTest::newRow("noise before the magic") << QByteArray("\x00TTav\xFF", 6) + request("355203 000000")
                                            << QByteArray("355202 0006 008F");
    // Byte 17 is the low byte of the sum, so 0x8A becomes 0x8B.
    QByteArray bad = request("355203 000000");
    bad[17] = char(0x8B);
    QTest::newRow("request with a bad sum") << bad << QByteArray();
    QTest::newRow("unknown generation") << request("375203 000000") << QByteArray();
    QTest::newRow("unknown board command") << request("355302 7801") << QByteArray();
    // Reads of 0 or 129 bytes get no reply, and neither do two bytes from 0xFFF, which would run
    // past the memory.
    QTest::newRow("read of no bytes") << request("365204 000000 00") << QByteArray();
    QTest::newRow("read of 129 bytes") << request("365204 000000 81") << QByteArray();
    QTest::newRow("read past the memory") << request("365204 000FFF 02") << QByteArray();
    QTest::newRow("write past the memory") << request("365305 000FFF AA55") << QByteArray();
}

// The whole memory is compared after every row. Only the write row may change it, and only at its
// two bytes.
void TestVirtualBoard::answers()
{
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, reply);

    VirtualBoard board;
    const PagerTable before = board.memory();
    QVERIFY(board.host_open(0));
    send(board, sent);
    const QByteArray expected = reply.isEmpty() ? QByteArray() : QByteArray("Tavrendose") + QByteArray::fromHex(reply);
    QCOMPARE(receive(board).toHex(' '), expected.toHex(' '));

    PagerTable after = before;
    if (QByteArray(QTest::currentDataTag()) == "write 2 at 0x3E0") {
        after.set(0x3E0, 0xAA);
        after.set(0x3E1, 0x55);
    }
    QVERIFY(board.memory() == after);
}

void TestVirtualBoard::replies_take_line_time()
{
    // 10 bits a byte at 9600 baud: byte k of a reply lands (k+1) byte times
    // after the board starts sending, which is when the request's last
    // byte has arrived.
    VirtualBoard board;
    QVERIFY(board.host_open(0));
    // Times are integer microseconds rounded down, so 18 bytes take 18750 us and 35 bytes take
    // 36458 us.
    auto byte_time = [&](int64_t bytes) { return bytes * 10 * 1'000'000 / 9600; };

    send(board, request("355203 000000"), 1000);
    // The 18-byte probe has fully arrived at byte_time(18). The first reply byte needs one more
    // byte time, and the whole 17-byte reply needs seventeen.
    QCOMPARE(board.host_waiting(1000 + byte_time(18)), std::size_t(0));
    QCOMPARE(board.host_waiting(1000 + byte_time(18 + 1)), std::size_t(1));
    QCOMPARE(board.host_waiting(1000 + byte_time(18 + 17) - 1), std::size_t(16));
    QCOMPARE(board.host_waiting(1000 + byte_time(18 + 17)), std::size_t(17));
    receive(board);

    // Two block reads sent at once: the second request queues behind the
    // first on the line, and so does its reply.
    const int64_t t0 = 100'000;
    send(board, request("365204 000000 80") + request("365204 000080 80"), t0);
    // (Byte times are whole microseconds, so allow for a few of rounding.)
    const int64_t first_done = t0 + byte_time(19 + 143);
    QCOMPARE(board.host_waiting(first_done - 3), std::size_t(142));
    QCOMPARE(board.host_waiting(first_done + 3), std::size_t(143));
    QCOMPARE(board.host_waiting(first_done + byte_time(143) - 3), std::size_t(285));
    QCOMPARE(board.host_waiting(first_done + byte_time(143) + 3), std::size_t(286));
    receive(board);

    // A reply delay adds to the line time; unpaced, only the delay is left.
    board.set_reply_delay_ms(50);
    send(board, request("355203 000000"), 1'000'000);
    // Probe and reply take 35 byte times, and then the 50 ms delay follows. The last byte lands
    // exactly 50000 us after the line time alone.
    QCOMPARE(board.host_waiting(1'000'000 + byte_time(35) + 49'999), std::size_t(16));
    QCOMPARE(board.host_waiting(1'000'000 + byte_time(35) + 50'000), std::size_t(17));
    receive(board);
    board.set_paced(false);
    send(board, request("355203 000000"), 2'000'000);
    // With pacing off, the reply arrives whole, 50 ms after the request.
    QCOMPARE(board.host_waiting(2'049'999), std::size_t(0));
    QCOMPARE(board.host_waiting(2'050'000), std::size_t(17));
}

void TestVirtualBoard::faults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("requests"); // probe, start, write, read (4 bytes)
    QTest::addColumn<QStringList>("replies");

    // after=N lets N matching requests pass first, and times=N acts on N of them. The rows read 4
    // bytes from 0x100 and write two there.
    const QStringList reads{"read", "read", "read"};
    QTest::newRow("no answer to the second read")
        << "no-answer:on=read:after=1:times=1" << reads << QStringList{"ok", "none", "ok"};
    QTest::newRow("bad sums from the second on") << "bad-checksum:after=1" << QStringList{"probe", "start", "write"}
                                                 << QStringList{"ok", "badsum", "badsum"};
    QTest::newRow("plain sums on block replies only")
        << "plain-checksum" << QStringList{"probe", "start", "write", "read"}
        << QStringList{"ok", "ok", "plain", "plain"};
    QTest::newRow("NAK for writes") << "wrong-ack:on=write" << QStringList{"start", "write", "read"}
                                    << QStringList{"ok", "nak", "ok"};
    // count=4 drops four bytes, so the first two replies come out short and the third is whole.
    QTest::newRow("lost bytes") << "lose-bytes:count=4:times=2" << reads << QStringList{"short", "short", "ok"};
    QTest::newRow("line noise") << "noise:count=2:on=probe" << QStringList{"probe", "read"}
                                << QStringList{"noise", "ok"};
    QTest::newRow("unplugged on the second read") << "unplug:on=read:after=1" << reads
                                                  << QStringList{"ok", "none", "none"};
}

// Each named request is sent, its whole reply is classified with n = 4, and the list is compared
// with the row.
void TestVirtualBoard::faults()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, requests);
    QFETCH(QStringList, replies);

    std::string error;
    const auto parsed = parse_fault(fault.toStdString(), &error);
    QVERIFY2(parsed, error.c_str());
    VirtualBoard board;
    board.add_fault(*parsed);
    const PagerTable before = board.memory();
    QVERIFY(board.host_open(0));

    QStringList got;
    for (const QString& r : requests) {
        const char* hex = r == "probe"   ? "355203 000000"
                          : r == "start" ? "355302 7301"
                          : r == "write" ? "365305 000100 AA55"
                                         : "365204 000100 04";
        send(board, request(hex));
        got << classify(receive(board), 4);
    }
    QCOMPARE(got, replies);
    // An ignored request does nothing; a pulled board is gone from the bus.
    const bool ignored = fault.startsWith("no-answer") || fault.startsWith("unplug");
    if (ignored && requests.contains("write"))
        QVERIFY(board.memory() == before);
    // Only an unplug fault leaves the board detached after the run.
    QCOMPARE(board.attached(), !fault.startsWith("unplug"));
}

void TestVirtualBoard::bad_fault_texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("unknown kind") << "explode";
    QTest::newRow("unknown request") << "slow:on=erase";
    QTest::newRow("not a number") << "slow:ms=fast";
    QTest::newRow("negative") << "no-answer:after=-1";
    QTest::newRow("unknown setting") << "slow:speed=3";
    QTest::newRow("empty") << "";
}

// Each text must fail and leave a message.
void TestVirtualBoard::bad_fault_texts()
{
    QFETCH(QString, text);
    std::string error;
    QVERIFY(!parse_fault(text.toStdString(), &error));
    QVERIFY(!error.empty());
}

void TestVirtualBoard::port_open_close_flush_and_unplug()
{
    VirtualBoard board;
    QVERIFY(board.host_open(0));
    QVERIFY(!board.host_open(0)); // a port opens once

    // A flush drops what has arrived; what is still on the line comes later.
    send(board, request("365204 000000 80"), 0);
    // At this time the request's 19 bytes and 70 reply bytes have arrived. The flush drops those
    // 70, leaving 73 of the 143.
    const int64_t half = board.line_time_us(19 + 70);
    board.host_flush(half);
    QCOMPARE(board.host_waiting(later), std::size_t(143 - 70));

    // Closing the port loses whatever the board was still sending.
    send(board, request("355203 000000"), later);
    // The probe arrives at later, and the port closes 1 us on, before any reply byte. Reopening
    // does not bring the reply back.
    board.host_close(later + 1);
    QVERIFY(board.host_open(later + 2));
    QCOMPARE(board.host_waiting(2 * later), std::size_t(0));

    // Unplugged: the port is gone, nothing is heard, the board must be
    // started again after it comes back.
    send(board, request("355302 7301"), 2 * later);
    // A start request answered with ok marks the board as started.
    QCOMPARE(classify(receive(board, 3 * later), 0), QStringLiteral("ok"));
    QVERIFY(board.started());
    const int attach = board.attach_count();
    board.unplug();
    QVERIFY(!board.attached());
    QVERIFY(!board.host_open(3 * later));
    board.plug();
    QVERIFY(board.attach_count() > attach);
    // Plugging back in counts a new attach and clears the started state, and the port opens again.
    QVERIFY(!board.started());
    QVERIFY(board.host_open(3 * later));
}

// The fresh image carries model_text at 0x7E0, version 0x3C with its three check bytes, and a
// checksum matching pager_checksum.
void TestVirtualBoard::fresh_pager_memory_passes_the_pager_checks()
{
    const PagerTable m = fresh_pager_memory();
    for (int i = 0; i < 12; ++i)
        QCOMPARE(char(m.at(0x7E0 + i)), model_text[i]);
    QCOMPARE(m.at(0x7FA), uint8_t(0x3C));
    QCOMPARE(m.at(0x7FB), uint8_t(0x3C ^ 0xAA));
    QCOMPARE(m.at(0x7FC), uint8_t(0x3C ^ 0x55));
    QCOMPARE(m.at(0x7FD), uint8_t(0x3C ^ 0x17));
    QCOMPARE(uint16_t(m.at(0xFF9) << 8 | m.at(0xFFA)), pager_checksum(m));

    // Prompts all blanks: 580 x 0x20 = 18560 = 0x4880.
    PagerTable blanks = m;
    for (int a = 0x100; a <= 0x343; ++a)
        blanks.set(a, 0x20);
    store_pager_checksum(blanks);
    QCOMPARE(blanks.at(0xFF9), uint8_t(0x48));
    QCOMPARE(blanks.at(0xFFA), uint8_t(0x80));
}

void TestVirtualBoard::pty_server_answers_on_the_slave()
{
#ifndef Q_OS_UNIX
    QSKIP("pseudo-terminals are a Unix matter");
#else
    VirtualBoard board;
    // Serving runs on its own thread until stop, while the test talks to the slave side as a
    // terminal would.
    PtyBoardServer server(board, false);
    std::string error;
    QVERIFY2(server.open(&error), error.c_str());
    std::thread serving([&] { server.serve(); });

    const int fd = ::open(server.slave_path().c_str(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    const QByteArray probe = request("355203 000000");
    QCOMPARE(::write(fd, probe.constData(), std::size_t(probe.size())), ssize_t(probe.size()));
    QByteArray reply;
    // Reads until the 17-byte probe reply is in. It gives up after five seconds without data, or
    // on a failed read.
    while (reply.size() < 17) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0)
            break;
        char buffer[64];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        reply.append(buffer, n);
    }
    ::close(fd);
    server.stop();
    serving.join();
    QCOMPARE(classify(reply, 0), QStringLiteral("ok"));
    // The board saw exactly one request, the probe.
    QCOMPARE(int(board.requests().size()), 1);
#endif
}

QTEST_APPLESS_MAIN(TestVirtualBoard)
#include "tst_virtual_board.moc"
