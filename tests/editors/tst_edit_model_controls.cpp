// The edit model's buttons and what its controls let the user touch: the
// prompt tabs' alignment and "Load Default" buttons, the source prompt
// enables and boxes, and the capcode controls the window hides.
#include "edit_model_fixture.h"
#include "editors/controls.h"
#include "editors/edit_model.h"
#include "editors/generic_binding.h"
#include "editors/prompts.h"
#include "editors/source_prompts.h"
#include "table/factory.h"

#include <QTest>

using namespace meridia;
using namespace meridia::testing;

class TestEditModelControls : public QObject {
    Q_OBJECT
private slots:
    void prompt_buttons_data();
    void prompt_buttons();
    void source_prompts_usable_data();
    void source_prompts_usable();
    void source_prompts_follow_prompt_control();
    void hidden_capcode_controls_data();
    void hidden_capcode_controls();
};

// An alignment button lines the text of its box up in the box's width and
// stores it as if typed; a text too long for its record is refused and
// stays shown. "Load Default" puts the factory record back, where the box
// has one.
void TestEditModelControls::prompt_buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");  // what the box holds when the button is pressed
    QTest::addColumn<int>("logo");      // the logo font list's entry, -1 for none picked
    QTest::addColumn<QString>("shown"); // what the box shows afterwards
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("loaded"); // the prompt boxes show the table again

    const QString sp = QStringLiteral(" ");
    const QString factory_1 = read_prompt(build_factory_table(), 1);
    QTest::newRow("centred") << "optCenter_0" << 2 << "UP OR ESCAPE" << -1 << sp.repeated(4) + "UP OR ESCAPE" << false
                         << true;
    QTest::newRow("left") << "optLeft_0" << 2 << "   UP" << -1 << "UP" << false << true;
    QTest::newRow("power-up, large font") << "optRight_1" << 0 << "KORVEL" << 0 << sp.repeated(9) + "KORVEL" << false
                                          << true;
    QTest::newRow("power-up, none picked") << "optRight_1" << 0 << "KORVEL" << -1 << sp.repeated(9) + "KORVEL"
                                           << false << true;
    QTest::newRow("power-up, small font") << "optRight_1" << 0 << "KORVEL" << 1 << sp.repeated(14) + "KORVEL"
                                          << false << true;
    QTest::newRow("too long") << "optCenter_0" << 1 << QString(19, QLatin1Char('X')) << -1
                              << QString(19, QLatin1Char('X')) << true << false;
    QTest::newRow("default") << "optDefault_0" << 1 << "" << -1 << factory_1 << false << true;
    QTest::newRow("default of a box without one") << "optDefault_1" << 33 << "" << -1 << "MINE" << false << false;
}

void TestEditModelControls::prompt_buttons()
{
    QFETCH(QString, button);
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(int, logo);
    QFETCH(QString, shown);
    QFETCH(bool, refused);
    QFETCH(bool, loaded);

    Model m([](PagerTable& t) {
        RecordingMessages quiet;
        store_prompt(t, 1, QStringLiteral("MINE"), quiet);
        Source_Data(t, first_source_prompt, QStringLiteral("MINE"), quiet);
    });
    if (logo >= 0)
        m.model.apply(EditAction::list(QStringLiteral("cbologo"), logo));
    const PagerTable before = m.table;
    const EditResult r = m.model.apply(EditAction::button(button, box, text));
    const QString name = QStringLiteral("txtPrompt_%1").arg(box);
    QCOMPARE(r.refused, refused);
    QCOMPARE(r.prompts_loaded, loaded);
    QCOMPARE(r.refocus, refused ? name : QString());
    if (!button.startsWith(QLatin1String("optDefault"))) {
        QVERIFY(find(r, name));
        QCOMPARE(find(r, name)->text, std::optional(shown));
    }
    if (refused) {
        QVERIFY(m.table == before);
        return;
    }
    QCOMPARE(read_prompt(m.table, box), shown);
    QVERIFY(m.messages.log.isEmpty());
}

// What a load leaves the user to touch on the source tab: nothing in
// "Disable" mode; otherwise every enable, and a box while its enable is
// checked (a greyed enable keeps its box locked).
void TestEditModelControls::source_prompts_usable_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("enable"); // the enable byte of the first source prompt
    QTest::addColumn<bool>("check_enabled");
    QTest::addColumn<bool>("box_enabled");

    QTest::newRow("checked") << 1 << 1 << true << true;
    QTest::newRow("unchecked") << 1 << 0 << true << false;
    QTest::newRow("greyed") << 1 << 2 << true << false;
    QTest::newRow("Auto Cap., checked") << source_mode_auto_cap << 1 << true << true;
    QTest::newRow("Disable") << source_mode_disable << 1 << false << false;
}

void TestEditModelControls::source_prompts_usable()
{
    QFETCH(int, mode);
    QFETCH(int, enable);
    QFETCH(bool, check_enabled);
    QFETCH(bool, box_enabled);

    Model m([&](PagerTable& t) {
        tbl_write_bits(t, 0x32, 4, mode, 2);
        t.set(0x554, uint8_t(enable));
    });
    const EditResult r = m.model.source_prompts_loaded();
    const QString check = QStringLiteral("chkSource_%1").arg(first_source_prompt);
    const QString box = QStringLiteral("txtPrompt_%1").arg(first_source_prompt);
    QVERIFY(find(r, check) && find(r, box));
    QCOMPARE(find(r, check)->enabled, std::optional(check_enabled));
    QCOMPARE(find(r, box)->enabled, std::optional(box_enabled));
    // The next box's enable is checked in the factory table.
    QCOMPARE(m.model.enabled(QStringLiteral("txtPrompt_%1").arg(first_source_prompt + 1)), mode != source_mode_disable);
}

// A pick of "Prompt Control" shows the source tab again, each box as its
// enable shows it: the partner of a long pair's first box follows that
// box's click in the table, but its own enable shows the last load.
void TestEditModelControls::source_prompts_follow_prompt_control()
{
    Model m([](PagerTable& t) { tbl_write_bits(t, 0x32, 4, 1, 2); }); // "Backward"
    m.model.apply(EditAction::list(QStringLiteral("cboCapLen_0"), 1));
    m.model.source_prompts_loaded();
    m.model.apply(EditAction::check(QStringLiteral("chkSource_33"), 0));
    QCOMPARE(int(m.table.at(0x555)), 0);

    const int shift = m.model.check(ctl::multiple_source_prompt);
    const EditResult off = m.model.apply(EditAction::list(ctl::cbo(ctl::prompt_control), source_mode_disable - shift));
    QVERIFY(!off.refused);
    for (int i = first_source_prompt; i <= group_source_prompt; ++i) {
        QVERIFY(!m.model.enabled(QStringLiteral("chkSource_%1").arg(i)));
        QVERIFY(!m.model.enabled(QStringLiteral("txtPrompt_%1").arg(i)));
    }

    m.model.apply(EditAction::list(ctl::cbo(ctl::prompt_control), 1 - shift));
    QVERIFY(m.model.enabled(QStringLiteral("chkSource_33")));
    QVERIFY(!m.model.enabled(QStringLiteral("txtPrompt_33")));
    QVERIFY(m.model.enabled(QStringLiteral("txtPrompt_34")));
}

// The capcode controls the window hides, which meridia-cli import refuses
// to set: the second row of a long pair, and the type of Cap #02 under
// "Filter to Maildrop". The model says so after the clicks and after a
// load of the table they left.
void TestEditModelControls::hidden_capcode_controls_data()
{
    QTest::addColumn<bool>("long_pair");
    QTest::addColumn<bool>("filter");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("visible");

    const QString cap2_type = ctl::cbo(ctl::cap2_type);
    QTest::newRow("short pair: its second row") << false << false << "txtAddr_1" << true;
    QTest::newRow("long pair: its second row") << true << false << "txtAddr_1" << false;
    QTest::newRow("long pair: its first row") << true << false << "txtAddr_0" << true;
    QTest::newRow("long pair: its second row's type") << true << false << cap2_type << false;
    QTest::newRow("Filter to Maildrop: Cap #02's type") << false << true << cap2_type << false;
    QTest::newRow("Filter to Maildrop: Cap #02 itself") << false << true << "txtAddr_1" << true;
    QTest::newRow("no filter: Cap #02's type") << false << false << cap2_type << true;
}

void TestEditModelControls::hidden_capcode_controls()
{
    QFETCH(bool, long_pair);
    QFETCH(bool, filter);
    QFETCH(QString, control);
    QFETCH(bool, visible);

    Model m;
    m.model.apply(EditAction::list(QStringLiteral("cboCapLen_0"), long_pair ? 1 : 0));
    if (long_pair) // the table marks a long pair with the capcode entered for it
        QVERIFY(!m.model.apply(EditAction::typed(QStringLiteral("txtAddr_0"), QStringLiteral("2101249001"))).refused);
    if (m.model.check(ctl::filter_to_maildrop) != int(filter))
        m.check(ctl::filter_to_maildrop, filter ? 1 : 0);
    QCOMPARE(m.model.check(ctl::filter_to_maildrop), int(filter));
    QCOMPARE(m.model.visible(control), visible);

    const PagerTable left = m.table;
    Model loaded([&](PagerTable& t) { t = left; });
    QCOMPARE(loaded.model.visible(control), visible);
}

QTEST_MAIN(TestEditModelControls)
#include "tst_edit_model_controls.moc"
