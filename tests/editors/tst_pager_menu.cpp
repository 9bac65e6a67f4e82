/*
 * Checks how the menu editor turns eight "off" boxes and two alert switches into the menu codes
 * held in slots 0xFE down to 0xF8, and how read_menu_switches gets the boxes back from those
 * slots. Each test starts from build_factory_table, calls menu_icon or a store function on it, and
 * then compares single bytes or bits. RecordingMessages collects any message box, so a test can
 * check that none or exactly one was shown. The tone list code at 0x31 and store_user_music_type,
 * which writes 0x31, 0x32, 0x715 and 0x72D together, are covered as well.
 */
#include "editors/pager_menu.h"
#include "table/factory.h"

#include <QTest>

using namespace meridia;

namespace {

// "10100000": chkMenu(0) first, '1' for a checked box.
MenuSwitches switches(const QString& boxes, bool silent, bool volume)
{
    MenuSwitches s;
    // Character t of boxes sets entry t, so "10000000" switches off entry 0 only.
    for (int t = 0; t < menu_entry_count; ++t)
        s.off[t] = boxes[t] == QLatin1Char('1');
    s.silent_off_alert_disable = silent;
    s.alert_volume_off = volume;
    return s;
}

// Slots 0xFE down to 0xF8, decimal, "20" for an empty one shown as "-".
QString menu_slots(const PagerTable& t)
{
    QStringList out;
    for (int a = 0xFE; a >= 0xF8; --a)
        out << (t.at(a) == 0x20 ? QStringLiteral("-") : QString::number(t.at(a)));
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestPagerMenu : public QObject {
    Q_OBJECT
private slots:
    void menu_list_data();
    void menu_list();
    void nothing_switched_off_is_refused();
    void every_choice_loads_back();
    void factory_menu_loads();
    void stray_codes_are_ignored();
    void tone_list();
    void user_music_type();
};

void TestPagerMenu::menu_list_data()
{
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("volume");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("full_flag");

    // Entry u owns menu code 7 + u, and the codes of the entries still on fill the slots from 0xFE
    // in descending order. So with Zoom In/Out (entry 0, code 7) off, 14 down to 8 remain; with
    // CAP-ON (entry 7, code 14) off, 13 down to 7 remain.
    QTest::newRow("only Zoom In/Out off") << "10000000" << false << false << "14 13 12 11 10 9 8" << 0;
    QTest::newRow("Set Time and Set Alarm off") << "00110000" << false << false << "14 13 12 11 8 7 -" << 0;
    QTest::newRow("Set Scroll and Set Alert Type off, code 13 stays")
        << "01000010" << true << false << "14 13 12 11 10 9 7" << 0;
    // Code 13 belongs to Set Alert Type, but it stays in the list unless the silent and volume
    // switches are off too.
    QTest::newRow("all three alert switches off, code 13 leaves")
        << "01000010" << true << true << "14 12 11 10 9 7 -" << 0;
    // With all eight codes on, only seven fit, so code 7 is left out and 0x32 bit 6 records that
    // the list is full.
    QTest::newRow("only Set Alert Type off: eight entries on") << "00000010" << true << false << "14 13 12 11 10 9 8" << 1;
    QTest::newRow("everything off") << "11111111" << true << true << "- - - - - - -" << 0;
    QTest::newRow("CAP-ON off") << "00000001" << false << false << "13 12 11 10 9 8 7" << 0;
}

void TestPagerMenu::menu_list()
{
    QFETCH(QString, boxes);
    QFETCH(bool, silent);
    QFETCH(bool, volume);
    QFETCH(QString, list);
    QFETCH(int, full_flag);
    PagerTable t = build_factory_table();
    const uint8_t frequency_low = t.at(0xF7);
    RecordingMessages messages;
    const MenuIconResult r = menu_icon(t, 0, switches(boxes, silent, volume), false, messages);
    QVERIFY(!r.refused);
    QVERIFY(messages.log.isEmpty());
    QCOMPARE(menu_slots(t), list);
    QCOMPARE(int(tbl_read_bits(t, 0x32, 6, 1)), full_flag);
    QCOMPARE(t.at(0xF7), frequency_low); // the eighth code never lands on the frequency
    const bool cap_on_off = boxes[7] == QLatin1Char('1');
    QCOMPARE(int(tbl_read_bits(t, 0x595, 0, 1)), int(cap_on_off));
    QCOMPARE(r.cap_priority_visible, !cap_on_off);
    // tone_visible follows box 6, the Set Alert Type box.
    QCOMPARE(r.tone_visible, boxes[6] == QLatin1Char('1'));
}

void TestPagerMenu::nothing_switched_off_is_refused()
{
    PagerTable t = build_factory_table();
    const PagerTable before = t;
    RecordingMessages messages;
    const MenuIconResult r = menu_icon(t, 2, switches("00000000", false, false), false, messages);
    QVERIFY(r.refused);
    QCOMPARE(messages.texts(), QStringList{"You must disable one option"});
    // The refusal leaves the factory table byte for byte as it was.
    QVERIFY(t == before);
}

// Whatever the boxes, loading the list gives the same boxes back; "Set
// Alert Type Off" comes back from 0x33 bit 1.
void TestPagerMenu::every_choice_loads_back()
{
    RecordingMessages messages;
    // Mask 0 is skipped because switching nothing off is refused; the loops cover the other 255
    // box sets with all four settings of the two alert switches.
    for (int mask = 1; mask < 256; ++mask) {
        for (int alert = 0; alert < 4; ++alert) {
            PagerTable t = build_factory_table();
            MenuSwitches s;
            for (int u = 0; u < menu_entry_count; ++u)
                s.off[u] = mask & (1 << u);
            s.silent_off_alert_disable = alert & 1;
            s.alert_volume_off = alert & 2;
            QVERIFY(!menu_icon(t, set_alert_type_entry, s, false, messages).refused);
            const auto loaded = read_menu_switches(t);
            for (int u = 0; u < menu_entry_count; ++u)
                QVERIFY2(loaded[u] == s.off[u], qPrintable(QStringLiteral("boxes %1 entry %2").arg(mask, 8, 2).arg(u)));
        }
    }
}

void TestPagerMenu::factory_menu_loads()
{
    const auto off = read_menu_switches(build_factory_table());
    // The factory table switches off Set Time (entry 2) only.
    const std::array<bool, 8> only_set_time = {false, false, true, false, false, false, false, false};
    QCOMPARE(off, only_set_time);
}

void TestPagerMenu::stray_codes_are_ignored()
{
    PagerTable t = build_factory_table();
    for (int a = 0xF8; a <= 0xFE; ++a)
        t.set(a, 0xFF);
    // 9 is Set Time's code (7 + 2), so Set Time is the only entry read from the slots as on, and
    // the 0xFF bytes match no entry and are ignored.
    t.set(0xFB, 9);
    const auto off = read_menu_switches(t);
    const std::array<bool, 8> all_but_set_time = {true, true, false, true, true, true, false, true};
    QCOMPARE(off, all_but_set_time);
}

void TestPagerMenu::tone_list()
{
    PagerTable t = build_factory_table();
    QCOMPARE(tone_index_of(t), std::nullopt); // 0x24: the capcode's own melody
    const int values[] = {1, 2, 3, 4, 17, 18, 19, 20, 21, 22, 23, 24, 32, 34};
    // Tone list index i stores values[i] at 0x31 and reads back as i; the factory code 0x24 is not
    // in the list, hence the nullopt above.
    for (int i = 0; i < 14; ++i) {
        store_tone(t, i);
        QCOMPARE(int(t.at(0x31)), values[i]);
        QCOMPARE(tone_index_of(t), std::optional<int>(i));
    }
}

void TestPagerMenu::user_music_type()
{
    PagerTable t = build_factory_table();
    // Clearing the three bytes first makes the expected values show exactly which bits the store
    // sets.
    t.set(0x32, 0x00);
    t.set(0x715, 0x00);
    t.set(0x72D, 0x00);
    store_user_music_type(t, false, 12);
    QCOMPARE(int(t.at(0x31)), 32); // "Vibration" comes back
    QCOMPARE(int(t.at(0x32)), 0x80);
    QCOMPARE(int(t.at(0x715)), 0x1A);
    QCOMPARE(int(t.at(0x72D)), 0x90); // companion bit 7 and "Manual Write" off

    // Passing true undoes it: 0x31 returns to 0x24, 0x32 and 0x715 clear, and 0x72D loses bit 7
    // but keeps 0x10.
    store_user_music_type(t, true, 12);
    QCOMPARE(int(t.at(0x31)), 0x24);
    QCOMPARE(int(t.at(0x32)), 0x00);
    QCOMPARE(int(t.at(0x715)), 0x00);
    QCOMPARE(int(t.at(0x72D)), 0x10);
}

QTEST_APPLESS_MAIN(TestPagerMenu)
#include "tst_pager_menu.moc"
