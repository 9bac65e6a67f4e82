/*
 * Drives LptTransfers and LptPagerLink against the simulated EEPROM of LptBench and checks the bus
 * events, memory and messages they leave. The low-level tests call the pager link directly and
 * inspect the recorded START, STOP, page-write and byte-read events. The rest go through Fixture,
 * whose LptTransfers shares the bench's link and messages with one PagerTable and one Progress
 * recorder. The failure and guard tests load a pager image into the bench, switch on EEPROM
 * faults, run a read, write or verify, and compare the exact message texts and the transfer_failed
 * flag.
 */
#include "link/lpt_pager_link.h"
#include "link/lpt_transfers.h"
#include "lpt_bench.h"
#include "table/factory.h"

#include <QTest>

using namespace meridia;
using namespace meridia::test;

namespace {

using Event = EepromModel::Event;

// Copies the first 12 bytes of text into the model-text cells 0x7E0..0x7EB; the text needs at
// least 12 bytes, and every caller here passes exactly 12.
void set_model(PagerTable& t, const QByteArray& text)
{
    for (int i = 0; i < 12; ++i)
        t.set(0x7E0 + i, uint8_t(text[i]));
}

// One LptTransfers wired to a bench, a factory table and a progress recorder, with table_replaced
// counted in replaced.
struct Fixture {
    LptBench bench;
    PagerTable table = build_factory_table();
    // Declared after bench and table because its constructor takes them by reference, and members
    // are built in declaration order.
    LptTransfers transfers;
    Progress progress;
    int replaced = 0;

    // The progress sink and the replace callback are set before any transfer runs, so the first
    // setup and position are recorded.
    explicit Fixture(TransferOptions options = {}) : transfers(bench.link, table, bench.messages, options)
    {
        transfers.set_progress(&progress);
        transfers.table_replaced = [this] { ++replaced; };
        // Something of the editors' own in the table: different prompts,
        // and an upper half the EEPROM has no room for.
        for (int a = 0x100; a <= 0x343; ++a)
            table.set(a, uint8_t('A' + a % 26));
        // a * 3 is truncated to a byte, so these cells hold a repeating pattern distinct from the
        // prompt letters.
        for (int a = 0x800; a <= 0xFFF; ++a)
            table.set(a, uint8_t(a * 3));
    }

    // The dialog's write: the verify follows unless the write failed.
    void write_and_verify()
    {
        transfers.tbl_writeall(0, PagerTable::last_index);
        // A failed write skips the verify, so its messages stop at the write's own error.
        if (!transfers.transfer_failed)
            transfers.verify(0, PagerTable::last_index, 1);
    }
};

} // namespace

class TestLptTransfers : public QObject {
    Q_OBJECT
private slots:
    void write_sends_pages_with_pauses();
    void read_runs_data();
    void read_runs();
    void round_trip_data();
    void round_trip();
    void failures_data();
    void failures();
    void guarded_identity_data();
    void guarded_identity();
    void password_over_the_cable_data();
    void password_over_the_cable();
};

// 0x20 bytes from 0x000 go out as two 16-byte page writes, at 0x000 and at 0x010.
void TestLptTransfers::write_sends_pages_with_pauses()
{
    LptBench b;
    PagerTable t;
    for (int a = 0; a < 0x20; ++a)
        t.set(a, uint8_t(a + 1));
    LptPagerLink pager(b.link);
    QVERIFY(pager.write_range(t, 0x000, 0x01F));

    const auto pages = b.eeprom.events_of(Event::PageWrite);
    QCOMPARE(int(pages.size()), 2);
    QCOMPARE(pages[0].address, 0x000);
    QCOMPARE(pages[0].value, 16);
    QCOMPARE(pages[1].address, 0x010);
    QCOMPARE(pages[1].value, 16);
    // Between 0x00F and 0x010: STOP, then 10 ms before the next START.
    int64_t next_start = -1;
    // Takes the first START recorded after the first page write, the one that opens the second
    // page.
    for (const Event& e : b.eeprom.events)
        if (e.kind == Event::Start && e.at_us > pages[0].at_us) {
            next_start = e.at_us;
            break;
        }
    // At least 10,000 µs must separate the first page's write from the next START.
    QVERIFY(next_start - pages[0].at_us >= 10'000);
    for (int a = 0; a < 0x20; ++a)
        QCOMPARE(int(b.eeprom.memory[std::size_t(a)]), a + 1);
    // The write returns with the last page programmed.
    QVERIFY(!b.eeprom.busy(b.timing.now_us()));
    QVERIFY(b.messages.log.isEmpty());
}

void TestLptTransfers::read_runs_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::newRow("two pages") << 0x000 << 0x01F;
    // Ends on 0x010, so both 0x00F (end of a page) and 0x010 (end of the range) go unacknowledged.
    QTest::newRow("ending on a page's first byte") << 0x000 << 0x010;
    // Starts mid-page and ends on the last EEPROM cell, so the final run is short.
    QTest::newRow("mid-page to the last cell") << 0x7F5 << 0x7FF;
}

// Each run of a page ends with a byte the PC does not acknowledge; the last
// byte of the range as well, and STOP follows it.
void TestLptTransfers::read_runs()
{
    QFETCH(int, start);
    QFETCH(int, end);
    LptBench b;
    for (int a = 0; a < EepromModel::size; ++a)
        b.eeprom.memory[std::size_t(a)] = uint8_t(a ^ (a >> 8));
    LptPagerLink pager(b.link);
    std::vector<uint8_t> got;
    // got is indexed by absolute address, so it must reach at least end + 1 entries.
    QVERIFY(pager.read_pages(start, end, got));
    for (int a = start; a <= end; ++a)
        QCOMPARE(int(got[std::size_t(a)]), int(b.eeprom.memory[std::size_t(a)]));
    const auto reads = b.eeprom.events_of(Event::ByteRead);
    QCOMPARE(int(reads.size()), end - start + 1);
    // ack is false exactly on the range's last byte and on each byte whose address + 1 is a
    // multiple of 16; from 0x000 to 0x01F that is 0x00F and 0x01F.
    for (const Event& r : reads)
        QCOMPARE(r.ack, r.address != end && (r.address + 1) % 16 != 0);
    QCOMPARE(b.eeprom.events.back().kind, Event::Stop);
}

void TestLptTransfers::round_trip_data()
{
    QTest::addColumn<int>("write_cycle_us");
    QTest::newRow("fast EEPROM") << 1'000;
    QTest::newRow("slowest page write") << 10'000;
}

void TestLptTransfers::round_trip()
{
    QFETCH(int, write_cycle_us);
    Fixture f;
    // 1,000 µs and 10,000 µs bracket the page-write cycle the link must wait out.
    f.bench.eeprom.write_cycle_us = write_cycle_us;
    // The pager runs firmware 6.0; the table carries the record of 6.1.
    const uint8_t record[] = {0x3D, 0x3D ^ 0xAA, 0x3D ^ 0x55, 0x3D ^ 0x17};
    for (int i = 0; i < 4; ++i)
        f.table.set(0x7FA + i, record[i]);

    // The cable's write reads nothing of the pager: not the version record
    // either, which goes out as the table has it.
    QCOMPARE(f.transfers.tbl_writeall(0, PagerTable::last_index), Outcome::succeeded());
    // No ByteRead events at all: the write sends the version record as the table holds it, unread
    // from the pager.
    QVERIFY(f.bench.eeprom.events_of(Event::ByteRead).empty());
    QVERIFY(!f.transfers.transfer_failed);
    f.transfers.verify(0, PagerTable::last_index, 1);
    QCOMPARE(f.bench.messages.texts(), QStringList{"Verify Success!"});
    QVERIFY(!f.transfers.transfer_failed);
    // Checksum and update flag were formed in the table, the checksum
    // beyond the EEPROM's reach.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(int(f.table.at(0x7FA + i)), int(record[i]));
    // The write sets the update flag at 0x3E0 to 1 in the table itself.
    QCOMPARE(int(f.table.at(0x3E0)), 1);
    // The checksum goes big-endian into 0xFF9..0xFFA, above 0x7FF and so never sent to the EEPROM.
    QCOMPARE(int(f.table.read_be(0xFF9, 2)), int(table_checksum(f.table)));
    // Byte for byte the table's lower half; nothing of the upper half
    // landed on it.
    QVERIFY(f.bench.holds(f.table));
    // The write's progress maximum is 0x7FF - 16, and below the read's is 0x7FF - 32, as the two
    // transfers set them up.
    QCOMPARE(f.progress.setups[0].maximum, 0x7FF - 16);
    QCOMPARE(f.progress.setups[0].status, QString("Writing Now......."));
    // 0x7F0 is 127 × 16, so the 128th recorded position is the start of the last 16-byte page
    // below 0x800.
    QCOMPARE(f.progress.positions.mid(0, 128).last(), 0x7F0);

    // written keeps the table as the write left it; edited blanks the prompts so the read must
    // restore them.
    const PagerTable written = f.table;
    PagerTable edited = f.table;
    for (int a = 0x100; a <= 0x343; ++a)
        edited.set(a, 0x20);
    f.table = edited;
    f.bench.messages.clear();
    f.progress.setups.clear();
    // The read replaces only the lower half: 0x000..0x7FF come from the pager, 0x800..0xFFF stay
    // as edited.
    f.transfers.tbl_readall(0, PagerTable::last_index);
    QCOMPARE(f.bench.messages.texts(), QStringList{"Read success!"});
    QCOMPARE(f.replaced, 1);
    for (int a = 0; a <= 0x7FF; ++a)
        QCOMPARE(f.table.at(a), written.at(a));
    for (int a = 0x800; a <= 0xFFF; ++a)
        QCOMPARE(f.table.at(a), edited.at(a));
    // The read sets up its progress in purple with a maximum of 0x7FF - 32.
    QCOMPARE(f.progress.setups[0].maximum, 0x7FF - 32);
    QCOMPARE(f.progress.setups[0].colour, ProgressSink::Colour::Purple);

    f.bench.messages.clear();
    // check_firmware reports from the record the write put into the EEPROM.
    f.transfers.check_firmware();
    QCOMPARE(f.bench.messages.texts(), QStringList{"The version is 6.1"});
}

void TestLptTransfers::failures_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("failed");
    // Each row names an operation, a fault to set on the bench, the exact messages expected and
    // the final transfer_failed.
    QTest::newRow("read, no device") << "read" << "absent" << QStringList{"Read error!"} << true;
    QTest::newRow("read, data line stuck") << "read" << "stuck low" << QStringList{"Read error!"} << true;
    QTest::newRow("read, marginal cell") << "read" << "flicker" << QStringList{"Read error!"} << true;
    QTest::newRow("read, erased pager") << "read" << "erased" << QStringList{"The program data is empty ! "} << true;
    QTest::newRow("read, foreign pager") << "read" << "foreign" << QStringList{"This pager is not KIMBE !"} << true;
    QTest::newRow("read, old firmware") << "read" << "old" << QStringList{"Read success!"} << false;
    // A write the device stops taking does not fail the transfer: its
    // verify follows, and says what the pager holds.
    QTest::newRow("write, no device") << "write" << "absent" << QStringList{"Write error!", "Read error!"} << true;
    QTest::newRow("write, byte refused")
        << "write" << "refused" << QStringList{"Write error!", "Verify Error!"} << true;
    QTest::newRow("write, device stays busy")
        << "write" << "busy" << QStringList{"Write error!", "Read error!"} << true;
    QTest::newRow("write, byte not taken") << "write" << "stuck cell" << QStringList{"Verify Error!"} << true;
    QTest::newRow("verify, pager differs") << "verify" << "foreign" << QStringList{"Verify Error!"} << true;
    QTest::newRow("verify, no device") << "verify" << "absent" << QStringList{"Read error!"} << true;
}

void TestLptTransfers::failures()
{
    QFETCH(QString, op);
    QFETCH(QString, fault);
    QFETCH(QStringList, messages);
    QFETCH(bool, failed);
    Fixture f;
    EepromModel& e = f.bench.eeprom;
    // Starts from fresh_pager_memory and changes only what the fault needs; "erased" fills every
    // cell with 0xFF.
    PagerTable pager = fresh_pager_memory();
    if (fault == "erased")
        pager.fill(0xFF);
    if (fault == "foreign")
        set_model(pager, "ACME  V06.00");
    if (fault == "old")
        set_model(pager, "KIMBE V05.10");
    f.bench.load(pager);
    e.faults.absent = fault == "absent";
    e.faults.data_stuck_low = fault == "stuck low";
    if (fault == "flicker")
        e.faults.flicker_cells = {0x2A0};
    if (fault == "refused")
        e.faults.refused_cells = {0x123};
    if (fault == "stuck cell")
        e.faults.stuck_cells = {0x123};
    // A 10 s write cycle keeps the EEPROM busy longer than the write waits for it.
    if (fault == "busy")
        e.write_cycle_us = 10'000'000;
    // For verify the table becomes fresh_pager_memory, so "foreign" differs from the pager only in
    // the model text.
    if (op == "verify")
        f.table = fresh_pager_memory();
    // before lets a failed read be checked for leaving the table untouched.
    const PagerTable before = f.table;

    if (op == "read")
        f.transfers.tbl_readall(0, PagerTable::last_index);
    else if (op == "write")
        f.write_and_verify();
    else
        f.transfers.verify(0, PagerTable::last_index, 2);
    QCOMPARE(f.bench.messages.texts(), messages);
    QCOMPARE(f.transfers.transfer_failed, failed);
    // A failed read must neither change the table nor call table_replaced.
    if (op == "read" && failed) {
        QVERIFY(f.table == before);
        QCOMPARE(f.replaced, 0);
    }
}

void TestLptTransfers::guarded_identity_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("failed");
    // The exact prompt text, with its trailing space and CR LF, expected before the question.
    const QString question = "The program data is empty ! \r\nAre you sure overwrite it?";
    // Twelve 0xFF bytes, the model text of an erased pager.
    const QByteArray erased(12, char(0xFF));
    // Answering no ends the write with only the question shown, fails the transfer, and runs no
    // verify.
    QTest::newRow("write, empty, no") << "write" << erased << false << QStringList{question} << true;
    QTest::newRow("write, empty, yes") << "write" << erased << true << QStringList{question, "Verify Success!"}
                                       << false;
    QTest::newRow("write, foreign") << "write" << QByteArray("ACME  V06.00") << false
                                    << QStringList{"This pager is not KIMBE !"} << true;
    // The cable's tools look at the name only.
    QTest::newRow("write, old firmware") << "write" << QByteArray("KIMBE V05.10") << false
                                         << QStringList{"Verify Success!"} << false;
    // An erased model text on a guarded read is reported as a foreign pager, and nothing asks to
    // go on.
    QTest::newRow("read, empty") << "read" << erased << false << QStringList{"This pager is not KIMBE !"} << true;
    QTest::newRow("read, old firmware") << "read" << QByteArray("KIMBE V05.10") << false
                                        << QStringList{"Read success!"} << false;
}

void TestLptTransfers::guarded_identity()
{
    QFETCH(QString, op);
    QFETCH(QByteArray, model);
    QFETCH(bool, yes);
    QFETCH(QStringList, messages);
    QFETCH(bool, failed);
    // The name guard is on, the password step off.
    Fixture f({.pager_guard = true, .password_check = false});
    PagerTable pager = fresh_pager_memory();
    set_model(pager, model);
    f.bench.load(pager);
    // The queued answer is taken by the one yes/no question, if any.
    f.bench.messages.yes_answers = {yes};
    if (op == "write")
        f.write_and_verify();
    else
        f.transfers.tbl_readall(0, PagerTable::last_index);
    QCOMPARE(f.bench.messages.texts(), messages);
    QCOMPARE(f.transfers.transfer_failed, failed);
}

void TestLptTransfers::password_over_the_cable_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("right") << "123456" << QStringList{"Please input password !", "Verify Success!"};
    QTest::newRow("wrong") << "654321"
                           << QStringList{"Please input password !", "Read Password error in the pager!"};
}

void TestLptTransfers::password_over_the_cable()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    Fixture f({.pager_guard = true, .password_check = true});
    PagerTable pager = fresh_pager_memory();
    // Puts the six characters '1' to '6' into 0x3B7..0x3BC as the pager's password.
    for (int i = 0; i < 6; ++i)
        pager.set(0x3B7 + i, uint8_t('1' + i));
    f.bench.load(pager);
    // Table and pager are equal, so only the password can make this verify fail.
    f.table = pager;
    // The typed password answers the prompt; a wrong one is reported and ends the verify before
    // "Verify Success!".
    f.bench.messages.password_answers = {typed};
    f.transfers.verify(0, PagerTable::last_index, 2);
    QCOMPARE(f.bench.messages.texts(), messages);
}

QTEST_GUILESS_MAIN(TestLptTransfers)
#include "tst_lpt_transfers.moc"
