// The link through QSerialPort against the virtual board on a
// pseudo-terminal, on real time: the path the program takes with a real
// board, short of the USB cable.
#include "outcome_text.h"
#include "core/clock.h"
#include "core/messages.h"
#include "link/device_map.h"
#include "link/port_factory.h"
#include "link/transfers.h"
#include "link/usb_link.h"
#include "link/usb_pager_link.h"
#include "sim/pty_server.h"
#include "sim/virtual_board.h"
#include "table/factory.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <memory>
#include <thread>

using namespace meridia;

namespace {

// The pty's slave path while it exists, as the system map lists a port
// named on the command line.
class PathMap : public DeviceMap {
public:
    QString path;
    QList<DeviceMapEntry> entries() override
    {
        if (path.isEmpty() || !QFileInfo::exists(path))
            return {};
        return {{path, QStringLiteral("COM7")}};
    }
};

// A board served on a pty by a thread of its own. The board belongs to
// that thread until the server stops.
struct ServedBoard {
    VirtualBoard board;
    PtyBoardServer server;
    std::thread thread;

    explicit ServedBoard(bool realtime) : server(board, realtime) {}
    bool start()
    {
        if (!server.open())
            return false;
        thread = std::thread([this] { server.serve(); });
        return true;
    }
    void stop()
    {
        if (thread.joinable()) {
            server.stop();
            thread.join();
        }
    }
    ~ServedBoard() { stop(); }
};

PagerTable pattern_table()
{
    PagerTable t;
    for (int a = 0; a < PagerTable::size; ++a)
        t.set(a, uint8_t((a * 13 + 5) & 0xFF));
    return t;
}

struct Host {
    RealClock clock;
    RecordingMessages messages;
    PathMap map;
    UsbLink link{system_port_factory(nullptr, clock), map, clock, messages};
    UsbPagerLink pager_link{link};
};

// A table the pager accepts on a read (its own model text), everything
// else changed from the factory image, and a version record and update
// flag that are not the pager's, so that the write has to set them.
PagerTable table_to_write()
{
    PagerTable t = pattern_table();
    for (int i = 0; i < 12; ++i)
        t.set(model_text_address + i, uint8_t(model_text[i]));
    for (int a = 0x7FA; a <= 0x7FD; ++a)
        t.set(a, 0x00);
    t.set(0x3E0, 0x00);
    return t;
}

// Notes, at every block, whether the clock sleeps on the port's events.
class WakeWatch : public ProgressSink {
public:
    explicit WakeWatch(const RealClock& clock) : clock_(clock) {}
    void setup(int, int, Colour, const QString&) override {}
    void set_position(int) override { woken_by_port << (clock_.wake_source() != nullptr); }
    QList<bool> woken_by_port;

private:
    const RealClock& clock_;
};

} // namespace

class TestPtyLink : public QObject {
    Q_OBJECT
private slots:
    void connect_write_and_read_back();
    void transfers_write_verify_and_read_back();
    void stuck_byte_fails_the_verify();
    void paced_like_a_line();
    void pulled_board_is_port_lost();
    void board_pulled_during_a_write_is_port_lost();
    void meridia_sim_program();
};

void TestPtyLink::connect_write_and_read_back()
{
    ServedBoard served(false);
    QVERIFY(served.start());
    Host host;
    host.map.path = QString::fromStdString(served.server.slave_path());

    QVERIFY(host.link.usb_connect());
    QCOMPARE(host.link.com_port(), 7);
    QCOMPARE(host.messages.texts(), QStringList());

    const PagerTable source = pattern_table();
    QVERIFY(host.link.usb_write_range(source, 0, PagerTable::last_index));
    QVERIFY(host.link.usb_read_range(0, 3 * 128 - 1));
    for (int a = 0; a < 3 * 128; ++a)
        QCOMPARE(host.link.read_buf()[a], source.at(a));
    host.link.release_at_exit();
    QCOMPARE(host.messages.texts(), QStringList());

    served.stop();
    QVERIFY(served.board.memory() == source);
    QVERIFY(!served.board.started()); // released
}

void TestPtyLink::transfers_write_verify_and_read_back()
{
    ServedBoard served(false);
    QVERIFY(served.start());
    Host host;
    host.map.path = QString::fromStdString(served.server.slave_path());
    QVERIFY(host.link.usb_connect());

    const PagerTable source = table_to_write();
    PagerTable table = source;
    WakeWatch watch(host.clock);
    Transfers writing(host.pager_link, table, host.messages);
    writing.set_progress(&watch);
    writing.tbl_writeall(0, PagerTable::last_index);
    QVERIFY(!writing.transfer_failed);
    writing.verify(0, PagerTable::last_index, 1);
    QVERIFY(!writing.transfer_failed);
    QCOMPARE(host.messages.texts(), QStringList{"Verify Success!"});
    // The link has the clock wake on the port while it is open, and takes
    // the port back before it goes.
    QCOMPARE(watch.woken_by_port, QList<bool>(2 * 32, true));
    QCOMPARE(host.clock.wake_source(), nullptr);

    PagerTable read_back;
    int replaced = 0;
    Transfers reading(host.pager_link, read_back, host.messages);
    reading.table_replaced = [&] { ++replaced; };
    reading.tbl_readall(0, PagerTable::last_index);
    QVERIFY(!reading.transfer_failed);
    QCOMPARE(host.messages.texts(), (QStringList{"Verify Success!", "Read success!"}));
    QCOMPARE(replaced, 1);

    // What the write set: the pager's own version record, the checksum of
    // the prompts, the update flag. Every other byte is the table's.
    uint32_t sum = 0;
    for (int a = 0x100; a <= 0x343; ++a)
        sum += source.at(a);
    const QByteArray record = QByteArray::fromHex("3C96692B");
    for (int a = 0; a < PagerTable::size; ++a) {
        uint8_t expected = source.at(a);
        if (a >= 0x7FA && a <= 0x7FD)
            expected = uint8_t(record[a - 0x7FA]);
        else if (a == 0xFF9)
            expected = uint8_t(sum >> 8);
        else if (a == 0xFFA)
            expected = uint8_t(sum);
        else if (a == 0x3E0)
            expected = 1;
        QCOMPARE(read_back.at(a), expected);
    }
    QVERIFY(read_back == table);

    host.link.release_at_exit();
    served.stop();
    QVERIFY(served.board.memory() == read_back);
}

void TestPtyLink::stuck_byte_fails_the_verify()
{
    ServedBoard served(false);
    served.board.stick_byte(0x123);
    const uint8_t old_value = served.board.memory().at(0x123);
    QVERIFY(served.start());
    Host host;
    host.map.path = QString::fromStdString(served.server.slave_path());
    QVERIFY(host.link.usb_connect());

    PagerTable table = table_to_write();
    table.set(0x123, uint8_t(~old_value));
    Transfers t(host.pager_link, table, host.messages);
    t.tbl_writeall(0, PagerTable::last_index);
    QVERIFY(!t.transfer_failed); // every block was acknowledged
    t.verify(0x100, 0x17F, 1);
    QVERIFY(t.transfer_failed);
    QCOMPARE(host.messages.texts(), QStringList{"Verify Error!"});

    served.stop();
    QCOMPARE(served.board.memory().at(0x123), old_value);
    QCOMPARE(served.board.memory().at(0x124), table.at(0x124));
}

void TestPtyLink::paced_like_a_line()
{
    ServedBoard served(true);
    QVERIFY(served.start());
    Host host;
    host.map.path = QString::fromStdString(served.server.slave_path());

    QVERIFY(host.link.usb_connect());
    QVERIFY(host.link.usb_read_range(0x7FA, 0x7FD));
    const auto& buf = host.link.read_buf();
    QCOMPARE(buf[0x7FA], uint8_t(0x3C));
    QCOMPARE(buf[0x7FD], uint8_t(0x3C ^ 0x17));
    QCOMPARE(host.messages.texts(), QStringList());
}

void TestPtyLink::pulled_board_is_port_lost()
{
    ServedBoard served(false);
    served.board.add_fault({.kind = FaultKind::Unplug, .on = RequestKind::ReadBlock, .after = 1});
    QVERIFY(served.start());
    Host host;
    host.map.path = QString::fromStdString(served.server.slave_path());
    QVERIFY(host.link.usb_connect());
    LinkStatus shown;
    host.link.show_status = [&](const LinkStatus& s) { shown = s; };
    shown.connected = true;

    QCOMPARE(host.link.usb_read_range(0, 4 * 128 - 1), Outcome::failed("Read error!"));
    QCOMPARE(host.messages.texts(), QStringList());
    QCOMPARE(host.link.com_port(), -1);
    QVERIFY(!shown.connected);
    QVERIFY(!host.link.port_open());
    QCOMPARE(host.link.board_watch().connected, false);
}

// The port fails while the link waits for an acknowledgement: that is the
// board gone (port-lost handling), not a board that is slow to answer.
void TestPtyLink::board_pulled_during_a_write_is_port_lost()
{
    ServedBoard served(false);
    served.board.add_fault({.kind = FaultKind::Unplug, .on = RequestKind::WriteBlock, .after = 1});
    QVERIFY(served.start());
    Host host;
    host.map.path = QString::fromStdString(served.server.slave_path());
    QVERIFY(host.link.usb_connect());
    LinkStatus shown;
    shown.connected = true;
    host.link.show_status = [&](const LinkStatus& s) { shown = s; };

    QCOMPARE(host.link.usb_write_range(pattern_table(), 0, PagerTable::last_index), Outcome::failed("Write error!"));
    QCOMPARE(host.messages.texts(), QStringList());
    QCOMPARE(host.link.com_port(), -1);
    QVERIFY(!shown.connected);
    QVERIFY(!host.link.port_open());
}

void TestPtyLink::meridia_sim_program()
{
    const QString program = QCoreApplication::applicationDirPath() + "/../src/sim/meridia-sim";
    if (!QFileInfo(program).isExecutable())
        QSKIP("meridia-sim is not built next to the tests");

    QProcess sim;
    sim.start(program, {"--realtime", "--fault", "slow:on=probe:ms=100"});
    QVERIFY(sim.waitForStarted());
    QVERIFY(sim.waitForReadyRead(5000));
    const QString path = QString::fromLocal8Bit(sim.readLine()).trimmed();
    QVERIFY(path.startsWith("/dev/"));

    Host host;
    host.map.path = path;
    QVERIFY(host.link.usb_connect());
    QVERIFY(host.link.usb_read_range(0x7E0, 0x7EB));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(host.link.read_buf().data()) + 0x7E0, 12),
             QByteArray("KIMBE V06.00"));
    QCOMPARE(host.messages.texts(), QStringList());

    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestPtyLink)
#include "tst_pty_link.moc"
