// The "Alerts & Status" tab driven as a user drives it: picking list
// entries, clicking check boxes, typing passwords and moving the slider.
#include "app/main_window.h"
#include "window_fixture.h"
#include "table/factory.h"
#include "widgets/eb_slider.h"
#include "../table/table_changes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <QTest>

using namespace meridia;

namespace {

struct Fixture : testing::WindowFixture {
    // Every test builds its own fixture, and the constructor switches the window to the Status tab
    // first, so every later lookup and check applies to this page.
    Fixture() { window->select_tab(Tab::Status); }
    QCheckBox* chk(const QString& name) { return window->control<QCheckBox>(name); }
    QComboBox* cbo(const QString& name) { return window->control<QComboBox>(name); }
    QLineEdit* box(const QString& name) { return window->control<QLineEdit>(name); }
    // isHidden reports only whether the page itself hid the control, so this check does not depend
    // on the window being on screen or on the tab being visible.
    bool shown(const QString& name) { return !window->control(name)->isHidden(); }
    bool enabled(const QString& name) { return window->control(name)->isEnabled(); }
    // The entry is matched by its exact visible text. If the text is missing, QVERIFY2 records a
    // failure that names the entry and returns only from this helper, so the calling test carries
    // on after it.
    void pick(const QString& list, const QString& entry)
    {
        QComboBox* c = cbo(list);
        const int index = c->findText(entry);
        QVERIFY2(index >= 0, qPrintable(entry));
        // setCurrentIndex emits the change signals only when the index really moves. Picking the
        // entry that is already current therefore writes nothing to the table.
        c->setCurrentIndex(index);
    }


    // Gives a box the focus as a click would; its entry handler runs first.
    void focus(QLineEdit* e)
    {
        e->setFocus(Qt::MouseFocusReason);
        // QTRY_VERIFY keeps processing events until the focus arrives or its timeout runs out,
        // because a focus request can be delivered after this call returns.
        QTRY_VERIFY(e->hasFocus());
        // This runs whatever the focus handler left queued, so the text the caller checks next is
        // the settled one.
        QCoreApplication::processEvents();
    }
    // Return ends the entry, and processEvents lets its handler write the table before the caller
    // reads it.
    void leave(QLineEdit* e)
    {
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};

// Joins four table bytes with spaces, starting at the highest address. The most recently typed
// digit of the four-digit password therefore comes last, as in "0 1 2 3".
QString digit_bytes(const PagerTable& t)
{
    return QStringLiteral("%1 %2 %3 %4").arg(t.at(0x36F)).arg(t.at(0x36E)).arg(t.at(0x36D)).arg(t.at(0x36C));
}

// Only the red channel of the label's text colour is read, and the tests compare it as one grey
// level.
int grey_of(QLabel* label) { return label->palette().color(QPalette::WindowText).red(); }

} // namespace

// Each private slot is one test. A slot ending in _data supplies rows to the test of the same name
// without that suffix.
class TestStatusPage : public QObject {
    Q_OBJECT
private slots:
    void lists_store_their_bytes_data();
    void lists_store_their_bytes();
    void loads_never_write_back();
    void battery_order_warning();
    void display_options();
    void mail_alert_lists();
    void last_menu_entry_cannot_be_switched_on();
    void always_vibrate_locks_set_alert_type();
    void capcode_music_type_and_tone();
    void four_digit_password_typing();
    void rw_password_box();
    void contrast_load_data();
    void contrast_load();
    void moving_the_slider();
    void write_mode_keeps_rules_from_unlocking();
};

// Each row gives a list's object name, the entry to pick, and the byte changes that the pick must
// cause in the form changes() reports them. The reminder row shows that a single pick can write
// two addresses.
void TestStatusPage::lists_store_their_bytes_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("stored");

    QTest::newRow("reminder") << "cboRDC"
                              << "60 minutes"
                              << "3C4:17 3C5:14";
    QTest::newRow("personal alert") << "cboPersonAlert"
                                    << "32 seconds"
                                    << "383:20";
    QTest::newRow("out-of-range") << "cboORA"
                                  << "2 Min"
                                  << "596:EF 5D5:AC";
    QTest::newRow("sequential lockout") << "cboSLC"
                                        << "175 seconds"
                                        << "3C:4B";
    QTest::newRow("lamp") << "cboLamp"
                          << "60 sec"
                          << "5C0:56";
    QTest::newRow("battery high") << "cboBatLev_2"
                                  << "1.58V"
                                  << "3B4:A2";
    QTest::newRow("alert tone") << "cboTone"
                                << "Music 2"
                                << "31:12";
    QTest::newRow("mail-drop alert Cap #02") << "cboMailAlert_1"
                                             << "16 sec"
                                             << "374:10";
}

void TestStatusPage::lists_store_their_bytes()
{
    QFETCH(QString, list);
    QFETCH(QString, entry);
    QFETCH(QString, stored);
    Fixture f;
    // The snapshot is a PagerTable held by value, so the diff shows only what the pick wrote.
    const PagerTable before = f.table();
    f.pick(list, entry);
    QCOMPARE(changes(before, f.table()), stored);
    QCOMPARE(f.messages.texts(), QStringList());
}

// A table whose coded bytes match no entry (or are out of order) is shown,
// never corrected, and loads without a word.
void TestStatusPage::loads_never_write_back()
{
    Fixture f;
    PagerTable t = build_factory_table();
    t.set(0x596, 0xEF); // out-of-range alert on...
    t.set(0x5D5, 0x80); // ...with a period no entry stands for
    t.set(0x3B4, 100);  // high gauge level below the others
    t.set(0x383, 3);
    t.set(0x3C4, 44);
    t.set(0x5C0, 15);
    t.set(0x31, 5);
    f.load(t);
    // Even though the period byte matches no entry, the list still shows an entry, and nothing is
    // written to bring the table in line with it.
    QCOMPARE(f.cbo("cboORA")->currentText(), QString("3 Min"));
    // Setting 0x596 alone is enough for the load to enable chkCtl_89.
    QVERIFY(f.enabled("chkCtl_89"));
    // The loop also covers 0x3B2, 0x3B3 and 0x3C5, which the test never set, so any write to a
    // neighbouring byte would show up here as well.
    for (int a : {0x596, 0x5D5, 0x3B2, 0x3B3, 0x3B4, 0x383, 0x3C4, 0x3C5, 0x5C0, 0x31})
        QCOMPARE(int(f.table().at(a)), int(t.at(a)));
    QCOMPARE(f.messages.texts(), QStringList());
}

void TestStatusPage::battery_order_warning()
{
    Fixture f;
    QCOMPARE(f.cbo("cboBatLev_1")->currentText(), QString("1.29V"));
    // This pick breaks the required level order. The value 117 is still stored at 0x3B4, and the
    // message below is only a warning, shown with the critical icon.
    f.pick("cboBatLev_2", "1.14V");
    QCOMPARE(int(f.table().at(0x3B4)), 117);
    QCOMPARE(f.messages.texts(), QStringList{"Waring ! You must let ( Level-High > Level-Med > Level-Low )."});
    QCOMPARE(f.messages.log.first().icon, Messages::Icon::Critical);
}

void TestStatusPage::display_options()
{
    Fixture f;
    const QStringList direct_only = {"chkCtl_8", "chkCtl_26", "cboLamp", "lbl_cboLamp"};
    for (const QString& name : direct_only)
        QVERIFY2(!f.shown(name), qPrintable(name));
    // Only "Direct" shows all four controls. Going back to "Page Count" hides the lamp list and
    // its label again, and the test checks just those two.
    f.pick("cboCtl_0", "Direct");
    for (const QString& name : direct_only)
        QVERIFY2(f.shown(name), qPrintable(name));
    f.pick("cboCtl_0", "Page Count");
    QVERIFY(!f.shown("cboLamp") && !f.shown("lbl_cboLamp"));

    // Checking chkCtl_37 writes 0x10 to 0x3B0 and shows its two neighbours. Unchecking it writes
    // 0x20, so the byte never falls back to zero.
    f.chk("chkCtl_37")->setChecked(true);
    QCOMPARE(int(f.table().at(0x3B0)), 0x10);
    QVERIFY(f.shown("chkCtl_36") && f.shown("chkCtl_38"));
    f.chk("chkCtl_37")->setChecked(false);
    QCOMPARE(int(f.table().at(0x3B0)), 0x20);
    QVERIFY(!f.shown("chkCtl_36") && !f.shown("chkCtl_38"));

    // The same box drives two places: it sets 0x47 and leaves the field read from 0x32 at zero.
    f.chk("chkCtl_0")->setChecked(true);
    QCOMPARE(int(f.table().at(0x47)), 0x40);
    QCOMPARE(tbl_read_bits(f.table(), 0x32, 2, 1), uint8_t(0));
    f.chk("chkCtl_0")->setChecked(false);
    QCOMPARE(int(f.table().at(0x47)), 0x00);
}

void TestStatusPage::mail_alert_lists()
{
    Fixture f;
    PagerTable t = build_factory_table();
    // Both bytes start at zero here, so 0x386 shows only the bits set by the picks below.
    t.set(0x386, 0x00);
    t.set(0x387, 0x00);
    f.load(t);
    f.chk("chkMailAlert")->setChecked(true);
    QCOMPARE(tbl_read_bits(f.table(), 0x3B, 6, 1), uint8_t(1));

    f.pick("cboCtl_8", "Mail drop"); // "Cap #02"
    QVERIFY(f.shown("cboMailAlert_1"));
    f.pick("cboMailAlert_1", "16 sec");
    QCOMPARE(int(f.table().at(0x374)), 16);
    // One alert on the first slot sets 0x386 to 0x01. After the long pair is alerted as well, it
    // becomes 0x07, and both 0x375 and 0x376 hold 1.
    QCOMPARE(int(f.table().at(0x386)), 0x01);

    // "Cap #03" and "Cap #04" as one long capcode: the alert is written for both slots.
    f.cbo("cboCapLen_1")->setCurrentIndex(1);
    f.pick("cboMailAlert_2", "1 sec");
    QCOMPARE(int(f.table().at(0x375)), 1);
    QCOMPARE(int(f.table().at(0x376)), 1);
    QCOMPARE(int(f.table().at(0x386)), 0x07);

    // Unchecking hides lists and labels 1 to 15 but keeps their bytes, which the reload below
    // proves by bringing the texts back.
    f.chk("chkMailAlert")->setChecked(false);
    QCOMPARE(tbl_read_bits(f.table(), 0x3B, 6, 1), uint8_t(0));
    for (int k = 1; k < 16; ++k)
        QVERIFY(!f.shown(QString("cboMailAlert_%1").arg(k)) && !f.shown(QString("lblAlert_%1").arg(k)));

    // Loading the table brings each list back.
    f.load(f.table());
    QCOMPARE(f.cbo("cboMailAlert_1")->currentText(), QString("16 sec"));
    QCOMPARE(f.cbo("cboMailAlert_3")->currentText(), QString("1 sec"));
    // Slot 4 was never given an alert, so its list shows "Disable".
    QCOMPARE(f.cbo("cboMailAlert_4")->currentText(), QString("Disable"));
}

void TestStatusPage::last_menu_entry_cannot_be_switched_on()
{
    Fixture f;
    for (int t = 0; t < 8; ++t) // the factory menu has only "Set Time" off
        QCOMPARE(f.chk(QString("chkMenu_%1").arg(t))->isChecked(), t == 2);
    const PagerTable before = f.table();
    // Unchecking the only unchecked menu entry is refused. A message is shown, the box is checked
    // again, and the whole table compares equal to its earlier copy.
    f.chk("chkMenu_2")->setChecked(false);
    QCOMPARE(f.messages.texts(), QStringList{"You must disable one option"});
    QVERIFY(f.chk("chkMenu_2")->isChecked());
    QVERIFY(f.table() == before);
}

void TestStatusPage::always_vibrate_locks_set_alert_type()
{
    Fixture f;
    QVERIFY(f.shown("chkCtl_45")); // the factory table uses the capcodes' own melodies
    f.chk("chkCtl_45")->setChecked(true);
    QCOMPARE(f.messages.texts(), QStringList{"Set Alert Type Feature Will Be Disable!"});
    // Both boxes are forced on and locked while the always-vibrate switch stays checked.
    QVERIFY(f.chk("chkMenu_6")->isChecked() && !f.enabled("chkMenu_6"));
    QVERIFY(f.chk("chkCtl_4")->isChecked() && !f.enabled("chkCtl_4"));
    QCOMPARE(tbl_read_bits(f.table(), 0x595, 1, 1), uint8_t(1));
    QCOMPARE(tbl_read_bits(f.table(), 0x33, 0, 2), uint8_t(0)); // alert type and silent-off alert off
    // This family's hidden "Alert Volume and Length Off" is on, so with the
    // two alert switches the alert type entry leaves the menu.
    QCOMPARE(int(f.table().at(0xFD)), 12);
    QCOMPARE(int(f.table().at(0xF8)), 0x20);

    f.messages.clear();
    f.chk("chkCtl_45")->setChecked(false);
    QCOMPARE(f.messages.texts(), QStringList{"Set Alert Type Feature Will Be Enable!"});
    QCOMPARE(tbl_read_bits(f.table(), 0x595, 1, 1), uint8_t(0));
    QVERIFY(f.enabled("chkMenu_6"));
    QVERIFY(!f.enabled("chkCtl_4")); // "Set Alert Type Off" is still checked
}

void TestStatusPage::capcode_music_type_and_tone()
{
    Fixture f;
    // Checking chkMenu_6 first gives the capcode's own melody mode, in which the tone list is
    // hidden.
    f.chk("chkMenu_6")->setChecked(true);
    QVERIFY(!f.shown("cboTone")); // the capcodes' own melodies rule
    f.messages.clear();

    f.chk("chkCtl_35")->setChecked(false);
    QCOMPARE(f.messages.texts(), QStringList{"Default Tones Selection will be Enable"});
    QVERIFY(f.shown("cboTone") && f.shown("lbl_cboTone"));
    QCOMPARE(f.cbo("cboTone")->currentText(), QString("Tone 1"));
    // Turning chkCtl_35 off shows the tone list at "Tone 1" and writes 1 to 0x31. It also hides
    // chkCtl_45 and chkCtl_47 and leaves chkCtl_47 unchecked.
    QCOMPARE(int(f.table().at(0x31)), 1);
    QCOMPARE(tbl_read_bits(f.table(), 0x72D, 4, 1), uint8_t(1));
    QVERIFY(!f.shown("chkCtl_45") && !f.shown("chkCtl_47"));
    QVERIFY(!f.chk("chkCtl_47")->isChecked());

    f.pick("cboTone", "Music 2");
    f.messages.clear();
    f.chk("chkCtl_35")->setChecked(true);
    QCOMPARE(f.messages.texts(), QStringList{"Default Tones Selection will be Disable"});
    QVERIFY(!f.shown("cboTone"));
    // Turning chkCtl_35 back on writes 0x24, but the page keeps the last picked tone apart from
    // the table. "Music 2" is 0x12, which is 18, and that value comes back at the next switch-off.
    QCOMPARE(int(f.table().at(0x31)), 0x24);
    QVERIFY(f.shown("chkCtl_45") && f.shown("chkCtl_47"));

    f.chk("chkCtl_35")->setChecked(false);
    QCOMPARE(int(f.table().at(0x31)), 18); // the tone chosen before comes back
}

void TestStatusPage::four_digit_password_typing()
{
    Fixture f;
    QLineEdit* pass = f.box("txtPass");
    QCOMPARE(pass->text(), QString("0000"));
    f.focus(pass);
    // Entering the box clears it, and each digit typed then shifts in from the right. After "1",
    // "2" and "3" the four bytes read 0, 1, 2 and 3, and the box shows "0123" once the entry ends.
    QCOMPARE(pass->text(), QString());
    const char* after[] = {"0 0 0 1", "0 0 1 2", "0 1 2 3"};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(pass, char('1' + i));
        QCOMPARE(digit_bytes(f.table()), QString(after[i]));
    }
    f.leave(pass);
    QCOMPARE(pass->text(), QString("0123"));

    f.focus(pass);
    // A non-decimal key brings up the message and keeps the digits typed so far ("4" becomes
    // "0004"), and the box keeps the focus.
    QTest::keyClicks(pass, "4x");
    QCOMPARE(f.messages.texts(), QStringList{"Please insert a decimal numeric!"});
    QCOMPARE(digit_bytes(f.table()), QString("0 0 0 4"));
    QCOMPARE(pass->text(), QString("0004"));
    QTRY_VERIFY(pass->hasFocus());

    // The focus coming back from a message box is no new entry.
    pass->clearFocus();
    // Focus with ActiveWindowFocusReason does not clear the box, unlike the mouse focus that
    // helper focus() uses.
    pass->setFocus(Qt::ActiveWindowFocusReason);
    QTRY_VERIFY(pass->hasFocus());
    QCoreApplication::processEvents();
    QCOMPARE(pass->text(), QString("0004"));

    // Entering and leaving without typing keeps the password.
    f.leave(pass);
    f.focus(pass);
    f.leave(pass);
    QCOMPARE(pass->text(), QString("0004"));
    QCOMPARE(digit_bytes(f.table()), QString("0 0 0 4"));
}

void TestStatusPage::rw_password_box()
{
    Fixture f;
    QLineEdit* pass = f.box("txtPass1");
    // The box starts in clear text. Entering it clears the text and switches to password echo,
    // which remains after a full six-character entry.
    QCOMPARE(pass->text(), QString("418503"));
    QCOMPARE(pass->echoMode(), QLineEdit::Normal); // "no password" shows in clear

    f.focus(pass);
    QCOMPARE(pass->text(), QString());
    QCOMPARE(pass->echoMode(), QLineEdit::Password);
    // Spaces count toward the six characters, and all six bytes from 0x3B7 onward are compared.
    QTest::keyClicks(pass, "abcd  ");
    f.leave(pass);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&f.table().bytes()[0x3B7]), 6), QByteArray("abcd  "));
    QCOMPARE(pass->text(), QString("abcd  "));
    QCOMPARE(pass->echoMode(), QLineEdit::Password);
    QCOMPARE(f.messages.texts(), QStringList());

    f.focus(pass);
    // Three characters are refused with a message. Both the box and 0x3B7 keep the earlier
    // password.
    QTest::keyClicks(pass, "xyz");
    f.leave(pass);
    QCOMPARE(f.messages.texts(), QStringList{"Please input 6 Charcter!"});
    QCOMPARE(pass->text(), QString("abcd  "));
    QCOMPARE(int(f.table().at(0x3B7)), int('a'));
}

// Each row gives the byte loaded at 0x369, the slider value shown for it, the state's baseline,
// and whether the contrast counts as changed after the load.
void TestStatusPage::contrast_load_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("baseline");
    QTest::addColumn<bool>("changed");

    QTest::newRow("in range") << 6 << 6 << 6 << false;
    QTest::newRow("nine becomes the middle") << 9 << 4 << 4 << false;
    QTest::newRow("twelve becomes the middle") << 12 << 4 << 4 << false;
    // Zero is shown as 1 and written back to 0x369 as 1, while the baseline stays 0 and the
    // changed flag is set. Loaded 9 and 12 both show as 4.
    QTest::newRow("zero is lifted to one") << 0 << 1 << 0 << true;
}

void TestStatusPage::contrast_load()
{
    QFETCH(int, byte);
    QFETCH(int, shown);
    QFETCH(int, baseline);
    QFETCH(bool, changed);
    Fixture f;
    QVERIFY(!f.window->state().contrast_changed);
    PagerTable t = build_factory_table();
    t.set(0x369, uint8_t(byte));
    f.load(t);
    QCOMPARE(f.window->control<EBSlider>("Slider1")->value(), shown);
    QCOMPARE(int(f.table().at(0x369)), shown);
    QCOMPARE(f.window->state().contrast_baseline, baseline);
    QCOMPARE(f.window->state().contrast_changed, changed);
    QCOMPARE(f.window->control<QLabel>("lblValue")->text(), QString::number(shown));
    // The label grey is five times the baseline, so 6 gives 30 and 0 gives 0.
    QCOMPARE(grey_of(f.window->control<QLabel>("lblContrast")), 5 * baseline);
}

void TestStatusPage::moving_the_slider()
{
    Fixture f;
    auto* slider = f.window->control<EBSlider>("Slider1");
    // Moving the slider writes the table at once and sets the changed flag. Value 7 gives grey 20
    // and value 1 gives grey 140.
    slider->set_value(7);
    QCOMPARE(int(f.table().at(0x369)), 7);
    QVERIFY(f.window->state().contrast_changed);
    QCOMPARE(f.window->control<QLabel>("lblValue")->text(), QString("7"));
    QCOMPARE(grey_of(f.window->control<QLabel>("lblContrast")), 20);
    slider->set_value(1);
    QCOMPARE(grey_of(f.window->control<QLabel>("lblContrast")), 140);
    slider->set_value(4); // back to the loaded value: the user's contrast it stays
    QVERIFY(f.window->state().contrast_changed);
}

void TestStatusPage::write_mode_keeps_rules_from_unlocking()
{
    Fixture f;
    PagerTable t = build_factory_table();
    t.set(0x596, 0xEF); // out-of-range alert on: its repeat switch would be enabled
    // Write mode is set before the load, so the load's rules cannot enable these five controls,
    // not even the switch that 0x596 would unlock. The slider is hidden as well, and leaving write
    // mode enables all five.
    f.window->set_write_mode(true);
    f.load(t);
    for (const char* name : {"chkCtl_4", "chkMenu_6", "chkCtl_89", "txtPass", "cboORA"})
        QVERIFY2(!f.enabled(name), name);
    QVERIFY(!f.shown("Slider1"));
    f.window->set_write_mode(false);
    for (const char* name : {"chkCtl_4", "chkMenu_6", "chkCtl_89", "txtPass", "cboORA"})
        QVERIFY2(f.enabled(name), name);
}

// QTEST_MAIN creates the application and runs every slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestStatusPage)
#include "tst_status_page.moc"
