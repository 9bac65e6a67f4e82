// The link through QSerialPort against the virtual board on a
// pseudo-terminal, on real time: the path the program takes with a real
// board, short of the USB cable.
#include "core/clock.h"
#include "core/messages.h"
#include "link/device_map.h"
#include "link/port_factory.h"
#include "link/usb_link.h"
#include "sim/pty_server.h"
#include "sim/virtual_board.h"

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
};

} // namespace

class TestPtyLink : public QObject {
    Q_OBJECT
private slots:
    void connect_write_and_read_back();
    void paced_like_a_line();
    void pulled_board_is_port_lost();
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

    QVERIFY(!host.link.usb_read_range(0, 4 * 128 - 1));
    QCOMPARE(host.messages.texts(), QStringList{"Read error!"});
    QCOMPARE(host.link.com_port(), -1);
    QVERIFY(!shown.connected);
    QVERIFY(!host.link.port_open());
    QCOMPARE(host.link.board_watch().connected, false);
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
