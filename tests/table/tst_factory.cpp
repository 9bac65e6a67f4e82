/*
 * Checks the factory table byte for byte, and checks the tables it is built from. The image test
 * builds a table with build_factory_table and compares one slice per data row with bytes assembled
 * from hex strings, text records and 0xFF filler. The prompt-set test reads 20-byte records
 * straight out of factory_prompt_sets. The battery test reads entries of the two battery-level
 * lists. The helpers in the unnamed namespace only assemble expected bytes and read raw slices, so
 * each row states exactly the bytes found at one address.
 */
#include "table/factory.h"

#include <QTest>

using namespace meridia;

namespace {

// Decodes hex digits into bytes, so "0505" gives two bytes of 0x05; rows split long strings into
// adjacent literals that the compiler joins into one.
QByteArray hex(const char* digits)
{
    return QByteArray::fromHex(digits);
}

QByteArray ff(int n)
{
    return QByteArray(n, '\xFF');
}

// A text record: first byte, length, characters, then blanks up to `size`.
QByteArray rec(uint8_t first, const QByteArray& text, int size = 0)
{
    // Example: rec(0x06, "NO PAGES", 20) gives 0x06, then 0x08, then the eight characters and ten
    // blanks, 20 bytes in all. With the default size of 0 no blanks are added, so the record is 2
    // + text length bytes and the row appends its own filler.
    QByteArray r;
    r.append(static_cast<char>(first));
    r.append(static_cast<char>(text.size()));
    r.append(text);
    while (r.size() < size)
        r.append(' ');
    return r;
}

// Copies n bytes from the table's raw storage starting at address, without going through at(), so
// the caller must keep address + n within PagerTable::size.
QByteArray slice(const PagerTable& t, int address, int n)
{
    return QByteArray(reinterpret_cast<const char*>(t.bytes().data()) + address, n);
}

// Two 16-byte melody rows: melody_row_1 is expected at 0x75C, 0x82D and 0x840, and melody_row_2 at
// 0x775.
const QByteArray melody_row_1 = hex("5E5E5E5E5E5E00005E005E5E5E000000");
const QByteArray melody_row_2 = hex("5E5E5E5E5E00005E5E005E5E005E5E00");

} // namespace

class TestFactory : public QObject {
    Q_OBJECT

private slots:
    void image_data();
    void image();
    void prompt_set_records_data();
    void prompt_set_records();
    void battery_levels_data();
    void battery_levels();
};

// Each row gives a start address and the bytes expected from there; the final row runs to 0x1000,
// so the untouched tail is checked up to the table's end.
void TestFactory::image_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<QByteArray>("expected");

    // General block, with the first band's preset and the start-up bit changes.
    QTest::newRow("VHF-5 synthesizer over the dump") << 0x000 << hex("FFFFFFFF0000B4A00000280100020505");
    QTest::newRow("general rows 0x010-0x02F")
        << 0x010 << hex("0505050505050505050505050505" "0A0A" "0A0A0A0A0A" "04040404040404" "5A962409");
    // 0x32 loses bit 6, 0x36 gains the VHF frequency lock; 0x37/0x38 "Personal".
    QTest::newRow("option bytes 0x30-0x3F") << 0x030 << hex("1F243FDFFFFFDF00006042A6402AF200");
    QTest::newRow("general row 0x050") << 0x050 << hex("05000000060000000F000000100000CC");
    QTest::newRow("capcode enable bits 0x72-0x73") << 0x070 << hex("78000001150000001600C201");
    QTest::newRow("general row 0x0E0") << 0x0E0 << hex("8C1356878D1356878E1356878F135687");
    QTest::newRow("base 137 MHz, frequency 153 MHz, pager menu")
        << 0x0F0 << hex("0014E790" "00175890" "07080A0B0C0D0EFF");

    // English prompts at 0x100-0x343.
    QTest::newRow("power-up prompt keeps two blanks") << 0x100 << rec(0x05, "KORVEL  ", 20);
    // Boxes lie 20 bytes apart from 0x100, so box n sits at 0x100 + 20n: box 13 at 0x100 + 0x104 =
    // 0x204 and box 28 at 0x330, the same records prompt_set_records expects for the English set.
    QTest::newRow("box 1") << 0x114 << rec(0x06, "NO PAGES", 20);
    QTest::newRow("box 2") << 0x128 << rec(0x45, "UP OR ESCAPE", 20);
    QTest::newRow("box 13, indent 0") << 0x204 << rec(0x00, "TONE ONLY", 20);
    QTest::newRow("box 23, inner blanks") << 0x2CC << rec(0x27, "START    END", 20);
    QTest::newRow("box 28, last record") << 0x330 << rec(0x47, "ZOOM OUT", 20);

    // Second option block.
    QTest::newRow("second block row 0x344") << 0x344 << hex("000000000000000000000000" "1818" "0000");
    QTest::newRow("menu switches 0x358-0x35C") << 0x358 << hex("0101010100");
    QTest::newRow("family levels, contrast 4") << 0x360 << hex("14080C1014161A2026" "04" "A320");
    QTest::newRow("digit password 0000") << 0x36C << hex("00000000" "00000800");
    QTest::newRow("personal alert and companion bits") << 0x380 << hex("00000008" "FFFFFFFFFFFFFFFF" "0F0F0F00");
    // A plain text literal sits between the hex parts: QByteArray("418503") adds six ASCII
    // characters, not three bytes decoded from hex.
    QTest::newRow("battery thresholds, no R/W password, 0x3BD-0x3C5")
        << 0x3A8 << hex("FFFFFFFFFFFFFFFF" "0E08" "7A848E" "161C") + QByteArray("418503")
            + hex("FFFF" "20" "08" "08" "FFFF" "2B" "00");
    // 1 + 8 + 3 + 33 = 45 bytes from 0x3D3 end exactly at 0x400, so the block is expected to read
    // as zeros, not 0xFF, up to 0x3FF.
    QTest::newRow("second block tail 0x3D3-0x3FF") << 0x3D3 << hex("08" "FFFFFFFFFFFFFFFF" "0F0F0F") + QByteArray(33, '\0');

    // Source prompts, centred in their 21-character boxes.
    QTest::newRow("source prompt 1") << 0x400 << rec(0x08, "< 1 >", 20);
    // Source prompt n sits at 0x400 + 20(n - 1), so prompt 9 is at 0x4A0 and the group prompt,
    // after the sixteenth, at 0x540.
    QTest::newRow("source prompt 9") << 0x4A0 << rec(0x08, "< 9 >", 20);
    QTest::newRow("source prompt 10") << 0x4B4 << rec(0x07, "< 10 >", 20);
    QTest::newRow("source prompt 16") << 0x52C << rec(0x07, "< 16 >", 20);
    QTest::newRow("group source prompt") << 0x540 << rec(0x07, "<Group>", 20);

    // Third option block.
    QTest::newRow("source-prompt flags and 0x564 row") << 0x554 << QByteArray(16, '\x01') + QByteArray(16, '\x08');
    QTest::newRow("third block rows 0x574-0x593")
        << 0x574 << hex("AAAACCCCEEEEF0F0F8F8FCFCFEFEFF00" "8888E4E4BEBEFF33FFAAFF11FF76FF16");
    QTest::newRow("0x595 loses bits 0, 3 and 6") << 0x594 << hex("0C90FF10");
    QTest::newRow("SET CAPCODE") << 0x598 << rec(0x45, "SET CAPCODE", 20);
    QTest::newRow("CAPCODE SET") << 0x5AC << rec(0x05, "CAPCODE SET", 20) + hex("0E");
    QTest::newRow("OUT OF RANGE, out-of-range byte") << 0x5C1 << rec(0x25, "OUT OF RANGE", 20) + hex("80");
    QTest::newRow("BEEP AND VIBRATE") << 0x5D6 << rec(0x43, "BEEP AND VIBRATE", 20);
    // No size is given, so the record is 10 bytes, and the 12 bytes of 0xFF after it reach 0x600,
    // where the melody block begins.
    QTest::newRow("charge record, rest erased") << 0x5EA << rec(0x27, "CHARGING") + ff(12);

    // Melody block.
    QTest::newRow("melody 1") << 0x600 << hex("76695E0076695E0076695E0076695E00");
    QTest::newRow("melody 5") << 0x640 << hex("EED4BDB200EED400EED4BDB200EED400");
    QTest::newRow("melody 11") << 0x6A0 << hex("4F5E695EEEEEEE004F5E695E4F4F4F00");
    QTest::newRow("melody 16") << 0x6F0 << hex("9E765E4F4F4F4F4F8D9E5E765E5E5E5E");

    // 0x700-0x84F: records, single bytes and melody rows over erased space.
    QTest::newRow("FLASH ONLY") << 0x700 << hex("00") + rec(0x43, "FLASH ONLY") + ff(8) + hex("A4");
    QTest::newRow("DISCRETE BEEP, 0x72A-0x72D") << 0x716 << rec(0x43, "DISCRETE BEEP") + ff(5) + hex("67A0057D");
    QTest::newRow("BEEPING, 0x742") << 0x72E << rec(0x43, "BEEPING") + ff(11) + hex("00") + ff(20);
    QTest::newRow("0x757 and filter bits") << 0x757 << hex("FDFFFF");
    QTest::newRow("melody row at 0x75C") << 0x75A << hex("FCB8") + melody_row_1;
    QTest::newRow("alert volume 0x76C-0x772") << 0x76C << hex("08" "04" "505A6470" "FF");
    QTest::newRow("melody row at 0x775") << 0x773 << hex("F9B6") + melody_row_2;
    QTest::newRow("KEY LOCK") << 0x785 << rec(0x27, "KEY LOCK") + ff(10);
    QTest::newRow("KEY UNLOCK ?") << 0x799 << rec(0x25, "KEY UNLOCK ?") + ff(6);
    QTest::newRow("KEY LOCK ?") << 0x7AD << rec(0x26, "KEY LOCK ?") + ff(8);
    QTest::newRow("COMPLETELY SILENT?, 0x7D5") << 0x7C1 << rec(0x22, "COMPLETELY SILENT?") + hex("FF") + ff(10);
    // The twelve model-text characters, which the file loader checks at 0x7E0 before it accepts a
    // file.
    QTest::newRow("model text") << 0x7E0 << QByteArray("KIMBE V06.00") + ff(20);
    QTest::newRow("0x800-0x801") << 0x800 << hex("0000") + ff(40);
    QTest::newRow("melody row at 0x82D") << 0x82A << hex("08" "FCB8") + melody_row_1;
    QTest::newRow("melody row at 0x840") << 0x83D << hex("08" "FCB8") + melody_row_1;

    // 0x1000 - 0x850 = 0x7B0 bytes of 0xFF, reaching the last address, 0xFFF.
    QTest::newRow("untouched space to the end") << 0x850 << ff(0x1000 - 0x850);
}

// Builds a new table for each row and compares the spaced hex text of both slices, so a failure
// prints the two byte by byte and the byte that differs is easy to find.
void TestFactory::image()
{
    QFETCH(int, address);
    QFETCH(QByteArray, expected);

    const PagerTable t = build_factory_table();
    QCOMPARE(slice(t, address, int(expected.size())).toHex(' '), expected.toHex(' '));
}

void TestFactory::prompt_set_records_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("box");
    QTest::addColumn<QByteArray>("expected");

    // The order of these names gives the index into factory_prompt_sets, so the rows rely on the
    // sets being stored as English, Spanish, French, Portuguese.
    enum { English, Spanish, French, Portuguese };

    // Where the French text is shorter than the English record it replaced,
    // the tail of the English text stays in the filler.
    QTest::newRow("French 5 filler") << int(French) << 5 << rec(0x46, "EFFACEMENT") + "LETE    ";
    QTest::newRow("French 17 filler") << int(French) << 17 << rec(0x45, "EFFACEMENT ?") + "TE ?  ";
    QTest::newRow("French 22 filler") << int(French) << 22 << rec(0x46, "REG.VEILLE") + " SET    ";

    QTest::newRow("English 0") << int(English) << 0 << rec(0x05, "KORVEL  ", 20);
    QTest::newRow("French 0 keeps two blanks") << int(French) << 0 << rec(0x05, "KORVEL  ", 20);
    QTest::newRow("Spanish 0 without blanks") << int(Spanish) << 0 << rec(0x05, "KORVEL", 20);
    QTest::newRow("Portuguese 0") << int(Portuguese) << 0 << rec(0x05, "KORVEL", 20);
    QTest::newRow("French 8 lower case") << int(French) << 8 << rec(0x44, "Reg.DEFILEMENT", 20);
    QTest::newRow("French 13 indent 1") << int(French) << 13 << rec(0x01, "TON UNIQUEMENT", 20);
    QTest::newRow("Spanish 23 inner blanks") << int(Spanish) << 23 << rec(0x25, "ON      OFF", 20);
    QTest::newRow("French 23 inner blanks") << int(French) << 23 << rec(0x26, "DEPART    FIN", 20);
    // Eighteen characters plus the two leading bytes fill the record exactly, so rec needs no
    // size.
    QTest::newRow("Portuguese 2, 18 characters") << int(Portuguese) << 2 << rec(0x42, "PROSSEGUIR OU SAIR");
    QTest::newRow("Portuguese 7, 18 characters") << int(Portuguese) << 7 << rec(0x41, "MOVER PARA PESSOAL");
    QTest::newRow("French 25, 18 characters") << int(French) << 25 << rec(0x42, "ZONE BOITE LETTRES");
    QTest::newRow("Spanish 1") << int(Spanish) << 1 << rec(0x05, "SIN MESAJES", 20);
    QTest::newRow("Spanish 28") << int(Spanish) << 28 << rec(0x47, "ZOOM OUT", 20);
    QTest::newRow("French 27") << int(French) << 27 << rec(0x47, "ZOOM OUI", 20);
    QTest::newRow("Portuguese 12") << int(Portuguese) << 12 << rec(0x43, "DESLIGAR BEEPER", 20);
    QTest::newRow("Portuguese 28") << int(Portuguese) << 28 << rec(0x47, "ZOOM OUT", 20);
}

// Box n starts 20 * n bytes into the set's data; for box 13 that is byte 260.
void TestFactory::prompt_set_records()
{
    QFETCH(int, set);
    QFETCH(int, box);
    QFETCH(QByteArray, expected);

    // A row whose expected bytes are not exactly 20 fails here, rather than being compared at the
    // wrong width.
    QCOMPARE(expected.size(), 20);
    const PromptSet& s = factory_prompt_sets[set];
    const QByteArray actual(reinterpret_cast<const char*>(s.data()) + 20 * box, 20);
    QCOMPARE(actual, expected);
}

// Each row picks one of the two level lists, an index into it, and the text and byte value
// expected there.
void TestFactory::battery_levels_data()
{
    QTest::addColumn<bool>("other_family");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    QTest::newRow("first") << false << 0 << "1.58V" << 0xA2;
    QTest::newRow("sixth") << false << 5 << "1.35V" << 0x8A;
    QTest::newRow("ninth") << false << 8 << "1.19V" << 0x7A;
    QTest::newRow("last") << false << 12 << "1.00V" << 0x67;
    QTest::newRow("other family first") << true << 0 << "2.68V" << 0xE4;
    QTest::newRow("other family last") << true << 10 << "2.35V" << 0xC8;
}

void TestFactory::battery_levels()
{
    QFETCH(bool, other_family);
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(int, value);

    const BatteryLevel& level = other_family ? meridia::battery_levels_other_family.at(index) : meridia::battery_levels.at(index);
    // Converts exactly text.size() characters as Latin-1, so every character the array holds
    // counts, with no stop at a terminator.
    QCOMPARE(QString::fromLatin1(level.text.data(), qsizetype(level.text.size())), text);
    QCOMPARE(int(level.value), value);
}

// Builds main() without a QApplication, since none of these tests needs an event loop.
QTEST_APPLESS_MAIN(TestFactory)
#include "tst_factory.moc"
