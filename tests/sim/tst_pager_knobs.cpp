// The pager a virtual board plays: the factory pager by default, or the
// memory of a table file, with its model text, firmware version and
// password set at will, and an EEPROM byte that no longer takes a write;
// as functions for tests and as meridia-sim's options.
#include "sim/fault_text.h"
#include "sim/pager_memory.h"
#include "sim/virtual_board.h"
#include "table/factory.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace meridia;

namespace {

// This time is far past any reply, so exchange reads out everything the board sends for a request
// written at time 0.
constexpr int64_t later = 1'000'000'000;

// Frames a request as the ten magic bytes, then the given bytes, then the 16-bit sum of every byte
// after the magic, high byte first and wrapping past 0xFFFF.
QByteArray frame(const QByteArray& after_magic)
{
    QByteArray f = QByteArray("Tavrendose") + after_magic;
    uint16_t sum = 0;
    for (int i = 10; i < f.size(); ++i)
        sum = uint16_t(sum + uint8_t(f[i]));
    f.append(char(sum >> 8));
    f.append(char(sum & 0xFF));
    return f;
}

// A 128-byte block write at `address`, every data byte `value`.
QByteArray write_block(int address, uint8_t value)
{
    // The address goes out as three bytes: bits 13 and up, bits 8 to 12, and the low eight. 0x123
    // becomes 00 01 23.
    return frame(QByteArray::fromHex("365383") + char(address >> 13) + char((address >> 8) & 0x1F) +
                 char(address & 0xFF) + QByteArray(128, char(value)));
}

// Writes the whole request at time 0 and reads every byte waiting at later, so pacing never cuts a
// reply short.
QByteArray exchange(VirtualBoard& board, const QByteArray& request)
{
    board.host_write(reinterpret_cast<const uint8_t*>(request.constData()), std::size_t(request.size()), 0);
    QByteArray reply(int(board.host_waiting(later)), '\0');
    board.host_read(reinterpret_cast<uint8_t*>(reply.data()), std::size_t(reply.size()), later);
    return reply;
}

// Each byte is seven times its address plus three, low byte only. This fill is unlike the factory
// image, so a loaded or saved file shows whether the image option took effect.
PagerTable pattern()
{
    PagerTable t;
    for (int a = 0; a < PagerTable::size; ++a)
        t.set(a, uint8_t((a * 7 + 3) & 0xFF));
    return t;
}

// Copies PagerTable::size bytes, the whole table, for a byte-for-byte comparison with files.
QByteArray bytes_of(const PagerTable& t)
{
    return QByteArray(reinterpret_cast<const char*>(t.bytes().data()), PagerTable::size);
}

// The program is looked for beside the test binary's directory. Every test that needs it skips
// when it is not executable there.
QString sim_program()
{
    return QCoreApplication::applicationDirPath() + "/../src/sim/meridia-sim";
}

} // namespace

class TestPagerKnobs : public QObject {
    Q_OBJECT
private slots:
    void default_pager_is_the_factory_image_with_its_checksum();
    void texts_data();
    void texts();
    void version_record_data();
    void version_record();
    void image_files_data();
    void image_files();
    void stuck_byte_data();
    void stuck_byte();
    void stuck_fault_texts_data();
    void stuck_fault_texts();
    void sim_program_knobs_data();
    void sim_program_knobs();
    void sim_program_refuses_data();
    void sim_program_refuses();
    void sim_program_version_data();
    void sim_program_version();
    void sim_program_help();
};

// A board built with no options carries its own pager memory. This test checks it against the
// factory image outside the fields that pager memory sets.
void TestPagerKnobs::default_pager_is_the_factory_image_with_its_checksum()
{
    VirtualBoard board;
    const PagerTable& m = board.memory();
    uint32_t sum = 0;
    for (int a = 0x100; a <= 0x343; ++a)
        sum += m.at(a);
    // The stored checksum is the sum of bytes 0x100 to 0x343 cut to 16 bits, with the high byte at
    // 0xFF9 and the low byte at 0xFFA.
    QCOMPARE(int(m.at(0xFF9)) << 8 | m.at(0xFFA), int(sum & 0xFFFF));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(m.bytes().data()) + 0x7E0, 12), QByteArray("KIMBE V06.00"));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(m.bytes().data()) + 0x7FA, 4).toHex(), QByteArray("3c96692b"));

    // Everything else is the factory image as the editor starts with it.
    const PagerTable factory = build_factory_table();
    // Only the version record and the two checksum bytes are skipped. The model text at 0x7E0 is
    // not skipped, so the factory image must already hold the same twelve bytes there.
    for (int a = 0; a < PagerTable::size; ++a) {
        if ((a >= 0x7FA && a <= 0x7FD) || a == 0xFF9 || a == 0xFFA)
            continue;
        QCOMPARE(m.at(a), factory.at(a));
    }
}

// A model text is taken only at exactly twelve bytes, and a password only at exactly six. Any byte
// values pass, blanks and 0x80 included.
void TestPagerKnobs::texts_data()
{
    QTest::addColumn<bool>("model");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("taken");

    QTest::newRow("model of an old pager") << true << QByteArray("KIMBE V05.14") << true;
    QTest::newRow("model of another family") << true << QByteArray("ACME1 V07.00") << true;
    QTest::newRow("model cut short") << true << QByteArray("KIMBE") << false;
    QTest::newRow("model too long") << true << QByteArray("KIMBE V06.000") << false;
    QTest::newRow("password") << false << QByteArray("654321") << true;
    QTest::newRow("password with blanks") << false << QByteArray("ab  12") << true;
    QTest::newRow("password of byte 0x80") << false << QByteArray("\x80" "12345") << true;
    QTest::newRow("password of five") << false << QByteArray("12345") << false;
    QTest::newRow("empty password") << false << QByteArray() << false;
}

// A refused text leaves an error message and the table untouched. A text that is taken changes its
// own field and nothing else.
void TestPagerKnobs::texts()
{
    QFETCH(bool, model);
    QFETCH(QByteArray, text);
    QFETCH(bool, taken);

    const PagerTable before = fresh_pager_memory();
    PagerTable m = before;
    std::string error;
    const std::string_view view(text.constData(), std::size_t(text.size()));
    const bool ok = model ? store_model_text(m, view, &error) : store_pager_password(m, view, &error);
    QCOMPARE(ok, taken);
    if (!taken) {
        QVERIFY(!error.empty());
        QVERIFY(m == before);
        return;
    }
    // The model text lives at 0x7E0 and the password at 0x3B7.
    const int address = model ? 0x7E0 : 0x3B7;
    // Every byte outside the field must match the table from before the store, the checksum bytes
    // at 0xFF9 and 0xFFA included. So neither store rewrites the checksum.
    for (int a = 0; a < PagerTable::size; ++a) {
        const bool in_field = a >= address && a < address + text.size();
        QCOMPARE(m.at(a), in_field ? uint8_t(text[a - address]) : before.at(a));
    }
}

// The record is the version byte followed by that byte XORed with 0xAA, 0x55 and 0x17. For 0xFF
// that gives ff 55 aa e8.
void TestPagerKnobs::version_record_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("6.0") << 0x3C << QByteArray("3c96692b");
    QTest::newRow("0") << 0x00 << QByteArray("00aa5517");
    QTest::newRow("25.5") << 0xFF << QByteArray("ff55aae8");
}

void TestPagerKnobs::version_record()
{
    QFETCH(int, version);
    QFETCH(QByteArray, record);
    PagerTable m = fresh_pager_memory();
    const uint16_t sum = pager_checksum(m);
    store_version_record(m, uint8_t(version));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(m.bytes().data()) + 0x7FA, 4).toHex(), record);
    // Writing the record must leave the result of pager_checksum as it was.
    QCOMPARE(pager_checksum(m), sum);
}

void TestPagerKnobs::image_files_data()
{
    QTest::addColumn<int>("size"); // -1: no file at all
    QTest::addColumn<bool>("taken");
    QTest::newRow("a whole table") << 4096 << true;
    QTest::newRow("a byte short") << 4095 << false;
    QTest::newRow("a byte over") << 4097 << false;
    QTest::newRow("empty") << 0 << false;
    QTest::newRow("missing") << -1 << false;
}

// Only a file of exactly 4096 bytes loads, and it loads as it stands, with no byte rewritten.
void TestPagerKnobs::image_files()
{
    QFETCH(int, size);
    QFETCH(bool, taken);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("pager.tbl");
    // A checksum that does not fit is the file's business: it stays.
    const QByteArray bytes = (bytes_of(pattern()) + QByteArray(1, '\x5A')).left(std::max(size, 0));
    // The pattern plus one extra 0x5A byte is cut to size, so 4097 is the whole table and one byte
    // more. Size -1 writes no file, so load_pager_image meets a missing path. Size 0 writes an
    // empty file.
    if (size >= 0) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
    }
    std::string error;
    const auto loaded = load_pager_image(path, &error);
    // On refusal the result is empty and an error text is left.
    QCOMPARE(bool(loaded), taken);
    if (taken)
        QCOMPARE(bytes_of(*loaded), bytes);
    else
        QVERIFY(!error.empty());
}

// Each block write sets 128 bytes to a new value, and kept says whether 0x123 still held its old
// value afterwards. after= lets that many writes land first, and times= limits how many writes are
// held. Only writes whose block covers 0x123 count, as the row with 0x000 and 0x180 shows.
void TestPagerKnobs::stuck_byte_data()
{
    QTest::addColumn<QString>("fault"); // empty: stick_byte(0x123)
    QTest::addColumn<QList<int>>("writes"); // block addresses, each written with a new value
    QTest::addColumn<QList<bool>>("kept");  // per write: whether 0x123 kept its value

    QTest::newRow("stick_byte") << QString() << QList<int>{0x100, 0x100} << QList<bool>{true, true};
    QTest::newRow("stuck for good") << "stuck:addr=0x123" << QList<int>{0x100, 0x100} << QList<bool>{true, true};
    QTest::newRow("in decimal") << "stuck:addr=291" << QList<int>{0x100} << QList<bool>{true};
    QTest::newRow("once") << "stuck:addr=0x123:times=1" << QList<int>{0x100, 0x100} << QList<bool>{true, false};
    QTest::newRow("from the second write on")
        << "stuck:addr=0x123:after=1" << QList<int>{0x100, 0x100, 0x100} << QList<bool>{false, true, true};
    QTest::newRow("writes elsewhere do not count")
        << "stuck:addr=0x123:times=1" << QList<int>{0x000, 0x180, 0x100, 0x100}
        << QList<bool>{false, false, true, false};
    // A block that starts on the stuck byte itself is held too.
    QTest::newRow("a block starting on it") << "stuck:addr=0x123:on=write" << QList<int>{0x123}
                                            << QList<bool>{true};
}

// The fault comes either from stick_byte or from a parsed fault text, and the same writes follow.
// With no limit set, both routes are expected to behave alike.
void TestPagerKnobs::stuck_byte()
{
    QFETCH(QString, fault);
    QFETCH(QList<int>, writes);
    QFETCH(QList<bool>, kept);

    VirtualBoard board;
    if (fault.isEmpty()) {
        board.stick_byte(0x123);
    } else {
        std::string error;
        const auto parsed = parse_fault(fault.toStdString(), &error);
        QVERIFY2(parsed, error.c_str());
        board.add_fault(*parsed);
    }
    QVERIFY(board.host_open(0));

    // A read on the way is answered as ever.
    QCOMPARE(exchange(board, frame(QByteArray::fromHex("365204 000120 04"))).size(), 19);
    // Each write uses the value 0xA0 + i, so a write that lands can always be told apart from the
    // value before it.
    for (int i = 0; i < writes.size(); ++i) {
        const uint8_t before = board.memory().at(0x123);
        const uint8_t value = uint8_t(0xA0 + i);
        // Even a write the stuck byte ignores gets the same acknowledging reply.
        QCOMPARE(exchange(board, write_block(writes[i], value)).toHex(),
                 (QByteArray("Tavrendose") + QByteArray::fromHex("365301 06 008D")).toHex());
        // reaches means the 128-byte block from writes[i] covers 0x123. For 0x100 the block spans
        // 0x100 to 0x17F.
        const bool reaches = writes[i] <= 0x123 && 0x123 < writes[i] + 128;
        // A kept byte holds its value from before this write. Otherwise it takes the new value
        // only if the block reaches it.
        QCOMPARE(board.memory().at(0x123), kept[i] ? before : (reaches ? value : before));
        // The neighbours still take the value, so only the one byte sticks. 0x122 is checked only
        // when it lies inside the block.
        if (reaches && writes[i] < 0x123)
            QCOMPARE(board.memory().at(0x122), value);
        if (reaches)
            QCOMPARE(board.memory().at(0x124), value);
    }
}

// stuck needs an address from 0 to 0xFFF, written in decimal or in 0x hex. It takes on=write but
// not on=read, and addr is refused on another kind of fault.
void TestPagerKnobs::stuck_fault_texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::newRow("last byte") << "stuck:addr=0xFFF" << true;
    QTest::newRow("on writes") << "stuck:addr=0x10:on=write" << true;
    QTest::newRow("no address") << "stuck" << false;
    QTest::newRow("past the memory") << "stuck:addr=0x1000" << false;
    QTest::newRow("on reads") << "stuck:addr=0x10:on=read" << false;
    QTest::newRow("address for another fault") << "no-answer:addr=0x10" << false;
    QTest::newRow("bad hex") << "stuck:addr=0xG1" << false;
    QTest::newRow("bare 0x") << "stuck:addr=0x" << false;
}

void TestPagerKnobs::stuck_fault_texts()
{
    QFETCH(QString, text);
    QFETCH(bool, taken);
    std::string error;
    const auto parsed = parse_fault(text.toStdString(), &error);
    QCOMPARE(bool(parsed), taken);
    // An error text appears exactly when parsing fails.
    QCOMPARE(error.empty(), taken);
}

void TestPagerKnobs::sim_program_knobs_data()
{
    QTest::addColumn<QString>("image_option"); // empty: the factory pager
    QTest::newRow("factory pager") << QString();
    QTest::newRow("--image") << "--image";
    QTest::newRow("--memory") << "--memory";
}

// Runs the program with every option, waits for it to print the slave path, and stops it. The
// saved memory is then compared with the same edits made here through the library.
void TestPagerKnobs::sim_program_knobs()
{
    QFETCH(QString, image_option);
    if (!QFileInfo(sim_program()).isExecutable())
        QSKIP("meridia-sim is not built next to the tests");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Without an image option the expected start is fresh_pager_memory. With one, it is the
    // pattern written to in.tbl.
    PagerTable expected = fresh_pager_memory();
    QStringList args;
    if (!image_option.isEmpty()) {
        expected = pattern();
        QFile f(dir.filePath("in.tbl"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes_of(expected));
        f.close();
        args << image_option << f.fileName();
    }
    const QString saved = dir.filePath("out.tbl");
    // Nothing is written to the served port, so the stuck fault leaves the saved memory as the
    // edits made it.
    args << "--model" << "KIMBE V05.20" << "--firmware-version" << "0x41" << "--password" << "654321"
         << "--fault" << "stuck:addr=0x123" << "--save" << saved;
    // The expected table gets the three edits in the order model, version, password, after its
    // starting image is chosen.
    QVERIFY(store_model_text(expected, "KIMBE V05.20"));
    store_version_record(expected, 0x41);
    QVERIFY(store_pager_password(expected, "654321"));

    QProcess sim;
    sim.start(sim_program(), args);
    QVERIFY(sim.waitForStarted());
    // The first output line is awaited for up to five seconds. If none comes, standard error is
    // shown with the failure.
    QVERIFY2(sim.waitForReadyRead(5000), sim.readAllStandardError().constData());
    // The line names the pseudo-terminal's slave device.
    QVERIFY(sim.readLine().startsWith("/dev/"));
    // Exit code 0 is expected after terminate, and only after that is the saved file read.
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
    QCOMPARE(sim.exitCode(), 0);

    QFile out(saved);
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll().toHex(), bytes_of(expected).toHex());
}

void TestPagerKnobs::sim_program_refuses_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("model too short") << QStringList{"--model", "KIMBE"};
    // The text has twelve characters, but the last one does not fit in one byte, so it is refused.
    QTest::newRow("model beyond one byte a character") << QStringList{"--model", QString::fromUtf8("KIMBE V06.0\u20AC")};
    QTest::newRow("password too long") << QStringList{"--password", "1234567"};
    QTest::newRow("version above a byte") << QStringList{"--firmware-version", "256"};
    QTest::newRow("version not a number") << QStringList{"--firmware-version", "six"};
    QTest::newRow("version above a byte, old name") << QStringList{"--version", "256"};
    QTest::newRow("version not a number, old name") << QStringList{"--version=six"};
    QTest::newRow("stuck past the memory") << QStringList{"--fault", "stuck:addr=0x1000"};
    QTest::newRow("image missing") << QStringList{"--image", "/nonexistent/pager.tbl"};
}

void TestPagerKnobs::sim_program_refuses()
{
    QFETCH(QStringList, args);
    if (!QFileInfo(sim_program()).isExecutable())
        QSKIP("meridia-sim is not built next to the tests");
    QProcess sim;
    sim.start(sim_program(), args);
    QVERIFY(sim.waitForFinished(5000));
    // A refusal is exit code 2, a message on standard error and nothing on standard output.
    QCOMPARE(sim.exitCode(), 2);
    QCOMPARE(sim.readAllStandardOutput(), QByteArray()); // no pty was offered
    QVERIFY(!sim.readAllStandardError().isEmpty());
}

void TestPagerKnobs::sim_program_version_data()
{
    QTest::addColumn<QStringList>("args");
    // Without a value, --version is the program's own. An option after it, or a firmware version
    // beside it, does not change that.
    QTest::newRow("alone") << QStringList{"--version"};
    QTest::newRow("last") << QStringList{"--verbose", "--version"};
    QTest::newRow("before another option") << QStringList{"--version", "--verbose"};
    QTest::newRow("beside the firmware's") << QStringList{"--firmware-version", "0x33", "--version"};
}

// --version without a value shows the program's version and serves nothing.
void TestPagerKnobs::sim_program_version()
{
    // The output must be the program name, a version of two or three numbers and one newline, with
    // nothing else.
    QFETCH(QStringList, args);
    if (!QFileInfo(sim_program()).isExecutable())
        QSKIP("meridia-sim is not built next to the tests");
    QProcess sim;
    sim.start(sim_program(), args);
    QVERIFY(sim.waitForFinished(5000));
    QCOMPARE(sim.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(sim.readAllStandardOutput());
    QVERIFY2(QRegularExpression(QStringLiteral("^meridia-sim \\d+\\.\\d+(\\.\\d+)?\\n$")).match(out).hasMatch(),
             qPrintable(out));
}

// The help names the firmware's option, and --version only as the program's.
void TestPagerKnobs::sim_program_help()
{
    if (!QFileInfo(sim_program()).isExecutable())
        QSKIP("meridia-sim is not built next to the tests");
    QProcess sim;
    sim.start(sim_program(), {"--help"});
    QVERIFY(sim.waitForFinished(5000));
    QCOMPARE(sim.exitCode(), 0);
    const QString help = QString::fromLocal8Bit(sim.readAllStandardOutput());
    // The help must show --version without a <V> value.
    QVERIFY2(help.contains("--firmware-version <V>"), qPrintable(help));
    QVERIFY2(help.contains("--version "), qPrintable(help));
    QVERIFY2(!help.contains("--version <V>"), qPrintable(help));
}

QTEST_GUILESS_MAIN(TestPagerKnobs)
#include "tst_pager_knobs.moc"
