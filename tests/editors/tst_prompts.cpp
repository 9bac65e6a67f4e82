/*
 * Checks the prompt editors: where each prompt box's record lies, how typed text becomes an
 * attribute byte, a length byte and the text, and how records load back into the box. The first
 * byte of a record keeps its high bits and takes the indent in its low bits. The box shows the
 * indent minus the group's bias as leading blanks, and storing turns leading blanks back into an
 * indent, clamped to 15. Further tests cover alignment, factory defaults, linked source pairs and
 * their enable bytes, the source-mode question, capcodes loaded as prompts, language selection and
 * the logo font. Most tests start from build_factory_table and compare whole tables to show that
 * nothing outside the intended bytes moved.
 */
#include "editors/logo_language.h"
#include "editors/prompts.h"
#include "editors/source_prompts.h"
#include "editors/bound_fields.h"
#include "table/factory.h"

#include <QTest>

using namespace meridia;

namespace {

QByteArray record(const PagerTable& t, int box)
{
    // Copies the whole prompt_record_size-byte record from the box's address, filler included.
    const int a = prompt_address(box);
    return QByteArray(reinterpret_cast<const char*>(t.bytes().data()) + a, prompt_record_size);
}

// A record with an attribute the editor must keep and a filler it must not touch.
void plant(PagerTable& t, int box)
{
    const int a = prompt_address(box);
    // 0xA7 places the high bits 0xA0, which a store must keep, over an indent of 7; the length 3
    // and the 0xEE filler mark every byte a store must leave alone.
    t.set(a, 0xA7);
    t.set(a + 1, 3);
    for (int k = 2; k < prompt_record_size; ++k)
        t.set(a + k, 0xEE);
}

QString spaces(int n) { return QString(n, QLatin1Char(' ')); }

} // namespace

class TestPrompts : public QObject {
    Q_OBJECT
private slots:
    void addresses_data();
    void addresses();
    void store_and_reload_data();
    void store_and_reload();
    void refused_texts_data();
    void refused_texts();
    void loading_data();
    void loading();
    void alignment_data();
    void alignment();
    void load_default();
    void pair_linking_data();
    void pair_linking();
    void source_enables_data();
    void source_enables();
    void source_enable_view();
    void prompt_control_question();
    void capcodes_as_prompts();
    void language_selection_data();
    void language_selection();
    void logo_font_field();
};

void TestPrompts::addresses_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("bias");
    QTest::addColumn<int>("limit");

    // The limit is 21 minus the bias: plain prompts have bias 1 and 20 characters, alert-mode
    // prompts bias 3 and 18, and source prompts bias 0 and 21.
    QTest::newRow("power-up") << 0 << 0x100 << 1 << 20;
    QTest::newRow("alert mode in the language block") << 26 << 0x308 << 3 << 18;
    QTest::newRow("last language record") << 28 << 0x330 << 1 << 20;
    QTest::newRow("placed, 21 bytes after 30") << 31 << 0x5C1 << 1 << 20;
    QTest::newRow("placed alert mode") << 32 << 0x5D6 << 3 << 18;
    QTest::newRow("first source") << 33 << 0x400 << 0 << 21;
    QTest::newRow("group source") << 49 << 0x540 << 0 << 21;
    QTest::newRow("beeping") << 52 << 0x72E << 3 << 18;
    QTest::newRow("charge") << 68 << 0x5EA << 1 << 20;
    // Addresses don't follow box order here: box 71 sits at 0x799, 20 bytes before box 70 at
    // 0x7AD.
    QTest::newRow("71 lies before 70") << 71 << 0x799 << 1 << 20;
    QTest::newRow("70") << 70 << 0x7AD << 1 << 20;
    QTest::newRow("completely silent") << 72 << 0x7C1 << 1 << 20;
}

void TestPrompts::addresses()
{
    QFETCH(int, box);
    QFETCH(int, address);
    QFETCH(int, bias);
    QFETCH(int, limit);
    QCOMPARE(prompt_address(box), address);
    QCOMPARE(prompt_bias(prompt_group(box)), bias);
    QCOMPARE(prompt_length_limit(box), limit);
    if (is_source_prompt(box))
        QCOMPARE(source_prompt_tag(box), QStringLiteral("&H%1,0").arg(address, 0, 16).toUpper());
    // 53 and 67 lie just after box 52 and just before box 68, and neither is a prompt box.
    QVERIFY(!is_prompt_box(53));
    QVERIFY(!is_prompt_box(67));
}

void TestPrompts::store_and_reload_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("indent");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reloaded");

    QTest::newRow("empty plain") << 1 << "" << 1 << QByteArray(" ") << " ";
    QTest::newRow("empty alert mode") << 14 << "" << 3 << QByteArray(" ") << " ";
    QTest::newRow("empty source") << 33 << "" << 0 << QByteArray(" ") << " ";
    // Leading blanks become the indent with the bias added: five blanks in a plain box store
    // indent 6 with a single blank as text, so the reload shows 6 - 1 = 5 blanks plus that stored
    // one.
    QTest::newRow("blanks only, plain") << 1 << spaces(5) << 6 << QByteArray(" ") << spaces(6);
    QTest::newRow("2 leading + 18") << 5 << "  ABCDEFGHIJKLMNOPQR" << 3 << QByteArray("ABCDEFGHIJKLMNOPQR")
                                    << "  ABCDEFGHIJKLMNOPQR";
    QTest::newRow("trailing blanks dropped") << 0 << "    KORVEL  " << 5 << QByteArray("KORVEL") << "    KORVEL";
    QTest::newRow("inner blanks kept") << 23 << "  START    END " << 3 << QByteArray("START    END")
                                       << "  START    END";
    // Seventeen blanks would need indent 18; the indent is clamped to 15, so the reload shows 15 -
    // 1 = 14 blanks.
    QTest::newRow("plain indent clamped") << 1 << spaces(17) + "ABC" << 15 << QByteArray("ABC") << spaces(14) + "ABC";
    // In alert mode, fourteen blanks also clamp to indent 15, which reloads as 15 - 3 = 12 blanks.
    QTest::newRow("alert mode keeps 12") << 50 << spaces(14) + "X" << 15 << QByteArray("X") << spaces(12) + "X";
    // A source record (bias 0) also clamps at 15, but the three extra blanks move behind the text
    // as "ABC   " (length 6), so the reload keeps all 18.
    QTest::newRow("source blanks move behind") << 40 << spaces(18) + "ABC" << 15 << QByteArray("ABC   ")
                                               << spaces(15) + "ABC   ";
    QTest::newRow("source at 15") << 49 << spaces(15) + "G" << 15 << QByteArray("G") << spaces(15) + "G";
    // Thirty blanks leave fifteen to move behind the twelve letters, and that tail is cut to six
    // so the text is 18 bytes long.
    QTest::newRow("source tail stays in the record")
        << 34 << spaces(30) + "ABCDEFGHIJKL" << 15 << QByteArray("ABCDEFGHIJKL      ") << spaces(15) + "ABCDEFGHIJKL      ";
    // U+0416 has no single-byte code and stores as '?', while é stores as 0xE9 and reloads as é.
    QTest::newRow("no single-byte code") << 2 << QString::fromUtf8("\u0416A\u00e9") << 1 << QByteArray("?A\xe9")
                                         << QString::fromUtf8("?A\u00e9");
}

void TestPrompts::store_and_reload()
{
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(int, indent);
    QFETCH(QByteArray, text);
    QFETCH(QString, reloaded);

    PagerTable t = build_factory_table();
    plant(t, box);
    const PagerTable before = t;
    RecordingMessages m;
    QVERIFY(store_prompt(t, box, typed, m));
    QVERIFY(m.log.isEmpty());

    const QByteArray r = record(t, box);
    // The planted high bits 0xA0 survive, and the low bits carry the indent.
    QCOMPARE(int(uint8_t(r[0])), 0xA0 | indent);
    QCOMPARE(int(r[1]), int(text.size()));
    QCOMPARE(r.mid(2, text.size()), text);
    // Every byte after the text has to be the planted 0xEE filler still.
    QCOMPARE(r.mid(2 + int(text.size())), QByteArray(prompt_record_size - 2 - int(text.size()), '\xEE'));
    // Nothing outside the record moved.
    for (int a = 0; a < PagerTable::size; ++a)
        if (a < prompt_address(box) || a >= prompt_address(box) + prompt_record_size)
            QCOMPARE(t.at(a), before.at(a));
    QCOMPARE(read_prompt(t, box), reloaded);
}

void TestPrompts::refused_texts_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");

    // The limit is 18 characters after the leading blanks, whatever the box's own limit; in the
    // third row the trailing blanks make it 3 + 16 = 19.
    QTest::newRow("19 characters") << 1 << "ABCDEFGHIJKLMNOPQRS";
    QTest::newRow("19 after blanks, source") << 33 << "   ABCDEFGHIJKLMNOPQRS";
    QTest::newRow("trailing blanks count") << 14 << "ABC" + spaces(16);
}

void TestPrompts::refused_texts()
{
    QFETCH(int, box);
    QFETCH(QString, typed);

    PagerTable t = build_factory_table();
    const PagerTable before = t;
    RecordingMessages m;
    QVERIFY(!store_prompt(t, box, typed, m));
    QCOMPARE(m.texts(), QStringList{"Can not exceed 18 characters exclude left space!"});
    QCOMPARE(m.log[0].icon, Messages::Icon::None);
    QVERIFY(t == before);
}

void TestPrompts::loading_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    // The box shows the indent minus the bias as blanks: 5 - 1 = 4 for box 0, 4 - 3 = 1 in alert
    // mode, and none where the indent is below the bias.
    QTest::newRow("indent 0 shows no blanks") << 13 << QByteArray("\x00\x09TONE ONLY", 11) << "TONE ONLY";
    QTest::newRow("alert-mode indent 1") << 14 << QByteArray("\x41\x05SLEEP") << "SLEEP";
    QTest::newRow("alert-mode indent 4") << 15 << QByteArray("\x44\x02VI") << " VI";
    QTest::newRow("trailing blanks kept") << 0 << QByteArray("\x05\x08KORVEL  ") << "    KORVEL  ";
    QTest::newRow("source indent 8") << 33 << QByteArray("\x08\x05< 1 >") << spaces(8) + "< 1 >";
    // Erased memory: the box shows what a record has room for, not the next record.
    QTest::newRow("erased record") << 69 << QByteArray(20, '\xFF') << spaces(14) + QString(18, QChar(0xFF));
}

void TestPrompts::loading()
{
    QFETCH(int, box);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);

    PagerTable t = build_factory_table();
    for (int k = 0; k < bytes.size(); ++k)
        t.set(prompt_address(box) + k, uint8_t(bytes[k]));
    QCOMPARE(read_prompt(t, box), shown);
    // What read_prompt shows must not count as an edit of the record it came from.
    QVERIFY(!prompt_edited(t, box, shown));
}

void TestPrompts::alignment_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("aligned");
    QTest::addColumn<QByteArray>("stored"); // first byte, length, text

    const int left = int(PromptAlignment::Left), center = int(PromptAlignment::Center),
              right = int(PromptAlignment::Right);
    // Centring puts (limit - length) / 2 blanks in front, here (20 - 12) / 2 = 4, and 4 + 1 = 5 is
    // the factory indent in 0x45.
    QTest::newRow("centre matches the factory record") << 2 << 20 << "UP OR ESCAPE" << center << spaces(4) + "UP OR ESCAPE"
                                                       << QByteArray("\x45\x0cUP OR ESCAPE");
    // Right alignment trims the text and fills it out to the limit, giving 17 blanks before "ABC";
    // storing clamps that to indent 15 (0x0F).
    QTest::newRow("right, plain, clamped") << 1 << 20 << " ABC " << right << spaces(17) + "ABC"
                                           << QByteArray("\x0f\x03" "ABC");
    // 18 blanks in a 21-wide source box clamp to indent 15, and the other three blanks go behind
    // the text.
    QTest::newRow("right, source, tail") << 33 << 21 << "ABC" << right << spaces(18) + "ABC"
                                         << QByteArray("\x0f\x06" "ABC   ");
    // (18 - 5) / 2 rounds down to 6 blanks, stored as indent 6 + 3 = 9.
    QTest::newRow("centre, alert mode") << 14 << 18 << "SLEEP" << center << spaces(6) + "SLEEP"
                                        << QByteArray("\x49\x05SLEEP");
    QTest::newRow("left drops the blanks") << 3 << 20 << "   MESSAGE  LOCK  " << left << "MESSAGE  LOCK"
                                           << QByteArray("\x41\x0dMESSAGE  LOCK");
    // Text longer than the limit gets no blanks, so it stores indent 1 with all 18 characters.
    QTest::newRow("centre, longer than a large-font box") << 0 << 15 << "ABCDEFGHIJKLMNOPQR" << center
                                                          << "ABCDEFGHIJKLMNOPQR" << QByteArray("\x01\x12" "ABCDEFGHIJKLMNOPQR");
}

void TestPrompts::alignment()
{
    QFETCH(int, box);
    QFETCH(int, limit);
    QFETCH(QString, text);
    QFETCH(int, alignment);
    QFETCH(QString, aligned);
    QFETCH(QByteArray, stored);

    const QString result = align_prompt_text(text, limit, PromptAlignment(alignment));
    QCOMPARE(result, aligned);
    PagerTable t = build_factory_table();
    RecordingMessages m;
    QVERIFY(store_prompt(t, box, result, m));
    QCOMPARE(record(t, box).left(int(stored.size())), stored);
}

void TestPrompts::load_default()
{
    PagerTable t = build_factory_table();
    RecordingMessages m;
    for (int box : {0, 5, 13}) {
        // load_default_prompt restores each edited box, and the table comparison below checks all
        // of them at once.
        QVERIFY(store_prompt(t, box, "  EDITED", m));
        QVERIFY(load_default_prompt(t, box));
    }
    // Byte for byte, blanks of the power-up text and indent 0 of box 13 included.
    QVERIFY(t == build_factory_table());
    QCOMPARE(read_prompt(t, 0), spaces(4) + "KORVEL  ");

    // The English record even when another language is loaded.
    select_language(t, 2);
    QVERIFY(load_default_prompt(t, 1));
    QCOMPARE(record(t, 1), record(build_factory_table(), 1));

    // Boxes without a factory record.
    for (int box : {29, 32, 33, 49, 50, 68, 72}) {
        // Each of these boxes first gets text, so the test can see that a refused default leaves
        // it alone.
        QVERIFY(store_prompt(t, box, "EDITED", m));
        const PagerTable before = t;
        QVERIFY(!load_default_prompt(t, box));
        QVERIFY(t == before);
    }
}

void TestPrompts::pair_linking_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("long_pair"); // -1: every pair short
    QTest::addColumn<int>("partner");   // -1: none

    // Pair k joins boxes 33 + 2k and 34 + 2k; only the first box of a long pair links forward to
    // its partner, and the group box 49 never links.
    QTest::newRow("first of a long pair") << 33 << 0 << 34;
    QTest::newRow("second never goes back") << 34 << 0 << -1;
    QTest::newRow("short pair") << 33 << -1 << -1;
    QTest::newRow("another pair is long") << 35 << 0 << -1;
    QTest::newRow("last pair") << 47 << 7 << 48;
    QTest::newRow("group") << 49 << 7 << -1;
}

void TestPrompts::pair_linking()
{
    QFETCH(int, box);
    QFETCH(int, long_pair);
    QFETCH(int, partner);

    PairLengths pairs{};
    if (long_pair >= 0)
        pairs[size_t(long_pair)] = true;
    QCOMPARE(linked_source_prompt(box, pairs).value_or(-1), partner);

    PagerTable t = build_factory_table();
    const PagerTable before = t;
    RecordingMessages m;
    // The partner's first eight bytes must match the box's, and every other source record stays as
    // it was.
    const PromptEntry entry = enter_prompt(t, box, "  JOHN", pairs, m);
    QVERIFY(entry.stored);
    QCOMPARE(entry.linked.value_or(-1), partner);
    QCOMPARE(read_prompt(t, box), "  JOHN");
    for (int other = first_source_prompt; other <= group_source_prompt; ++other) {
        if (other == box)
            continue;
        if (other == partner)
            QCOMPARE(record(t, other).left(8), record(t, box).left(8));
        else
            QCOMPARE(record(t, other), record(before, other));
    }
}

void TestPrompts::source_enables_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<bool>("pair_long");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("address");
    QTest::addColumn<QByteArray>("bytes"); // from `address`

    // Clicking box 33 of a long pair writes its value to both 0x554 and 0x555, while with a short
    // pair only 0x554 changes and 0x555 stays 1. A click on box 34 alone sets 0x555 to 0 and
    // leaves 0x556 at 1.
    QTest::newRow("off, short pair") << 33 << false << 0 << 0x554 << QByteArray("\x00\x01", 2);
    QTest::newRow("off, long pair") << 33 << true << 0 << 0x554 << QByteArray("\x00\x00", 2);
    QTest::newRow("on, long pair") << 33 << true << 1 << 0x554 << QByteArray("\x01\x01", 2);
    QTest::newRow("second of a long pair alone") << 34 << true << 0 << 0x554 << QByteArray("\x00\x00\x01", 3);
}

void TestPrompts::source_enables()
{
    QFETCH(int, box);
    QFETCH(bool, pair_long);
    QFETCH(int, value);
    QFETCH(int, address);
    QFETCH(QByteArray, bytes);

    PagerTable t = build_factory_table();
    t.set(0x554, 0); // the second row starts from what the first click of a pair leaves
    if (box == 33)
        t.set(0x554, 1);
    PairLengths pairs{};
    pairs[0] = pair_long;
    source_enable_clicked(t, box, value, pairs);
    for (int k = 0; k < bytes.size(); ++k)
        QCOMPARE(int(t.at(address + k)), int(uint8_t(bytes[k])));
}

void TestPrompts::source_enable_view()
{
    std::array<int, source_prompt_count> checks{};
    checks[0] = 1;
    checks[1] = 2; // greyed: the box stays closed
    checks[16] = 1;
    const SourceEnableView on = read_SourcePrompt(1, checks);
    // In mode 1 every check box can be used, but a prompt box opens only where its check is
    // exactly 1.
    for (int k = 0; k < source_prompt_count; ++k) {
        QVERIFY(on.check_enabled[size_t(k)]);
        QCOMPARE(on.box_enabled[size_t(k)], k == 0 || k == 16);
    }
    const SourceEnableView off = read_SourcePrompt(source_mode_disable, checks);
    for (int k = 0; k < source_prompt_count; ++k)
        QVERIFY(!off.check_enabled[size_t(k)] && !off.box_enabled[size_t(k)]);

    // The "Group" enable is inverted on 0x32 bit 0; the mode bits stay.
    PagerTable t = build_factory_table();
    t.set(0x32, 0x3E);
    // Value 0 sets bit 0 and value 1 clears it; 0x3E and 0x3F differ only in that bit.
    source_enable_clicked(t, group_source_prompt, 0, {});
    QCOMPARE(int(t.at(0x32)), 0x3F);
    source_enable_clicked(t, group_source_prompt, 1, {});
    QCOMPARE(int(t.at(0x32)), 0x3E);
}

void TestPrompts::prompt_control_question()
{
    PagerTable t = build_factory_table();
    RecordingMessages m;
    // Sets the two-bit source mode field, bits 4 and 5 of 0x32, to 1.
    tbl_write_bits(t, 0x32, 4, 1, 2);
    QCOMPARE(prompt_control_stored(t, 3, m), PromptControlAnswer::Applied);
    QVERIFY(m.log.isEmpty());

    tbl_write_bits(t, 0x32, 4, source_mode_auto_cap, 2);
    // 0xCF masks out bits 4 and 5, so the check below covers every other bit.
    const int low_bits = t.at(0x32) & 0xCF;
    m.yes_answers = {false};
    // Answering No puts the field back to 1, the value passed in, and changes no other bit.
    QCOMPARE(prompt_control_stored(t, 1, m), PromptControlAnswer::Reverted);
    QCOMPARE(m.texts(), QStringList{"The setting will load capcodes as prompts ! \r\nAre you sure load capcodes ?"});
    QCOMPARE(m.log[0].icon, Messages::Icon::None);
    QCOMPARE(source_prompt_mode(t), 1);
    QCOMPARE(t.at(0x32) & 0xCF, low_bits);

    tbl_write_bits(t, 0x32, 4, source_mode_auto_cap, 2);
    m.yes_answers = {true};
    // Answering Yes keeps the auto-capcode mode and asks the caller to load the capcodes.
    QCOMPARE(prompt_control_stored(t, 1, m), PromptControlAnswer::LoadCapcodes);
    QCOMPARE(source_prompt_mode(t), source_mode_auto_cap);
}

void TestPrompts::capcodes_as_prompts()
{
    PagerTable t = build_factory_table();
    RecordingMessages m;
    CapcodeTexts capcodes;
    for (int k = 0; k < capcode_slot_count; ++k)
        capcodes[size_t(k)] = QStringLiteral("%1").arg(1000000 + k, 7, 10, QLatin1Char('0'));
    capcodes[2] = QStringLiteral("0002101249");
    PairLengths pairs{};
    pairs[1] = true;
    load_capcodes_as_prompts(t, capcodes, pairs, m);
    QVERIFY(m.log.isEmpty());

    // The bracketed capcode is centred in 21 characters: (21 - 9) / 2 = 6 gives indent 6 and
    // length 9.
    QCOMPARE(record(t, 33).left(11), QByteArray("\x06\x09<1000000>"));
    // With pair 1 long, slot 2 lands in box 35, and its twelve characters centre to (21 - 12) / 2
    // = 4 blanks.
    QCOMPARE(read_prompt(t, 35), spaces(4) + "<0002101249>");
    // Each row in turn: the second slot of the long pair ends with its own box.
    QCOMPARE(read_prompt(t, 36), spaces(6) + "<1000003>");
    QCOMPARE(read_prompt(t, 48), spaces(6) + "<1000015>");
    // The group box 49 takes no capcode and keeps its factory text.
    QCOMPARE(read_prompt(t, 49), read_prompt(build_factory_table(), 49));
}

void TestPrompts::language_selection_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("shown");

    QTest::newRow("English") << 0 << 2 << 13 << "TONE ONLY";
    QTest::newRow("Spanish") << 1 << 5 << 0 << spaces(4) + "KORVEL";
    QTest::newRow("French") << 2 << 6 << 1 << "   PAS DE MESSAGE";
    QTest::newRow("French zoom") << 2 << 6 << 27 << spaces(6) + "ZOOM OUI";
    QTest::newRow("Portuguese") << 3 << 7 << 7 << "MOVER PARA PESSOAL";
}

void TestPrompts::language_selection()
{
    QFETCH(int, index);
    QFETCH(int, code);
    QFETCH(int, box);
    QFETCH(QString, shown);

    PagerTable t = build_factory_table();
    // The high bits are preset so the test can show that only the low nibble of each byte changes.
    t.set(0x3A, 0xF0);
    t.set(0x3E, 0x3C);
    RecordingMessages m;
    QVERIFY(store_prompt(t, 5, "EDITED", m));
    const PagerTable before = t;

    select_language(t, index);
    // Indexes 0 to 3 store language code 2, 5, 6 or 7 in both bytes and copy that factory prompt
    // set to prompt_set_address.
    QCOMPARE(int(t.at(0x3A)), 0xF0 | code);
    QCOMPARE(int(t.at(0x3E)), 0x30 | code);
    QCOMPARE(language_index(t).value_or(-1), index);
    const PromptSet& set = factory_prompt_sets[size_t(index)];
    for (int k = 0; k < int(set.size()); ++k)
        QCOMPARE(t.at(prompt_set_address + k), set[size_t(k)]);
    // Apart from the two language bytes and the prompt set, no byte may change.
    for (int a = 0; a < PagerTable::size; ++a)
        if (a != 0x3A && a != 0x3E && (a < prompt_set_address || a >= prompt_set_address + int(set.size())))
            QCOMPARE(t.at(a), before.at(a));
    QCOMPARE(read_prompt(t, box), shown);
}

void TestPrompts::logo_font_field()
{
    const FieldTag tag = find_bound("cbologo")->field();
    PagerTable t = build_factory_table();
    t.set(0x3F, 0x50);
    // 0x50 reads as index 0 and storing 1 makes it 0x52; 0x55 matches neither, so it gives no
    // index.
    QCOMPARE(logo_index(t, tag).value_or(-1), 0);
    store_logo_font(t, tag, 1);
    QCOMPARE(int(t.at(0x3F)), 0x52);
    QCOMPARE(logo_index(t, tag).value_or(-1), 1);
    t.set(0x3F, 0x55);
    QVERIFY(!logo_index(t, tag));
    t.set(0x3E, 0x03);
    // Code 3 is not one of the four language codes, so no language reads as selected.
    QVERIFY(!language_index(t));

    // Font 0 allows 15 characters in bold and font 1 allows 20, the 15 matching the large-font box
    // in the alignment rows.
    QCOMPARE(logo_font_view(0).max_length, 15);
    QVERIFY(logo_font_view(0).bold);
    QCOMPARE(logo_font_view(1).max_length, 20);
    QVERIFY(!logo_font_view(1).bold);
}

QTEST_APPLESS_MAIN(TestPrompts)
#include "tst_prompts.moc"
