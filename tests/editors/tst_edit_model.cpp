// The edit model without a window: the cascades of the rules that follow a
// click, the refusals that put a control back, and what a load shows.
#include "edit_model_fixture.h"
#include "editors/controls.h"
#include "editors/edit_model.h"
#include "editors/generic_binding.h"
#include "editors/melodies.h"
#include "editors/pager_menu.h"
#include "editors/prompts.h"
#include "editors/source_prompts.h"
#include "table/factory.h"

#include <QTest>

using namespace meridia;
using namespace meridia::testing;

namespace {

const QString alert_type_off = QStringLiteral("chkMenu_%1").arg(set_alert_type_entry);
const QString silent = ctl::chk(ctl::silent_off_alert_disable);

} // namespace

class TestEditModel : public QObject {
    Q_OBJECT
private slots:
    void always_vibrate_switches_the_alert_type_off();
    void music_type_off_clears_what_depends_on_it();
    void last_menu_entry_cannot_be_switched_on();
    void long_pair_copies_the_even_row();
    void prompt_control_answered_no_is_put_back();
    void typed_capcode_data();
    void typed_capcode();
    void text_boxes_data();
    void text_boxes();
    void load_shows_the_table_data();
    void load_shows_the_table();
    void contrast_slider_data();
    void contrast_slider();
};

// Checking "Always Vibrate" checks "Set Alert Type Off" for the user, whose
// own click checks and locks "Silent off Alert Disable".
void TestEditModel::always_vibrate_switches_the_alert_type_off()
{
    Model m([](PagerTable& t) { tbl_write_bits(t, 0x33, 1, 1, 1); }); // the pager offers the alert type
    QCOMPARE(m.model.value(alert_type_off), 0);
    QCOMPARE(m.model.check(ctl::silent_off_alert_disable), 0);

    const EditResult on = m.check(ctl::always_vibrate, 1);
    QVERIFY(!on.refused);
    QCOMPARE(m.messages.texts(), QStringList{alert_type_disable_message});
    QCOMPARE(m.model.value(alert_type_off), 1);
    QVERIFY(!m.model.enabled(alert_type_off));
    QCOMPARE(m.model.check(ctl::silent_off_alert_disable), 1); // stored, not only shown
    QVERIFY(find(on, silent) && find(on, silent)->value == 1);
    QVERIFY(!m.model.enabled(silent));
    QVERIFY(read_menu_switches(m.table)[set_alert_type_entry]);

    m.messages.clear();
    m.check(ctl::always_vibrate, 0);
    QCOMPARE(m.messages.texts(), QStringList{alert_type_enable_message});
    QVERIFY(m.model.enabled(alert_type_off));
    QCOMPARE(m.model.value(alert_type_off), 1); // stays off until the user switches it
    QVERIFY(!m.model.enabled(silent));
}

// Unchecking "User's Capcode Music Type" brings the last tone back, shows
// the tone list and unchecks "Always Vibrate" (running its click) and
// "Manual Write"; the messages come in the order of those clicks.
void TestEditModel::music_type_off_clears_what_depends_on_it()
{
    Model m;
    if (m.model.check(ctl::user_music_type) != 1)
        m.check(ctl::user_music_type, 1);
    m.model.apply(EditAction::list(QStringLiteral("cboTone"), 3));
    m.check(ctl::always_vibrate, 1);
    m.check(ctl::music_manual_write, 1);
    QCOMPARE(m.model.check(ctl::music_manual_write), 1);
    m.messages.clear();

    const EditResult r = m.check(ctl::user_music_type, 0);
    QCOMPARE(m.messages.texts(), (QStringList{default_tones_enable_message, alert_type_enable_message}));
    QCOMPARE(tone_index_of(m.table), std::optional<int>(3));
    QCOMPARE(m.model.value(QStringLiteral("cboTone")), 3);
    QVERIFY(m.model.visible(QStringLiteral("cboTone")));
    QCOMPARE(m.model.check(ctl::always_vibrate), 0);
    QCOMPARE(m.model.check(ctl::music_manual_write), 0);
    QVERIFY(!m.model.visible(ctl::chk(ctl::always_vibrate)));
    QVERIFY(!m.model.visible(ctl::chk(ctl::music_manual_write)));
    QVERIFY(find(r, QStringLiteral("cboMusicType_0")) && !*find(r, QStringLiteral("cboMusicType_0"))->enabled);

    // Checked again: the list goes, with its message.
    m.messages.clear();
    m.check(ctl::user_music_type, 1);
    QCOMPARE(m.messages.texts(), QStringList{default_tones_disable_message});
    QVERIFY(!m.model.visible(QStringLiteral("cboTone")));
}

// Every entry on does not fit the pager's list: the last box switched on
// is refused and put back, and the table stays as it was.
void TestEditModel::last_menu_entry_cannot_be_switched_on()
{
    Model m;
    if (m.model.value(QStringLiteral("chkMenu_0")) != 1)
        QVERIFY(!m.menu(0, true).refused);
    for (int u = 1; u < menu_entry_count; ++u)
        if (m.model.value(QStringLiteral("chkMenu_%1").arg(u)) == 1)
            QVERIFY(!m.menu(u, false).refused);
    const PagerTable before = m.table;
    m.messages.clear();

    const EditResult r = m.menu(0, false);
    QVERIFY(r.refused);
    QCOMPARE(m.messages.texts(), QStringList{menu_refused_message});
    QCOMPARE(m.model.value(QStringLiteral("chkMenu_0")), 1);
    QVERIFY(find(r, QStringLiteral("chkMenu_0")));
    QVERIFY(m.table == before);
}

// A pair made long hides its odd row and writes the even row's prompt and
// melody for the odd slot; every control is then reloaded.
void TestEditModel::long_pair_copies_the_even_row()
{
    Model m([](PagerTable& t) {
        RecordingMessages quiet;
        Source_Data(t, first_source_prompt, QStringLiteral("NIGHT SHIFT"), quiet);
        User_Data(t, 0, QStringLiteral("1234"));
    });
    QVERIFY(read_prompt(m.table, first_source_prompt).contains(QStringLiteral("NIGHT SHIFT")));
    QVERIFY(!read_UserMsc(m.table)[0].isEmpty());
    QVERIFY(read_UserMsc(m.table)[1] != read_UserMsc(m.table)[0]);
    const EditResult r = m.model.apply(EditAction::list(QStringLiteral("cboCapLen_0"), 1));
    QVERIFY(r.reload);
    QVERIFY(m.model.rows().long_pair[0]);
    QVERIFY(find(r, QStringLiteral("txtAddr_1")) && find(r, QStringLiteral("txtAddr_1"))->visible == false);
    QCOMPARE(read_prompt(m.table, first_source_prompt + 1), read_prompt(m.table, first_source_prompt));
    QCOMPARE(read_UserMsc(m.table)[1], read_UserMsc(m.table)[0]);

    // Picking the length the pair shows changes nothing.
    const PagerTable before = m.table;
    const EditResult again = m.model.apply(EditAction::list(QStringLiteral("cboCapLen_0"), 1));
    QVERIFY(!again.reload);
    QVERIFY(m.table == before);
}

// "Auto Cap." asks first; No puts the mode back in the table and the list.
void TestEditModel::prompt_control_answered_no_is_put_back()
{
    Model m;
    const PagerTable before = m.table;
    const int shown = source_prompt_mode(m.table) - m.model.check(ctl::multiple_source_prompt);
    const int auto_cap = source_mode_auto_cap - m.model.check(ctl::multiple_source_prompt);
    QVERIFY(shown != auto_cap);

    const EditResult no = m.model.apply(EditAction::list(ctl::cbo(ctl::prompt_control), auto_cap));
    QVERIFY(no.refused);
    QCOMPARE(m.messages.texts(), QStringList{auto_cap_question});
    QVERIFY(m.table == before);
    QVERIFY(find(no, ctl::cbo(ctl::prompt_control)));
    QCOMPARE(*find(no, ctl::cbo(ctl::prompt_control))->value, shown);

    m.messages.yes_answers = {true};
    const EditResult yes = m.model.apply(EditAction::list(ctl::cbo(ctl::prompt_control), auto_cap));
    QVERIFY(!yes.refused);
    QVERIFY(yes.prompts_loaded);
    QCOMPARE(source_prompt_mode(m.table), source_mode_auto_cap);
}

// A capcode box left with a bad number refuses it and takes the focus
// back; a good one is stored, and under "Auto Cap." becomes its row's
// source prompt too.
void TestEditModel::typed_capcode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("auto_cap");
    QTest::addColumn<bool>("stored");

    QTest::newRow("letters") << "12x4567" << false << false;
    QTest::newRow("out of range") << "9999999" << false << false;
    QTest::newRow("good") << "1500001" << false << true;
    QTest::newRow("good under Auto Cap.") << "1500001" << true << true;
}

void TestEditModel::typed_capcode()
{
    QFETCH(QString, typed);
    QFETCH(bool, auto_cap);
    QFETCH(bool, stored);

    Model m([&](PagerTable& t) {
        if (auto_cap)
            tbl_write_bits(t, 0x32, 4, source_mode_auto_cap, 2);
    });
    const PagerTable before = m.table;
    const EditResult r = m.model.apply(EditAction::typed(QStringLiteral("txtAddr_2"), typed));
    QCOMPARE(r.refused, !stored);
    QCOMPARE(r.refocus.isEmpty(), stored);
    QCOMPARE(m.table == before, !stored);
    QCOMPARE(m.messages.log.isEmpty(), stored);
    if (stored)
        QCOMPARE(m.model.rows().text[2], typed);
    QCOMPARE(r.prompt_entered >= 0, auto_cap);
    if (auto_cap)
        QVERIFY(read_prompt(m.table, first_source_prompt + 2).contains(typed));
}

// The other boxes: a refused text leaves the table alone and says which
// box takes the focus back; a taken one changes the table.
void TestEditModel::text_boxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("refocus"); // the box that takes the focus back, if any

    QTest::newRow("prompt") << "txtPrompt_1" << "LUNCH" << false << "";
    QTest::newRow("prompt too long") << "txtPrompt_1" << QString(30, QLatin1Char('X')) << true << "txtPrompt_1";
    QTest::newRow("pager password") << "txtPass" << "4321" << false << "";
    QTest::newRow("pager password with a letter") << "txtPass" << "43a1" << true << "txtPass";
    QTest::newRow("read password") << "txtPass1" << "SECRET" << false << "";
    QTest::newRow("read password too short") << "txtPass1" << "ABC" << true << "";
    QTest::newRow("melody") << "txtUser_0" << "1234" << false << "";
    QTest::newRow("frequency in the band") << "txtFreq" << "1520000" << false << "";
    QTest::newRow("frequency outside the band") << "txtFreq" << "4500000" << true << "txtFreq";
}

void TestEditModel::text_boxes()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(bool, refused);
    QFETCH(QString, refocus);

    Model m;
    const PagerTable before = m.table;
    const EditResult r = m.model.apply(EditAction::typed(box, text));
    QCOMPARE(r.refused, refused);
    QCOMPARE(r.refocus, refocus);
    QCOMPARE(m.table == before, refused);
    QCOMPARE(m.messages.log.isEmpty(), !refused);
}

void TestEditModel::load_shows_the_table_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("bit");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("visible");

    const QString direct_lamp = ctl::chk(ctl::direct_show_lamp_on);
    const QString rd_delete = ctl::chk(ctl::rd_key_delete);
    QTest::newRow("page count hides the direct options") << 0x3B << 4 << 0 << direct_lamp << false;
    QTest::newRow("direct paging shows them") << 0x3B << 4 << 1 << direct_lamp << true;
    QTest::newRow("direct paging shows the lamp time") << 0x3B << 4 << 1 << "cboLamp" << true;
    QTest::newRow("key lamp on shows the RD key options") << 0x36 << 7 << 0 << rd_delete << true;
    QTest::newRow("key lamp off hides them") << 0x36 << 7 << 1 << rd_delete << false;
    QTest::newRow("own melodies show Always Vibrate") << 0x33 << 5 << 0 << ctl::chk(ctl::always_vibrate) << true;
    QTest::newRow("no own melodies hide it") << 0x33 << 5 << 1 << ctl::chk(ctl::always_vibrate) << false;
}

void TestEditModel::load_shows_the_table()
{
    QFETCH(int, address);
    QFETCH(int, bit);
    QFETCH(int, value);
    QFETCH(QString, control);
    QFETCH(bool, visible);

    Model m([&](PagerTable& t) { tbl_write_bits(t, address, bit, value, 1); });
    QCOMPARE(m.model.visible(control), visible);
    // Loading shows the table and never writes it.
    PagerTable expected = build_factory_table();
    tbl_write_bits(expected, address, bit, value, 1);
    QVERIFY(m.table == expected);
}

// The slider's value goes into the table at once; a value off the one
// last loaded is the user's contrast. The labels show the value and preview
// its grey.
void TestEditModel::contrast_slider_data()
{
    QTest::addColumn<int>("baseline");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("user_contrast");
    QTest::addColumn<int>("grey");

    QTest::newRow("the loaded value") << 4 << 4 << false << 80;
    QTest::newRow("lightest") << 4 << 1 << true << 140;
    QTest::newRow("darkest") << 6 << 8 << true << 0;
    QTest::newRow("a byte of 0 lifted into the range") << 0 << 1 << true << 140;
}

void TestEditModel::contrast_slider()
{
    QFETCH(int, baseline);
    QFETCH(int, value);
    QFETCH(bool, user_contrast);
    QFETCH(int, grey);

    Model m;
    const EditResult r = m.model.apply(EditAction::slider(QStringLiteral("Slider1"), value, baseline));
    QVERIFY(!r.refused);
    QCOMPARE(r.user_contrast, user_contrast);
    QCOMPARE(int(m.table.at(0x369)), value);
    QVERIFY(find(r, QStringLiteral("lblValue")));
    QCOMPARE(find(r, QStringLiteral("lblValue"))->text, std::optional(QString::number(value)));
    QVERIFY(find(r, QStringLiteral("lblContrast")));
    QCOMPARE(find(r, QStringLiteral("lblContrast"))->grey, std::optional(grey));
    QVERIFY(m.messages.log.isEmpty());

    // Shown after a load, the preview is the loaded value's grey instead.
    const EditResult loaded = m.model.contrast_loaded(baseline);
    QVERIFY(find(loaded, QStringLiteral("lblContrast")));
    QCOMPARE(find(loaded, QStringLiteral("lblContrast"))->grey, std::optional(5 * baseline));
    QCOMPARE(int(m.table.at(0x369)), value);
}

QTEST_MAIN(TestEditModel)
#include "tst_edit_model.moc"
