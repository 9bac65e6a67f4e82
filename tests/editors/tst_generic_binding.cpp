/*
 * Checks the declared control bindings and the generic helpers that load and store bound controls
 * through table bits. bound_controls() is scanned for duplicate names and overlapping one-bit
 * fields. Every binding is then loaded from an erased table, and targeted cases pin down the load
 * errors and the write rules of store_list, including the companion byte some list fields also
 * write.
 */
#include "editors/bound_fields.h"
#include "editors/generic_binding.h"

#include <QTest>
#include <set>

using namespace meridia;

class TestGenericBinding : public QObject {
    Q_OBJECT
private slots:
    void declarations_are_sound();
    void all_ff_table_loads();
    void unshowable_values_are_load_errors();
    void list_store_rules_data();
    void list_store_rules();
};

void TestGenericBinding::declarations_are_sound()
{
    std::set<std::string> names;
    std::set<std::pair<int, int>> bits; // (address, bit) bound by a one-bit field
    for (const auto& c : bound_controls()) {
        // Object names must be unique, and no two one-bit fields other than Lng may claim the same
        // bit; QVERIFY2 prints the offending name or tag on failure.
        QVERIFY2(names.insert(c.object_name()).second, c.object_name().c_str());
        const FieldTag tag = c.field();
        if (tag.length == 1 && tag.kind != FieldKind::Lng)
            QVERIFY2(bits.insert({tag.address, tag.bit}).second, c.tag.c_str());
    }
    // Spot checks against the field map: a capcode row option and a whole-byte switch.
    QCOMPARE(QString::fromStdString(find_bound("chkCtl", fil_index(9))->tag), QString("&H758,1,1,chk"));
    QCOMPARE(QString::fromStdString(find_bound("chkCtl", pri_index(15))->tag), QString("&H35,7,1,chkN"));
    QCOMPARE(QString::fromStdString(find_bound("chkCtl", 33)->tag), QString("&H358,0,8,chkN"));
    QCOMPARE(QString::fromStdString(find_bound("chkSource", 48)->tag), QString("&H563,0,8,chkSource"));
}

void TestGenericBinding::all_ff_table_loads()
{
    PagerTable t; // every byte 0xFF
    for (const auto& c : bound_controls()) {
        const FieldTag tag = c.field();
        // On erased memory a Chk control loads as checked and a ChkN one as unchecked, so ChkN
        // shows the inverse of its bits.
        if (tag.kind == FieldKind::Chk)
            QCOMPARE(load_check(t, tag), 1);
        else if (tag.kind == FieldKind::ChkN)
            QCOMPARE(load_check(t, tag), 0);
    }
    for (int k = 0; k < 16; ++k) // every message type at "Mail drop"
        QCOMPARE(load_list(t, find_bound("cboCtl", type_index(k))->field(), 3, 0), 1);
    // An all-ones byte is out of range for this five-entry list, so it loads as the last index, 4.
    QCOMPARE(load_list(t, find_bound("cboCtl", 4)->field(), 5, 0), 4);
    QCOMPARE(int(t.at(0x76D)), 4); // the clamp writes back
}

void TestGenericBinding::unshowable_values_are_load_errors()
{
    PagerTable t;
    const FieldTag source = find_bound("chkSource", 36)->field();
    // This source check is three-state: raw values 0, 1 and 2 load unchanged, and 3 raises
    // LoadError instead of being clamped.
    for (int v : {0, 1, 2}) {
        t.set(0x557, static_cast<uint8_t>(v));
        QCOMPARE(load_check(t, source), v);
    }
    t.set(0x557, 3);
    QVERIFY_THROWS_EXCEPTION(LoadError, load_check(t, source));

    const FieldTag prompt_control = find_bound("cboCtl", 2)->field();
    tbl_write_bits(t, 0x32, 4, 0, 2);
    // After this write the same bits are rejected by a three-entry list read with a final argument
    // of 1, but they load as index 0 from a four-entry list read with 0.
    QVERIFY_THROWS_EXCEPTION(LoadError, load_list(t, prompt_control, 3, 1));
    QCOMPARE(load_list(t, prompt_control, 4, 0), 0);
}

void TestGenericBinding::list_store_rules_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("chk43");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("companion_expected"); // -1: no companion
    // 0x32 bits 4-5: the index plus "Multiple Source Prompt".
    QTest::newRow("prompt control, short list") << "&H32,4,2,cbo" << 1 << 1 << 0x32 << 0xEF << -1;
    QTest::newRow("prompt control, full list") << "&H32,4,2,cbo" << 3 << 0 << 0x32 << 0xFF << -1;
    // Group clears bit 5 in both the byte and its companion, Personal clears only the byte's own
    // bit, and Mail drop leaves both set.
    QTest::newRow("group clears both") << "&H38,5,1,cbo" << 2 << 0 << 0x38 << 0xDF << 0xDF;
    QTest::newRow("personal keeps companion") << "&H37,0,1,cbo" << 0 << 0 << 0x37 << 0xFE << 0xFF;
    QTest::newRow("mail drop") << "&H37,7,1,cbo" << 1 << 0 << 0x37 << 0xFF << 0xFF;
    QTest::newRow("plain two-bit list") << "&H39,0,2,cbo" << 2 << 0 << 0x39 << 0xFE << -1;
}

void TestGenericBinding::list_store_rules()
{
    QFETCH(QString, tag);
    QFETCH(int, index);
    QFETCH(int, chk43);
    QFETCH(int, address);
    QFETCH(int, expected);
    QFETCH(int, companion_expected);
    PagerTable t;
    // The field is built from tag text rather than from a bound control, so these write rules are
    // checked apart from any declaration.
    const FieldTag field = *parse_field_tag(tag.toStdString());
    store_list(t, field, index, chk43);
    QCOMPARE(int(t.at(address)), expected);
    if (companion_expected >= 0)
        QCOMPARE(int(t.at(three_state_companion(address))), companion_expected);
}

QTEST_APPLESS_MAIN(TestGenericBinding)
#include "tst_generic_binding.moc"
