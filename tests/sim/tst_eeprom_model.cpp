/*
 * Drives the EEPROM model through a host that sets the clock and data lines itself, so each test
 * plays whole bus transactions bit by bit. Host keeps a running clock t and passes it with every
 * line change and every sample, so the model sees one timeline. After a transaction, the tests
 * read the model's memory and its recorded events. The cases cover a page write that wraps inside
 * its page, the busy time after a write, a read that crosses address blocks, and injected faults.
 */
#include "sim/eeprom_model.h"

#include <QTest>

using namespace meridia;

namespace {

// The PC's side of the bus, line by line, 10 us a step.
struct Host {
    // m is the model being driven. t is the host's clock in microseconds, shared by every step, so
    // calls must come in bus order.
    EepromModel& m;
    int64_t t = 0;

    // Each call first moves t on by 10 and then hands the model both lines with that time.
    void lines(bool clock, bool data) { m.host_lines(clock, data, t += 10); }
    // Data falls while the clock is high, then the clock drops, so send starts with the clock low.
    void start()
    {
        lines(true, true);
        lines(true, false);
        lines(false, false);
    }
    // Data goes low while the clock is low, so its later rise with the clock high is the only edge
    // the model sees.
    void stop()
    {
        lines(false, false);
        lines(true, false);
        lines(true, true);
    }
    // Bits go out most significant first, each set while the clock is low and held through one
    // clock pulse. The host then lets data go high and samples it in the ninth clock's high phase.
    // The model pulling data low there is taken as an acknowledge, so the result is true for ack.
    bool send(uint8_t b)
    {
        for (int i = 7; i >= 0; --i) {
            const bool bit = (b >> i) & 1;
            lines(false, bit);
            lines(true, bit);
            lines(false, bit);
        }
        lines(false, true);
        lines(true, true);
        const bool ack = !m.data_high(t);
        lines(false, true);
        return ack;
    }
    // Data stays released while the model drives eight bits, sampled on each clock high, most
    // significant first. The ninth bit carries the host's answer: data low (ack true) asks for
    // more, and high ends the read.
    uint8_t recv(bool ack)
    {
        uint8_t v = 0;
        for (int i = 0; i < 8; ++i) {
            lines(true, true);
            v = uint8_t((v << 1) | (m.data_high(t) ? 1 : 0));
            lines(false, true);
        }
        lines(false, !ack);
        lines(true, !ack);
        lines(false, !ack);
        return v;
    }
    // The first byte puts address bits 8 to 10 into bits 1 to 3 of 0xA0. For 0x5FE, 0x5FE >> 7 is
    // 0x0B, masked to 0x0A, giving 0xAA. The second byte is the low eight bits. Acknowledges are
    // not checked here.
    void write(int address, const QList<uint8_t>& bytes)
    {
        start();
        send(uint8_t(0xA0 | ((address >> 7) & 0x0E)));
        send(uint8_t(address & 0xFF));
        for (uint8_t b : bytes)
            send(b);
        stop();
    }
    // A write of the address with no data sets the position. A repeated START and the same byte
    // with bit 0 set then turn the bus to reading. Every byte except the last is acknowledged, so
    // the model goes on to the next address.
    QList<uint8_t> read(int address, int count)
    {
        start();
        send(uint8_t(0xA0 | ((address >> 7) & 0x0E)));
        send(uint8_t(address & 0xFF));
        start();
        send(uint8_t(0xA1 | ((address >> 7) & 0x0E)));
        QList<uint8_t> out;
        for (int i = 0; i < count; ++i)
            out << recv(i + 1 < count);
        stop();
        return out;
    }
    // Moves the clock without touching the lines, so the next step lands us + 10 later.
    void wait_us(int64_t us) { t += us; }
};

} // namespace

class TestEepromModel : public QObject {
    Q_OBJECT
private slots:
    void page_write_wraps_inside_the_page();
    void write_cycle_data();
    void write_cycle();
    void sequential_read_runs_through_the_blocks();
    void faults_data();
    void faults();
};

void TestEepromModel::page_write_wraps_inside_the_page()
{
    EepromModel m;
    Host h{m};
    QList<uint8_t> bytes;
    for (int i = 1; i <= 18; ++i)
        bytes << uint8_t(i);
    h.write(0x5FE, bytes);
    // 18 bytes from 0x5FE: two at the page's end, then round to its start,
    // the last two overwriting the first.
    QCOMPARE(int(m.memory[0x5FE]), 17);
    QCOMPARE(int(m.memory[0x5FF]), 18);
    for (int a = 0x5F0; a <= 0x5FD; ++a)
        QCOMPARE(int(m.memory[a]), a - 0x5F0 + 3);
    // Fresh memory reads 0xFF, and 0x600 still does, so nothing spilled into the next page.
    QCOMPARE(int(m.memory[0x600]), 0xFF);
    const auto pages = m.events_of(EepromModel::Event::PageWrite);
    QCOMPARE(int(pages.size()), 1);
    // There is one page-write event, named by the page start 0x5F0 rather than by the first
    // address written.
    QCOMPARE(pages[0].address, 0x5F0);
}

// Each row gives the time from the end of the write to the next START. The model is built with
// 5000, and only the row at 5000 expects an acknowledge.
void TestEepromModel::write_cycle_data()
{
    QTest::addColumn<int>("after_us");
    QTest::addColumn<bool>("answers");
    QTest::newRow("at once") << 0 << false;
    QTest::newRow("just before the end") << 4900 << false;
    QTest::newRow("once done") << 5000 << true;
}

void TestEepromModel::write_cycle()
{
    QFETCH(int, after_us);
    QFETCH(bool, answers);
    EepromModel m(5000);
    Host h{m};
    h.write(0x010, {0x42});
    h.wait_us(after_us - 10); // the START's first step is 10 us on
    h.start();
    // Whether the device byte is acknowledged tells whether the model has finished its write.
    QCOMPARE(h.send(0xA0), answers);
    h.stop();
    // A dummy write (address, no data) programs nothing.
    const auto pages = m.events_of(EepromModel::Event::PageWrite);
    QCOMPARE(int(pages.size()), 1);
}

// Each cell holds the low byte of seven times its address, so every value read shows where it came
// from.
void TestEepromModel::sequential_read_runs_through_the_blocks()
{
    EepromModel m;
    for (int a = 0; a < EepromModel::size; ++a)
        m.memory[a] = uint8_t(a * 7);
    Host h{m};
    // Four bytes from 0x0FE cross from 0x0FF to 0x100, where the address bits carried in the
    // device byte change, and the read carries on through it.
    QCOMPARE(h.read(0x0FE, 4), (QList<uint8_t>{uint8_t(0x0FE * 7), uint8_t(0x0FF * 7), uint8_t(0x100 * 7),
                                                uint8_t(0x101 * 7)}));
    // The byte after 0x7FF is expected to be 0, which is what address 0 holds under this fill.
    QCOMPARE(h.read(0x7FF, 2), (QList<uint8_t>{uint8_t(0x7FF * 7), 0}));
    const auto words = m.events_of(EepromModel::Event::WordAddress);
    // The last recorded word address is the one the dummy write set, not one the reads advanced
    // to.
    QCOMPARE(words.back().address, 0x7FF);
}

void TestEepromModel::faults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("device_ack");
    QTest::addColumn<bool>("data_ack");
    QTest::addColumn<int>("first_read");
    QTest::addColumn<int>("second_read");
    // Each row writes 0x5A to 0x123 and reads it back twice. 0xFF is what an untouched cell holds,
    // and also what the host reads when nobody pulls data low.
    QTest::newRow("sound") << "" << true << true << 0x5A << 0x5A;
    QTest::newRow("no device") << "absent" << false << false << 0xFF << 0xFF;
    // A line held low looks like an acknowledge and reads as zeros.
    QTest::newRow("data line stuck low") << "stuck low" << true << true << 0x00 << 0x00;
    QTest::newRow("cell refuses the byte") << "refused" << true << false << 0xFF << 0xFF;
    QTest::newRow("cell keeps its value") << "stuck cell" << true << true << 0xFF << 0xFF;
    QTest::newRow("marginal cell") << "flicker" << true << true << 0x5A << 0x5B;
}

void TestEepromModel::faults()
{
    QFETCH(QString, fault);
    QFETCH(bool, device_ack);
    QFETCH(bool, data_ack);
    QFETCH(int, first_read);
    QFETCH(int, second_read);
    EepromModel m(1000);
    m.faults.absent = fault == "absent";
    m.faults.data_stuck_low = fault == "stuck low";
    if (fault == "refused")
        m.faults.refused_cells = {0x123};
    if (fault == "stuck cell")
        m.faults.stuck_cells = {0x123};
    if (fault == "flicker")
        m.faults.flicker_cells = {0x123};
    Host h{m};
    h.start();
    // 0xA2 carries bit 8 of 0x123 and 0x23 carries its low byte. 0x5A is the data, and the wait of
    // 1000 covers the model's busy time.
    QCOMPARE(h.send(0xA2), device_ack);
    QCOMPARE(h.send(0x23), device_ack);
    QCOMPARE(h.send(0x5A), data_ack);
    h.stop();
    h.wait_us(1000);
    QCOMPARE(int(h.read(0x123, 1)[0]), first_read);
    QCOMPARE(int(h.read(0x123, 1)[0]), second_read);
}

QTEST_GUILESS_MAIN(TestEepromModel)
#include "tst_eeprom_model.moc"
