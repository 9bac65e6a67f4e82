/*
 * Tests Transfers, the layer that reads, writes, verifies and checks firmware of a pager over an
 * abstract PagerLink, here a FakeLink that copies bytes into and out of its own PagerTable.
 * Fixture joins one FakeLink, a factory table and recorded messages to a Transfers, and sets the
 * link's pager to good_pager so unmodified reads pass identity and checksum checks. Each test
 * changes the pager, the table, the link's failure count or the queued answers, runs one or more
 * transfers, and checks the messages, transfer_failed, the returned Outcome and whether the table
 * was replaced.
 */
#include "link/transfers.h"
#include "outcome_text.h"
#include "table/factory.h"

#include <QTest>

using namespace meridia;

namespace {

// A pager behind a perfect link, with a switch to make block reads fail.
class FakeLink : public PagerLink {
public:
    PagerTable pager;
    // Each successful read lowers the count; once it reaches 0 every later read fails, since
    // nothing raises it again.
    int fail_reads_after = -1; // number of reads that succeed before one fails; -1 never
    int writes = 0;
    std::vector<uint8_t> buf;

    Outcome read_range(int start, int end) override
    {
        if (fail_reads_after == 0)
            return Outcome::failed("Read Time Out!");
        if (fail_reads_after > 0)
            --fail_reads_after;
        // buf is indexed by absolute address: it holds end + 1 bytes, zeros below start.
        buf.assign(end + 1, 0);
        for (int a = start; a <= end; ++a)
            buf[a] = pager.at(a);
        return Outcome::succeeded();
    }
    const std::vector<uint8_t>& read_buf() const override { return buf; }
    Outcome write_range(const PagerTable& source, int start, int end) override
    {
        // writes counts calls to write_range, not bytes, so a whole-table write adds one.
        ++writes;
        for (int a = start; a <= end; ++a)
            pager.set(a, source.at(a));
        return Outcome::succeeded();
    }
    void set_progress(ProgressSink*) override {}
};

// Writes 12 bytes of text into the model cells 0x7E0..0x7EB; text must have at least 12 bytes.
void set_model(PagerTable& t, const char* text)
{
    for (int i = 0; i < 12; ++i)
        t.set(0x7E0 + i, static_cast<uint8_t>(text[i]));
}

// A programmed pager of ours: a factory table with a consistent checksum
// and firmware 6.0.
PagerTable good_pager()
{
    PagerTable p = build_factory_table();
    const uint8_t record[] = {0x3C, 0x96, 0x69, 0x2B};
    for (int i = 0; i < 4; ++i)
        p.set(0x7FA + i, record[i]);
    // table_checksum is taken after the record is set and stored big-endian in 0xFF9..0xFFA, so a
    // read of this pager passes the checksum.
    const uint16_t sum = table_checksum(p);
    p.set(0xFF9, sum >> 8);
    p.set(0xFFA, sum & 0xFF);
    return p;
}

struct Fixture {
    FakeLink link;
    PagerTable table = build_factory_table();
    RecordingMessages messages;
    // Declared after link, table and messages, which its constructor takes by reference.
    Transfers transfers;
    int replaced = 0;
    // TransferOptions given as {a, b} fills pager_guard then password_check in declaration order.
    explicit Fixture(TransferOptions options = {}) : transfers(link, table, messages, options)
    {
        // Set after transfers is constructed; the reference it holds sees the new pager.
        link.pager = good_pager();
        transfers.table_replaced = [this] { ++replaced; };
    }
};

} // namespace

Q_DECLARE_METATYPE(meridia::Outcome::Kind)

class TestTransfers : public QObject {
    Q_OBJECT
private slots:
    void checksum_of_blank_prompts();
    void identity_data();
    void identity();
    void read_refusals_data();
    void read_refusals();
    void read_success_replaces_table();
    void read_checksum_error_keeps_table();
    void write_forms_record_checksum_and_flag();
    void guarded_write_reactions_data();
    void guarded_write_reactions();
    void guarded_write_takes_pager_contrast();
    void password_step_data();
    void password_step();
    void verify_reports_first_difference();
    void failed_read_fails_transfer();
    void flag_follows_the_last_transfer();
    void firmware_data();
    void firmware();
};

void TestTransfers::checksum_of_blank_prompts()
{
    PagerTable t;
    for (int a = 0x100; a <= 0x343; ++a)
        t.set(a, 0x20);
    // 0x100..0x343 is 580 cells; 580 × 0x20 = 18560.
    QCOMPARE(int(table_checksum(t)), 18560);
}

void TestTransfers::identity_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<int>("finding");
    QTest::newRow("ours") << QByteArray("KIMBE V06.00") << int(PagerIdentity::Ok);
    // V05.15 is the lowest version accepted; V05.14 below is refused.
    QTest::newRow("oldest") << QByteArray("KIMBE V05.15") << int(PagerIdentity::Ok);
    QTest::newRow("too old") << QByteArray("KIMBE V05.14") << int(PagerIdentity::VersionTooOld);
    QTest::newRow("other model") << QByteArray("ACME  V06.00") << int(PagerIdentity::ModelMismatch);
    QTest::newRow("letters") << QByteArray("KIMBE VX6.00") << int(PagerIdentity::VersionUnreadable);
    QTest::newRow("erased") << QByteArray(12, char(0xFF)) << int(PagerIdentity::Empty);
    // A control byte anywhere in the model text counts as an empty pager.
    QTest::newRow("control byte") << QByteArray("KIMBE V06.0\x01") << int(PagerIdentity::Empty);
}

void TestTransfers::identity()
{
    QFETCH(QByteArray, model);
    QFETCH(int, finding);
    std::array<uint8_t, 12> bytes{};
    for (int i = 0; i < 12; ++i)
        bytes[i] = static_cast<uint8_t>(model[i]);
    QCOMPARE(int(check_identity(bytes).finding), finding);
}

void TestTransfers::read_refusals_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QString>("message");
    // One 0xFF in the first byte is enough for the pager to count as empty.
    QTest::newRow("empty") << QByteArray("\xFFIMBE V06.00") << "The program data is empty ! ";
    QTest::newRow("old") << QByteArray("KIMBE V05.14")
                         << "The programmed version can not be less than 5.15 ! It is version 05.14 !";
    QTest::newRow("foreign") << QByteArray("ACME  V06.00") << "This pager is not KIMBE !";
    QTest::newRow("unreadable") << QByteArray("KIMBE V0?.00") << "The programmed version is error !";
}

void TestTransfers::read_refusals()
{
    QFETCH(QByteArray, model);
    QFETCH(QString, message);
    Fixture f;
    set_model(f.link.pager, model.constData());
    const PagerTable before = f.table;
    f.transfers.tbl_readall(0, 4095);
    QCOMPARE(f.messages.texts(), QStringList{message});
    QVERIFY(f.transfers.transfer_failed);
    // A refused read leaves the table exactly as it was and never calls table_replaced.
    QVERIFY(f.table == before);
    QCOMPARE(f.replaced, 0);
}

void TestTransfers::read_success_replaces_table()
{
    Fixture f;
    // 0x35B lies above the checksummed range 0x100..0x343, so changing it keeps the checksum
    // valid.
    f.link.pager.set(0x35B, 0x00);
    f.transfers.tbl_readall(0, 4095);
    QCOMPARE(f.messages.texts(), QStringList{"Read success!"});
    QVERIFY(!f.transfers.transfer_failed);
    QVERIFY(f.table == f.link.pager);
    QCOMPARE(f.replaced, 1);
}

void TestTransfers::read_checksum_error_keeps_table()
{
    Fixture f;
    // Flipping one bit at 0x150, inside the checksummed range, breaks the stored checksum.
    f.link.pager.set(0x150, f.link.pager.at(0x150) ^ 1);
    const PagerTable before = f.table;
    f.transfers.tbl_readall(0, 4095);
    QCOMPARE(f.messages.texts(), QStringList{"CheckSum Error!"});
    QVERIFY(f.table == before);
    QVERIFY(f.transfers.transfer_failed);
    QCOMPARE(f.replaced, 0);
}

void TestTransfers::write_forms_record_checksum_and_flag()
{
    Fixture f;
    for (int a = 0x100; a <= 0x343; ++a)
        f.table.set(a, 0x20);
    f.transfers.tbl_writeall(0, 4095);
    QVERIFY(!f.transfers.transfer_failed);
    QVERIFY(f.messages.log.isEmpty());
    // The record bytes match good_pager's: the write takes the record the pager already holds.
    QCOMPARE(int(f.table.at(0x7FA)), 0x3C);
    QCOMPARE(int(f.table.at(0x7FD)), 0x2B);
    // The blank prompts sum to 18560 = 0x4880, stored high byte 0x48 then low byte 0x80.
    QCOMPARE(int(f.table.at(0xFF9)), 0x48);
    QCOMPARE(int(f.table.at(0xFFA)), 0x80);
    QCOMPARE(int(f.table.at(0x3E0)), 1);
    QVERIFY(f.link.pager == f.table);
    f.transfers.verify(0, 4095, 1);
    QCOMPARE(f.messages.texts(), QStringList{"Verify Success!"});
}

void TestTransfers::guarded_write_reactions_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("written");
    QTest::addColumn<Outcome::Kind>("kind");
    using K = Outcome::Kind;
    QTest::newRow("empty, yes") << QByteArray(12, char(0xFF)) << true
                                << "The program data is empty ! \r\nAre you sure overwrite it?" << true
                                << K::Succeeded;
    QTest::newRow("empty, no") << QByteArray(12, char(0xFF)) << false
                               << "The program data is empty ! \r\nAre you sure overwrite it?" << false
                               << K::Declined;
    QTest::newRow("old, yes") << QByteArray("KIMBE V05.10") << true
                              << "The programmed version can not be less than 5.15 ! It is version 05.10 !\r\n"
                                 "Are you sure overwrite it?"
                              << true << K::Succeeded;
    QTest::newRow("foreign never") << QByteArray("ACME  V06.00") << true << "This pager is not KIMBE !" << false
                                   << K::Failed;
    // A current pager of ours writes without asking; the empty message means no messages at all.
    QTest::newRow("ours asks nothing") << QByteArray("KIMBE V06.00") << false << "" << true << K::Succeeded;
}

void TestTransfers::guarded_write_reactions()
{
    QFETCH(QByteArray, model);
    QFETCH(bool, answer);
    QFETCH(QString, message);
    QFETCH(bool, written);
    QFETCH(Outcome::Kind, kind);
    // Guard on, password off.
    Fixture f({true, false});
    set_model(f.link.pager, model.constData());
    // The single queued answer serves the one question asked; rows that ask nothing leave it
    // unused.
    f.messages.yes_answers = {answer};
    const Outcome outcome = f.transfers.tbl_writeall(0, 4095);
    QCOMPARE(f.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(f.link.writes, written ? 1 : 0);
    // Every row that does not write leaves transfer_failed set, whether declined or refused.
    QCOMPARE(f.transfers.transfer_failed, !written);
    QCOMPARE(outcome.kind, kind);
}

void TestTransfers::guarded_write_takes_pager_contrast()
{
    Fixture f({true, false});
    f.link.pager.set(0x369, 0xA6);
    f.table.set(0x369, 0x04);
    int taken = 0;
    f.transfers.contrast_taken = [&] { ++taken; };
    f.transfers.tbl_writeall(0, 4095);
    // The pager's 0xA6 at 0x369 arrives in the table as 0x06, the baseline is 6, and
    // contrast_taken fires once.
    QCOMPARE(int(f.table.at(0x369)), 0x06);
    QCOMPARE(f.transfers.contrast_baseline, 6);
    QCOMPARE(taken, 1);

    // Once the user moved the slider, the table's contrast is written.
    Fixture g({true, false});
    g.link.pager.set(0x369, 0x06);
    g.table.set(0x369, 0x03);
    // With contrast_changed set, the table's 0x03 is written over the pager's value instead.
    g.transfers.contrast_changed = true;
    g.transfers.tbl_writeall(0, 4095);
    QCOMPARE(int(g.link.pager.at(0x369)), 0x03);
}

void TestTransfers::password_step_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("typed"); // "<cancel>" cancels the prompt
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("failed");
    QTest::newRow("no password value") << QByteArray("418503") << "" << false << false;
    // A byte of 0x80 among the six makes the stored value count as no password, so nothing is
    // asked.
    QTest::newRow("unprintable counts as none") << QByteArray("12\x80" "456") << "" << false << false;
    QTest::newRow("right") << QByteArray("AB 123") << "AB 123" << true << false;
    QTest::newRow("wrong") << QByteArray("AB 123") << "AB 124" << true << true;
    QTest::newRow("cancelled") << QByteArray("AB 123") << "<cancel>" << true << true;
}

void TestTransfers::password_step()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, typed);
    QFETCH(bool, asked);
    QFETCH(bool, failed);
    Fixture f({true, true});
    for (int i = 0; i < 6; ++i)
        f.link.pager.set(0x3B7 + i, static_cast<uint8_t>(stored[i]));
    f.table = f.link.pager;
    // Leaving password_answers empty is how the "<cancel>" row cancels the prompt.
    if (typed != "<cancel>")
        f.messages.password_answers = {typed};
    f.transfers.verify(0, 4095, 2);
    // Asked means the first logged message is of kind "password".
    QCOMPARE(!f.messages.log.isEmpty() && f.messages.log.first().kind == "password", asked);
    if (asked)
        QCOMPARE(f.messages.log.first().text, QString("Please input password !"));
    QCOMPARE(f.messages.texts().contains("Read Password error in the pager!"), failed);
    QCOMPARE(f.transfers.transfer_failed, failed);
}

void TestTransfers::verify_reports_first_difference()
{
    Fixture f;
    f.table = f.link.pager;
    // 0xFFF is the last cell, so the compare must run over the whole range.
    f.link.pager.set(0xFFF, 0x00);
    f.transfers.verify(0, 4095, 2);
    QCOMPARE(f.messages.texts(), QStringList{"Verify Error!"});
    QVERIFY(f.transfers.transfer_failed);
}

void TestTransfers::failed_read_fails_transfer()
{
    // after 0 fails the first read, the identity read; after 1 lets it pass and fails the block
    // read.
    for (int after : {0, 1}) { // the identity read, then the block read
        Fixture f;
        f.link.fail_reads_after = after;
        const PagerTable before = f.table;
        f.transfers.tbl_readall(0, 4095);
        QVERIFY(f.transfers.transfer_failed);
        QVERIFY(f.table == before);
        // The link's own words, once, and nothing after them.
        QCOMPARE(f.messages.texts(), QStringList{"Read Time Out!"});
    }
    Fixture w;
    // The write's first read, of the version record, fails, so no write_range call follows.
    w.link.fail_reads_after = 0; // the version record
    w.transfers.tbl_writeall(0, 4095);
    QVERIFY(w.transfers.transfer_failed);
    QCOMPARE(w.link.writes, 0);
    QCOMPARE(w.messages.texts(), QStringList{"Read Time Out!"});
}

// Each transfer ends with one outcome: its message is shown once, and
// `transfer_failed` says how that transfer went, whatever came before it.
void TestTransfers::flag_follows_the_last_transfer()
{
    Fixture f;
    f.link.pager.set(0x150, f.link.pager.at(0x150) ^ 1);
    QCOMPARE(f.transfers.tbl_readall(0, 4095), Outcome::failed("CheckSum Error!"));
    QVERIFY(f.transfers.transfer_failed);

    f.table = f.link.pager;
    // The verify succeeds and clears transfer_failed, which the checksum error of the read had
    // set.
    QCOMPARE(f.transfers.verify(0, 4095, 2), Outcome::succeeded("Verify Success!"));
    QVERIFY(!f.transfers.transfer_failed);

    f.link.fail_reads_after = 0;
    // fail_reads_after stays at 0, so it must be set back to -1 before the next check can read.
    QCOMPARE(f.transfers.check_firmware(), Outcome::failed("Read Time Out!"));
    QVERIFY(f.transfers.transfer_failed);
    f.link.fail_reads_after = -1;
    QCOMPARE(f.transfers.check_firmware(), Outcome::succeeded("The version is 6.0"));
    QVERIFY(!f.transfers.transfer_failed);
    QCOMPARE(f.messages.texts(),
             (QStringList{"CheckSum Error!", "Verify Success!", "Read Time Out!", "The version is 6.0"}));
}

void TestTransfers::firmware_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("message");
    QTest::newRow("6.0") << QByteArray("\x3C\x96\x69\x2B") << "The version is 6.0";
    // Only the last byte differs from the 6.0 record, and the record is reported as an old
    // version.
    QTest::newRow("inconsistent") << QByteArray("\x3C\x96\x69\x2C") << "The version is old version !";
    QTest::newRow("below one") << QByteArray("\x05\xAF\x50\x12") << "The version is .5";
    // An erased record is also reported as an old version.
    QTest::newRow("erased") << QByteArray("\xFF\xFF\xFF\xFF") << "The version is old version !";
}

void TestTransfers::firmware()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, message);
    Fixture f;
    for (int i = 0; i < 4; ++i)
        f.link.pager.set(0x7FA + i, static_cast<uint8_t>(record[i]));
    f.transfers.check_firmware();
    QCOMPARE(f.messages.texts(), QStringList{message});
}

QTEST_APPLESS_MAIN(TestTransfers)
#include "tst_transfers.moc"
