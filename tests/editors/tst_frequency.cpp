/*
 * Drives the frequency editor's entry, typing check, band preset and readback functions against a
 * factory table and compares the exact bytes they leave. Entries go through enter_frequency. On
 * success it rewrites only the 16-byte block at 0x00-0x0F and the two big-endian words at
 * 0xF0-0xF7. On any rejection it returns the exact user-facing message and leaves the table
 * untouched. Band presets, read_freq, read_pll and band_from_table are then checked on tables
 * built the same way, so each expectation depends on the factory image plus the preset for the
 * chosen band.
 */
#include "editors/frequency.h"
#include "table/factory.h"
#include "table/presets.h"

#include <QTest>

using namespace meridia;

namespace {

// Adjacent string literals in the rows join at compile time, so "0014E790" "00175890" becomes one
// eight-byte array here.
QByteArray hex(const char* digits)
{
    return QByteArray::fromHex(digits);
}

QByteArray slice(const PagerTable& t, int address, int n)
{
    // Copies n bytes from address onward out of the table's backing store, so a whole region can
    // be checked with one QCOMPARE.
    return QByteArray(reinterpret_cast<const char*>(t.bytes().data()) + address, n);
}

// Expected contents of the block at 0x00-0x0F after an accepted entry, one per band and raster;
// the 25 kHz images differ from the 5 kHz ones inside this block, not only in the words at 0xF0.
const QByteArray vhf5 = hex("FFFFFFFF0000B4A00000280100020505");
const QByteArray vhf25 = hex("FFFFFFFF000090840000200100081905");
const QByteArray uhf5 = hex("FFFFFFFF00010BE00000180100041905");
const QByteArray uhf25 = hex("FFFFFFFF00010BE20000180100041905");
const QByteArray p900 = hex("FFFFFFFF000236A20000280100041905");

// These are compared with QCOMPARE, so spacing and punctuation, including the "< =" text, must
// match the editor's messages character for character.
const QString spacing = QStringLiteral("Channel Spacing Error!");
const QString vhf_range = QStringLiteral("Frequency setting error(1300000 < = Frequency < =1800000 )");
const QString uhf_range = QStringLiteral("Frequency setting error(4000000 < = Frequency < =4990000 )");
const QString range_900 = QStringLiteral("Frequency setting error(9290000 < = Frequency < =9320000 )");

// The factory table with a band selected, as the user sees it before typing.
PagerTable table_for_band(int band)
{
    PagerTable t = build_factory_table();
    // A negative band skips the preset, which the no-band rows use to test entry before any limits
    // are configured.
    if (band >= 0)
        apply_band_preset(t, band);
    return t;
}

} // namespace

class TestFrequency : public QObject {
    Q_OBJECT

private slots:
    void enter_frequency_data();
    void enter_frequency();
    void raster_follows_the_last_entry();
    void typing_check_data();
    void typing_check();
    void band_selection_data();
    void band_selection();
    void labels_data();
    void labels();
    void read_freq_data();
    void read_freq();
    void band_from_table_data();
    void band_from_table();
};

void TestFrequency::enter_frequency_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("channel"); // byte 0x0E before the entry; -1 keeps the preset's
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QByteArray>("synth"); // 0x00-0x0F afterwards
    QTest::addColumn<QByteArray>("base_and_freq"); // 0xF0-0xF7 afterwards

    // In accepted rows the word at 0xF4 is the entered frequency in big-endian binary, e.g.
    // 1530000 = 0x00175890. On the 5 kHz raster the word at 0xF0 keeps the band's value, while a
    // 25 kHz entry such as 1370125 (0x0014E80D) is written to both words.
    QTest::newRow("153 MHz on the VHF 5 kHz raster")
        << 0 << -1 << "1530000" << QString() << vhf5 << hex("0014E790" "00175890");
    QTest::newRow("137.0125 MHz takes the VHF 25 kHz raster")
        << 0 << -1 << "1370125" << QString() << vhf25 << hex("0014E80D" "0014E80D");
    QTest::newRow("VHF lower limit, below the raster origin")
        << 0 << -1 << "1300000" << QString() << vhf5 << hex("0014E790" "0013D620");
    QTest::newRow("VHF upper limit") << 0 << -1 << "1800000" << QString() << vhf5 << hex("0014E790" "001B7740");
    // 1370030 lies inside the VHF limits but on neither raster, so it gets the spacing message
    // rather than the range one.
    QTest::newRow("VHF on neither raster") << 0 << -1 << "1370030" << spacing << QByteArray() << QByteArray();
    QTest::newRow("VHF below range") << 0 << -1 << "1299999" << vhf_range << QByteArray() << QByteArray();
    QTest::newRow("VHF above range") << 0 << -1 << "1800001" << vhf_range << QByteArray() << QByteArray();

    QTest::newRow("UHF upper limit inclusive")
        << 1 << -1 << "4990000" << QString() << uhf5 << hex("0044AA20" "004C2430");
    QTest::newRow("UHF lower limit") << 1 << -1 << "4000000" << QString() << uhf5 << hex("0044AA20" "003D0900");
    QTest::newRow("450.0125 MHz takes the UHF 25 kHz raster")
        << 1 << -1 << "4500125" << QString() << uhf25 << hex("0044AA9D" "0044AA9D");
    QTest::newRow("UHF on neither raster") << 1 << -1 << "4500030" << spacing << QByteArray() << QByteArray();
    QTest::newRow("UHF just above range") << 1 << -1 << "4990001" << uhf_range << QByteArray() << QByteArray();
    QTest::newRow("UHF below range") << 1 << -1 << "3999999" << uhf_range << QByteArray() << QByteArray();

    QTest::newRow("931.0125 MHz on the 900 raster")
        << 2 << -1 << "9310125" << QString() << p900 << hex("008D9A7D" "008E0FAD");
    QTest::newRow("929.0125 MHz on the 900 raster")
        << 2 << -1 << "9290125" << QString() << p900 << hex("008D9A7D" "008DC18D");
    QTest::newRow("900 off the raster") << 2 << -1 << "9310100" << spacing << QByteArray() << QByteArray();
    // 9320000 passes the range check yet fails the raster, while 9320001 reports the range message
    // instead of the spacing one, so the range is checked before the raster.
    QTest::newRow("900 upper limit is off the raster") << 2 << -1 << "9320000" << spacing << QByteArray() << QByteArray();
    QTest::newRow("900 above range") << 2 << -1 << "9320001" << range_900 << QByteArray() << QByteArray();
    // Byte 0x0E set to 0 makes an in-range, on-raster 900 entry fail the spacing check; set to 5
    // the entry is accepted, and the resulting block keeps 05 at 0x0E instead of the preset's
    // value.
    QTest::newRow("900 without a channel spacing") << 2 << 0 << "9310125" << spacing << QByteArray() << QByteArray();
    QTest::newRow("900 with a 5 kHz spacing")
        << 2 << 5 << "9300125" << QString() << hex("FFFFFFFF000236A20000280100040505") << hex("008D9A7D" "008DE89D");

    QTest::newRow("not a number") << 0 << -1 << "15a0000" << "Please insert a decimal numeric!" << QByteArray()
                                  << QByteArray();
    // Without a band the limits read 0000 to 0000, and even an entry of 0 is rejected.
    QTest::newRow("no band, a VHF frequency")
        << -1 << -1 << "1530000" << "Frequency setting error(0000 < = Frequency < =0000 )" << QByteArray()
        << QByteArray();
    QTest::newRow("no band, zero") << -1 << -1 << "0" << "Frequency setting error(0000 < = Frequency < =0000 )"
                                   << QByteArray() << QByteArray();
}

void TestFrequency::enter_frequency()
{
    QFETCH(int, band);
    QFETCH(int, channel);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QByteArray, synth);
    QFETCH(QByteArray, base_and_freq);

    PagerTable t = table_for_band(band);
    if (channel >= 0)
        t.set(0x0E, uint8_t(channel));
    // The snapshot serves two purposes: it proves a rejection changed nothing, and it isolates the
    // bytes an accepted entry may touch.
    const PagerTable before = t;

    const FreqEntryResult r = meridia::enter_frequency(t, band, text);

    QCOMPARE(r.message, message);
    // ok and message must agree, so every rejection carries text and every acceptance an empty
    // message.
    QCOMPARE(r.ok, message.isEmpty());
    if (!r.ok) {
        QVERIFY(t == before);
        return;
    }
    // Comparing spaced hex makes a failing QCOMPARE print readable byte lists instead of raw
    // binary.
    QCOMPARE(slice(t, 0x00, 16).toHex(' '), synth.toHex(' '));
    QCOMPARE(slice(t, 0xF0, 8).toHex(' '), base_and_freq.toHex(' '));
    // Nothing else moves.
    PagerTable rest = t;
    // Copies the original bytes back over the two regions an entry may write; any difference left
    // afterwards is a write outside them.
    for (int a = 0x00; a < 0x10; ++a)
        rest.set(a, before.at(a));
    for (int a = 0xF0; a < 0xF8; ++a)
        rest.set(a, before.at(a));
    QVERIFY(rest == before);
}

void TestFrequency::raster_follows_the_last_entry()
{
    PagerTable t = table_for_band(0);
    // A 25 kHz entry followed by a 5 kHz one must restore the full 5 kHz block, so the raster is
    // chosen anew on each entry rather than kept from the last one.
    QVERIFY(meridia::enter_frequency(t, 0, "1370125").ok);
    QVERIFY(meridia::enter_frequency(t, 0, "1530000").ok);
    QCOMPARE(slice(t, 0x00, 16), vhf5);
    QCOMPARE(slice(t, 0xF0, 8), hex("0014E790" "00175890"));

    // An empty box keeps the stored frequency.
    const PagerTable before = t;
    QVERIFY(meridia::enter_frequency(t, 0, QString()).ok);
    QVERIFY(t == before);
}

void TestFrequency::typing_check_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");

    // Only plain decimal digits pass; an empty string is allowed, while a lone blank, an inner
    // minus or a 0x prefix is rejected.
    QTest::newRow("digits") << "1530000" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("one digit") << "1" << true;
    QTest::newRow("letter") << "153a" << false;
    QTest::newRow("inner minus") << "15-3" << false;
    QTest::newRow("hex prefix") << "0x1F" << false;
    QTest::newRow("only a blank") << " " << false;
}

void TestFrequency::typing_check()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);

    const FreqEntryResult r = check_frequency_text(text);
    QCOMPARE(r.ok, ok);
    // The message is empty exactly when the text passes, and the rejection text is the same one
    // enter_frequency returns for non-numeric input.
    QCOMPARE(r.message, ok ? QString() : QStringLiteral("Please insert a decimal numeric!"));
}

void TestFrequency::band_selection_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("byte36_before");
    QTest::addColumn<int>("byte36_after");
    QTest::addColumn<QByteArray>("synth");
    QTest::addColumn<QByteArray>("base_and_freq");
    QTest::addColumn<QString>("freq_text");

    // Bit 0 of 0x36 is set for band 0 and cleared for bands 1 and 2 with the other bits kept, as
    // 0xAA->0xAB, 0x55->0x54 and 0xFF->0xFE show.
    QTest::newRow("130-180MHz locks the frequency")
        << 0 << 0xAA << 0xAB << vhf5 << hex("0014E790" "00175890") << "1530000";
    QTest::newRow("400-499MHz unlocks it") << 1 << 0x55 << 0x54 << uhf5 << hex("0044AA20" "00454660") << "4540000";
    QTest::newRow("929-932MHz unlocks it") << 2 << 0xFF << 0xFE << p900 << hex("008D9A7D" "008E0FAD") << "9310125";
}

void TestFrequency::band_selection()
{
    QFETCH(int, band);
    QFETCH(int, byte36_before);
    QFETCH(int, byte36_after);
    QFETCH(QByteArray, synth);
    QFETCH(QByteArray, base_and_freq);
    QFETCH(QString, freq_text);

    // A typed frequency on another raster is replaced by the band's default.
    PagerTable t = table_for_band(0);
    // Starting from a 25 kHz entry proves the preset overwrites both the block at 0x00 and the two
    // words at 0xF0, not just the band fields.
    QVERIFY(meridia::enter_frequency(t, 0, "1370125").ok);
    t.set(0x36, uint8_t(byte36_before));

    apply_band_preset(t, band);

    QCOMPARE(int(t.at(0x36)), byte36_after);
    QCOMPARE(slice(t, 0x00, 16).toHex(' '), synth.toHex(' '));
    QCOMPARE(slice(t, 0xF0, 8).toHex(' '), base_and_freq.toHex(' '));
    // read_freq and band_from_table must recover the preset's own frequency and band from the
    // bytes it wrote.
    QCOMPARE(meridia::read_freq(t), freq_text);
    QCOMPARE(meridia::band_from_table(t), std::optional<int>(band));
}

void TestFrequency::labels_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<QString>("entry"); // typed after selecting the band, if any
    QTest::addColumn<QString>("bfreq");
    QTest::addColumn<QString>("incd");
    QTest::addColumn<QString>("pllr");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("plln");

    // The expected strings match the stored bytes. bfreq is the word at 0xF0 in decimal, incd is
    // byte 0x0D, and pllr is bytes 0x0A-0x0B. plln is bytes 0x04-0x07 in hex with leading zeros
    // dropped, e.g. 00 01 0B E0 gives 10BE0. channel is byte 0x0E in decimal plus KHz.
    QTest::newRow("VHF-5") << 0 << "" << "1370000" << "2" << "2801" << "5KHz" << "B4A0";
    QTest::newRow("VHF-25") << 0 << "1370125" << "1370125" << "8" << "2001" << "25KHz" << "9084";
    QTest::newRow("UHF-5") << 1 << "" << "4500000" << "4" << "1801" << "25KHz" << "10BE0";
    QTest::newRow("UHF-25") << 1 << "4500125" << "4500125" << "4" << "1801" << "25KHz" << "10BE2";
    QTest::newRow("900") << 2 << "" << "9280125" << "4" << "2801" << "25KHz" << "236A2";
}

void TestFrequency::labels()
{
    QFETCH(int, band);
    QFETCH(QString, entry);
    QFETCH(QString, bfreq);
    QFETCH(QString, incd);
    QFETCH(QString, pllr);
    QFETCH(QString, channel);
    QFETCH(QString, plln);

    PagerTable t = table_for_band(band);
    // Rows without an entry show the preset's values; an entry must be accepted or the labels
    // would still reflect the preset.
    if (!entry.isEmpty())
        QVERIFY(meridia::enter_frequency(t, band, entry).ok);

    const PllLabels l = read_pll(t);
    QCOMPARE(l.bfreq, bfreq);
    QCOMPARE(l.incd, incd);
    QCOMPARE(l.pllr, pllr);
    QCOMPARE(l.channel, channel);
    QCOMPARE(l.plln, plln);
}

void TestFrequency::read_freq_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("text");

    // The four bytes at 0xF4 are read as one big-endian unsigned value and printed in decimal
    // without padding, so FFFFFFFF gives 4294967295 rather than -1.
    QTest::newRow("153 MHz") << hex("00175890") << "1530000";
    QTest::newRow("no leading zeros") << hex("00000005") << "5";
    QTest::newRow("zero") << hex("00000000") << "0";
    QTest::newRow("unsigned, all bits set") << hex("FFFFFFFF") << "4294967295";
}

void TestFrequency::read_freq()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, text);

    PagerTable t = build_factory_table();
    // Writes the value most significant byte first; stored[i] is a char, so the uint8_t cast keeps
    // bytes above 0x7F intact.
    for (int i = 0; i < 4; ++i)
        t.set(0xF4 + i, uint8_t(stored[i]));
    QCOMPARE(meridia::read_freq(t), text);
}

void TestFrequency::band_from_table_data()
{
    QTest::addColumn<int>("byte_f1");
    QTest::addColumn<int>("band"); // -1: the band list stays as it was

    // Only byte 0xF1 decides the band: 0x10 and 0x14 give VHF, 0x44 UHF, and 0x80, 0x8E and 0x8F
    // the 900 band. Every other value tried, including erased 0xFF, gives no band.
    QTest::newRow("0x14 VHF") << 0x14 << 0;
    QTest::newRow("0x10 VHF") << 0x10 << 0;
    QTest::newRow("0x44 UHF") << 0x44 << 1;
    QTest::newRow("0x8E 900") << 0x8E << 2;
    QTest::newRow("0x80 900") << 0x80 << 2;
    QTest::newRow("0x8F 900") << 0x8F << 2;
    QTest::newRow("0x20 none") << 0x20 << -1;
    QTest::newRow("0x00 none") << 0x00 << -1;
    QTest::newRow("0x90 none") << 0x90 << -1;
    QTest::newRow("0xFF erased") << 0xFF << -1;
}

void TestFrequency::band_from_table()
{
    QFETCH(int, byte_f1);
    QFETCH(int, band);

    // A default table has every byte 0xFF, so no other byte can suggest a band.
    PagerTable t;
    t.set(0xF1, uint8_t(byte_f1));
    const std::optional<int> got = meridia::band_from_table(t);
    QCOMPARE(got.value_or(-1), band);
}

// Runs the slots without a QApplication, so nothing exercised here can rely on widgets or an event
// loop.
QTEST_APPLESS_MAIN(TestFrequency)
#include "tst_frequency.moc"
