/*
 * Checks the board's frames byte for byte: requests from the frame builders against hand-written
 * traces, and replies against the probe and read reply checks. Request checksums are the 16-bit
 * sum of every byte after the magic, sent high byte first. Probe replies carry the same plain sum;
 * read replies carry that sum minus 3.
 */
#include "link/board_frame.h"

#include <QTest>

using namespace meridia;

namespace {

// Frames are written out as the bytes after the magic, as in a line trace.
QByteArray after_magic(const char* hex)
{
    // QByteArray::fromHex skips the spaces, so rows can group header, payload and sum.
    return QByteArray(frame::magic, frame::magic_size) + QByteArray::fromHex(hex);
}

QByteArray counting(int n, int from)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b.append(char((from + i) & 0xFF));
    return b;
}

} // namespace

class TestBoardFrame : public QObject {
    Q_OBJECT
private slots:
    void requests_data();
    void requests();
    void full_write_block_layout();
    void replies_data();
    void replies();
};

void TestBoardFrame::requests_data()
{
    QTest::addColumn<QByteArray>("built");
    QTest::addColumn<QByteArray>("expected");

    // 0x35 + 0x52 + 0x03 = 0x8A.
    QTest::newRow("probe") << frame::probe() << after_magic("355203 000000 008A");
    QTest::newRow("start 1") << frame::board_command(false, 1) << after_magic("355302730100FE");
    // 0x8A + 0x73 + 0xFF = 0x1FC.
    QTest::newRow("start 0xFF carries into the high byte")
        << frame::board_command(false, 0xFF) << after_magic("355302 73FF 01FC");
    // The payload is 72 00 whatever the parameter: 0x8A + 0x72 = 0xFC.
    QTest::newRow("release ignores its parameter") << frame::board_command(true, 7) << after_magic("355302720000FC");
    // 2042 is 0x7FA; the length 04 covers three address bytes and the count. Sum 0x8C + 0x07 +
    // 0xFA + 0x04 = 0x191.
    QTest::newRow("read 4 at 2042") << frame::read_block(2042, 4) << after_magic("365204 0007FA 04 0191");
    QTest::newRow("read 128 at 0xF80") << frame::read_block(0xF80, 128) << after_magic("365204 000F80 80 019B");
    QTest::newRow("address above 0x1FFF uses the first byte")
        << frame::read_block(0x2345, 1) << after_magic("365204 010345 01 00D6");
    const uint8_t two[] = {0xAA, 0x55};
    // Length 05 is three address bytes plus two of data; the bytes sum to 0x270.
    QTest::newRow("write 2 at 0x3E0") << frame::write_block(0x3E0, two, 2) << after_magic("365305 0003E0 AA55 0270");
}

void TestBoardFrame::requests()
{
    QFETCH(QByteArray, built);
    QFETCH(QByteArray, expected);
    QCOMPARE(built.toHex(' '), expected.toHex(' '));
}

void TestBoardFrame::full_write_block_layout()
{
    // The block for 0x080 of a whole-table write: 146 bytes, length 0x83,
    // address 00 00 80, the sum over everything from the generation digit.
    const QByteArray data = counting(128, 0x80);
    const QByteArray f = frame::write_block(0x080, reinterpret_cast<const uint8_t*>(data.constData()), 128);
    // 146 = 10 magic + 6 header + 128 data + 2 checksum bytes, so the header starts at offset 10.
    QCOMPARE(f.size(), 146);
    QCOMPARE(f.mid(10, 6).toHex(), QByteArray("365383000080"));
    QCOMPARE(f.mid(16, 128), data);
    // The two zero address bytes add nothing, so the starting sum leaves them out.
    uint32_t sum = 0x36 + 0x53 + 0x83 + 0x80;
    for (char c : data)
        sum += uint8_t(c);
    QCOMPARE(uint8_t(f[144]), uint8_t((sum >> 8) & 0xFF));
    QCOMPARE(uint8_t(f[145]), uint8_t(sum & 0xFF));
}

void TestBoardFrame::replies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("n"); // data bytes of a read reply; -1 for a probe reply
    QTest::addColumn<bool>("accepted");

    QTest::newRow("probe reply") << after_magic("3552021234 00CF") << -1 << true;
    QTest::newRow("probe reply, payload not looked at") << after_magic("355202FFFF 0287") << -1 << true;
    QTest::newRow("probe reply with the sum minus 3") << after_magic("3552021234 00CC") << -1 << false;
    // 0x35 + 0x53 + 0x02 + 0x12 + 0x34 = 0xD0 is right for these bytes, so only the command byte
    // makes this fail.
    QTest::newRow("probe reply of the wrong command") << after_magic("3553021234 00D0") << -1 << false;
    QTest::newRow("probe reply with a broken magic")
        << QByteArray("Tavrendosa") + QByteArray::fromHex("3552021234 00CF") << -1 << false;
    QTest::newRow("probe reply one byte short") << after_magic("3552021234 00") << -1 << false;

    // The plain sum is 0x96, so 0x93 is what a read reply must carry.
    QTest::newRow("read reply, sum minus 3") << after_magic("365204 01020304 0093") << 4 << true;
    QTest::newRow("read reply with the plain sum") << after_magic("365204 01020304 0096") << 4 << false;
    QTest::newRow("read reply, magic not looked at")
        << QByteArray("..........") + QByteArray::fromHex("365204 01020304 0093") << 4 << true;
    QTest::newRow("read reply, header bytes count in the sum")
        << after_magic("365205 01020304 0093") << 4 << false;
    QTest::newRow("read reply one byte short") << after_magic("365204 010203 0093") << 4 << false;
    // Zero minus 3 wraps in 16 bits to 0xFFFD.
    QTest::newRow("read reply, sum wraps below zero") << after_magic("000000 00000000 FFFD") << 4 << true;
}

void TestBoardFrame::replies()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, n);
    QFETCH(bool, accepted);
    // A negative n picks the probe check; otherwise n is the data length the read reply must hold.
    QCOMPARE(n < 0 ? frame::probe_reply_ok(reply) : frame::read_reply_ok(reply, n), accepted);
}

QTEST_APPLESS_MAIN(TestBoardFrame)
#include "tst_board_frame.moc"
