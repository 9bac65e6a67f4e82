/*
 * Checks PagerTable's bit, byte and word access, the field-tag parser and the checked shift
 * helpers. Bit writes and reads are tried on one byte of a fresh table. Each failing case checks
 * both that TableError is thrown and that the table is left as it was. Field tags are parsed from
 * strings, and the shift tests follow values through signed rounding and overflow.
 */
#include "table/field_tag.h"
#include "table/pager_table.h"
#include "table/shift.h"

#include <QTest>

using namespace meridia;

class TestPagerTable : public QObject {
    Q_OBJECT
private slots:
    void write_bits_data();
    void write_bits();
    void write_bits_overflow_leaves_byte();
    void read_bits();
    void address_out_of_range();
    void big_endian_words();
    void field_tags_data();
    void field_tags();
    void shifts();
};

// before is the byte at 0x32, and value is shifted left by bit into a field length bits wide.
// "bits 4-5 over others" puts 3 << 4 = 0x30 onto 0xCF to give 0xFF, while "clear one bit" shows
// that a zero value clears its bit.
void TestPagerTable::write_bits_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("bit");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("after");
    QTest::newRow("bits 4-5 set, rest kept") << 0x00 << 4 << 3 << 2 << 0x30;
    QTest::newRow("bits 4-5 over others") << 0xCF << 4 << 3 << 2 << 0xFF;
    QTest::newRow("clear one bit") << 0xFF << 3 << 0 << 1 << 0xF7;
    QTest::newRow("whole byte") << 0x12 << 0 << 0xA5 << 8 << 0xA5;
    // The value is not masked: its upper bit lands in the next bit up.
    QTest::newRow("value wider than field") << 0x00 << 2 << 3 << 1 << 0x0C;
}

void TestPagerTable::write_bits()
{
    QFETCH(int, before);
    QFETCH(int, bit);
    QFETCH(int, value);
    QFETCH(int, length);
    QFETCH(int, after);
    PagerTable t;
    t.set(0x32, static_cast<uint8_t>(before));
    tbl_write_bits(t, 0x32, bit, value, length);
    QCOMPARE(int(t.at(0x32)), after);
}

// Every case runs past the byte: 2 needs two bits but bit 7 is the last one, bit 4 plus 5 bits
// passes bit 7, 256 needs nine bits, and 4 << 6 = 256 leaves the byte. The byte must still hold
// 0x5A afterwards.
void TestPagerTable::write_bits_overflow_leaves_byte()
{
    struct Case { int bit, value, length; };
    const Case cases[] = {{7, 2, 1}, {4, 0, 5}, {0, 256, 8}, {6, 4, 2}};
    for (const auto& c : cases) {
        PagerTable t;
        t.set(0x32, 0x5A);
        QVERIFY_THROWS_EXCEPTION(TableError, tbl_write_bits(t, 0x32, c.bit, c.value, c.length));
        QCOMPARE(int(t.at(0x32)), 0x5A);
    }
}

// 0xAC is 1010 1100: bit 2 alone is 1, bits 4-5 are 10, which is 2, and all eight bits give the
// byte back.
void TestPagerTable::read_bits()
{
    PagerTable t;
    t.set(0x596, 0b1010'1100);
    QCOMPARE(int(tbl_read_bits(t, 0x596, 2, 1)), 1);
    QCOMPARE(int(tbl_read_bits(t, 0x596, 4, 2)), 2);
    QCOMPARE(int(tbl_read_bits(t, 0x596, 0, 8)), 0xAC);
}

// Valid addresses run from 0 to 4095, so 4096 and -1 both throw; a four-byte word at 0xFFE would
// need 0xFFE to 0x1001.
void TestPagerTable::address_out_of_range()
{
    PagerTable t;
    QVERIFY_THROWS_EXCEPTION(TableError, t.at(4096));
    QVERIFY_THROWS_EXCEPTION(TableError, t.set(-1, 0));
    QVERIFY_THROWS_EXCEPTION(TableError, tbl_write_bits(t, 0x1000, 0, 1, 1));
    QVERIFY_THROWS_EXCEPTION(TableError, t.write_be(0xFFE, 4, 1));
    QCOMPARE(int(t.at(0xFFE)), 0xFF); // a word that does not fit writes nothing
}

// 1530000 is 0x00175890, stored most significant byte first, so 0xF4 holds 0x00 and 0xF7 holds
// 0x90; read_be gives back the same number.
void TestPagerTable::big_endian_words()
{
    PagerTable t;
    t.write_be(0xF4, 4, 1530000);
    QCOMPARE(int(t.at(0xF4)), 0x00);
    QCOMPARE(int(t.at(0xF5)), 0x17);
    QCOMPARE(int(t.at(0xF6)), 0x58);
    QCOMPARE(int(t.at(0xF7)), 0x90);
    QCOMPARE(t.read_be(0xF4, 4), 1530000u);
}

// A tag reads &H<hex address>,bit,length,kind, and any element after the kind is ignored. Rows
// with binding false expect no tag; their other columns are zeros that field_tags never reads.
void TestPagerTable::field_tags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("binding");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("bit");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("kind");
    QTest::newRow("chk") << "&H758,7,1,chk" << true << 0x758 << 7 << 1 << int(FieldKind::Chk);
    QTest::newRow("chkN") << "&H34,0,1,chkN" << true << 0x34 << 0 << 1 << int(FieldKind::ChkN);
    QTest::newRow("cbo") << "&H32,4,2,cbo" << true << 0x32 << 4 << 2 << int(FieldKind::Cbo);
    QTest::newRow("whole byte") << "&H76D,0,8,cbo" << true << 0x76D << 0 << 8 << int(FieldKind::Cbo);
    QTest::newRow("chkSource") << "&H554,0,8,chkSource" << true << 0x554 << 0 << 8 << int(FieldKind::ChkSource);
    QTest::newRow("Lng") << "&H3F,0,4,Lng" << true << 0x3F << 0 << 4 << int(FieldKind::Lng);
    QTest::newRow("geometry suffix ignored") << "&H36,1,1,chk,#10#20#30#40#8" << true << 0x36 << 1 << 1
                                             << int(FieldKind::Chk);
    QTest::newRow("lower-case hex") << "&h3bd,2,1,chk" << true << 0x3BD << 2 << 1 << int(FieldKind::Chk);
    QTest::newRow("kind is case-sensitive") << "&H36,1,1,CHK" << true << 0x36 << 1 << 1 << int(FieldKind::Other);
    QTest::newRow("prompt tag has two elements") << "&H400,0" << false << 0 << 0 << 0 << 0;
    QTest::newRow("empty") << "" << false << 0 << 0 << 0 << 0;
    QTest::newRow("no &H") << "758,7,1,chk" << false << 0 << 0 << 0 << 0;
    QTest::newRow("bad hex") << "&HZZ,7,1,chk" << false << 0 << 0 << 0 << 0;
    QTest::newRow("crosses byte") << "&H32,7,2,cbo" << false << 0 << 0 << 0 << 0;
    QTest::newRow("zero length") << "&H32,0,0,cbo" << false << 0 << 0 << 0 << 0;
    QTest::newRow("beyond table") << "&H1000,0,1,chk" << false << 0 << 0 << 0 << 0;
    QTest::newRow("negative bit") << "&H32,-1,1,chk" << false << 0 << 0 << 0 << 0;
    // A number too large for an int is refused instead of being wrapped into another bit number.
    QTest::newRow("huge number") << "&H32,99999999999,1,chk" << false << 0 << 0 << 0 << 0;
}

void TestPagerTable::field_tags()
{
    QFETCH(QString, text);
    QFETCH(bool, binding);
    const auto tag = parse_field_tag(text.toStdString());
    QCOMPARE(tag.has_value(), binding);
    if (!binding)
        return;
    // QTEST compares against the named column of the current row, so these four need no QFETCH.
    QTEST(tag->address, "address");
    QTEST(tag->bit, "bit");
    QTEST(tag->length, "length");
    QTEST(int(tag->kind), "kind");
}

// 0x40000000 << 1 would reach 0x80000000, beyond int32_t, so it throws.
void TestPagerTable::shifts()
{
    int32_t l = 3;
    shl_long(l, 4);
    QCOMPARE(l, 48);
    l = 0x40000000;
    QVERIFY_THROWS_EXCEPTION(TableError, shl_long(l, 1));

    l = -7;
    shr_long(l, 1);
    QCOMPARE(l, -3); // truncates toward zero, unlike an arithmetic shift
    QCOMPARE(shr_long_value(0x00175890, 8), 0x1758);

    // -9 / 4 = -2.25 truncates to -2, where an arithmetic shift would give -3.
    int16_t i = -9;
    shr_int(i, 2);
    QCOMPARE(i, int16_t(-2));

    uint8_t b = 0x40;
    shl_byte(b, 1);
    QCOMPARE(int(b), 0x80);
    // 0x80 << 1 needs nine bits and throws; b still holds 0x80 afterwards, as the shift right by 7
    // giving 1 shows.
    QVERIFY_THROWS_EXCEPTION(TableError, shl_byte(b, 1));
    shr_byte(b, 7);
    QCOMPARE(int(b), 1);
}

QTEST_APPLESS_MAIN(TestPagerTable)
#include "tst_pager_table.moc"
