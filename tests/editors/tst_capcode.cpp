/*
 * Qt Test cases for the capcode functions that read and write a PagerTable: the remainder and
 * number-parsing helpers, storing and decoding capcodes in the sixteen 3-byte slot words, the
 * frame mask, pair lengths, per-row option bits, capcode entry and increase, and the filter words.
 * Each test builds its own table from fixture(), so no state carries from one test to the next.
 * put_slot and slot_bytes write and read a slot's word at 0xB1 + 4k, and rows_of turns a long-pair
 * bit mask into the CapcodeRows that the entry and pair functions take. Most checks run one call
 * on a copy of the fixture and compare the whole table against an expected copy changed only at
 * the named bytes, so any stray write fails. Data-driven slots pair a _data table with a body that
 * QTest runs once per row.
 */
#include "core/messages.h"
#include "editors/capcode_codec.h"
#include "editors/capcode_filter.h"
#include "editors/capcode_rows.h"

#include <QTest>

using namespace meridia;

namespace {

// Slot k is a four-byte record starting at 0xB0 + 4k, and its 3-byte capcode word is bytes 1 to 3.
// For k = 15 the word sits at 0xED to 0xEF, the last byte of the 64-byte slot area.
int slot_word_address(int k) { return 0xB1 + 4 * k; }

// Writes the first three bytes of word into slot k's word, first hex byte at the lowest address,
// so hex literals read as the stored word; word must hold at least three bytes.
void put_slot(PagerTable& t, int k, const QByteArray& word)
{
    for (int i = 0; i < 3; ++i)
        t.set(slot_word_address(k) + i, uint8_t(word[i]));
}

// Reads slot k's three word bytes back in address order, the inverse of put_slot, so results
// compare directly against hex literals.
QByteArray slot_bytes(const PagerTable& t, int k)
{
    QByteArray b;
    for (int i = 0; i < 3; ++i)
        b.append(char(t.at(slot_word_address(k) + i)));
    return b;
}

// Sixteen short capcodes 1234567 (as the factory image has them), none
// enabled, all sixteen rows usable, the frame records' own bytes in place.
// Everything else is erased memory.
PagerTable fixture()
{
    PagerTable t;
    for (int k = 0; k < 16; ++k) {
        // Byte 0 of each slot record gets a distinct value, 0x80 + k, so a store that writes one
        // byte too early into a record changes a known byte and fails the whole-table compares.
        t.set(0xB0 + 4 * k, uint8_t(0x80 + k));
        put_slot(t, k, QByteArray::fromHex("135687"));
    }
    // Enable bits for all sixteen slots start clear: 0x73 holds slots 0-7 and 0x72 holds slots
    // 8-15, as frame_mask writes them.
    t.set(0x72, 0x00);
    t.set(0x73, 0x00);
    // The high nibble is the index of the last usable row, here 15; frame_mask writes last_usable
    // << 4 | 0x02 over it and keeps this low nibble.
    t.set(0x3E, 0xF2);
    // Eight frame records at 0x90 + 4j get known bytes 0 and 1, while bytes 2 and 3 stay erased
    // for set_frame to fill with the mask.
    for (int j = 0; j < 8; ++j) {
        t.set(0x90 + 4 * j, uint8_t(0x20 + j));
        t.set(0x91 + 4 * j, 0x00);
    }
    return t;
}

// Bit i of the mask makes pair i, slots 2i and 2i + 1, long. For example, 0x02 joins slots 2 and
// 3, and 0 leaves every pair short.
PairLengths pairs_from(int mask)
{
    PairLengths p{};
    for (int i = 0; i < 8; ++i)
        p[i] = mask & (1 << i);
    return p;
}

// Gives the rows state the entry and pair calls expect: long_pair from the mask and box texts
// decoded from the table with those lengths, so texts and table agree before the call under test
// changes either.
CapcodeRows rows_of(const PagerTable& t, int long_mask)
{
    CapcodeRows rows;
    rows.long_pair = pairs_from(long_mask);
    rows.text = read_dftaddr(t, rows.long_pair);
    return rows;
}

} // namespace

// QTest runs these private slots in declaration order, and each slot with a _data companion runs
// once per row that companion adds.
class TestCapcode : public QObject {
    Q_OBJECT

private slots:
    void mymod_remainder_data();
    void mymod_remainder();
    void mymod_rejects_zero_divisor();

    void box_number_data();
    void box_number();

    void store_bytes_data();
    void store_bytes();
    void store_round_trip();
    void store_copies_enable_data();
    void store_copies_enable();

    void decode_boxes_data();
    void decode_boxes();

    void frame_mask_data();
    void frame_mask();

    void pair_lengths_from_table_data();
    void pair_lengths_from_table();
    void pair_to_long_joins_rows();
    void pair_to_short_data();
    void pair_to_short();
    void repicking_a_length_changes_nothing_data();
    void repicking_a_length_changes_nothing();

    void row_bits_follow_even_row_data();
    void row_bits_follow_even_row();
    void en_copies_to_odd_slot_of_long_pair();
    void alert_rows_data();
    void alert_rows();

    void capcode_entry_data();
    void capcode_entry();
    void auto_cap_prompt_data();
    void auto_cap_prompt();

    void filter_to_maildrop_data();
    void filter_to_maildrop();

    void batch_increase_data();
    void batch_increase();

    void filter_word_store_data();
    void filter_word_store();
    void filter_word_load_stays_in_its_room();
};

// mymod keeps the sign of the dividend and then rounds the remainder half to even. For example,
// 70000 - 2 * 32768 = 4464; 6.5 mod 2 = 0.5 rounds to 0, while 5.5 mod 2 = 1.5 rounds to 2.
void TestCapcode::mymod_remainder_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("divisor");
    QTest::addColumn<int>("expected");

    QTest::newRow("below the divisor") << 123.0 << 32768.0 << 123;
    QTest::newRow("exact multiple") << 65536.0 << 32768.0 << 0;
    QTest::newRow("above the divisor") << 70000.0 << 32768.0 << 4464;
    // 1073774591 = 32768 * 32768 + 32767, the largest remainder a 32768 divisor can give.
    QTest::newRow("largest long remainder") << 1073774591.0 << 32768.0 << 32767;
    QTest::newRow("sign follows the dividend") << -5.0 << 3.0 << -2;
    QTest::newRow("1.5 rounds to even 2") << 5.5 << 2.0 << 2;
    QTest::newRow("0.5 rounds to even 0") << 6.5 << 2.0 << 0;
}

void TestCapcode::mymod_remainder()
{
    QFETCH(double, value);
    QFETCH(double, divisor);
    QFETCH(int, expected);
    QCOMPARE(mymod(value, divisor), expected);
}

// A zero divisor throws TableError instead of returning a remainder.
void TestCapcode::mymod_rejects_zero_divisor()
{
    QVERIFY_THROWS_EXCEPTION(TableError, mymod(5, 0));
}

// capcode_number accepts blanks around the text, a sign, a fraction or an exponent, and rounds
// half to even, so 12.5 gives 12 and 13.5 gives 14. Empty text, letters, an inner blank or a
// second point give no value at all.
void TestCapcode::box_number_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<double>("value");

    QTest::newRow("digits") << "0000123" << true << 123.0;
    QTest::newRow("blanks around") << " 123 " << true << 123.0;
    QTest::newRow("plus sign") << "+5" << true << 5.0;
    QTest::newRow("minus sign") << "-5" << true << -5.0;
    QTest::newRow("exponent") << "1e3" << true << 1000.0;
    QTest::newRow("half rounds to even, down") << "12.5" << true << 12.0;
    QTest::newRow("half rounds to even, up") << "13.5" << true << 14.0;
    QTest::newRow("small fraction is zero") << "0.3" << true << 0.0;
    // An exponent beyond double range still counts as numeric and yields infinity.
    QTest::newRow("huge exponent is a number") << "1e999" << true << qInf();
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("trailing letter") << "12a" << false << 0.0;
    QTest::newRow("blank inside") << "1 2" << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
}

void TestCapcode::box_number()
{
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QFETCH(double, value);
    // The value is read only when parsing succeeded, since an empty optional holds none.
    const auto n = capcode_number(text);
    QCOMPARE(n.has_value(), numeric);
    if (numeric)
        QCOMPARE(*n, value);
}

// Expected bytes worked out by hand from the encoding formulas:
// short w = V + 32768; range A: d = V - 2068481, w1 = d mod 32768 + 1,
// w2 = (d div 32768) XOR 0x1FFFFF; B: w2 = (d div 32768) + 0x1D8000;
// C: d = V - 2068479, w1 = d mod 32768 + 2064383, w2 = (d div 32768) + 0x1C8000;
// byte 1 of a long word carries 0x40.
void TestCapcode::store_bytes_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("long_pair");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("first");  // empty: the table is unchanged
    QTest::addColumn<QByteArray>("second"); // empty: the next slot is unchanged
    QTest::addColumn<QString>("text");

    // Stored writes the word or words. Invalid marks a number in a gap that no encoding covers,
    // and Ignored marks a number the slot or pair length cannot take; both leave the table as it
    // was.
    const int stored = int(CapcodeStore::Stored);
    const int invalid = int(CapcodeStore::Invalid);
    const int ignored = int(CapcodeStore::Ignored);
    const QByteArray none;

    // Short words are V + 32768: 1 becomes 32769 = 0x008001 and 123 becomes 32891 = 0x00807B,
    // shown as seven digits.
    QTest::newRow("1") << 1ll << 0 << false << stored << QByteArray::fromHex("008001") << none << "0000001";
    QTest::newRow("123") << 123ll << 0 << false << stored << QByteArray::fromHex("00807B") << none << "0000123";
    QTest::newRow("123 in a hi slot") << 123ll << 9 << false << stored << QByteArray::fromHex("00807B") << none << "0000123";
    QTest::newRow("2031614 largest short") << 2031614ll << 0 << false << stored << QByteArray::fromHex("1F7FFE") << none << "2031614";
    // The even slot of a long pair still stores a short capcode in one word, but its box shows ten
    // digits.
    QTest::newRow("2031614 in a long row") << 2031614ll << 0 << true << stored << QByteArray::fromHex("1F7FFE") << none << "0002031614";
    // 2031615 + 32768 = 2064383 = 0x1F7FFF, which is refused, so 2031614 is the largest short
    // capcode.
    QTest::newRow("2031615 short limit") << 2031615ll << 0 << false << invalid << none << none << "";
    QTest::newRow("2031615 in a long row") << 2031615ll << 0 << true << invalid << none << none << "";
    QTest::newRow("2101248 end of the gap") << 2101248ll << 0 << true << invalid << none << none << "";
    // Range A trace: d = 2101249 - 2068481 = 32768, so w1 = 0 + 1 = 0x000001 and w2 = 1 XOR
    // 0x1FFFFF = 0x1FFFFE. The 0x40 on each top byte then gives 400001 in the even slot and 5FFFFE
    // in the odd slot.
    QTest::newRow("2101249 first long")
        << 2101249ll << 0 << true << stored << QByteArray::fromHex("400001") << QByteArray::fromHex("5FFFFE") << "0002101249";
    QTest::newRow("1075843072 end of A")
        << 1075843072ll << 0 << true << stored << QByteArray::fromHex("408000") << QByteArray::fromHex("5F7FFF") << "1075843072";
    // Range B trace: d = 1073774592 = 32769 * 32768, so w1 = 0 + 1 and w2 = 32769 + 0x1D8000 =
    // 0x1E0001, giving 400001 and 5E0001.
    QTest::newRow("1075843073 start of B")
        << 1075843073ll << 0 << true << stored << QByteArray::fromHex("400001") << QByteArray::fromHex("5E0001") << "1075843073";
    QTest::newRow("3223326720 end of B")
        << 3223326720ll << 0 << true << stored << QByteArray::fromHex("408000") << QByteArray::fromHex("5F0000") << "3223326720";
    // Range C trace: d = 3223326721 - 2068479 = 98305 * 32768 + 2, so w1 = 2 + 2064383 = 0x1F8001
    // and w2 = 98305 + 0x1C8000 = 0x1E0001, giving 5F8001 and 5E0001.
    QTest::newRow("3223326721 start of C")
        << 3223326721ll << 0 << true << stored << QByteArray::fromHex("5F8001") << QByteArray::fromHex("5E0001") << "3223326721";
    QTest::newRow("4291000000 largest long")
        << 4291000000ll << 0 << true << stored << QByteArray::fromHex("5FE6C0") << QByteArray::fromHex("5E7F47") << "4291000000";
    // A long capcode may start at slot 14, the last even slot, which writes slot 15 as its odd
    // half.
    QTest::newRow("2500000000 in the last pair")
        << 2500000000ll << 14 << true << stored << QByteArray::fromHex("406900") << QByteArray::fromHex("5EA9C6") << "2500000000";
    // One past the largest long capcode is ignored, not marked invalid.
    QTest::newRow("4291000001 above every range") << 4291000001ll << 0 << true << ignored << none << none << "";
    QTest::newRow("0 is no capcode") << 0ll << 0 << false << ignored << none << none << "";
    // A long number is ignored from a short pair, from an odd slot and from slot 15, which has no
    // following slot for the second word.
    QTest::newRow("long number in a short pair") << 2101249ll << 0 << false << ignored << none << none << "";
    QTest::newRow("long number from an odd slot") << 2101249ll << 1 << true << ignored << none << none << "";
    QTest::newRow("long number from slot 15") << 2101249ll << 15 << true << ignored << none << none << "";
}

void TestCapcode::store_bytes()
{
    QFETCH(qint64, value);
    QFETCH(int, slot);
    QFETCH(bool, long_pair);
    QFETCH(int, result);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QString, text);

    // Only the tested slot's pair is made long, so a long store there has room for both words.
    const PairLengths pairs = pairs_from(long_pair ? 1 << (slot / 2) : 0);
    const PagerTable before = fixture();
    // Storing into a copy keeps before intact for building the expected table.
    PagerTable t = before;
    QCOMPARE(int(store_capcode(t, slot, value, pairs)), result);

    // Only the named bytes may change: byte 0 of each slot, the neighbours
    // and everything after slot 15 stay as they were.
    PagerTable expected = before;
    if (!first.isEmpty())
        put_slot(expected, slot, first);
    if (!second.isEmpty())
        put_slot(expected, slot + 1, second);
    QCOMPARE(t, expected);

    // A stored number must also decode back to the expected box text, and for a long capcode the
    // odd box shows the same number.
    if (!text.isEmpty())
        QCOMPARE(read_dftaddr(t, pairs)[slot], text);
    if (!second.isEmpty())
        QCOMPARE(read_dftaddr(t, pairs)[slot + 1], text);
}

void TestCapcode::store_round_trip()
{
    // Short values sit on both sides of the 32768 and 65536 steps and just below the short limit.
    QList<qint64> values = {1, 2, 32767, 32768, 65535, 65536, 1000000, 2031613};
    // Long values are sampled across the whole long span in steps of 7654321.
    for (qint64 v = first_long_capcode; v <= long_capcode_limit; v += 7654321)
        values << v;
    // Each side of every range edge and of the 32768 steps inside a range.
    for (qint64 edge : {1075843072ll, 3223326720ll})
        values << edge - 1 << edge << edge + 1 << edge + 2;
    // With the offset 2068481 used by ranges A and B, these give d = 32768 n and d = 32768 n +
    // 32767, the two ends of a block where w1 runs from 1 to 32768.
    for (qint64 n : {1ll, 2ll, 32768ll, 32769ll, 98303ll})
        values << 2068481 + 32768 * n << 2068481 + 32768 * n + 32767;
    // The same block ends, computed with range C's offset 2068479.
    for (qint64 n : {98305ll, 100000ll, 130886ll})
        values << 2068479 + 32768 * n << 2068479 + 32768 * n + 32767;
    // The top of the long span is added explicitly, since the stepping loop need not land on it.
    values << long_capcode_limit;

    // Pair 1 is long and the store goes to slot 2, its even slot, so long values take slots 2 and
    // 3.
    const PairLengths pairs = pairs_from(0x02);
    for (qint64 v : values) {
        PagerTable t = fixture();
        QCOMPARE(store_capcode(t, 2, v, pairs), CapcodeStore::Stored);
        // decode_capcodes takes no pair lengths and reads the numbers from the words alone.
        const auto decoded = decode_capcodes(t);
        QVERIFY2(decoded[2] == v, qPrintable(QString::number(v)));
        if (v >= first_long_capcode)
            QVERIFY2(decoded[3] == v, qPrintable(QString::number(v)));
        // Because pair 1 is long, even short values show as ten zero-padded digits in box 2.
        QCOMPARE(read_dftaddr(t, pairs)[2], QStringLiteral("%1").arg(v, 10, 10, QLatin1Char('0')));
    }
}

void TestCapcode::store_copies_enable_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("long_pair");
    QTest::addColumn<bool>("even_on");
    QTest::addColumn<bool>("odd_on");
    QTest::addColumn<bool>("odd_after");

    // A long store sets the odd slot's En when the even one is set and never clears it. A short
    // store in a long pair clears the odd En, since that slot is no longer a capcode of its own; a
    // short pair leaves both bits alone.
    QTest::newRow("long store copies a set bit") << 0 << 2101249ll << true << true << false << true;
    QTest::newRow("long store copies a set bit, hi byte") << 8 << 2101249ll << true << true << false << true;
    QTest::newRow("long store does not copy a clear bit") << 0 << 2101249ll << true << false << true << true;
    QTest::newRow("long store, both clear") << 0 << 2101249ll << true << false << false << false;
    QTest::newRow("short store in a Long pair disables the odd slot") << 0 << 123ll << true << true << true << false;
    QTest::newRow("short store in a Short pair leaves it") << 0 << 123ll << false << true << true << true;
}

void TestCapcode::store_copies_enable()
{
    QFETCH(int, slot);
    QFETCH(qint64, value);
    QFETCH(bool, long_pair);
    QFETCH(bool, even_on);
    QFETCH(bool, odd_on);
    QFETCH(bool, odd_after);

    PagerTable t = fixture();
    // The En bits are set before the store, so the test sees whether the store copies or clears
    // them.
    set_capcode_flag(t, CapcodeOption::Enable, slot, even_on);
    set_capcode_flag(t, CapcodeOption::Enable, slot + 1, odd_on);
    QCOMPARE(store_capcode(t, slot, value, pairs_from(long_pair ? 1 << (slot / 2) : 0)), CapcodeStore::Stored);
    QCOMPARE(capcode_flag(t, CapcodeOption::Enable, slot), even_on);
    QCOMPARE(capcode_flag(t, CapcodeOption::Enable, slot + 1), odd_after);
}

void TestCapcode::decode_boxes_data()
{
    QTest::addColumn<int>("first_slot");
    QTest::addColumn<QByteArray>("words"); // four slots from first_slot, 3 bytes each
    QTest::addColumn<int>("long_pairs");   // what the pair lists show
    QTest::addColumn<QStringList>("boxes");

    // Erased words decode to no capcode, and in a long pair both boxes stay empty.
    QTest::newRow("erased long pair shows empty boxes")
        << 0 << QByteArray::fromHex("FFFFFF FFFFFF 135687 135687") << 0x01
        << QStringList{"", "", "1234567", "1234567"};
    // A long-flagged even word whose value no range produces gives empty boxes rather than a wrong
    // number.
    QTest::newRow("long flag on words no long capcode makes")
        << 0 << QByteArray::fromHex("5F0000 135687 135687 135687") << 0x01
        << QStringList{"", "", "1234567", "1234567"};
    // Slot 1's erased word has the 0x40 bit set, but an odd slot never starts a long capcode, so
    // slot 2 still decodes on its own.
    QTest::newRow("odd long flag does not swallow the next slot")
        << 0 << QByteArray::fromHex("135687 FFFFFF 00807B 135687") << 0
        << QStringList{"1234567", "", "0000123", "1234567"};
    // Slot 15's word 400001 carries the long flag, yet with no slot after it the box stays empty.
    QTest::newRow("long flag in slot 15 reads nothing beyond the slots")
        << 12 << QByteArray::fromHex("135687 135687 135687 400001") << 0
        << QStringList{"1234567", "1234567", "1234567", ""};
    // 0x000001 and 0x007FFF are below the 32768 offset and give no capcode, while 0x008000 decodes
    // to 0 and shows as 0000000.
    QTest::newRow("short word below 32768 has no capcode")
        << 0 << QByteArray::fromHex("000001 007FFF 008000 135687") << 0
        << QStringList{"", "", "0000000", "1234567"};
    // In a long pair the hidden odd box still decodes its own short word, while the even box pads
    // to ten digits.
    QTest::newRow("short even box of a Long pair shows ten digits")
        << 0 << QByteArray::fromHex("135687 00807B 135687 135687") << 0x01
        << QStringList{"0001234567", "0000123", "1234567", "1234567"};
    QTest::newRow("hidden odd box shows the pair's number")
        << 0 << QByteArray::fromHex("400001 5FFFFE 135687 135687") << 0x01
        << QStringList{"0002101249", "0002101249", "1234567", "1234567"};
    // Only the even word's long flag decides that the pair holds a long capcode; the odd word
    // 1FFFFE, without 0x40, still decodes.
    QTest::newRow("even flag decides, odd flag is not needed")
        << 0 << QByteArray::fromHex("400001 1FFFFE 135687 135687") << 0x01
        << QStringList{"0002101249", "0002101249", "1234567", "1234567"};
    QTest::newRow("range C words")
        << 0 << QByteArray::fromHex("135687 135687 5FE6C0 5E7F47") << 0x02
        << QStringList{"1234567", "1234567", "4291000000", "4291000000"};
}

void TestCapcode::decode_boxes()
{
    QFETCH(int, first_slot);
    QFETCH(QByteArray, words);
    QFETCH(int, long_pairs);
    QFETCH(QStringList, boxes);

    // Only the four named slots are overwritten; the rest keep the fixture's 1234567.
    PagerTable t = fixture();
    for (int i = 0; i < 4; ++i)
        put_slot(t, first_slot + i, words.mid(3 * i, 3));
    const CapcodeTexts texts = read_dftaddr(t, pairs_from(long_pairs));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(texts[first_slot + i], boxes[i]);
}

void TestCapcode::frame_mask_data()
{
    QTest::addColumn<int>("last_usable");
    QTest::addColumn<int>("enabled");   // "En" bits, slot k at bit k
    QTest::addColumn<QByteArray>("words"); // slots 0 and 1
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("enabled_after");
    QTest::addColumn<int>("rows_enabled");

    const QByteArray defaults = QByteArray::fromHex("135687 135687");
    // The row names give the frame bits: capcode 1234567 lands on bit 8, 123 on bit 7 (two frames
    // make 0x0180), frame 127 folds onto bit 15, and long capcode 2101249 lands on bit 0.
    QTest::newRow("1234567 in slot 0 is frame 8") << 15 << 0x0001 << defaults << 0x0100 << 0x0001 << 0xFFFF;
    QTest::newRow("nothing enabled") << 15 << 0 << defaults << 0 << 0 << 0xFFFF;
    QTest::newRow("hi slot counts too") << 15 << 0x0200 << defaults << 0x0100 << 0x0200 << 0xFFFF;
    QTest::newRow("two frames") << 15 << 0x0003 << QByteArray::fromHex("00807B 135687") << 0x0180 << 0x0003 << 0xFFFF;
    QTest::newRow("frame 127 folds onto bit 15") << 15 << 0x0001 << QByteArray::fromHex("00FFF0 135687") << 0x8000 << 0x0001 << 0xFFFF;
    // With last usable row 3, rows 4 to 15 are disabled in the view and their En bits are cleared,
    // so 0xFFFF becomes 0x000F.
    QTest::newRow("count field 3 turns rows 5-16 off")
        << 3 << 0xFFFF << defaults << 0x0100 << 0x000F << 0x000F;
    QTest::newRow("count field 0 keeps row 1 only") << 0 << 0x0003 << defaults << 0x0100 << 0x0001 << 0x0001;
    QTest::newRow("long capcode counts with its number")
        << 15 << 0x0001 << QByteArray::fromHex("400001 5FFFFE") << 0x0001 << 0x0001 << 0xFFFF;
    // The odd slot of a long pair adds the pair's frame, bit 0, even when only the odd slot's En
    // is set.
    QTest::newRow("odd slot of a long pair counts with the pair's number")
        << 15 << 0x0002 << QByteArray::fromHex("400001 5FFFFE") << 0x0001 << 0x0002 << 0xFFFF;
    // Enabled erased slots add nothing to the mask.
    QTest::newRow("erased slot adds no frame")
        << 15 << 0x0003 << QByteArray::fromHex("FFFFFF FFFFFF") << 0 << 0x0003 << 0xFFFF;
}

void TestCapcode::frame_mask()
{
    QFETCH(int, last_usable);
    QFETCH(int, enabled);
    QFETCH(QByteArray, words);
    QFETCH(int, mask);
    QFETCH(int, enabled_after);
    QFETCH(int, rows_enabled);

    PagerTable t = fixture();
    // last_usable goes in the high nibble, and the fixture's low nibble 0x02 is kept.
    t.set(0x3E, uint8_t(last_usable << 4 | 0x02));
    t.set(0x73, uint8_t(enabled & 0xFF));
    t.set(0x72, uint8_t(enabled >> 8));
    put_slot(t, 0, words.left(3));
    put_slot(t, 1, words.mid(3, 3));
    // A stale mask must not survive.
    for (int j = 0; j < 8; ++j) {
        t.set(0x92 + 4 * j, 0x5A);
        t.set(0x93 + 4 * j, 0xA5);
    }

    // set_frame rebuilds the mask from the enabled slots, writes it high byte first into bytes 2
    // and 3 of all eight frame records, clears the En bits of unusable rows, and returns the mask
    // with its caption.
    const FrameView view = set_frame(t);
    QCOMPARE(int(view.mask), mask);
    // The caption is the mask as four upper-case hex digits, so 0x0180 gives 0180.
    QCOMPARE(view.caption, QStringLiteral("%1").arg(mask, 4, 16, QLatin1Char('0')).toUpper());
    for (int j = 0; j < 8; ++j) {
        // Bytes 0 and 1 of each frame record must stay as the fixture wrote them.
        QCOMPARE(int(t.at(0x90 + 4 * j)), 0x20 + j);
        QCOMPARE(int(t.at(0x91 + 4 * j)), 0x00);
        QCOMPARE(int(t.at(0x92 + 4 * j)), mask >> 8);
        QCOMPARE(int(t.at(0x93 + 4 * j)), mask & 0xFF);
    }
    // 0x73 holds the low byte of the En bits and 0x72 the high byte, so slot k maps to bit k.
    QCOMPARE(t.at(0x73) | t.at(0x72) << 8, enabled_after);
    for (int k = 0; k < 16; ++k)
        QCOMPARE(view.row_enabled[k], bool(rows_enabled & (1 << k)));
}

void TestCapcode::pair_lengths_from_table_data()
{
    // Only an even slot's long flag joins a pair: slot 2 sets pair 1 and slot 14 sets pair 7,
    // while a flag on slot 1 alone does nothing. Cap #02's type list is hidden when filter to
    // maildrop is on, or when pair 0 is long and its row 1 is hidden.
    QTest::addColumn<int>("long_slots");  // slots whose byte 1 carries the long flag
    QTest::addColumn<bool>("filter_to_maildrop");
    QTest::addColumn<int>("long_pairs");
    QTest::addColumn<bool>("cap2_type_visible");

    QTest::newRow("all short") << 0 << false << 0 << true;
    QTest::newRow("flag in slot 2 joins pair 1") << 0x0004 << false << 0x02 << true;
    QTest::newRow("flag in slot 14 joins pair 7") << 0x4000 << false << 0x80 << true;
    QTest::newRow("odd flag alone keeps the pair short") << 0x0002 << false << 0 << true;
    QTest::newRow("filter to maildrop hides the Cap #02 type") << 0 << true << 0 << false;
    QTest::newRow("long pair 0 hides the Cap #02 type with its row") << 0x0001 << false << 0x01 << false;
}

void TestCapcode::pair_lengths_from_table()
{
    QFETCH(int, long_slots);
    QFETCH(bool, filter_to_maildrop);
    QFETCH(int, long_pairs);
    QFETCH(bool, cap2_type_visible);

    PagerTable t = fixture();
    // Sets 0x40 on the word's first byte, the same bit a long store writes.
    for (int k = 0; k < 16; ++k)
        if (long_slots & (1 << k))
            t.set(slot_word_address(k), t.at(slot_word_address(k)) | 0x40);
    // 0x7F at 0x757 is the checked state of filter to maildrop; the erased 0xFF is unchecked, as
    // filter_to_maildrop uses them.
    if (filter_to_maildrop)
        t.set(0x757, 0x7F);

    const PairLengthView view = read_CapLen(t);
    QCOMPARE(view.long_pair, pairs_from(long_pairs));
    QCOMPARE(view.cap2_type_visible, cap2_type_visible);
    for (int k = 0; k < 16; ++k) {
        // Even rows stay visible, and an odd row hides when its pair is long. Only the even row of
        // a long pair gets the long tooltip.
        const bool joined = long_pairs & (1 << (k / 2));
        QCOMPARE(view.row_visible[k], k % 2 == 0 || !joined);
        QCOMPARE(view.tooltip[k], joined && k % 2 == 0 ? capcode_long_tooltip : capcode_short_tooltip);
    }
}

// Joining pair 1 keeps both words, copies the even row's message type, Pri and Manual bits to the
// odd row, turns the odd slot's En off, and redisplays the even box with ten digits.
void TestCapcode::pair_to_long_joins_rows()
{
    PagerTable t = fixture();
    put_slot(t, 3, QByteArray::fromHex("00807B"));
    t.set(0x73, 0x0C); // "En" on in both rows of pair 1
    set_message_type(t, 2, MessageType::MailDrop);
    set_message_type(t, 3, MessageType::Group);
    t.set(0x34, 0xFB); // "Pri" checked (bit clear) in row 2 only
    t.set(0x3BD, 0x04); // "Manual" on in row 2 only
    CapcodeRows rows = rows_of(t, 0);

    const PairLengthChange change = change_pair_length(t, rows, 1, true);
    QVERIFY(change.changed);
    // A join reports copy_prompt_and_melody; the split in pair_to_short does not.
    QVERIFY(change.copy_prompt_and_melody);
    QVERIFY(change.view.long_pair[1]);
    QVERIFY(!change.view.row_visible[3]);
    QCOMPARE(change.view.tooltip[2], capcode_long_tooltip);

    // The even slot keeps its short capcode until a long one is entered, and
    // the odd slot, no longer a capcode of its own, stops listening.
    QCOMPARE(slot_bytes(t, 2), QByteArray::fromHex("135687"));
    QCOMPARE(slot_bytes(t, 3), QByteArray::fromHex("00807B"));
    QVERIFY(capcode_flag(t, CapcodeOption::Enable, 2));
    QVERIFY(!capcode_flag(t, CapcodeOption::Enable, 3));
    QCOMPARE(message_type(t, 3), MessageType::MailDrop);
    // Row 2's checked Pri is copied to row 3, clearing bit 3 too: 0xFB becomes 0xF3.
    QCOMPARE(int(t.at(0x34)), 0xF3);
    // Row 2's Manual bit 0x04 is copied as 0x08, giving 0x0C.
    QCOMPARE(int(t.at(0x3BD)), 0x0C);
    QCOMPARE(rows.text[2], QStringLiteral("0001234567"));
}

// Splitting a pair writes the 1234567 placeholder into a slot that held a long capcode or was
// erased, and keeps a short capcode already in the even slot.
void TestCapcode::pair_to_short_data()
{
    QTest::addColumn<QByteArray>("words"); // slots 2 and 3 before
    QTest::addColumn<QByteArray>("after"); // slots 2 and 3 after
    QTest::addColumn<QString>("even_text");

    QTest::newRow("long number splits into two placeholders")
        << QByteArray::fromHex("400001 5FFFFE") << QByteArray::fromHex("135687 135687") << "1234567";
    QTest::newRow("short even capcode is kept")
        << QByteArray::fromHex("00807B 135687") << QByteArray::fromHex("00807B 135687") << "0000123";
    QTest::newRow("erased pair gets placeholders with clean flag bytes")
        << QByteArray::fromHex("FFFFFF FFFFFF") << QByteArray::fromHex("135687 135687") << "1234567";
}

void TestCapcode::pair_to_short()
{
    QFETCH(QByteArray, words);
    QFETCH(QByteArray, after);
    QFETCH(QString, even_text);

    PagerTable t = fixture();
    put_slot(t, 2, words.left(3));
    put_slot(t, 3, words.mid(3, 3));
    t.set(0x34, 0xFB); // "Pri" differs between the rows and must stay so
    CapcodeRows rows = rows_of(t, 0x02);

    const PairLengthChange change = change_pair_length(t, rows, 1, false);
    QVERIFY(change.changed);
    QVERIFY(!change.copy_prompt_and_melody);
    QVERIFY(change.view.row_visible[3]);
    QCOMPARE(change.view.tooltip[2], capcode_short_tooltip);
    QCOMPARE(slot_bytes(t, 2), after.left(3));
    QCOMPARE(slot_bytes(t, 3), after.mid(3, 3));
    QCOMPARE(int(t.at(0x34)), 0xFB);
    QCOMPARE(rows.text[2], even_text);
    // The odd box reappears as its own short capcode.
    QCOMPARE(rows.text[3], QStringLiteral("1234567"));
}

void TestCapcode::repicking_a_length_changes_nothing_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<bool>("long_pair");

    QTest::newRow("Short again keeps the odd capcode") << QByteArray::fromHex("00807B 00807C") << false;
    QTest::newRow("Long again keeps the long capcode") << QByteArray::fromHex("400001 5FFFFE") << true;
}

// Picking the length a pair already has reports no change and leaves the table and box texts
// exactly as they were, so an odd short capcode is not replaced by a placeholder.
void TestCapcode::repicking_a_length_changes_nothing()
{
    QFETCH(QByteArray, words);
    QFETCH(bool, long_pair);

    PagerTable t = fixture();
    put_slot(t, 0, words.left(3));
    put_slot(t, 1, words.mid(3, 3));
    t.set(0x73, 0x01);
    const PagerTable before = t;
    CapcodeRows rows = rows_of(t, long_pair ? 1 : 0);
    const CapcodeRows rows_before = rows;

    const PairLengthChange change = change_pair_length(t, rows, 0, long_pair);
    QVERIFY(!change.changed);
    QCOMPARE(t, before);
    QCOMPARE(rows.text, rows_before.text);
}

// Priority, Manual and message type set on the even row of a long pair are copied to the odd row.
// On a short pair, or from an odd row, only the row's own setting changes.
void TestCapcode::row_bits_follow_even_row_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("long_pair");
    QTest::addColumn<bool>("copied");

    const int pri = int(CapcodeOption::Priority);
    const int manual = int(CapcodeOption::Manual);
    const int type = int(CapcodeOption::Type);
    QTest::newRow("Pri, long pair") << pri << 0 << true << true;
    QTest::newRow("Pri, short pair") << pri << 0 << false << false;
    QTest::newRow("Pri, last pair") << pri << 14 << true << true;
    QTest::newRow("Pri, odd row never copies") << pri << 1 << true << false;
    QTest::newRow("Manual, long pair hi byte") << manual << 8 << true << true;
    QTest::newRow("Manual, short pair") << manual << 8 << false << false;
    QTest::newRow("type, long pair") << type << 4 << true << true;
    QTest::newRow("type, short pair") << type << 4 << false << false;
}

void TestCapcode::row_bits_follow_even_row()
{
    QFETCH(int, option);
    QFETCH(int, row);
    QFETCH(bool, long_pair);
    QFETCH(bool, copied);

    PagerTable t = fixture();
    // Zeroes these bytes so each bit the handlers set is checked against zero rather than the
    // erased 0xFF.
    for (int a : {0x34, 0x35, 0x37, 0x38, 0x384, 0x385, 0x3BD, 0x3BE})
        t.set(a, 0x00);
    // In the long case only the row's own pair is long.
    const auto pairs = pairs_from(long_pair ? 1 << (row / 2) : 0);
    // The generic store has just set the row's own bit(s).
    const PagerTable before = t;
    switch (CapcodeOption(option)) {
    case CapcodeOption::Priority:
        set_capcode_flag(t, CapcodeOption::Priority, row, true);
        priority_clicked(t, pairs, row);
        break;
    case CapcodeOption::Manual:
        set_capcode_flag(t, CapcodeOption::Manual, row, true);
        manual_clicked(t, pairs, row);
        break;
    default:
        set_message_type(t, row, MessageType::MailDrop);
        message_type_clicked(t, pairs, row);
        break;
    }

    // Expected starts from the table before the row's own bit was set, then marks the row, and
    // also the odd row when a copy is due.
    PagerTable expected = before;
    const auto mark = [&](int k) {
        if (CapcodeOption(option) == CapcodeOption::Type)
            set_message_type(expected, k, MessageType::MailDrop);
        else
            set_capcode_flag(expected, CapcodeOption(option), k, true);
    };
    mark(row);
    if (copied)
        mark(row + 1);
    QCOMPARE(t, expected);
}

// With a long capcode in pair 0, setting En on slot 0 copies it to slot 1 and rebuilds the mask to
// bit 0, leaving both words alone.
void TestCapcode::en_copies_to_odd_slot_of_long_pair()
{
    PagerTable t = fixture();
    put_slot(t, 0, QByteArray::fromHex("400001"));
    put_slot(t, 1, QByteArray::fromHex("5FFFFE"));
    CapcodeRows rows = rows_of(t, 0x01);

    set_capcode_flag(t, CapcodeOption::Enable, 0, true);
    const FrameView view = en_clicked(t, rows, 0);
    QVERIFY(capcode_flag(t, CapcodeOption::Enable, 1));
    QCOMPARE(view.mask, uint16_t(0x0001));
    QCOMPARE(slot_bytes(t, 0), QByteArray::fromHex("400001"));
    QCOMPARE(slot_bytes(t, 1), QByteArray::fromHex("5FFFFE"));

    // An erased even slot has an empty box: clicking "En" must not turn it
    // into a capcode.
    PagerTable erased = fixture();
    put_slot(erased, 0, QByteArray::fromHex("FFFFFF"));
    put_slot(erased, 1, QByteArray::fromHex("FFFFFF"));
    rows = rows_of(erased, 0x01);
    set_capcode_flag(erased, CapcodeOption::Enable, 0, true);
    en_clicked(erased, rows, 0);
    QCOMPARE(slot_bytes(erased, 0), QByteArray::fromHex("FFFFFF"));
    QCOMPARE(slot_bytes(erased, 1), QByteArray::fromHex("FFFFFF"));
}

// Alert rows show only for Mail Drop rows while Mail Alert is on. Row 0 never gets an entry, so a
// long pair 0 shows it on row 1, and other long pairs list the odd row beside the even one.
void TestCapcode::alert_rows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("long_pair");
    QTest::addColumn<bool>("mail_alert");
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("shown"); // row, visible, row, visible ...

    const int mail = int(MessageType::MailDrop);
    const int personal = int(MessageType::Personal);
    QTest::newRow("mail drop row") << 2 << false << true << mail << QList<int>{2, 1};
    QTest::newRow("mail drop long pair shows the odd row too") << 2 << true << true << mail << QList<int>{2, 1, 3, 1};
    QTest::newRow("personal hides") << 2 << true << true << personal << QList<int>{2, 0, 3, 0};
    QTest::newRow("Mail Alert off hides") << 5 << false << false << mail << QList<int>{5, 0};
    QTest::newRow("row 0 has no alert entry") << 0 << false << true << mail << QList<int>{0, 0};
    QTest::newRow("long pair 0 shows it on row 1") << 0 << true << true << mail << QList<int>{0, 0, 1, 1};
}

void TestCapcode::alert_rows()
{
    QFETCH(int, row);
    QFETCH(bool, long_pair);
    QFETCH(bool, mail_alert);
    QFETCH(int, type);
    QFETCH(QList<int>, shown);

    PagerTable t = fixture();
    // 0x40 at 0x3B is the Mail Alert setting the alert rows depend on, and 0x00 turns it off.
    t.set(0x3B, mail_alert ? 0x40 : 0x00);
    set_message_type(t, row, MessageType(type));
    // message_type_clicked returns the alert rows to show or hide, flattened here into row and
    // visibility pairs.
    const auto rows = message_type_clicked(t, pairs_from(long_pair ? 1 << (row / 2) : 0), row);
    QList<int> got;
    for (const auto& r : rows)
        got << r.row << int(r.visible);
    QCOMPARE(got, shown);
}

// Text that does not parse gives the numeric message. A number outside 1 to the limit gives the
// range message and restores the old box. A number in range that the store refuses gives Invalid
// Capcode!, keeps the typed text and sets field_error.
void TestCapcode::capcode_entry_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("long_pair");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("field_error");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QByteArray>("first"); // empty: the table is unchanged
    QTest::addColumn<QByteArray>("second");

    const QByteArray none;
    const QString numeric = "Please insert a numeric!";
    const QString short_range = "Please insert a number between 1 to 2031615";
    const QString long_range = "Please insert a number between 1 to 4291000000";
    const QString invalid = "Invalid Capcode!";

    QTest::newRow("123 stored and redisplayed")
        << 1 << false << "123" << "" << false << "0000123" << QByteArray::fromHex("00807B") << none;
    QTest::newRow("not numeric") << 1 << false << "12a" << numeric << false << "1234567" << none << none;
    QTest::newRow("empty") << 1 << false << "" << numeric << false << "1234567" << none << none;
    QTest::newRow("zero") << 1 << false << "0" << short_range << false << "1234567" << none << none;
    QTest::newRow("negative") << 1 << false << "-5" << short_range << false << "1234567" << none << none;
    // 0.4 parses and rounds to 0, so it fails the range check rather than the numeric one.
    QTest::newRow("fraction that rounds to 0") << 1 << false << "0.4" << short_range << false << "1234567" << none << none;
    QTest::newRow("2031614 largest short")
        << 1 << false << "2031614" << "" << false << "2031614" << QByteArray::fromHex("1F7FFE") << none;
    // 2031615 is within the short range message's bound but has no short encoding.
    QTest::newRow("2031615 passes the range, not the store")
        << 1 << false << "2031615" << invalid << true << "2031615" << none << none;
    QTest::newRow("2031616 above the short limit") << 1 << false << "2031616" << short_range << false << "1234567" << none << none;
    // Only the even row of a long pair gets the long limit; row 1 here is the hidden odd row.
    QTest::newRow("odd row of a long pair keeps the short limit")
        << 1 << true << "2101249" << short_range << false << "1234567" << none << none;
    QTest::newRow("short pair keeps the short limit")
        << 0 << false << "2101249" << short_range << false << "1234567" << none << none;
    QTest::newRow("2101248 in a long row")
        << 0 << true << "2101248" << invalid << true << "2101248" << none << none;
    QTest::newRow("2101249 in a long row")
        << 0 << true << "2101249" << "" << false << "0002101249" << QByteArray::fromHex("400001") << QByteArray::fromHex("5FFFFE");
    QTest::newRow("4291000000 in a long row")
        << 0 << true << "4291000000" << "" << false << "4291000000" << QByteArray::fromHex("5FE6C0") << QByteArray::fromHex("5E7F47");
    // A refused long number restores the even box's ten-digit form of the old capcode.
    QTest::newRow("4291000001 in a long row")
        << 0 << true << "4291000001" << long_range << false << "0001234567" << none << none;
}

void TestCapcode::capcode_entry()
{
    QFETCH(int, row);
    QFETCH(bool, long_pair);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(bool, field_error);
    QFETCH(QString, box);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);

    const PagerTable before = fixture();
    PagerTable t = before;
    t.set(0x73, 0x01);
    // In the long cases pair 0 is long, so row 0 is its even row and row 1 its odd row.
    CapcodeRows rows = rows_of(t, long_pair ? 1 : 0);
    PagerTable expected = t;
    RecordingMessages messages;

    const CapcodeEntry entry = enter_capcode(t, rows, row, typed, messages);
    // Each failure posts exactly one message, with no icon; a successful entry posts none.
    QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(messages.log.last().icon, Messages::Icon::None);
    QCOMPARE(entry.field_error, field_error);
    // Any message sends focus back to the box.
    QCOMPARE(entry.refocus, !message.isEmpty());
    QCOMPARE(rows.text[row], box);
    if (!first.isEmpty())
        put_slot(expected, row, first);
    if (!second.isEmpty())
        put_slot(expected, row + 1, second);
    // Only the 64 slot bytes from 0xB0 are compared, since a rebuilt frame mask changes bytes
    // outside the slots.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(t.bytes().data() + 0xB0), 64),
             QByteArray(reinterpret_cast<const char*>(expected.bytes().data() + 0xB0), 64));
    // The frame mask is rebuilt unless the text was no number or the number
    // was refused by the store.
    QCOMPARE(entry.frame.has_value(), message != "Please insert a numeric!" && !field_error);
}

void TestCapcode::auto_cap_prompt_data()
{
    // Mode 2 in bits 4 and 5 of 0x32 makes entry return the box text in angle brackets as a
    // prompt. A range failure yields the table's capcode, an Invalid store yields no prompt, and
    // other modes give none.
    QTest::addColumn<int>("mode"); // bits 4-5 of 0x32
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("prompt"); // empty: none

    QTest::newRow("Auto Cap. takes the stored capcode") << 2 << "123" << "<0000123>";
    QTest::newRow("out of range keeps the table's capcode") << 2 << "0" << "<1234567>";
    QTest::newRow("invalid capcode reaches no prompt") << 2 << "2031615" << "";
    QTest::newRow("other modes leave the prompts") << 1 << "123" << "";
}

void TestCapcode::auto_cap_prompt()
{
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(QString, prompt);

    PagerTable t = fixture();
    // 0xCF keeps every other bit of 0x32 set and puts the mode into bits 4 and 5.
    t.set(0x32, uint8_t(0xCF | mode << 4));
    CapcodeRows rows = rows_of(t, 0);
    RecordingMessages messages;
    const CapcodeEntry entry = enter_capcode(t, rows, 5, typed, messages);
    QCOMPARE(entry.auto_cap_prompt.value_or(QString()), prompt);
}

// Checking filter to maildrop sets Cap #02, row 1, to Personal with a notice and hides its type
// list. Unchecking leaves the type as it is and shows the list again, unless pair 0 is long.
void TestCapcode::filter_to_maildrop_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("pair0_long");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("cap2_type");

    const int mail = int(MessageType::MailDrop);
    const int personal = int(MessageType::Personal);
    const QString note = "Capcode 2 Message Type will be set to Personal!";
    QTest::newRow("checked sets Cap #02 to Personal") << true << false << false << note << personal;
    QTest::newRow("unchecked shows the list again") << false << false << true << "" << mail;
    QTest::newRow("unchecked keeps it hidden in a long pair") << false << true << false << "" << mail;
}

void TestCapcode::filter_to_maildrop()
{
    QFETCH(bool, checked);
    QFETCH(bool, pair0_long);
    QFETCH(bool, visible);
    QFETCH(QString, message);
    QFETCH(int, cap2_type);

    PagerTable t = fixture();
    set_message_type(t, 1, MessageType::MailDrop);
    t.set(0x757, checked ? 0x7F : 0xFF);
    RecordingMessages messages;
    const auto effect = filter_to_maildrop_clicked(t, pairs_from(pair0_long ? 1 : 0), messages);
    QCOMPARE(effect.cap2_type_visible, visible);
    QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(int(message_type(t, 1)), cap2_type);
    // Alert rows for Cap #02 come back only when the box is checked.
    QCOMPARE(effect.cap2_alert_rows.has_value(), checked);
}

// set_capcode raises slot 0's capcode by one. 0x135687 + 1 = 0x135688 shows 1234568 on the same
// frame bit, while 0x13568F (1234575) becomes 1234576 and moves the mask from bit 8 to bit 9.
void TestCapcode::batch_increase_data()
{
    QTest::addColumn<QByteArray>("words"); // slots 0 and 1
    QTest::addColumn<bool>("long_pair");
    QTest::addColumn<bool>("increased");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("after"); // slots 0 and 1; empty: unchanged
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("mask");

    const QByteArray none;
    QTest::newRow("next capcode, same frame")
        << QByteArray::fromHex("135687 135687") << false << true << "" << QByteArray::fromHex("135688 135687") << "1234568" << 0x0100;
    QTest::newRow("frame mask follows the capcode")
        << QByteArray::fromHex("13568F 135687") << false << true << "" << QByteArray::fromHex("135690 135687") << "1234576" << 0x0200;
    // 3223326720, the end of range B, plus one is the start of range C, whose words 5F8001 and
    // 5E0001 replace both slots.
    QTest::newRow("long capcode crosses into range C")
        << QByteArray::fromHex("408000 5F0000") << true << true << "" << QByteArray::fromHex("5F8001 5E0001") << "3223326721" << 0x0001;
    // 0x1F7FFF decodes to 2031615, which the box shows, but that is already past the short limit,
    // so a warning is posted and nothing is written.
    QTest::newRow("at the short limit")
        << QByteArray::fromHex("1F7FFF 135687") << false << false << "Capcode 1 > 2031615 so can not be increase!" << none << "2031615" << -1;
    QTest::newRow("at the long limit")
        << QByteArray::fromHex("5FE6C0 5E7F47") << true << false << "Capcode 1 > 4291000000 so can not be increase!" << none << "4291000000" << -1;
    // 2031614 + 1 = 2031615 is refused by the store, so Invalid Capcode! appears and the table
    // stays unchanged.
    QTest::newRow("next number has no encoding")
        << QByteArray::fromHex("1F7FFE 135687") << false << false << "Invalid Capcode!" << none << "2031614" << -1;
    // An erased slot has an empty box, which fails the numeric check.
    QTest::newRow("erased slot has nothing to increase")
        << QByteArray::fromHex("FFFFFF FFFFFF") << true << false << "Please insert a numeric!" << none << "" << -1;
}

void TestCapcode::batch_increase()
{
    QFETCH(QByteArray, words);
    QFETCH(bool, long_pair);
    QFETCH(bool, increased);
    QFETCH(QString, message);
    QFETCH(QByteArray, after);
    QFETCH(QString, box);
    QFETCH(int, mask);

    PagerTable t = fixture();
    put_slot(t, 0, words.left(3));
    put_slot(t, 1, words.mid(3, 3));
    t.set(0x73, 0x01);
    CapcodeRows rows = rows_of(t, long_pair ? 1 : 0);
    const PagerTable before = t;
    RecordingMessages messages;

    const auto frame = set_capcode(t, rows, 0, messages);
    QCOMPARE(frame.has_value(), increased);
    QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // Only the limit messages carry the warning icon.
    if (message.startsWith("Capcode 1"))
        QCOMPARE(messages.log.last().icon, Messages::Icon::Warning);
    if (increased) {
        QCOMPARE(slot_bytes(t, 0) + slot_bytes(t, 1), after);
        QCOMPARE(int(frame->mask), mask);
        // On success the new mask is also written high byte first to 0xAE and 0xAF.
        QCOMPARE(int(t.at(0xAE)), mask >> 8);
        QCOMPARE(int(t.at(0xAF)), mask & 0xFF);
    } else {
        // Any refusal leaves the whole table untouched.
        QCOMPARE(t, before);
    }
    QCOMPARE(rows.text[0], box);
}

// Each filter word has a length byte and a 20-byte room: word 1 at 0x742 and 0x743, word 2 at
// 0x800 and 0x802, word 3 at 0x801 and 0x816. A store writes the length and the characters, cut to
// 20, in Latin-1 with ? for a character outside it. The caption counts the typed characters, or
// shows Disable when there are none.
void TestCapcode::filter_word_store_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length_address");
    QTest::addColumn<int>("first_char");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("caption");

    QTest::newRow("word 1") << 0 << "FIRE" << 0x742 << 0x743 << QByteArray("FIRE") << "4";
    QTest::newRow("word 2") << 1 << "ALARM" << 0x800 << 0x802 << QByteArray("ALARM") << "5";
    QTest::newRow("word 3") << 2 << "CALL" << 0x801 << 0x816 << QByteArray("CALL") << "4";
    QTest::newRow("empty word disables") << 0 << "" << 0x742 << 0x743 << QByteArray() << "Disable";
    QTest::newRow("longer text keeps to 20 characters")
        << 0 << "ABCDEFGHIJKLMNOPQRSTUVWXY" << 0x742 << 0x743 << QByteArray("ABCDEFGHIJKLMNOPQRST") << "25";
    QTest::newRow("character without a single-byte code")
        << 2 << QString::fromUtf8("A\u20ACB\u00E9") << 0x801 << 0x816 << QByteArray("A?B\xE9") << "4";
}

void TestCapcode::filter_word_store()
{
    QFETCH(int, word);
    QFETCH(QString, text);
    QFETCH(int, length_address);
    QFETCH(int, first_char);
    QFETCH(QByteArray, stored);
    QFETCH(QString, caption);

    PagerTable t = fixture();
    // The options byte right after word 1 and a longer old word must survive.
    t.set(0x757, 0x5A);
    for (int i = 0; i < 20; ++i)
        t.set(first_char + i, uint8_t('a' + i));
    PagerTable expected = t;

    store_filter_word(t, word, text);
    // Only the length byte and the stored characters change; older characters past the new length
    // stay. Word 1's room runs 0x743 to 0x756, so even a full store ends before 0x757.
    expected.set(length_address, uint8_t(stored.size()));
    for (int i = 0; i < stored.size(); ++i)
        expected.set(first_char + i, uint8_t(stored[i]));
    QCOMPARE(t, expected);
    QCOMPARE(read_filter_word(t, word), QString::fromLatin1(stored));
    // The caption counts the text before truncation, so 25 letters show 25 although only 20 are
    // stored.
    QCOMPARE(filter_length_caption(text), caption);
}

// With word 1's length byte still erased at 0xFF, reading stops at the room's 20 characters
// instead of running into 0x757 and beyond.
void TestCapcode::filter_word_load_stays_in_its_room()
{
    PagerTable t = fixture();
    for (int i = 0; i < 20; ++i)
        t.set(0x743 + i, uint8_t('A' + i));
    QCOMPARE(t.at(0x742), uint8_t(0xFF));
    QCOMPARE(read_filter_word(t, 0), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
}

// QTEST_APPLESS_MAIN runs the tests without creating an application object, and the .moc include
// supplies the meta-object code for the Q_OBJECT class defined in this source.
QTEST_APPLESS_MAIN(TestCapcode)
#include "tst_capcode.moc"
