// Melody slots, both melody encodings, the key filter, and the preview's
// sequence of tones and rests on virtual time.
#include "editors/melodies.h"
#include "editors/melody_preview.h"

#include <QTest>

using namespace meridia;

namespace {

// "1046x240 0x120 ..." for readable failures.
QString sequence(const std::vector<RecordingToneOutput::Note>& notes)
{
    // Builds one "hzxms" token per recorded note, so a rest recorded as 0 Hz for 120 ms reads
    // "0x120"; an empty list gives an empty string.
    QStringList parts;
    for (const auto& n : notes)
        parts << QStringLiteral("%1x%2").arg(n.hz).arg(n.ms);
    return parts.join(QLatin1Char(' '));
}

// Plays until the preview has sounded `count` tones and rests, the way a
// user pressing "Stop" during the last of them would end it.
QString play_count(const std::function<void(ToneOutput&, Clock&, const std::function<bool()>&)>& play, int count)
{
    RecordingToneOutput out;
    VirtualClock clock;
    // The predicate captures out by reference and the preview asks it again as it plays, so it
    // turns false once the count-th tone or rest has been recorded; with count 6 exactly six
    // tokens come back.
    play(out, clock, [&] { return int(out.notes.size()) < count; });
    return sequence(out.notes);
}

// A tone table written the way the pager's tone list reads: pairs of
// (code, duration x 10 ms), with repeats spelled out.
using Pairs = std::vector<std::pair<int, int>>;
Pairs repeated(const Pairs& p, int times)
{
    // Concatenates p the given number of times, and times 0 gives an empty table; the calls nest,
    // so repeated(repeated(x, 7) + y, 2) is x seven times, then y, then the same again.
    Pairs out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
Pairs operator+(Pairs a, const Pairs& b)
{
    // a is taken by value, so the caller's left operand is not changed.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// Needed so that addColumn<Pairs> and QFETCH can carry the vector through the test data.
Q_DECLARE_METATYPE(Pairs)

class TestMelodies : public QObject {
    Q_OBJECT
private slots:
    void slot_addresses_data();
    void slot_addresses();
    void type_codes_data();
    void type_codes();
    void note_codes_data();
    void note_codes();
    void bytes_that_are_no_note();
    void tone_frequency_rounding_data();
    void tone_frequency_rounding();
    void single_tone_store_data();
    void single_tone_store();
    void boxes_follow_the_melody_mode();
    void key_filter_data();
    void key_filter();
    void user_melody_previews_data();
    void user_melody_previews();
    void tone_tables_data();
    void tone_tables();
    void stop_ends_after_the_note_in_progress_data();
    void stop_ends_after_the_note_in_progress();
};

void TestMelodies::slot_addresses_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("pattern");
    QTest::addColumn<int>("notes");
    // Capcode slots 0 to 15 sit side by side: type bytes one apart (0x564 + 15 = 0x573), patterns
    // two apart (0x574 + 30 = 0x592) and note rows sixteen apart (0x600 + 240 = 0x6F0); for slots
    // 16 to 19 each note row starts two bytes after its pattern.
    QTest::newRow("Cap #1") << 0 << 0x564 << 0x574 << 0x600;
    QTest::newRow("Cap #16") << 15 << 0x573 << 0x592 << 0x6F0;
    QTest::newRow("Filter Match Sound 1") << 16 << 0x76C << 0x75A << 0x75C;
    QTest::newRow("Reminder") << 17 << 0x3C0 << 0x773 << 0x775;
    QTest::newRow("Filter Match Sound 2") << 18 << 0x82A << 0x82B << 0x82D;
    QTest::newRow("Filter Match Sound 3") << 19 << 0x83D << 0x83E << 0x840;
}

// Each store lands on its slot's bytes and nowhere else.
void TestMelodies::slot_addresses()
{
    QFETCH(int, slot);
    QFETCH(int, type);
    QFETCH(int, pattern);
    QFETCH(int, notes);
    PagerTable t;
    // Both tables start zeroed and get the same expected edits, so the final equality proves the
    // stores wrote those bytes and nothing else.
    t.fill(0x00);
    PagerTable expected = t;

    store_music_type(t, slot, Tone1);
    expected.set(type, 1);
    // The first step is bit 7 of the first pattern byte and the sixteenth is bit 0 of the second,
    // hence 0x80 and 0x01.
    Single_Data(t, slot, "1000000000000001");
    expected.set(pattern, 0x80);
    expected.set(pattern + 1, 0x01);
    // Clearing bit 2 of 0x596 selects the note encoding for the User_Data call below; it goes into
    // both tables so the comparison still holds.
    tbl_write_bits(t, 0x596, 2, 0, 1);
    tbl_write_bits(expected, 0x596, 2, 0, 1);
    // Only 'C' (238) and 'b' (62) differ from the zeroed row, because each '0' is a rest stored as
    // code 0.
    User_Data(t, slot, "C00000000000000b");
    expected.set(notes, 238);
    expected.set(notes + 15, 62);
    QVERIFY(t == expected);
    QCOMPARE(read_SingleMsc(t, slot), QString("1000000000000001"));
    QCOMPARE(read_UserMsc(t)[slot], QString("C00000000000000b"));
}

void TestMelodies::type_codes_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("entry"); // -1: no entry shows it
    // The same entry has different codes in a capcode row and in the reminder (Tone 2 is 5 and 2),
    // and code 9 means Discrete Beep in one but Tone 5 in the other.
    QTest::newRow("Tone 2, capcode row") << 1 << 5 << int(Tone2);
    QTest::newRow("Tone 2, reminder") << 17 << 2 << int(Tone2);
    QTest::newRow("9, capcode row: Discrete Beep") << 3 << 9 << int(DiscreteBeep);
    QTest::newRow("9, reminder: Tone 5") << 17 << 9 << int(Tone5);
    QTest::newRow("Tone 7, reminder") << 17 << 11 << int(Tone7);
    QTest::newRow("User, reminder") << 17 << 8 << int(User);
    QTest::newRow("Vibration, filter sound") << 16 << 32 << int(Vibration);
    QTest::newRow("Flash Only, filter sound 3") << 19 << 49 << int(FlashOnly);
    QTest::newRow("Vibration is not offered in Cap #1") << 0 << 32 << -1;
    QTest::newRow("Discrete Beep is not offered in Cap #1") << 0 << 9 << -1;
    QTest::newRow("5, reminder") << 17 << 5 << -1;
    QTest::newRow("unknown byte") << 4 << 0x77 << -1;
}

void TestMelodies::type_codes()
{
    QFETCH(int, slot);
    QFETCH(int, code);
    QFETCH(int, entry);
    PagerTable t;
    // Only the type byte is set, so the loaded entry depends on that code and the slot alone.
    t.set(melody_slot(slot).type, uint8_t(code));
    const auto shown = read_music(t)[slot];
    QCOMPARE(shown.value_or(-1), entry);
    if (entry < 0)
        return;
    // 0xEE goes in first, so the check below can only pass if store_music_type wrote the code
    // itself.
    t.set(melody_slot(slot).type, 0xEE);
    store_music_type(t, slot, entry);
    QCOMPARE(int(t.at(melody_slot(slot).type)), code);
}

void TestMelodies::note_codes_data()
{
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("hz");
    // Upper-case letters are the lower octave and lower-case letters the upper one, and codes fall
    // as pitch rises. Every frequency here matches 250000 / (code + 1) rounded: for example, 238
    // gives 1046.03, shown as 1046.
    const struct { char letter; int code; int hz; } rows[] = {
        {'C', 238, 1046}, {'D', 212, 1174}, {'E', 189, 1316}, {'F', 178, 1397}, {'G', 158, 1572},
        {'A', 141, 1761}, {'B', 126, 1969}, {'c', 118, 2101}, {'d', 105, 2358}, {'e', 94, 2632},
        {'f', 89, 2778},  {'g', 79, 3125},  {'a', 70, 3521},  {'b', 62, 3968},
    };
    for (const auto& r : rows)
        QTest::newRow(QByteArray(1, r.letter).constData()) << QChar(r.letter) << r.code << r.hz;
    // '0' is the rest; its code 0 is skipped below because the preview records a rest as 0 Hz
    // instead of looking it up in tone_frequency.
    QTest::newRow("rest") << QChar('0') << 0 << 0;
}

void TestMelodies::note_codes()
{
    QFETCH(QChar, letter);
    QFETCH(int, code);
    QFETCH(int, hz);
    QCOMPARE(code_to_note(uint8_t(code)), letter);
    QCOMPARE(int(note_to_code(letter)), code);
    if (code != 0)
        QCOMPARE(tone_frequency(code), hz);
}

// A byte that is no note shows as a space, and a space stores 32: the
// melody survives a load and store only where it holds notes.
void TestMelodies::bytes_that_are_no_note()
{
    PagerTable t;
    tbl_write_bits(t, 0x596, 2, 0, 1);
    const int at = melody_slot(5).notes;
    for (int i = 0; i < melody_steps; ++i)
        t.set(at + i, 0);
    // 0x20, 0x55 and 0xFF match no letter, so all three show as a space.
    t.set(at, 0x20);
    t.set(at + 1, 0x55);
    t.set(at + 2, 0xFF);
    const QString shown = read_MultiMsc(t, 5);
    QCOMPARE(shown, QString("   0000000000000"));
    // Storing the shown text back writes the space's code 32 for all three, so 0x55 and 0xFF are
    // lost while the zeros stay rests.
    Multi_Data(t, 5, shown);
    QCOMPARE(int(t.at(at)), 32);
    QCOMPARE(int(t.at(at + 1)), 32);
    QCOMPARE(int(t.at(at + 2)), 32);
    // Letters are case-sensitive, and whatever else reaches a box stores
    // its single-byte code ("?" when it has none).
    QCOMPARE(int(note_to_code('h')), int('h'));
    QCOMPARE(int(note_to_code(QChar(0x263A))), int('?'));
}

void TestMelodies::tone_frequency_rounding_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("hz");
    QTest::newRow("built-in tone pitch") << 91 << 2717;
    // 250000 / 32 is exactly 7812.5, and the expected 7812 is the even neighbour, not 7813.
    QTest::newRow("half rounds down to even") << 31 << 7812;
    QTest::newRow("exact") << 99 << 2500;
    // 250000 / 160 is 1562.5, which again goes to the even value, 1562.
    QTest::newRow("another half to even") << 159 << 1562;
    // Code 32 is the byte a space stores; 7576 is also the pitch the preview sounds for a run of
    // non-note bytes.
    QTest::newRow("space") << 32 << 7576;
    // 250000 / 256 = 976.56, so the largest byte gives 977 Hz.
    QTest::newRow("largest divisor") << 255 << 977;
}

void TestMelodies::tone_frequency_rounding()
{
    QFETCH(int, code);
    QFETCH(int, hz);
    QCOMPARE(tone_frequency(code), hz);
}

void TestMelodies::single_tone_store_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("shown");
    // "101" sets bits 7 and 5 of the first byte (0xA0), and the box shows the text padded with '0'
    // to sixteen steps.
    QTest::newRow("short entry is padded") << "101" << 0xA0 << 0x00 << "1010000000000000";
    QTest::newRow("last step is bit 0 of the second byte") << "0000000000000001" << 0x00 << 0x01 << "0000000000000001";
    // Any character other than '0' counts as a beep, so 'x', ' ' and '1' set the top three bits
    // (0xE0), yet the shown text keeps the typed characters.
    QTest::newRow("any other character is a tone") << "x 1" << 0xE0 << 0x00 << "x 10000000000000";
    // Only the first sixteen characters are used, so the seventeenth character, a '0', is dropped.
    QTest::newRow("longer text is cut") << "11111111111111110" << 0xFF << 0xFF << "1111111111111111";
}

void TestMelodies::single_tone_store()
{
    QFETCH(QString, typed);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, shown);
    PagerTable t;
    // The reminder is slot 17: its pattern is at 0x773 and its note row two bytes later, at 0x775.
    const int at = melody_slot(17).pattern;
    QCOMPARE(Single_Data(t, 17, typed), shown);
    QCOMPARE(int(t.at(at)), first);
    QCOMPARE(int(t.at(at + 1)), second);
    // A default-constructed table reads 0xFF here, so this byte shows the two-byte store stopped
    // at the end of the pattern.
    QCOMPARE(int(t.at(at + 2)), 0xFF); // the reminder's note row right behind is not touched
}

// The mode bit picks the encoding both ways; the other one is left alone.
void TestMelodies::boxes_follow_the_melody_mode()
{
    PagerTable t;
    t.fill(0);
    tbl_write_bits(t, 0x596, 2, 1, 1);
    // With bit 2 set, User_Data stores and returns the single-tone pattern, even though slot 2
    // also has a note row.
    QCOMPARE(User_Data(t, 2, "11"), QString("1100000000000000"));
    tbl_write_bits(t, 0x596, 2, 0, 1);
    QCOMPARE(User_Data(t, 2, "CCcc"), QString("CCcc000000000000"));
    // Slot 2's note row starts at 0x600 + 2 × 16 = 0x620, so "CCcc" lands at 0x620 to 0x623 and
    // the first rest at 0x624.
    QCOMPARE(int(t.at(0x620)), 238);
    QCOMPARE(int(t.at(0x622)), 118);
    QCOMPARE(int(t.at(0x624)), 0);
    QCOMPARE(read_UserMsc(t)[2], QString("CCcc000000000000"));
    tbl_write_bits(t, 0x596, 2, 1, 1);
    // Setting the bit again shows the pattern stored first, so the note store left the pattern
    // bytes alone.
    QCOMPARE(read_UserMsc(t)[2], QString("1100000000000000"));
}

void TestMelodies::key_filter_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<QChar>("key");
    QTest::addColumn<QString>("message"); // empty: the key passes
    const QString single = "Please input 0 or 1 only!";
    const QString multi = "Please input A ~ G or a ~ g or 0 only!";
    // Single-tone boxes pass only '0', '1' and backspace (8), and multi-note boxes pass A to G, a
    // to g, '0' and backspace. The '@' and '`' rows sit just below 'A' and 'a', and 'H' and 'h'
    // just above the letter ranges.
    QTest::newRow("single 1") << true << QChar('1') << "";
    QTest::newRow("single 0") << true << QChar('0') << "";
    QTest::newRow("single backspace") << true << QChar(8) << "";
    QTest::newRow("single 2") << true << QChar('2') << single;
    QTest::newRow("single C") << true << QChar('C') << single;
    QTest::newRow("single space") << true << QChar(' ') << single;
    QTest::newRow("multi A") << false << QChar('A') << "";
    QTest::newRow("multi G") << false << QChar('G') << "";
    QTest::newRow("multi g") << false << QChar('g') << "";
    QTest::newRow("multi 0") << false << QChar('0') << "";
    QTest::newRow("multi backspace") << false << QChar(8) << "";
    QTest::newRow("multi H") << false << QChar('H') << multi;
    QTest::newRow("multi h") << false << QChar('h') << multi;
    QTest::newRow("multi 1") << false << QChar('1') << multi;
    QTest::newRow("multi @ (just below A)") << false << QChar('@') << multi;
    QTest::newRow("multi ` (just below a)") << false << QChar('`') << multi;
}

void TestMelodies::key_filter()
{
    QFETCH(bool, single);
    QFETCH(QChar, key);
    QFETCH(QString, message);
    // A refused key yields its message and an accepted one nullopt, which value_or maps to the
    // empty string the rows use.
    QCOMPARE(refused_melody_key(single, key).value_or(QString()), message);
}

void TestMelodies::user_melody_previews_data()
{
    // Each step lasts 120 ms, and equal neighbouring notes merge into one tone and a run of '0'
    // into one rest. So "CCcc" plus twelve rests plays 1046 Hz for 240 ms, 2101 Hz for 240 ms and
    // a 12 × 120 = 1440 ms rest, then starts again at once.
    QTest::addColumn<bool>("notes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    QTest::newRow("CCcc repeats without a gap")
        << true << "CCcc000000000000" << 6 << "1046x240 2101x240 0x1440 1046x240 2101x240 0x1440";
    QTest::newRow("a run of unknown bytes sounds their code")
        << true << "  C0000000000000" << 3 << "7576x240 1046x120 0x1560";
    // In the single-tone encoding, a run of '1' merges into one 2740 Hz beep, while each '0' is
    // its own 120 ms rest. A pattern that ends on a beep still gets one 120 ms rest before it
    // repeats, which is why "1111111111111111" plays 16 × 120 = 1920 ms and then 0x120.
    QTest::newRow("single-tone 1,1, thirteen 0, 1")
        << false << "1100000000000001" << 18
        << "2740x240 0x120 0x120 0x120 0x120 0x120 0x120 0x120 0x120 0x120 0x120 0x120 0x120 0x120 "
           "2740x120 0x120 2740x240 0x120";
    QTest::newRow("single-tone runs") << false << "1011100000000000" << 5 << "2740x120 0x120 2740x360 0x120 0x120";
    QTest::newRow("single-tone all on") << false << "1111111111111111" << 3 << "2740x1920 0x120 2740x1920 0x120";
}

void TestMelodies::user_melody_previews()
{
    QFETCH(bool, notes);
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, expected);
    const QString played = play_count(
        [&](ToneOutput& out, Clock& clock, const std::function<bool()>& playing) {
            // The same count-limited harness drives either encoding; the flag only picks the
            // player.
            if (notes)
                play_notes(text, out, clock, playing);
            else
                play_pattern(text, out, clock, playing);
        },
        count);
    QCOMPARE(played, expected);
}

void TestMelodies::tone_tables_data()
{
    QTest::addColumn<int>("tone");
    QTest::addColumn<Pairs>("pairs");
    // Tone 1 is four repeats of code 91 for 84 ticks (840 ms) followed by a 120 ms rest.
    QTest::newRow("Tone 1") << 1 << repeated({{91, 84}, {0, 12}}, 4);
    QTest::newRow("Tone 2") << 2 << Pairs{{91, 12}, {0, 12}, {91, 60}, {0, 12}};
    QTest::newRow("Tone 3") << 3 << Pairs{{91, 12}, {0, 12}, {91, 12}, {0, 12}, {91, 12}, {0, 36}};
    QTest::newRow("Tone 4") << 4 << repeated({{91, 12}, {0, 12}}, 3) + Pairs{{91, 12}, {0, 108}};
    QTest::newRow("Tone 5") << 5 << repeated(repeated({{90, 6}, {108, 6}}, 7) + Pairs{{0, 24}}, 2);
    QTest::newRow("Tone 6") << 6 << repeated({{140, 6}, {108, 6}, {90, 6}, {84, 6}}, 4) + Pairs{{0, 120}};
    QTest::newRow("Tone 7") << 7
                            << Pairs{{120, 6}, {104, 9}, {88, 6}, {80, 9}, {72, 6}, {64, 9},
                                     {72, 6},  {80, 9},  {88, 6}, {104, 9}, {120, 6}, {0, 120}};
}

// Each table plays as its pairs say, and starts again right after its last.
void TestMelodies::tone_tables()
{
    QFETCH(int, tone);
    QFETCH(Pairs, pairs);
    std::vector<RecordingToneOutput::Note> expected;
    // Building the expected sequence twice makes play_count run into the second pass. A code of 0
    // is a rest recorded as 0 Hz, and each tick is 10 ms.
    for (int pass = 0; pass < 2; ++pass)
        for (auto [code, ticks] : pairs)
            expected.push_back({code == 0 ? 0 : tone_frequency(code), ticks * 10});
    const QString played = play_count(
        [&](ToneOutput& out, Clock& clock, const std::function<bool()>& playing) {
            play_tone_table(tone, out, clock, playing);
        },
        int(expected.size()));
    QCOMPARE(played, sequence(expected));
}

void TestMelodies::stop_ends_after_the_note_in_progress_data()
{
    QTest::addColumn<int>("kind"); // 0 pattern, 1 notes, 2 tone table
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stop_at");
    QTest::addColumn<int>("ends_at");
    QTest::addColumn<int>("sounded");
    // In "CCcc" the 2101 Hz tone spans 240 to 480 ms, so a stop at 300 lets it finish at 480 after
    // two sounds. A stop at 500 falls in the rest from 480 to 1920, which plays out as the third
    // sound.
    QTest::newRow("during a note") << 1 << "CCcc000000000000" << 300 << 480 << 2;
    QTest::newRow("during the long rest") << 1 << "CCcc000000000000" << 500 << 1920 << 3;
    QTest::newRow("the whole melody as one note") << 1 << "CCCCCCCCCCCCCCCC" << 1 << 1920 << 1;
    // A beep and the pause of the "0" that ends it go together.
    QTest::newRow("during a single-tone beep") << 0 << "1100000000000001" << 100 << 360 << 2;
    // A stop at 100 (in the 240 ms beep) and one at 300 (in the 120 ms pause after it) both end at
    // 240 + 120 = 360.
    QTest::newRow("during a single-tone pause") << 0 << "1100000000000001" << 300 << 360 << 2;
    // Tone 1's first entry lasts 84 ticks, so a stop at 10 ms ends at 840 with one sound.
    QTest::newRow("during a tone table entry") << 2 << "1" << 10 << 840 << 1;
    // Nothing to play must not spin: the preview idles a step at a time.
    QTest::newRow("empty melody") << 1 << "" << 500 << 600 << 0;
    // Both empty cases idle in 120 ms steps, so a stop at 500 ends at 600. The pattern records
    // each idle step as a rest (five by then), while the empty melody records none.
    QTest::newRow("empty pattern") << 0 << "" << 500 << 600 << 5;
}

void TestMelodies::stop_ends_after_the_note_in_progress()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(int, stop_at);
    QFETCH(int, ends_at);
    QFETCH(int, sounded);
    RecordingToneOutput out;
    VirtualClock clock;
    bool playing = true;
    // playing flips only when the clock reports a time exactly equal to stop_at, so each row's
    // stop_at has to be a time the clock reports.
    clock.on_advance = [&](int64_t now) {
        if (now == stop_at)
            playing = false; // "Stop" pressed while the note sounds
    };
    const auto still_playing = [&] { return playing; };
    if (kind == 0)
        play_pattern(text, out, clock, still_playing);
    else if (kind == 1)
        play_notes(text, out, clock, still_playing);
    else
        play_tone_table(text.toInt(), out, clock, still_playing);
    // ends_at is how far virtual time ran before the preview returned; sounded counts tones and
    // rests alike.
    QCOMPARE(int(clock.now_ms()), ends_at);
    QCOMPARE(int(out.notes.size()), sounded);
}

QTEST_GUILESS_MAIN(TestMelodies)
#include "tst_melodies.moc"
