// The "Music & Tone" tab driven as a user drives it: picking types, typing
// melodies, switching the melody mode, and previewing on virtual time.
#include "app/main_window.h"
#include "window_fixture.h"
#include "app/music_page.h"
#include "editors/tone_output.h"
#include "table/factory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace meridia;

namespace {

QString sequence(const std::vector<RecordingToneOutput::Note>& notes)
{
    // Each note becomes "hzxms" and the notes are joined with single spaces, so a pause shows as a
    // 0 Hz entry (as in "0x120") and an empty recording gives an empty string.
    QStringList parts;
    for (const auto& n : notes)
        parts << QStringLiteral("%1x%2").arg(n.hz).arg(n.ms);
    return parts.join(QLatin1Char(' '));
}

// The window's Music page is wired to a recording tone output and a preview hook, so each test can
// read what was played and drive buttons from inside the playback.
struct Fixture : testing::WindowFixture {
    // Every note the page plays is appended to tone.notes; tests install tone.on_play to act after
    // a given note.
    RecordingToneOutput tone;
    // Every playing state the page reports is appended in order, so one complete preview leaves
    // {true, false}.
    QList<bool> preview_hook;

    Fixture()
    {
        // This is set before the tab is selected and before any preview, so no note goes to a real
        // output.
        music().set_tone_output(&tone);
        music().on_preview = [this](bool playing) { preview_hook << playing; };
        window->select_tab(Tab::Music);
    }
    MusicPage& music() { return window->music(); }
    QLineEdit* box(int k) { return window->control<QLineEdit>(QStringLiteral("txtUser_%1").arg(k)); }
    QComboBox* type(int k) { return window->control<QComboBox>(QStringLiteral("cboMusicType_%1").arg(k)); }
    QPushButton* preview(int k) { return window->control<QPushButton>(QStringLiteral("cmdMusic_%1").arg(k)); }
    QPushButton* stop(int k) { return window->control<QPushButton>(QStringLiteral("cmdStop_%1").arg(k)); }
    QCheckBox* chk(int i) { return window->chk(i); }
    void set_multi_tone(bool on)
    {
        // The box is clicked only when its state differs, so asking for the current mode does
        // nothing, and a change goes through the same path a user's click takes.
        if (chk(66)->isChecked() != on)
            chk(66)->click();
    }

    void enter(int k, const QString& text) { WindowFixture::enter(box(k), text); }
    bool idle()
    {
        // The page is idle only if every row, from 0 to melody_slot_count - 1, has Preview enabled
        // and Stop disabled; one busy row makes it false.
        for (int k = 0; k < melody_slot_count; ++k)
            if (!preview(k)->isEnabled() || stop(k)->isEnabled())
                return false;
        return true;
    }
    // Presses "Stop" of row k once the preview has sounded `count` notes.
    void stop_after(int k, int count)
    {
        // Any earlier on_play is replaced. After each recorded note the count is checked, so with
        // count 6 Stop is clicked right after the sixth note lands.
        tone.on_play = [this, k, count](const RecordingToneOutput::Note&) {
            if (int(tone.notes.size()) == count)
                stop(k)->click();
        };
    }
};

} // namespace

class TestMusicPage : public QObject {
    Q_OBJECT
private slots:
    void type_lists_data();
    void type_lists();
    void loading_type_bytes_data();
    void loading_type_bytes();
    void single_tone_entry();
    void mode_switch_reloads_the_boxes();
    void emptied_box_restores_the_melody();
    void passing_through_keeps_steps_that_are_no_note();
    void key_filter_data();
    void key_filter();
    void preview_user_melody_data();
    void preview_user_melody();
    void preview_entries_data();
    void preview_entries();
    void stop_waits_for_the_note_in_progress();
    void closing_the_window_ends_a_preview();
    void pair_join_copies_the_melody();
    void switches_govern_the_rows();
};

void TestMusicPage::type_lists_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("code");
    // Columns: the row, the list index picked, the table address of that row's type byte, and the
    // code stored there; for example, Cap #2 (row 1) at index 2 writes 5 at 0x565.
    QTest::newRow("Reminder, Tone 2") << 17 << 2 << 0x3C0 << 2;
    QTest::newRow("Cap #2, Tone 2") << 1 << 2 << 0x565 << 5;
    QTest::newRow("Cap #16, Vibration") << 15 << 8 << 0x573 << 32;
    QTest::newRow("Filter Match Sound 3, Flash Only") << 19 << 9 << 0x83D << 49;
    QTest::newRow("Filter Match Sound 1, Discrete Beep") << 16 << 10 << 0x76C << 9;
}

// Picking an entry stores its code; the melody box is there only for "User".
void TestMusicPage::type_lists()
{
    QFETCH(int, slot);
    QFETCH(int, entry);
    QFETCH(int, address);
    QFETCH(int, code);
    Fixture f;
    // Capcode rows and the reminder row offer 8 entries, and filter row 16 offers 11.
    QCOMPARE(f.type(0)->count(), 8);
    QCOMPARE(f.type(17)->count(), 8);
    QCOMPARE(f.type(16)->count(), 11);
    QCOMPARE(f.type(slot)->currentIndex(), 0); // the factory table has "User" everywhere
    QVERIFY(!f.box(slot)->isHidden());

    f.type(slot)->setCurrentIndex(entry);
    QCOMPARE(int(f.table().at(address)), code);
    QVERIFY(f.box(slot)->isHidden());
    // Picking "User" again writes 8 to the type byte and shows the melody box again.
    f.type(slot)->setCurrentIndex(0);
    QCOMPARE(int(f.table().at(address)), 8);
    QVERIFY(!f.box(slot)->isHidden());
}

void TestMusicPage::loading_type_bytes_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("box");
    // The same byte reads differently by row: 9 is "Discrete Beep" in a capcode row but "Tone 5"
    // in the reminder row.
    QTest::newRow("9 in a capcode row") << 4 << 9 << "Discrete Beep" << false;
    QTest::newRow("9 in the reminder row") << 17 << 9 << "Tone 5" << false;
    QTest::newRow("2 in the reminder row") << 17 << 2 << "Tone 2" << false;
    QTest::newRow("2 in a filter row") << 18 << 2 << "Tone 5" << false;
    // A byte no entry stands for leaves the row as it was.
    QTest::newRow("unknown byte") << 4 << 0x77 << "User" << true;
    // Code 32 is "Vibration" in Cap #16's list, but Cap #1's list has no such entry, so the row
    // stays at "User".
    QTest::newRow("Vibration in Cap #1") << 0 << 32 << "User" << true;
}

void TestMusicPage::loading_type_bytes()
{
    QFETCH(int, slot);
    QFETCH(int, code);
    QFETCH(QString, shown);
    QFETCH(bool, box);
    Fixture f;
    PagerTable t = build_factory_table();
    // Only the type byte differs from the factory table, so any other write made by loading would
    // show in the final check.
    t.set(melody_slot(slot).type, uint8_t(code));
    f.load(t);
    QCOMPARE(f.type(slot)->currentText(), shown);
    QCOMPARE(!f.box(slot)->isHidden(), box);
    QCOMPARE(int(f.table().at(melody_slot(slot).type)), code); // loading writes nothing back
}

void TestMusicPage::single_tone_entry()
{
    Fixture f;
    QVERIFY(!f.chk(66)->isChecked()); // the factory table is single-tone
    // "101" is padded with zeros to 16 steps and stored with the first step in the top bit, giving
    // 0xA0 at 0x57A and 0x00 at 0x57B.
    f.enter(3, "101");
    QCOMPARE(int(f.table().at(0x57A)), 0xA0);
    QCOMPARE(int(f.table().at(0x57B)), 0x00);
    QCOMPARE(f.box(3)->text(), QString("1010000000000000"));
    QVERIFY(f.messages.log.isEmpty());
}

void TestMusicPage::mode_switch_reloads_the_boxes()
{
    Fixture f;
    QCOMPARE(f.box(0)->text(), QString("1010101010101010")); // 0x574-0x575: AA AA
    f.set_multi_tone(true);
    // The mode bit at 0x596 reads 0 in multi-tone and 1 in single-tone.
    QCOMPARE(tbl_read_bits(f.table(), 0x596, 2, 1), uint8_t(0));
    QCOMPARE(f.box(0)->text(), QString("cde0cde0cde0cde0")); // 0x600: 76 69 5E 00 ...

    f.enter(0, "CCcc");
    QCOMPARE(f.box(0)->text(), QString("CCcc000000000000"));
    // The first step is stored at 0x600. The third step, a lowercase c, is stored at 0x602 as 118,
    // the same byte the factory "cde0" starts with. The fifth step is padding and is stored at
    // 0x604 as 0.
    QCOMPARE(int(f.table().at(0x600)), 238);
    QCOMPARE(int(f.table().at(0x602)), 118);
    QCOMPARE(int(f.table().at(0x604)), 0);

    f.set_multi_tone(false);
    QCOMPARE(tbl_read_bits(f.table(), 0x596, 2, 1), uint8_t(1));
    QCOMPARE(f.box(0)->text(), QString("1010101010101010")); // the pattern was left alone
}

void TestMusicPage::emptied_box_restores_the_melody()
{
    Fixture f;
    const PagerTable before = f.table();
    // An empty entry writes nothing. The box is refilled from the table, which still holds FC FC.
    f.enter(5, "");
    QCOMPARE(f.box(5)->text(), QString("1111110011111100")); // 0x57E-0x57F: FC FC
    QVERIFY(f.table() == before);
}

// Tabbing through a box must not rewrite a step the box cannot show; an
// edit stores the whole melody as shown.
void TestMusicPage::passing_through_keeps_steps_that_are_no_note()
{
    Fixture f;
    PagerTable t = build_factory_table();
    // The mode bit is written so the table loads in multi-tone, as the letters in the box show.
    // 0x55 at 0x610, box 1's first step, is shown as a blank.
    tbl_write_bits(t, 0x596, 2, 0, 1);
    t.set(0x610, 0x55);
    f.load(t);
    QCOMPARE(f.box(1)->text(), QString(" ee0eee0eee0eee0"));
    f.box(1)->setFocus();
    QTRY_VERIFY(f.box(1)->hasFocus());
    // Focus leaves the box with no edit, so the unshowable 0x55 must survive.
    f.window->leave_to_background();
    QCOMPARE(int(f.table().at(0x610)), 0x55);

    f.box(1)->setFocus();
    QTRY_VERIFY(f.box(1)->hasFocus());
    // With the cursor at the end, Backspace drops step 16 and "A" takes its place. Return then
    // stores all 16 shown steps: 0x610 becomes 32 (the blank as shown) and 0x61F becomes 141.
    f.box(1)->setCursorPosition(16);
    QTest::keyClick(f.box(1), Qt::Key_Backspace);
    QTest::keyClicks(f.box(1), "A");
    QTest::keyClick(f.box(1), Qt::Key_Return);
    QCOMPARE(int(f.table().at(0x610)), 32);
    QCOMPARE(int(f.table().at(0x61F)), 141);
}

void TestMusicPage::key_filter_data()
{
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("shown");
    const QString single = "Please input 0 or 1 only!";
    const QString multi = "Please input A ~ G or a ~ g or 0 only!";
    QTest::newRow("single-tone refuses 2") << false << "1201" << QStringList{single} << "1010000000000000";
    QTest::newRow("single-tone refuses letters") << false << "1a" << QStringList{single} << "1000000000000000";
    // "H" and "1" are each refused with their own message and dropped, so only "Cc" is kept and
    // padded.
    QTest::newRow("multi-tone refuses H and 1") << true << "CH1c" << QStringList{multi, multi} << "Cc00000000000000";
    // Only the first 16 of the 20 typed steps are kept, and going past the limit gives no message.
    QTest::newRow("at most 16 steps") << false << "11111111111111110000" << QStringList{} << "1111111111111111";
}

void TestMusicPage::key_filter()
{
    QFETCH(bool, multi);
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    QFETCH(QString, shown);
    Fixture f;
    f.set_multi_tone(multi);
    f.enter(7, typed);
    QCOMPARE(f.messages.texts(), messages);
    for (const auto& e : f.messages.log)
        QCOMPARE(e.icon, Messages::Icon::None);
    QCOMPARE(f.box(7)->text(), shown);
}

void TestMusicPage::preview_user_melody_data()
{
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QString>("melody");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    QTest::newRow("CCcc") << true << "CCcc" << 6 << "1046x240 2101x240 0x1440 1046x240 2101x240 0x1440";
    QTest::newRow("single-tone 1,1, thirteen 0, 1")
        << false << "1100000000000001" << 18
        << "2740x240 0x120 0x120 0x120 0x120 0x120 0x120 0x120 0x120 0x120 0x120 0x120 0x120 0x120 "
           "2740x120 0x120 2740x240 0x120";
}

void TestMusicPage::preview_user_melody()
{
    QFETCH(bool, multi);
    QFETCH(QString, melody);
    QFETCH(int, count);
    QFETCH(QString, expected);
    Fixture f;
    f.set_multi_tone(multi);
    f.enter(2, melody);
    bool playing_state = false;
    // At the first note the test records whether rows 0 and 2 both have Preview locked, only row 2
    // has Stop open, and the page reports it is playing. At note number count, it clicks Stop.
    f.tone.on_play = [&](const RecordingToneOutput::Note&) {
        if (f.tone.notes.size() == 1)
            playing_state = !f.preview(0)->isEnabled() && !f.preview(2)->isEnabled() && f.stop(2)->isEnabled() &&
                            !f.stop(0)->isEnabled() && f.music().music_playing();
        if (int(f.tone.notes.size()) == count)
            f.stop(2)->click();
    };
    f.preview(2)->click();
    QCOMPARE(sequence(f.tone.notes), expected);
    QVERIFY(playing_state);
    QVERIFY(f.idle());
    QVERIFY(!f.music().music_playing());
    // The hook fires exactly twice: true at the start and false at the end.
    QCOMPARE(f.preview_hook, (QList<bool>{true, false}));
}

void TestMusicPage::preview_entries_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("ends_by_itself");
    // Discrete Beep plays one note and ends by itself. Tone 3 runs until stop_after clicks Stop
    // after 6 notes. Vibration and Flash Only play nothing and keep the row busy.
    QTest::newRow("Discrete Beep") << 10 << "2740x100" << true;
    QTest::newRow("Tone 3") << 3 << "2717x120 0x120 2717x120 0x120 2717x120 0x360" << false;
    QTest::newRow("Vibration") << 8 << "" << false;
    QTest::newRow("Flash Only") << 9 << "" << false;
}

void TestMusicPage::preview_entries()
{
    QFETCH(int, entry);
    QFETCH(QString, expected);
    QFETCH(bool, ends_by_itself);
    Fixture f;
    f.type(18)->setCurrentIndex(entry);
    f.stop_after(18, 6);
    f.preview(18)->click();
    QCOMPARE(sequence(f.tone.notes), expected);
    // The row is idle right after the click only if the entry ended by itself or stop_after
    // stopped it; the silent entries are still running.
    QCOMPARE(f.idle(), ends_by_itself || !expected.isEmpty());
    QCOMPARE(f.preview_hook, (QList<bool>{true, false}));
    if (!f.idle()) {
        // A silent alert holds the row until the user presses "Stop".
        QVERIFY(f.stop(18)->isEnabled());
        f.stop(18)->click();
        QVERIFY(f.idle());
    }
}

// "Stop" takes effect when the tone or pause in progress ends.
void TestMusicPage::stop_waits_for_the_note_in_progress()
{
    Fixture f;
    f.set_multi_tone(true);
    f.enter(4, "CCcc");
    const int64_t start = f.clock.now_ms();
    // Stop is clicked at 2300 ms. The notes before it take 240 + 240 + 1440 + 240 = 2160 ms, so
    // the note running then lasts from 2160 to 2400 ms. It is finished, and the preview ends at
    // 2400.
    f.clock.on_advance = [&](int64_t now) {
        if (now - start == 2300) // inside the second pass's "cc"
            f.stop(4)->click();
    };
    f.preview(4)->click();
    QCOMPARE(sequence(f.tone.notes), QString("1046x240 2101x240 0x1440 1046x240 2101x240"));
    QCOMPARE(f.clock.now_ms() - start, int64_t(2400));
    QVERIFY(f.idle());
}

void TestMusicPage::closing_the_window_ends_a_preview()
{
    Fixture f;
    // The window closes while the second note, the pause, is playing. The output is stopped
    // exactly once, and the click still returns.
    f.tone.on_play = [&](const RecordingToneOutput::Note&) {
        if (f.tone.notes.size() == 2)
            f.window->close();
    };
    f.preview(6)->click(); // returns: the loop does not outlive the window
    QCOMPARE(sequence(f.tone.notes), QString("2740x840 0x120"));
    QCOMPARE(f.tone.stops, 1);
}

void TestMusicPage::pair_join_copies_the_melody()
{
    Fixture f;
    // Box 2's pattern goes to 0x578-0x579. Making pair 1 long copies those bytes into row 3's
    // 0x57A-0x57B, and box 3 shows them padded to 16 steps.
    f.enter(2, "1100110011");
    f.window->control<QComboBox>("cboCapLen_1")->setCurrentIndex(1); // the pair made long
    QCOMPARE(f.box(3)->text(), QString("1100110011000000"));
    QCOMPARE(int(f.table().at(0x57A)), int(f.table().at(0x578)));
    QCOMPARE(int(f.table().at(0x57B)), int(f.table().at(0x579)));
}

// "User's Capcode Music Type" unlocks the type lists, "Reminder Select
// Tone" the reminder row, and the reminder's panel is there only while the
// reminder is on.
void TestMusicPage::switches_govern_the_rows()
{
    Fixture f;
    PagerTable t = build_factory_table();
    tbl_write_bits(t, 0x33, 5, 0, 1); // "User's Capcode Music Type" on
    tbl_write_bits(t, 0x595, 7, 0, 1); // "Reminder Select Tone" on
    f.load(t);
    QVERIFY(f.type(0)->isEnabled() && f.type(19)->isEnabled());
    QVERIFY(!f.type(17)->isHidden());
    QVERIFY(f.box(17)->isEnabled());
    QVERIFY(f.window->control(QStringLiteral("lblCapMsc_17"))->isEnabled());

    // Clicking chk(87) hides the reminder row's list and disables its box and its label.
    f.chk(87)->click();
    QVERIFY(f.type(17)->isHidden());
    QVERIFY(!f.box(17)->isEnabled());
    QVERIFY(!f.window->control(QStringLiteral("lblCapMsc_17"))->isEnabled());

    // Clicking chk(35) locks every row's type list, and a second click unlocks them.
    f.chk(35)->click();
    for (int k = 0; k < melody_slot_count; ++k)
        QVERIFY(!f.type(k)->isEnabled());
    f.chk(35)->click();
    QVERIFY(f.type(0)->isEnabled() && f.type(19)->isEnabled());

    // A reload in "Write" mode leaves the editors locked.
    f.window->set_write_mode(true);
    f.window->reload_controls();
    QVERIFY(!f.type(5)->isEnabled());
    // In write mode, Preview stays usable while the type list is locked.
    QVERIFY(f.preview(5)->isEnabled());

    QVERIFY(!f.window->control(QStringLiteral("Picture7"))->isHidden());
    // All three reminder bytes are cleared before the reload, and the reminder panel is then
    // hidden.
    t.set(0x3C, 0x00); // reminder "Disable"
    t.set(0x3C4, 0x00);
    t.set(0x3C5, 0x00);
    f.load(t);
    QVERIFY(f.window->control(QStringLiteral("Picture7"))->isHidden());
}

QTEST_MAIN(TestMusicPage)
#include "tst_music_page.moc"
