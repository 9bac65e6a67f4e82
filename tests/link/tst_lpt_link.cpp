/*
 * Tests the parallel-port link to the pager EEPROM over the simulated cable. It covers the address
 * bytes of a random read, the exact data register values for START, STOP and one byte, and the
 * start-up search for the cable over the legacy ports. It also covers read failures, range checks,
 * and the Linux ppdev device names and error texts. By default LptBench has already found the
 * cable at 0x378 and cleared its logs, so recorded writes and events belong to the step under
 * test.
 */
#include "link/lpt_pager_link.h"
#include "link/port_io_linux.h"
#include "lpt_bench.h"

#include <QTemporaryFile>
#include <QTest>
#include <cerrno>

using namespace meridia;
using namespace meridia::test;

namespace {
// The only text a failed search shows; a refused port adds an open problem but no message.
const QString not_responding = QStringLiteral("The Programmed Board is not responding!");
} // namespace

class TestLptLink : public QObject {
    Q_OBJECT
private slots:
    void address_bytes_data();
    void address_bytes();
    void start_stop_and_bytes_on_the_lines();
    void connect_data();
    void connect();
    void cable_found_later();
    void read_byte_failures_data();
    void read_byte_failures();
    void board_watch_rests_the_lines();
    void addresses_beyond_the_eeprom_are_refused();
    void ppdev_devices_data();
    void ppdev_devices();
    void ppdev_problems_data();
    void ppdev_problems();
    void linux_port_refuses_what_is_not_a_port();
};

void TestLptLink::address_bytes_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("read");
    // The address bits above the low byte, 5, shift left one into the device byte: 0xA0 | 0x0A =
    // 0xAA. The low byte 0xA3 is the word address, and setting bit 0 gives the read form 0xAB.
    QTest::newRow("0x5A3") << 0x5A3 << 0xAA << 0xA3 << 0xAB;
    QTest::newRow("first cell") << 0x000 << 0xA0 << 0x00 << 0xA1;
    QTest::newRow("second block") << 0x100 << 0xA2 << 0x00 << 0xA3;
    // 7 << 1 = 0x0E, so 0xAE and its read form 0xAF.
    QTest::newRow("last cell") << 0x7FF << 0xAE << 0xFF << 0xAF;
}

// The bytes as computed and as the EEPROM saw them in a random read.
void TestLptLink::address_bytes()
{
    QFETCH(int, address);
    QFETCH(int, device);
    QFETCH(int, word);
    QFETCH(int, read);
    QCOMPARE(int(eeprom_device_byte(address)), device);
    QCOMPARE(int(eeprom_address_byte(address)), word);
    QCOMPARE(int(eeprom_read_byte(address)), read);

    LptBench b;
    b.eeprom.memory[std::size_t(address)] = 0x3C;
    QCOMPARE(b.link.lpt_read_byte(address), std::optional<uint8_t>(0x3C));
    const auto devices = b.eeprom.events_of(EepromModel::Event::DeviceByte);
    // Two device bytes: the write form before the word address, then the read form.
    QCOMPARE(int(devices.size()), 2);
    QCOMPARE(devices[0].value, device);
    QCOMPARE(devices[1].value, read);
    QCOMPARE(b.eeprom.events_of(EepromModel::Event::WordAddress).at(0).value, word);
    // A single byte is read without acknowledge, then STOP.
    const auto reads = b.eeprom.events_of(EepromModel::Event::ByteRead);
    QCOMPARE(int(reads.size()), 1);
    QVERIFY(!reads[0].ack);
    QCOMPARE(b.eeprom.events.back().kind, EepromModel::Event::Stop);
    QVERIFY(b.messages.log.isEmpty());
}

void TestLptLink::start_stop_and_bytes_on_the_lines()
{
    LptBench b;
    b.link.lpt_start();
    // Bits 0 and 1 are the clock and data lines, each low while its bit is set. START raises both
    // (0xFC), pulls data low under a high clock (0xFE), then drops the clock (0xFF).
    QCOMPARE(b.port.writes, (std::vector<uint8_t>{0xFC, 0xFE, 0xFF}));
    QCOMPARE(int(b.eeprom.events.back().kind), int(EepromModel::Event::Start));

    // 0x80: a released data line for the 1, then seven driven low; each bit
    // is data, clock high, clock low; the ninth clock samples the answer,
    // which no EEPROM gives to a device address not its own.
    b.port.writes.clear();
    const int64_t delays = b.timing.delays();
    // lpt_send_byte answers whether the byte was acknowledged.
    QVERIFY(!b.link.lpt_send_byte(0x80));
    std::vector<uint8_t> expected{0xFD, 0xFC, 0xFD};
    for (int i = 0; i < 7; ++i)
        expected.insert(expected.end(), {0xFF, 0xFE, 0xFF});
    // The last triple releases the data line so the ninth clock can read the answer.
    expected.insert(expected.end(), {0xFD, 0xFC, 0xFD});
    QCOMPARE(b.port.writes, expected);
    QCOMPARE(b.timing.delays() - delays, 27); // 9 clocks of three delays

    b.port.writes.clear();
    b.link.lpt_stop();
    // STOP: data low with the clock low (0xFF), clock up (0xFE), data up (0xFC), which stays in
    // the shadow.
    QCOMPARE(b.port.writes, (std::vector<uint8_t>{0xFF, 0xFE, 0xFC}));
    QCOMPARE(int(b.eeprom.events.back().kind), int(EepromModel::Event::Stop));
    QCOMPARE(int(b.link.shadow()), 0xFC);
}

void TestLptLink::connect_data()
{
    QTest::addColumn<int>("cable");
    QTest::addColumn<QList<int>>("ports");
    QTest::addColumn<int>("refused");
    QTest::addColumn<int>("found");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("problems");
    const QList<int> all{0x378, 0x278, 0x3BC};
    QTest::newRow("cable on 0x378") << 0x378 << all << 0 << 0x378 << QStringList{} << 0;
    QTest::newRow("cable on 0x278") << 0x278 << all << 0 << 0x278 << QStringList{} << 0;
    QTest::newRow("cable on 0x3BC") << 0x3BC << all << 0 << 0x3BC << QStringList{} << 0;
    QTest::newRow("no cable on any port") << 0 << all << 0 << 0 << QStringList{not_responding} << 0;
    // Even with no port at all, one open problem is recorded.
    QTest::newRow("no parallel port") << 0 << QList<int>{} << 0 << 0 << QStringList{not_responding} << 1;
    QTest::newRow("cable on a refused port") << 0x378 << all << 0x378 << 0 << QStringList{not_responding} << 1;
    // The refused 0x378 is passed over and the search goes on to 0x278.
    QTest::newRow("refused port, cable on the next") << 0x278 << all << 0x378 << 0x278 << QStringList{} << 1;
}

void TestLptLink::connect()
{
    QFETCH(int, cable);
    QFETCH(QList<int>, ports);
    QFETCH(int, refused);
    QFETCH(int, found);
    QFETCH(QStringList, messages);
    QFETCH(int, problems);
    LptBench b(false);
    // cable_port 0 leaves the cable on no port.
    b.cable.cable_port = uint16_t(cable);
    b.cable.ports.clear();
    for (int p : ports)
        b.cable.ports.insert(uint16_t(p));
    if (refused)
        b.cable.refused[uint16_t(refused)] = QStringLiteral("Cannot open the parallel port: permission denied.");

    QCOMPARE(b.link.connect_at_startup(), found != 0);
    QCOMPARE(int(b.link.data_port()), found);
    QCOMPARE(b.messages.texts(), messages);
    for (const auto& e : b.messages.log)
        QCOMPARE(e.icon, Messages::Icon::Warning);
    QCOMPARE(int(b.link.open_problems().size()), problems);
    // Only the cable's port stays taken; after start-up its lines rest.
    for (uint16_t p : lpt_data_ports)
        QCOMPARE(b.cable.claimed(p), p == found);
    // 0xFE, data low under a high clock, is where the lines rest after start-up.
    if (found)
        QCOMPARE(int(b.link.shadow()), 0xFE);
}

void TestLptLink::cable_found_later()
{
    LptBench b(false);
    b.cable.cable_port = 0;
    QVERIFY(!b.link.connect_at_startup());
    b.messages.clear();
    b.cable.cable_port = 0x378;
    // ensure_connected searches again and, once the cable answers, shows no warning.
    QVERIFY(b.link.ensure_connected());
    QCOMPARE(int(b.link.data_port()), 0x378);
    QVERIFY(b.messages.log.isEmpty());
    // 'K' is the fresh pager memory's byte at 0x7E0, loaded by the bench.
    QCOMPARE(b.link.lpt_read_byte(0x7E0), std::optional<uint8_t>('K'));
}

void TestLptLink::read_byte_failures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("busy");
    QTest::addColumn<bool>("read");
    QTest::newRow("device busy for nine tries") << "" << 9 << true;
    // Nine busy tries still end in a read and ten do not, so the link makes at most ten tries.
    QTest::newRow("device busy for ten tries") << "" << 10 << false;
    QTest::newRow("no device") << "absent" << 0 << false;
    // Held low, the data line would read as an acknowledge and zeros.
    QTest::newRow("data line stuck low") << "stuck low" << 0 << false;
}

void TestLptLink::read_byte_failures()
{
    QFETCH(QString, fault);
    QFETCH(int, busy);
    QFETCH(bool, read);
    LptBench b;
    b.eeprom.faults.busy_addresses = busy;
    b.eeprom.faults.absent = fault == "absent";
    b.eeprom.faults.data_stuck_low = fault == "stuck low";
    const auto value = b.link.lpt_read_byte(0x7E1);
    // The link shows nothing itself: a transfer's read step carries the
    // message to its end.
    QVERIFY(b.messages.log.isEmpty());
    if (read) {
        QCOMPARE(value, std::optional<uint8_t>('I'));
    } else {
        QVERIFY(!value);
        QCOMPARE(int(b.link.shadow()), 0xFE); // lines at rest
        // The failed read used up the busy count, so it is set again for the pager's read.
        b.eeprom.faults.busy_addresses = busy;
        LptPagerLink pager(b.link);
        // The pager turns the empty byte into a failed Outcome carrying the message instead of
        // showing it.
        QCOMPARE(pager.read_range(0x7E1, 0x7E1), Outcome::failed("Read error!"));
        QVERIFY(b.messages.log.isEmpty());
    }
}

void TestLptLink::board_watch_rests_the_lines()
{
    LptBench b;
    b.link.lpt_stop();
    b.port.writes.clear();
    b.link.board_watch();
    // From STOP's 0xFC the watch returns the lines to rest with one write.
    QCOMPARE(b.port.writes, std::vector<uint8_t>{0xFE});

    LptBench none(false);
    none.cable.cable_port = 0;
    none.link.lpt_connect();
    none.port.writes.clear();
    none.link.board_watch();
    // With no cable found the watch touches no line.
    QVERIFY(none.port.writes.empty());
}

void TestLptLink::addresses_beyond_the_eeprom_are_refused()
{
    LptBench b;
    const PagerTable table = fresh_pager_memory();
    LptPagerLink pager(b.link);
    // The EEPROM ends at 0x7FF; a byte or range reaching 0x800 or beyond throws TableError.
    QVERIFY_THROWS_EXCEPTION(TableError, b.link.lpt_read_byte(0x800));
    QVERIFY_THROWS_EXCEPTION(TableError, pager.write_range(table, 0x7F0, 0x800));
    QVERIFY_THROWS_EXCEPTION(TableError, pager.read_range(0xFF9, 0xFFA));
    // Nothing was written, so each refusal comes before any line changes.
    QVERIFY(b.port.writes.empty());
}

void TestLptLink::ppdev_devices_data()
{
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<QStringList>("devices"); // for 0x378, 0x278, 0x3BC; empty: none
    QTest::newRow("legacy") << QStringList{}
                            << QStringList{"/dev/parport0", "/dev/parport1", "/dev/parport2"};
    // Named devices replace the legacy ones in port order, so one name covers only 0x378.
    QTest::newRow("one named") << QStringList{"/dev/parport3"} << QStringList{"/dev/parport3", "", ""};
}

void TestLptLink::ppdev_devices()
{
    QFETCH(QStringList, named);
    QFETCH(QStringList, devices);
    const auto map = meridia::ppdev_devices(named);
    for (int i = 0; i < 3; ++i) {
        const auto it = map.find(lpt_data_ports[std::size_t(i)]);
        QCOMPARE(it == map.end() ? QString() : it->second, devices[i]);
    }
}

void TestLptLink::ppdev_problems_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("in_group");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("absent");
    QTest::addColumn<QString>("text");
    const QString head = "Cannot open the parallel port /dev/parport0: ";
    // Only ENOENT marks the problem absent.
    QTest::newRow("missing") << ENOENT << false << false << true
                             << head + "there is no such device. The kernel's parallel port driver provides it "
                                       "(\"sudo modprobe parport_pc ppdev\").";
    QTest::newRow("not in the group")
        << EACCES << false << false << false
        << head + "permission denied. The device belongs to the group \"lp\" and user \"ann\" is not a member. "
                  "Add the user with \"sudo usermod -aG lp ann\", then log out and in again.";
    // Added to the group but not in it for this session: the advice is only to log in again.
    QTest::newRow("joined, not logged in again")
        << EACCES << false << true << false
        << head + "permission denied. User \"ann\" is in the group \"lp\" that owns it, but this session started "
                  "before that: log out and in again.";
    QTest::newRow("busy") << EBUSY << false << false << false
                          << head + "another program or driver is using it.";
    QTest::newRow("not a port") << ENOTTY << false << false << false << head + "it is not a parallel port device.";
}

void TestLptLink::ppdev_problems()
{
    QFETCH(int, error);
    QFETCH(bool, in_group);
    QFETCH(bool, listed);
    QFETCH(bool, absent);
    QFETCH(QString, text);
    DeviceAccess access;
    access.exists = true;
    access.owner_group = "lp";
    access.group_may_use = true;
    access.user = "ann";
    access.in_group_now = in_group;
    access.listed_in_group = listed;
    // The device exists and its group may use it in every row, so the text turns on errno and the
    // two group flags.
    const PortProblem p = meridia::ppdev_problem("/dev/parport0", error, access);
    QCOMPARE(p.text, text);
    QCOMPARE(p.absent, absent);
}

void TestLptLink::linux_port_refuses_what_is_not_a_port()
{
#ifdef __linux__
    QTemporaryFile plain;
    QVERIFY(plain.open());
    LinuxPortIO io({QStringLiteral("/nonexistent/parport0"), plain.fileName()});
    // The first named path does not exist: an absent problem.
    QVERIFY(!io.claim(0x378));
    QVERIFY(io.problem().absent);
    QVERIFY(!io.claim(0x278));
    // The second is a plain file, refused as not a parallel port but not absent.
    QVERIFY(!io.problem().absent);
    QVERIFY2(io.problem().text.endsWith("it is not a parallel port device."), qPrintable(io.problem().text));
    // Two names cover only two ports, so 0x3BC has no device.
    QVERIFY(!io.claim(0x3BC)); // named devices replace the legacy ones
    // A read from an unclaimed port gives 0xFF.
    QCOMPARE(int(io.in(0x379)), 0xFF);
#else
    QSKIP("ppdev is Linux's");
#endif
}

QTEST_GUILESS_MAIN(TestLptLink)
#include "tst_lpt_link.moc"
