// The transfer commands end to end: meridia-sim serves the virtual board on
// a pseudo-terminal, and the commands reach it through QSerialPort as they
// would reach a real board. Skipped when meridia-sim is not built.
#include "cli_fixture.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "editors/capcode_codec.h"
#include "link/transfers.h"
#include "table/factory.h"
#include "table/table_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace meridia;
using namespace meridia::cli;
using namespace meridia::testing;

namespace {

// A command run in this process with Ctrl+C pressed `after_ms` into it:
// the signal arrives while the link waits for the board.
Result run_interrupted(const QStringList& args, int after_ms)
{
    QTimer press;
    press.setSingleShot(true);
    QObject::connect(&press, &QTimer::timeout, [] { std::raise(SIGINT); });
    press.start(after_ms);
    Result r = run(args);
    // A command that ended before the press leaves nobody to catch it.
    press.stop();
    return r;
}

// Formats a value as two upper-case hex digits, zero-padded (0x0A gives "0A"), so the expected
// checksum bytes match the way `diff` prints bytes.
QString hex_byte(int v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper(); }

} // namespace

// Each test starts its own Sim board, and all tests share the one temporary folder in dir_. A test
// that needs a table therefore runs "new" itself rather than relying on files left by an earlier
// test.
class TestCliSim : public QObject {
    Q_OBJECT

private slots:
    // Skipping here skips every test in the class, since none of them can run without the
    // simulator.
    void initTestCase();
    void write_read_verify_diff_firmware();
    void batch_with_journal();
    void pager_checks_data();
    void pager_checks();
    void board_faults_data();
    void board_faults();
    void interrupted_transfers_data();
    void interrupted_transfers();
    void ports_and_the_program_itself();
    void firmware_version_of_the_simulated_pager_data();
    void firmware_version_of_the_simulated_pager();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

void TestCliSim::initTestCase()
{
    if (!QFileInfo(sim_program()).isExecutable())
        QSKIP("meridia-sim is not built next to the tests");
}

// One board serves the whole sequence: write, verify, read, diff and firmware. The read and the
// diff depend on the earlier write, because the pager copy being read back is the one the write
// sealed.
void TestCliSim::write_read_verify_diff_firmware()
{
    Sim sim;
    QVERIFY(sim.start());
    const QString port = sim.path;

    QCOMPARE(run({"new", path("a.tbl"), "--yes"}).status, 0);
    // The file is captured before the write so the test can prove that a write without --save
    // leaves the table file byte for byte as it was.
    const QByteArray written = read_file(path("a.tbl"));
    const Result write = run({"write", path("a.tbl"), "--port", port});
    QCOMPARE(write.err, QString("Verify Success!\n"));
    QCOMPARE(write.status, 0);
    QCOMPARE(read_file(path("a.tbl")), written); // no --save

    // The write sealed the pager's copy; a verify of the same file agrees.
    const Result same = run({"verify", path("a.tbl"), "--port", port});
    QCOMPARE(same.err, QString("Verify Success!\n"));
    QCOMPARE(same.status, 0);
    // The factory table with one bit flipped is enough to make verify fail with status 1. Its
    // message must start with the "table -> pager" listing.
    PagerTable other = build_factory_table();
    other.set(0x100, other.at(0x100) ^ 0x01); // a prompt's character
    QCOMPARE(save_table_file(path("other.tbl"), other), QString());
    const Result differs = run({"verify", path("other.tbl"), "--port", port});
    QCOMPARE(differs.status, 1);
    QVERIFY2(differs.err.startsWith("Verify Error!\nThe pager differs from the table (table -> pager):\n  "),
             qPrintable(differs.err));

    const Result read = run({"read", path("r.tbl"), "--port", port});
    QCOMPARE(read.err, QString("Read success!\n"));
    QCOMPARE(read.status, 0);
    // A COM name missing from the device map is refused before any port is opened. The error still
    // uses the usual status 1.
    const Result verify = run({"verify", path("r.tbl"), "--port", "COM99"});
    QCOMPARE(verify.status, 1);
    QVERIFY(verify.err.startsWith("meridia-cli: COM99 is not in the serial device map"));
    const Result verified = run({"verify", path("r.tbl"), "--port", port.mid(5)}); // "pts/N", the name under /dev
    QCOMPARE(verified.err, QString("Verify Success!\n"));
    QCOMPARE(verified.status, 0);

    // Only what the write itself sets differs: the update flag, the
    // pager's firmware record and the checksum, none of them a field.
    const uint16_t sum = table_checksum(build_factory_table());
    const Result diff = run({"diff", path("a.tbl"), path("r.tbl")});
    QCOMPARE(diff.out, QString("bytes no field shows:\n"
                               "  0x3E0: 00 -> 01\n"
                               "  0x7FA-0x7FD: FF FF FF FF -> 3C 96 69 2B\n"
                               "  0xFF9-0xFFA: FF FF -> %1 %2\n")
                           .arg(hex_byte(sum >> 8), hex_byte(sum & 0xFF)));
    QCOMPARE(diff.status, 1);

    // --trace writes a timed log of the session. The checks below need an open line naming the
    // port, one sent frame, and one received frame ending in the bytes the diff showed at
    // 0x7FA-0x7FD.
    const Result firmware = run({"firmware", "--port", port, "--trace", path("trace.txt")});
    QCOMPARE(firmware.err, QString("The version is 6.0\n"));
    QCOMPARE(firmware.status, 0);
    const QString trace = QString::fromUtf8(read_file(path("trace.txt")));
    QVERIFY2(QRegularExpression(QStringLiteral("\\n +\\d+ ms  open ") + QRegularExpression::escape(port))
                 .match(trace)
                 .hasMatch(),
             qPrintable(trace));
    QVERIFY(QRegularExpression(QStringLiteral("\\n +\\d+ ms  -> ([0-9A-F]{2} )+[0-9A-F]{2}\\n")).match(trace).hasMatch());
    QVERIFY(QRegularExpression(QStringLiteral("\\n +\\d+ ms  <- ([0-9A-F]{2} )*3C 96 69 2B")).match(trace).hasMatch());
    QVERIFY(trace.contains("ms  message: The version is 6.0\n"));
}

// s.tbl is a copy, so --save can change it while a.tbl keeps the first capcode for the refused
// second run at the end.
void TestCliSim::batch_with_journal()
{
    Sim sim;
    QVERIFY(sim.start());
    QCOMPARE(run({"new", path("a.tbl"), "--yes"}).status, 0);
    // QFile::copy does not overwrite an existing file, so the old copy is removed first.
    QFile::remove(path("s.tbl"));
    QFile::copy(path("a.tbl"), path("s.tbl"));

    // Two pagers, Enter between them; the table file keeps the next capcode.
    const Result batch = run({"write", path("s.tbl"), "--port", sim.path, "--batch", "--count", "2", "--save",
                              "--journal", path("j.csv")},
                             {""});
    // Capcodes count up from the table's 1234567, one per pager. After two pagers the saved
    // table's first slot holds 1234569.
    QCOMPARE(batch.out, QString("1234567 written\n1234568 written\n"));
    QCOMPARE(batch.status, 0);
    QCOMPARE(batch.err.count("Verify Success!\n"), 2);
    const auto saved = load_table_file(path("s.tbl"));
    QVERIFY(saved.table);
    QCOMPARE(decode_capcodes(*saved.table)[0], std::optional<int64_t>(1234569));

    // The journal holds a header plus one line per pager. SkipEmptyParts drops the empty piece
    // after the final newline, so exactly three lines are expected.
    const QStringList lines = QString::fromUtf8(read_file(path("j.csv"))).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QString("time,first_capcode,result,sha256"));
    // Each line is an ISO 8601 time with Z or a UTC offset, the capcode in group 2, "ok", and 64
    // lower-case hex digits.
    const QRegularExpression line(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d),"
                                                 "(\\d+),ok,[0-9a-f]{64}$"));
    QCOMPARE(line.match(lines[1]).captured(2), QString("1234567"));
    QCOMPARE(line.match(lines[2]).captured(2), QString("1234568"));

    // The capcode the journal has as written is not given to a second pager.
    const Result again = run({"write", path("a.tbl"), "--port", sim.path, "--batch", "--journal", path("j.csv")});
    // a.tbl still holds 1234567, because the batch saved only s.tbl. The journal lists that
    // capcode as written, so the second batch stops before writing and prints nothing on stdout.
    QCOMPARE(again.status, 1);
    QVERIFY2(again.err.contains("meridia-cli: capcode 1234567 has been written to a pager already"),
             qPrintable(again.err));
    QCOMPARE(again.out, QString());
}

void TestCliSim::pager_checks_data()
{
    // "sim" holds the options that set up the simulated pager. In "args", '@' stands for the test
    // folder. "err" is the whole expected stderr.
    QTest::addColumn<QStringList>("sim");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("err");

    const QString too_old = "The programmed version can not be less than 5.15 ! It is version 05.10 !";
    QTest::newRow("read from an old pager") << QStringList{"--model", "KIMBE V05.10"} << QStringList{"read", "@/x.tbl"}
                                            << too_old + "\n";
    // With no terminal the question is answered No on its own, and the answer is echoed with the
    // hint to use --yes.
    QTest::newRow("guarded write to an old pager, nobody to say Yes")
        << QStringList{"--model", "KIMBE V05.10"} << QStringList{"write", "@/a.tbl", "--pager-guard"}
        << too_old + "\nAre you sure overwrite it?\n[y/N] n (no terminal to ask; --yes answers Yes)\n";
    QTest::newRow("another model") << QStringList{"--model", "NOKIA V06.00"} << QStringList{"read", "@/x.tbl"}
                                   << "This pager is not KIMBE !\n";
    QTest::newRow("wrong password") << QStringList{"--password", "ABCDEF"}
                                    << QStringList{"read", "@/x.tbl", "--pager-guard", "--password-check",
                                                   "--password", "ABCDEG"}
                                    << "Read Password error in the pager!\n";
    QTest::newRow("password nobody gives")
        << QStringList{"--password", "ABCDEF"} << QStringList{"verify", "@/a.tbl", "--pager-guard", "--password-check"}
        << "Please input password ! (no terminal to ask; give --password)\nRead Password error in the pager!\n";
}

void TestCliSim::pager_checks()
{
    QFETCH(QStringList, sim);
    QFETCH(QStringList, args);
    QFETCH(QString, err);
    Sim board;
    // Every row must fail with status 1 and must not create x.tbl, so a refused read leaves no
    // file behind.
    QVERIFY(board.start(sim));
    QCOMPARE(run({"new", path("a.tbl"), "--yes"}).status, 0);
    for (QString& a : args)
        a.replace('@', dir_.path());
    const Result r = run(args + QStringList{"--port", board.path});
    QCOMPARE(r.err, err);
    QCOMPARE(r.status, 1);
    QVERIFY(!QFile::exists(path("x.tbl")));
}

void TestCliSim::board_faults_data()
{
    // "fault" goes to the simulator's --fault option. "trace" is a piece of text that must appear
    // in the command's trace file.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QString>("trace"); // what the trace marks

    // The write's acknowledgement wait of 2000 ms is longer than the probe's 500 ms in the last
    // row. Both show up in the trace as the time waited.
    QTest::newRow("write not acknowledged") << "no-answer:on=write" << QStringList{"write", "@/a.tbl"}
                                            << "Write error!\n" << "TIME-OUT: nothing more after 2000 ms";
    QTest::newRow("reply with a bad checksum") << "bad-checksum:on=read" << QStringList{"firmware"} << "Read error!\n"
                                               << "<- 54 ";
    QTest::newRow("board silent") << "no-answer:on=probe" << QStringList{"firmware"}
                                  << "The Programmed Board is not responding!\n"
                                  << "TIME-OUT: nothing more after 500 ms";
}

void TestCliSim::board_faults()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, args);
    QFETCH(QString, err);
    QFETCH(QString, trace);
    Sim sim;
    QVERIFY(sim.start({"--fault", fault}));
    QCOMPARE(run({"new", path("a.tbl"), "--yes"}).status, 0);
    for (QString& a : args)
        a.replace('@', dir_.path());
    const Result r = run(args + QStringList{"--port", sim.path, "--trace", path("t.txt")});
    QCOMPARE(r.err, err);
    QCOMPARE(r.status, 1);
    QVERIFY(QString::fromUtf8(read_file(path("t.txt"))).contains(trace));
}

void TestCliSim::interrupted_transfers_data()
{
    // The after_ms values are set against the timing in the comment below. 300 ms falls inside the
    // write's roughly 1.5 s of blocks, 2500 ms falls after them in the verify, and 1000 ms falls
    // well inside a read or a verify.
    QTest::addColumn<QStringList>("args"); // @ for the test's folder
    QTest::addColumn<int>("after_ms");
    QTest::addColumn<QString>("said");

    // With 40 ms before every reply: the write's blocks take about 1.5 s,
    // the verify's another 10 s (its 300 ms pauses).
    QTest::newRow("write, at its start") << QStringList{"write", "@/int.tbl"} << 300
                                         << "Interrupted: the pager is only partly written; write it again.";
    // This row adds --journal, so the test can also check that an interrupted write is journalled
    // as "interrupted".
    QTest::newRow("write, in its verify") << QStringList{"write", "@/int.tbl", "--journal", "@/int.csv"} << 2500
                                          << "Interrupted: the pager is written but not verified; verify it.";
    QTest::newRow("read") << QStringList{"read", "@/int-read.tbl"} << 1000 << "Interrupted: nothing was changed.";
    QTest::newRow("verify") << QStringList{"verify", "@/int.tbl"} << 1000 << "Interrupted: nothing was changed.";
}

// Ctrl+C ends a transfer after the block in flight: the board sees whole
// frames and its release, the files are as they were, and the user is told
// what state the pager is in.
void TestCliSim::interrupted_transfers()
{
    QFETCH(QStringList, args);
    QFETCH(int, after_ms);
    QFETCH(QString, said);
    Sim sim;
    // --delay 40 slows each reply enough for the press to land mid-transfer. --verbose makes the
    // simulator log each frame, and sim.stop() returns that log.
    QVERIFY(sim.start({"--delay", "40", "--verbose"}));
    QCOMPARE(run({"new", path("int.tbl"), "--yes"}).status, 0);
    // This snapshot proves the interrupted command did not touch the table file.
    const QByteArray table = read_file(path("int.tbl"));
    for (QString& a : args)
        a.replace(QLatin1Char('@'), dir_.path());

    // Because args is extended in place, the args.contains check below still sees --journal.
    // Status 130 is the shell convention for SIGINT: 128 plus 2.
    const Result r = run_interrupted(args << "--port" << sim.path, after_ms);
    QCOMPARE(r.status, 130);
    QVERIFY2(r.err.endsWith(said + "\n"), qPrintable(r.err));
    QCOMPARE(read_file(path("int.tbl")), table);
    // An interrupted read must not leave a partial output file.
    QVERIFY(!QFileInfo::exists(path("int-read.tbl")));
    if (args.contains("--journal"))
        QVERIFY(QString::fromUtf8(read_file(path("int.csv"))).contains(",1234567,interrupted,"));

    // The board goes on at once: no stale reply in the way.
    const Result firmware = run({"firmware", "--port", sim.path});
    QCOMPARE(firmware.err, QString("The version is 6.0\n"));
    const QStringList log = sim.stop().split('\n', Qt::SkipEmptyParts);
    // Log lines containing "unknown" or "bad sum" would mean the board received a broken or stray
    // frame.
    QVERIFY2(!log.join('\n').contains("unknown") && !log.join('\n').contains("bad sum"), qPrintable(log.join('\n')));
    // The interrupted command's release comes before the next command's probe.
    qsizetype second_probe = log.size() - 1;
    while (second_probe >= 0 && !log[second_probe].contains(" probe "))
        --second_probe;
    QVERIFY(second_probe > 0);
    QVERIFY2(log[second_probe - 1].contains(" release "), qPrintable(log.join('\n')));
}

void TestCliSim::ports_and_the_program_itself()
{
    Sim sim;
    QVERIFY(sim.start());
    // --probe adds the "board answers" column. The anchored pattern requires exactly one listed
    // port.
    const Result ports = run({"ports", "--port", sim.path, "--probe"});
    QCOMPARE(ports.status, 0);
    QVERIFY2(QRegularExpression(QStringLiteral("^COM\\d+\\t") + QRegularExpression::escape(sim.path) +
                                QStringLiteral("\\tpseudo-terminal\\tboard answers\\n$"))
                 .match(ports.out)
                 .hasMatch(),
             qPrintable(ports.out));

    // From here the built executable runs as a separate process, so its real stderr and exit codes
    // are checked. QSKIP ends only the rest of this test; the ports checks have already passed.
    const QString program = built(QStringLiteral("src/cli/meridia-cli"));
    if (!QFileInfo(program).isExecutable())
        QSKIP("meridia-cli is not built next to the tests");
    QProcess cli;
    cli.start(program, {"firmware", "--port", sim.path});
    QVERIFY(cli.waitForFinished(10000));
    QCOMPARE(cli.readAllStandardError(), QByteArray("The version is 6.0\n"));
    QCOMPARE(cli.exitCode(), 0);

    cli.start(program, {"read", path("x.tbl"), "--port", "/dev/no-such-port"});
    QVERIFY(cli.waitForFinished(10000));
    QCOMPARE(cli.readAllStandardError(), QByteArray("meridia-cli: Cannot open /dev/no-such-port: there is no such "
                                                    "device. Check that the programmer board is plugged in.\n"));
    QCOMPARE(cli.exitCode(), 1);

    // A missing argument exits with 2, kept apart from the status 1 of a failed transfer.
    cli.start(program, {"read"});
    QVERIFY(cli.waitForFinished(10000));
    QCOMPARE(cli.exitCode(), 2);
}

void TestCliSim::firmware_version_of_the_simulated_pager_data()
{
    // As these rows show, the version value is printed in decimal with its last digit after the
    // point. 0x33 is 51 and gives "5.1", 120 gives "12.0", and 5 gives ".5" with nothing before
    // the point. Hex and decimal values are both accepted, with or without '='.
    QTest::addColumn<QStringList>("sim_args");
    QTest::addColumn<QString>("said");
    QTest::newRow("--firmware-version V") << QStringList{"--firmware-version", "0x33"} << "The version is 5.1\n";
    QTest::newRow("--firmware-version=V") << QStringList{"--firmware-version=47"} << "The version is 4.7\n";
    QTest::newRow("among other options") << QStringList{"--delay", "0", "--firmware-version", "5", "--realtime"}
                                         << "The version is .5\n";
    // The option's old name, kept for the scripts written with it.
    QTest::newRow("--version V") << QStringList{"--version", "0x33"} << "The version is 5.1\n";
    QTest::newRow("--version=V") << QStringList{"--version=120"} << "The version is 12.0\n";
}

// The firmware record the simulated pager serves, as meridia-cli firmware
// reads it.
void TestCliSim::firmware_version_of_the_simulated_pager()
{
    QFETCH(QStringList, sim_args);
    QFETCH(QString, said);
    Sim sim;
    QVERIFY(sim.start(sim_args));
    const Result firmware = run({"firmware", "--port", sim.path});
    QCOMPARE(firmware.err, said);
    QCOMPARE(firmware.status, 0);
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, which the QTimer in run_interrupted needs to
// fire.
QTEST_GUILESS_MAIN(TestCliSim)
#include "tst_cli_sim.moc"
