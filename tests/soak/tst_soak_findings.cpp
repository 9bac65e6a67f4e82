// Faults the soak of the transfers found, each kept as a plain case.
#include "core/clock.h"
#include "link/board_frame.h"
#include "link/virtual_serial_port.h"
#include "sim/virtual_board.h"

#include <QTest>

using namespace meridia;

class TestSoakFindings : public QObject {
    Q_OBJECT
private slots:
    void unplug_leaves_an_idle_line();
    void request_log_stays_bounded();
};

// A board pulled while a block write was still on the line, then plugged in
// again: the next request reaches it in its own line time. (The board once
// kept the pulled frame's line time, so a probe after a quick re-plug came
// 150 ms late and a reply just inside its time-out fell outside it.)
void TestSoakFindings::unplug_leaves_an_idle_line()
{
    VirtualClock clock;
    VirtualBoard board;
    board.add_fault({.kind = FaultKind::Unplug, .on = RequestKind::WriteBlock});
    {
        VirtualSerialPort port(board, clock, QStringLiteral("board"));
        QVERIFY(port.open());
        const QByteArray data(128, '\x5A');
        port.write(frame::write_block(0, reinterpret_cast<const uint8_t*>(data.constData()), 128));
        QVERIFY(!board.attached());
    }
    clock.advance(1);
    board.clear_faults();
    board.plug();
    VirtualSerialPort port(board, clock, QStringLiteral("board"));
    QVERIFY(port.open());
    port.write(frame::probe());
    QCOMPARE(board.requests().back().kind, RequestKind::Probe);
    QCOMPARE(board.requests().back().at_us, clock.now_ms() * 1000 + board.line_time_us(frame::probe_size));
}

// The board's log of requests once grew by every block it served, some
// 10 KiB a pager in batch mode, for as long as the program ran.
void TestSoakFindings::request_log_stays_bounded()
{
    VirtualClock clock;
    VirtualBoard board;
    VirtualSerialPort port(board, clock, QStringLiteral("board"));
    QVERIFY(port.open());
    for (int i = 0; i < 3000; ++i) {
        port.write(frame::read_block(i % 4000, 1));
        clock.advance(50);
        port.flush();
    }
    QVERIFY(board.requests().size() >= VirtualBoard::kept_requests);
    QVERIFY(board.requests().size() < 2 * VirtualBoard::kept_requests);
    QCOMPARE(board.requests().back().address, 2999);
}

QTEST_GUILESS_MAIN(TestSoakFindings)
#include "tst_soak_findings.moc"
