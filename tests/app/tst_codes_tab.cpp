// The "Freq. & Codes" tab driven as a user drives it: typing into the boxes
// and leaving them, picking pair lengths and bands.
#include "app/main_window.h"
#include "window_fixture.h"
#include "table/factory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace meridia;

namespace {

// Fetches a QLineEdit by object name through the fixture's control lookup, so each check names the
// box it reads.
struct Fixture : testing::WindowFixture {
    QLineEdit* box(const QString& name) { return control<QLineEdit>(name); }
};

} // namespace

class TestCodesTab : public QObject {
    Q_OBJECT
private slots:
    void short_capcode_entry();
    void refused_capcodes_data();
    void refused_capcodes();
    void invalid_capcode_blocks_next_transfer();
    void long_pair_round_trip();
    void loading_long_pairs_changes_nothing();
    void frequency_entry_data();
    void frequency_entry();
    void filter_words();
};

// Slot 3's four bytes start at 0xB0 + 4*3 = 0xBC. Entering 123 sets 0xBD..0xBF to 00 80 7B, and
// 0x7B is 123. The box shows the capcode padded to seven digits and no message is raised.
void TestCodesTab::short_capcode_entry()
{
    Fixture f;
    f.enter("txtAddr_3", "123");
    QCOMPARE(int(f.table().at(0xB0 + 4 * 3 + 1)), 0x00);
    QCOMPARE(int(f.table().at(0xB0 + 4 * 3 + 2)), 0x80);
    QCOMPARE(int(f.table().at(0xB0 + 4 * 3 + 3)), 0x7B);
    QCOMPARE(f.box("txtAddr_3")->text(), QString("0000123"));
    QVERIFY(f.messages.log.isEmpty());
}

void TestCodesTab::refused_capcodes_data()
{
    // Each row pairs a typed text with the only message expected. Letters are refused as
    // non-numeric, while 0 and 2031616 fall just outside 1..2031615.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters") << "12a" << "Please insert a numeric!";
    QTest::newRow("zero") << "0" << "Please insert a number between 1 to 2031615";
    QTest::newRow("too big for a short row") << "2031616" << "Please insert a number between 1 to 2031615";
}

void TestCodesTab::refused_capcodes()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Fixture f;
    const PagerTable before = f.table();
    f.enter("txtAddr_0", typed);
    QCOMPARE(f.messages.texts(), QStringList{message});
    // A refusal writes nothing; the box gets back the text held in the table, the factory capcode
    // 1234567.
    QVERIFY(f.table() == before);
    QCOMPARE(f.box("txtAddr_0")->text(), QString("1234567")); // restored from the table
    // QTRY_VERIFY retries until its timeout, so focus that comes back through the event loop is
    // still seen.
    QTRY_VERIFY(f.box("txtAddr_0")->hasFocus());
}

void TestCodesTab::invalid_capcode_blocks_next_transfer()
{
    Fixture f;
    const PagerTable before = f.table();
    // 2031615 passes the range check but is refused as a capcode. Unlike a range refusal, the box
    // keeps the typed text and field_error is raised.
    f.enter("txtAddr_0", "2031615");
    QCOMPARE(f.messages.texts(), QStringList{"Invalid Capcode!"});
    QVERIFY(f.table() == before);
    QCOMPARE(f.box("txtAddr_0")->text(), QString("2031615"));
    QVERIFY(f.window->state().field_error);
    // The raised field_error stops this write command before any transfer dialog opens.
    f.window->transfer_command(1);
    QCOMPARE(f.dialogs_opened, 0);
}

void TestCodesTab::long_pair_round_trip()
{
    Fixture f;
    // Index 1 is "Long". It joins slots 2 and 3, hides slot 3's box and makes slot 2's box take
    // ten digits up to 4291000000.
    f.window->control<QComboBox>("cboCapLen_1")->setCurrentIndex(1); // slots 2 and 3
    QVERIFY(f.box("txtAddr_3")->isHidden());
    QCOMPARE(f.window->control("Label1_2")->toolTip(),
             QString("Please input Capcode( 10 Dec digits between 1 and 4291000000 )."));
    f.enter("txtAddr_2", "2101249");
    QCOMPARE(f.messages.texts(), QStringList());
    // The long value fills seven bytes from 0xB9, the second byte of slot 2 (0xB8), through 0xBF
    // at the end of slot 3. Bit 0x40 at 0xB9 is the flag the later checks clear.
    const uint8_t expected[] = {0x40, 0x00, 0x01, 0x83, 0x5F, 0xFF, 0xFE}; // 0x83: slot 3's first byte, untouched
    for (int i = 0; i < 7; ++i)
        QCOMPARE(int(f.table().at(0xB9 + i)), int(expected[i]));
    QCOMPARE(f.box("txtAddr_2")->text(), QString("0002101249"));

    // This is one above the long range's upper bound.
    f.enter("txtAddr_2", "4291000001");
    QCOMPARE(f.messages.last(), QString("Please insert a number between 1 to 4291000000"));

    // Back to short: both flags cleared, both boxes the default capcode.
    f.window->control<QComboBox>("cboCapLen_1")->setCurrentIndex(0);
    // Going back to "Short" clears bit 0x40 in the second byte of both slots, 0xB9 and 0xBD.
    QCOMPARE(int(f.table().at(0xB9) & 0x40), 0);
    QCOMPARE(int(f.table().at(0xBD) & 0x40), 0);
    QCOMPARE(f.box("txtAddr_2")->text(), QString("1234567"));
    QCOMPARE(f.box("txtAddr_3")->text(), QString("1234567"));
    QVERIFY(!f.box("txtAddr_3")->isHidden());
}

void TestCodesTab::loading_long_pairs_changes_nothing()
{
    Fixture f;
    // Pair 2 joins slots 4 and 5, whose bytes start at 0xC0, and pair 5 joins slots 10 and 11 at
    // 0xD8. Filling 0xD9..0xDF with 0xFF sets bit 0x40 there, so pair 5 is flagged long yet holds
    // no capcode.
    PagerTable t = build_factory_table();
    // Pair 2 long with 2101249; pair 5 long-flagged but erased (no decoding case).
    const uint8_t pair2[] = {0x40, 0x00, 0x01, 0x85, 0x5F, 0xFF, 0xFE};
    for (int i = 0; i < 7; ++i)
        t.set(0xC1 + i, pair2[i]);
    for (int a = 0xD9; a < 0xE0; ++a)
        t.set(a, 0xFF);
    tbl_write_bits(t, 0x73, 4, 1, 1); // "En" of slot 4, so the frame follows it
    f.load(t);
    QCOMPARE(f.messages.texts(), QStringList());
    QCOMPARE(f.window->control<QComboBox>("cboCapLen_2")->currentText(), QString("Long"));
    QCOMPARE(f.window->control<QComboBox>("cboCapLen_5")->currentText(), QString("Long"));
    QCOMPARE(f.box("txtAddr_4")->text(), QString("0002101249"));
    QCOMPARE(f.box("txtAddr_10")->text(), QString());
    // Loading shows the pairs but writes nothing back over 0xB0..0xEF.
    for (int a = 0xB0; a < 0xF0; ++a)
        QCOMPARE(int(f.table().at(a)), int(t.at(a)));
}

void TestCodesTab::frequency_entry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // stored is the 4-byte big-endian value expected at 0xF4. A refused entry leaves the factory
    // 1530000 there.
    QTest::addColumn<uint>("stored");
    QTest::newRow("on the 5 kHz raster") << "1530050" << "" << 1530050u;
    QTest::newRow("25 kHz raster") << "1370125" << "" << 1370125u;
    QTest::newRow("off both rasters") << "1370030" << "Channel Spacing Error!" << 1530000u;
    QTest::newRow("below the band") << "1299999"
                                    << "Frequency setting error(1300000 < = Frequency < =1800000 )" << 1530000u;
}

void TestCodesTab::frequency_entry()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(uint, stored);
    Fixture f;
    f.enter("txtFreq", typed);
    QCOMPARE(f.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(f.table().read_be(0xF4, 4), stored);
    // field_error is raised exactly when a message was shown.
    QCOMPARE(f.window->state().field_error, !message.isEmpty());
    if (message.isEmpty())
        QCOMPARE(f.window->control<QLabel>("lblBfreq")->text(), QString::number(f.table().read_be(0xF0, 4)));
}

void TestCodesTab::filter_words()
{
    Fixture f;
    QCOMPARE(f.window->control<QLabel>("lblLeng_1")->text(), QString("Disable"));
    // Filter 1 keeps its length at 0x800 and its characters from 0x802, so "URGENT" fills
    // 0x802..0x807 and its length shows as "6".
    f.enter("txtFilter_1", "URGENT");
    QCOMPARE(f.window->control<QLabel>("lblLeng_1")->text(), QString("6"));
    QCOMPARE(int(f.table().at(0x800)), 6);
    QCOMPARE(int(f.table().at(0x802)), int('U'));
    QCOMPARE(int(f.table().at(0x807)), int('T'));
    // An empty filter stores length 0, and the label goes back to "Disable".
    f.enter("txtFilter_1", "");
    QCOMPARE(int(f.table().at(0x800)), 0);
    QCOMPARE(f.window->control<QLabel>("lblLeng_1")->text(), QString("Disable"));
}

QTEST_MAIN(TestCodesTab)
#include "tst_codes_tab.moc"
