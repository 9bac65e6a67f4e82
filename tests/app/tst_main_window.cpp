/*
 * Tests the main window as a user drives it: start-up with and without a default.tbl, opening and
 * saving table files, the check boxes and lists bound to table bytes and bit fields, write mode,
 * the transfer commands, band presets, tabs, resizing, menus and the About box. Each test builds
 * its own Fixture on testing::WindowFixture, which owns the window, a temporary application
 * directory and the recorded messages. Files are written into that directory before start through
 * the fixture's callback, or before a command. The answers a file dialog or a question would give
 * are queued beforehand in next_open, next_save and messages.yes_answers. Results are then read
 * back from the table, the controls and the message log.
 */
#include "app/about_box.h"
#include "app/main_window.h"
#include "window_fixture.h"
#include "table/factory.h"
#include "table/table_file.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace meridia;
using testing::write_table;

namespace {

// The title while no table file is named; once a file is accepted the window appends " - [path]"
// to it.
const QString start_title = "Meridia Pro USB V9.1 SW V6.0";

// The factory table, as a base that a test changes before writing it out as a file.
PagerTable ours()
{
    return build_factory_table();
}

struct Fixture : testing::WindowFixture {
    explicit Fixture(const std::function<void(const QString&)>& before_start = {})
        : WindowFixture(Setup{false, before_start, {}, {}})
    {
    }
    QCheckBox* chk(const QString& name) { return control<QCheckBox>(name); }
    QComboBox* cbo(const QString& name) { return control<QComboBox>(name); }
};

// Checks that the box was found before clicking it, so a missing control fails the test instead of
// dereferencing null.
void click_check(QCheckBox* box)
{
    QVERIFY(box);
    box->click();
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void start_without_default_table();
    void start_with_default_table();
    void save_before_open_writes_default_table();
    void open_refusals_data();
    void open_refusals();
    void open_twice_keeps_one_bracket();
    void save_as_asks_before_overwriting();
    void whole_byte_chkN();
    void prompt_control_list_offset();
    void three_state_message_type();
    void alert_volume_clamp();
    void load_error_is_reported_and_program_goes_on();
    void write_mode_disables_editors();
    void space_bar_and_field_error();
    void band_list_applies_preset();
    void tabs_show_one_panel();
    void proportional_resize();
    void menus_and_shortcuts();
    void about_box_texts();
};

// With no default.tbl in the directory the window shows the factory table and no message.
// table_file still names default.tbl, so a later Save writes that file.
void TestMainWindow::start_without_default_table()
{
    Fixture f;
    QCOMPARE(f.window->windowTitle(), start_title);
    QVERIFY(f.messages.log.isEmpty());
    QVERIFY(f.table() == build_factory_table());
    QCOMPARE(f.window->state().table_file, f.path("default.tbl"));
    // The family has no alert volume or charger switches.
    for (const char* hidden : {"Label6_3", "cboCtl_4", "chkCtl_90", "chkCtl_44"})
        QVERIFY2(f.window->control(hidden)->isHidden(), hidden);
    // The existing comment refers to "band 0"; cboDft index 0 is "130-180MHz", and
    // band_list_applies_preset shows the box is hidden again on index 0.
    QVERIFY(f.chk("chkCtl_3")->isHidden()); // band 0 locks the frequency
    QCOMPARE(f.cbo("cboDft")->currentText(), QString("130-180MHz"));
    for (int i = 7; i <= 22; ++i)
        QCOMPARE(f.cbo(QString("cboCtl_%1").arg(i))->currentText(), QString("Personal"));
    QCOMPARE(f.cbo("cbologo")->currentIndex(), 0);
    QVERIFY(f.window->control<QRadioButton>("ModifyOpt")->isChecked());
    // Each of the three battery lists has 13 levels, from "1.58V" at index 0 down to "1.00V" at
    // index 12, and that last item carries the data 0x67.
    for (int i = 0; i < 3; ++i) {
        QComboBox* levels = f.cbo(QString("cboBatLev_%1").arg(i));
        QCOMPARE(levels->count(), 13);
        QCOMPARE(levels->itemText(0), QString("1.58V"));
        QCOMPARE(levels->itemText(12), QString("1.00V"));
        QCOMPARE(levels->itemData(12).toInt(), 0x67);
    }
}

// Byte 0x35B at 0 shows chkCtl_30 checked, so that box is checked when its byte is 0. Byte 0xF1 at
// 0x44 selects cboDft index 1 and shows chkCtl_3, which band 0 hides.
void TestMainWindow::start_with_default_table()
{
    PagerTable t = ours();
    t.set(0x35B, 0x00);
    t.set(0xF1, 0x44); // a UHF table: the band list follows, no preset is copied
    Fixture f([&](const QString& dir) { write_table(QDir(dir).filePath("default.tbl"), t); });
    QVERIFY(f.messages.log.isEmpty());
    QVERIFY(f.table() == t);
    QCOMPARE(f.window->windowTitle(), start_title + " - [" + QDir::toNativeSeparators(f.path("default.tbl")) + "]");
    QVERIFY(f.chk("chkCtl_30")->isChecked());
    QCOMPARE(f.cbo("cboDft")->currentIndex(), 1);
    QVERIFY(!f.chk("chkCtl_3")->isHidden());
}

// Saving before anything was opened writes default.tbl; the file reloads with status Ok and equals
// the table, and the title gains its bracket.
void TestMainWindow::save_before_open_writes_default_table()
{
    Fixture f;
    QVERIFY(!QFile::exists(f.path("default.tbl")));
    f.window->save_table();
    const auto loaded = load_table_file(f.path("default.tbl"));
    QCOMPARE(int(loaded.status), int(TableFileLoad::Status::Ok));
    QVERIFY(*loaded.table == f.table());
    QVERIFY(f.window->windowTitle().endsWith("default.tbl]"));
}

void TestMainWindow::open_refusals_data()
{
    // Each row gives the 12 characters written at 0x7E0..0x7EB, whether the file exists, and the
    // only message expected. "%1" in a message is replaced by the file's path.
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("message");
    QTest::newRow("old version") << "KIMBE V05.14" << true
                                 << "The table version can not be less than 5.15! It is version 05.14, the file will discard !";
    QTest::newRow("foreign model") << "ACME  V06.00" << true << "The [%1] is not correct format, the file will discard !";
    QTest::newRow("missing") << "" << false << "This file is not exit!";
}

void TestMainWindow::open_refusals()
{
    QFETCH(QString, model);
    QFETCH(bool, exists);
    QFETCH(QString, message);
    Fixture f;
    const PagerTable before = f.table();
    const QString title = f.window->windowTitle();
    const QString path = f.path("refused.tbl");
    if (exists) {
        PagerTable foreign = ours();
        // The changed byte shows whether a refused file reached the window: chkCtl_30 would turn
        // checked.
        foreign.set(0x35B, 0x00); // would check "Move To Memo Off" if it were loaded
        // The model text is copied only when exists is true, so the empty model of the "missing"
        // row is never indexed.
        for (int i = 0; i < 12; ++i)
            foreign.set(0x7E0 + i, static_cast<uint8_t>(model.toLatin1()[i]));
        write_table(path, foreign);
    }
    f.next_open = path;
    f.window->open_table();
    // A refusal leaves the table, chkCtl_30 and the title as they were.
    QCOMPARE(f.messages.texts(), QStringList{message.contains("%1") ? message.arg(path) : message});
    QVERIFY(f.table() == before);
    QVERIFY(!f.chk("chkCtl_30")->isChecked());
    QCOMPARE(f.window->windowTitle(), title);
    // "Save" after a refusal still goes to the last accepted file.
    QCOMPARE(f.window->state().table_file, f.path("default.tbl"));
}

void TestMainWindow::open_twice_keeps_one_bracket()
{
    Fixture f;
    PagerTable t = ours();
    write_table(f.path("a.tbl"), t);
    t.set(0x35B, 0x00);
    write_table(f.path("b.tbl"), t);
    f.next_open = f.path("a.tbl");
    f.window->open_table();
    f.next_open = f.path("b.tbl");
    f.window->open_table();
    QCOMPARE(f.window->windowTitle(), start_title + " - [" + QDir::toNativeSeparators(f.path("b.tbl")) + "]");
    QCOMPARE(f.window->state().table_file, f.path("b.tbl"));
    QVERIFY(f.chk("chkCtl_30")->isChecked());
    QVERIFY(f.messages.log.isEmpty());
}

// The existing 7-byte file tells whether Save As overwrote it. A "no" keeps both those bytes and
// the current table_file.
void TestMainWindow::save_as_asks_before_overwriting()
{
    Fixture f;
    const QString path = f.path("x.tbl");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    f.next_save = path;
    f.messages.yes_answers = {false};
    f.window->save_table_as();
    QCOMPARE(f.messages.texts(), QStringList{"This file is arealy exist ! \nAre you sure overwrite this file?"});
    QCOMPARE(QFileInfo(path).size(), 7);
    QCOMPARE(f.window->state().table_file, f.path("default.tbl"));

    f.messages.yes_answers = {true};
    // On "yes" the whole 4096-byte table replaces the file, and later saves go to it.
    f.window->save_table_as();
    QCOMPARE(QFileInfo(path).size(), 4096);
    QCOMPARE(f.window->state().table_file, path);

    f.next_save.clear(); // cancelled dialog: nothing happens, nothing is said
    f.messages.clear();
    f.window->save_table_as();
    QVERIFY(f.messages.log.isEmpty());
}

// The whole byte 0x35C drives "History Off": 0 shows it checked, the first click stores 1 and the
// second stores 0 again.
void TestMainWindow::whole_byte_chkN()
{
    PagerTable t = ours();
    t.set(0x35C, 0x00);
    Fixture f([&](const QString& dir) { write_table(QDir(dir).filePath("default.tbl"), t); });
    QCheckBox* history = f.chk("chkCtl_29");
    QCOMPARE(history->text(), QString("History Off"));
    QVERIFY(history->isChecked());
    click_check(history);
    QCOMPARE(int(f.table().at(0x35C)), 1);
    click_check(history);
    QCOMPARE(int(f.table().at(0x35C)), 0);
}

// Bit 3 of 0x596 at 0 gives the prompt list 3 entries, and bits 4-5 of 0x32 at 1 show "Backward".
// chkCtl_43 is checked while that bit is 0.
void TestMainWindow::prompt_control_list_offset()
{
    PagerTable t = ours();
    tbl_write_bits(t, 0x596, 3, 0, 1);
    tbl_write_bits(t, 0x32, 4, 1, 2);
    Fixture f([&](const QString& dir) { write_table(QDir(dir).filePath("default.tbl"), t); });
    QComboBox* list = f.cbo("cboCtl_2");
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->currentText(), QString("Backward"));
    QVERIFY(f.chk("chkCtl_43")->isChecked());
    f.messages.yes_answers = {true}; // the question "Auto Cap." asks
    // "Auto Cap." asks a question first; on yes, 2 goes into bits 4-5 of 0x32. The 0xCF mask
    // checks that every other bit of that byte kept the file's value.
    list->setCurrentIndex(list->findText("Auto Cap."));
    QCOMPARE(int(tbl_read_bits(f.table(), 0x32, 4, 2)), 2);
    QCOMPARE(int(f.table().at(0x32) & 0xCF), int(t.at(0x32) & 0xCF));

    // With the bit set the list gains "Forward" and indexes shift back.
    click_check(f.chk("chkCtl_43"));
    QCOMPARE(int(tbl_read_bits(f.table(), 0x596, 3, 1)), 1);
    // The list follows the box at once: the next pick stores what it names.
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->currentText(), QString("Auto Cap."));
    // With 4 entries "Backward" sits at another index but still stores 1, so the stored value
    // follows the entry's name and not its position.
    list->setCurrentIndex(list->findText("Backward"));
    QCOMPARE(int(tbl_read_bits(f.table(), 0x32, 4, 2)), 1);
    f.messages.yes_answers = {true};
    list->setCurrentIndex(list->findText("Auto Cap."));
    QCOMPARE(int(tbl_read_bits(f.table(), 0x32, 4, 2)), 2);
    // Rebuilding every control from the table keeps the 4-entry list and the "Auto Cap." choice.
    f.window->init_ctl();
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->currentText(), QString("Auto Cap."));
}

void TestMainWindow::three_state_message_type()
{
    Fixture f;
    QComboBox* slot3 = f.cbo("cboCtl_10");  // slot 3: 0x38 bit 3
    QComboBox* slot12 = f.cbo("cboCtl_19"); // slot 12: 0x37 bit 4
    // Each list spreads its three choices over two bits, for example slot 3 over bit 3 of 0x38 and
    // of 0x384. Traced here, index 0 stores 0 and 1, index 1 stores 1 and 1, and index 2 stores 0
    // and 0.
    slot3->setCurrentIndex(2);
    QCOMPARE(int(tbl_read_bits(f.table(), 0x38, 3, 1)), 0);
    QCOMPARE(int(tbl_read_bits(f.table(), 0x384, 3, 1)), 0);
    slot3->setCurrentIndex(1);
    QCOMPARE(int(tbl_read_bits(f.table(), 0x38, 3, 1)), 1);
    QCOMPARE(int(tbl_read_bits(f.table(), 0x384, 3, 1)), 1);
    // Going through index 2 first means index 0 has to turn the second bit back to 1, not just
    // leave it.
    slot12->setCurrentIndex(2);
    slot12->setCurrentIndex(0);
    QCOMPARE(int(tbl_read_bits(f.table(), 0x37, 4, 1)), 0);
    QCOMPARE(int(tbl_read_bits(f.table(), 0x385, 4, 1)), 1);
    // Nothing else of either byte moved.
    QCOMPARE(int(f.table().at(0x38) & ~0x08), int(build_factory_table().at(0x38) & ~0x08));
}

// A stored volume of 9 is cut to 4 in the table, and the list shows it as "5".
void TestMainWindow::alert_volume_clamp()
{
    PagerTable t = ours();
    t.set(0x76D, 0x09);
    Fixture f([&](const QString& dir) { write_table(QDir(dir).filePath("default.tbl"), t); });
    QCOMPARE(f.cbo("cboCtl_4")->currentText(), QString("5"));
    QCOMPARE(int(f.table().at(0x76D)), 4);
}

// Byte 0x557 at 3 makes one control refuse its value while the file loads. That raises a single
// "Invalid property value" message.
void TestMainWindow::load_error_is_reported_and_program_goes_on()
{
    Fixture f;
    PagerTable t = ours();
    t.set(0x557, 3); // a source-prompt enable no check box can show
    write_table(f.path("bad.tbl"), t);
    f.next_open = f.path("bad.tbl");
    f.window->open_table();
    QCOMPARE(f.messages.log.size(), 1);
    QVERIFY(f.messages.last().contains("Invalid property value"));
    // Loading must end even after the error, or the bound controls would stay in loading state and
    // stop storing.
    QVERIFY(!f.window->ctl_loading());
    QVERIFY(f.table() == t); // the file was accepted; only its display stopped
    // Bound controls still store.
    click_check(f.chk("chkCtl_30"));
    QCOMPARE(int(f.table().at(0x35B)), 0);
}

// chkCtl_5 is disabled before the switch so the test can see that leaving write mode enables it
// again.
void TestMainWindow::write_mode_disables_editors()
{
    Fixture f;
    f.chk("chkCtl_5")->setEnabled(false); // as another rule might
    f.window->control<QRadioButton>("WriteOpt")->click();
    QVERIFY(f.window->write_mode());
    // Write mode disables every editor listed, from check boxes and lists to the capcode box and
    // cbologo. Only the tab button and the two mode buttons stay usable.
    for (const char* name : {"chkCtl_5", "chkCtl_29", "cboCtl_7", "cboDft", "txtAddr_0", "chkSource_33", "cbologo"})
        QVERIFY2(!f.window->control(name)->isEnabled(), name);
    for (const char* name : {"EMoptStatus", "ModifyOpt", "WriteOpt"})
        QVERIFY2(f.window->control(name)->isEnabled(), name);
    f.window->control<QRadioButton>("ModifyOpt")->click();
    for (const char* name : {"chkCtl_5", "chkCtl_29", "cboCtl_7", "cboDft", "txtAddr_0", "chkSource_33"})
        QVERIFY2(f.window->control(name)->isEnabled(), name);
}

void TestMainWindow::space_bar_and_field_error()
{
    Fixture f;
    // The window is shown and made active so the key click reaches the panel.
    f.window->show();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QWidget* target = f.window->control("picSet");
    // In modify mode Space on picSet opens no transfer dialog.
    QTest::keyClick(target, Qt::Key_Space);
    QCOMPARE(f.dialogs_opened, 0);

    // In write mode Space opens the dialog with transfer_op 1, the same operation as
    // transfer_command(1).
    f.window->set_write_mode(true);
    QTest::keyClick(target, Qt::Key_Space);
    QCOMPARE(f.dialogs_opened, 1);
    QCOMPARE(f.window->state().transfer_op, 1);

    // A field left invalid blocks the next transfer command once.
    f.window->state().field_error = true;
    // The raised field_error swallows this command without a dialog and is cleared. The next
    // command then opens the dialog with its own operation, 2.
    f.window->transfer_command(2);
    QCOMPARE(f.dialogs_opened, 1);
    QVERIFY(!f.window->state().field_error);
    f.window->transfer_command(2);
    QCOMPARE(f.dialogs_opened, 2);
    QCOMPARE(f.window->state().transfer_op, 2);
}

void TestMainWindow::band_list_applies_preset()
{
    Fixture f;
    // Index 2 copies its preset: 9280125 at 0xF0 and 9310125 at 0xF4, both 4-byte big-endian. It
    // also clears bit 0 of 0x36 and shows chkCtl_3.
    f.cbo("cboDft")->setCurrentIndex(2);
    QCOMPARE(f.table().read_be(0xF0, 4), 9280125u);
    QCOMPARE(f.table().read_be(0xF4, 4), 9310125u);
    QCOMPARE(int(tbl_read_bits(f.table(), 0x36, 0, 1)), 0);
    QVERIFY(!f.chk("chkCtl_3")->isHidden());
    // Back at index 0, 0xF4 returns to 1530000 and chkCtl_3 hides again.
    f.cbo("cboDft")->setCurrentIndex(0);
    QCOMPARE(f.table().read_be(0xF4, 4), 1530000u);
    QVERIFY(f.chk("chkCtl_3")->isHidden());
}

void TestMainWindow::tabs_show_one_panel()
{
    Fixture f;
    const char* buttons[] = {"EMoptCode", "EMoptStatus", "EMoptPrompts", "EMoptSource", "EMoptMusic"};
    const char* panels[] = {"picSet", "picSet2", "picSet5", "picSet6", "picSet7"};
    // "&&" is how a Qt caption shows one literal "&".
    const char* captions[] = {"Freq. && Codes", "Alerts && Status", "Prompts Edit", "Source Prompts", "Music &&Tone"};
    QVERIFY(f.window->control(buttons[0])->isHidden());
    // Selecting each tab from the last to the first hides that tab's own button and shows only its
    // panel. The other four buttons stay visible and their panels hidden.
    for (int t = 4; t >= 0; --t) {
        auto* button = f.window->control<QPushButton>(buttons[t]);
        QCOMPARE(button->text(), QString(captions[t]));
        f.window->select_tab(static_cast<Tab>(t));
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(f.window->control(buttons[i])->isHidden(), i == t);
            QCOMPARE(f.window->control(panels[i])->isHidden(), i != t);
        }
    }
}

void TestMainWindow::proportional_resize()
{
    Fixture f;
    f.window->show();
    QWidget* central = f.window->centralWidget();
    const QSize full = central->size();
    auto* check = f.chk("chkCtl_29");
    auto* list = f.cbo("cboCtl_1");
    const QRect check_before = check->geometry();
    const QRect list_before = list->geometry();
    const double font_before = check->font().pointSizeF();

    // The window narrows by half the central widget's width while keeping its height. That halves
    // the horizontal scale only.
    f.window->resize(f.window->width() - full.width() / 2, f.window->height());
    QTRY_COMPARE(central->width(), full.width() - full.width() / 2);
    QCOMPARE(central->height(), full.height());
    // Widths and x positions halve to within 1 pixel of rounding. Heights stay the same, and the
    // font's point size follows the 0.5 factor exactly.
    QVERIFY(qAbs(check->width() - check_before.width() / 2) <= 1);
    QVERIFY(qAbs(check->x() - check_before.x() / 2) <= 1);
    QCOMPARE(check->height(), check_before.height());
    QCOMPARE(check->font().pointSizeF(), font_before * 0.5);
    QCOMPARE(list->height(), list_before.height());
    QVERIFY(qAbs(list->width() - list_before.width() / 2) <= 1);
}

void TestMainWindow::menus_and_shortcuts()
{
    Fixture f;
    struct Item { const char* name; const char* text; QKeySequence key; };
    // Each action is found by object name and checked for its caption and shortcut. An empty
    // QKeySequence means the action has no shortcut.
    const Item items[] = {
        {"mnuLBFF", "Open", QKeySequence("Ctrl+O")},   {"mnuSBTF", "Save", QKeySequence("Ctrl+S")},
        {"mnuSA", "Save As...", QKeySequence("Ctrl+A")}, {"mnuExit", "Exit", QKeySequence("Ctrl+E")},
        {"mnuEntire", "Read", QKeySequence("F3")},       {"mnuEB", "Write", QKeySequence("F4")},
        {"mnuEB1", "Verfy", QKeySequence("F9")},         {"mnuAbout", "About", QKeySequence()},
        {"mnuFirmware", "Check Firmware", QKeySequence()},
    };
    for (const auto& item : items) {
        auto* a = f.window->findChild<QAction*>(item.name);
        QVERIFY2(a, item.name);
        QCOMPARE(a->text(), QString(item.text));
        QCOMPARE(a->shortcut(), item.key);
    }
    // With no programmer board the pager commands are not offered.
    QVERIFY(!f.window->findChild<QMenu*>("mnuPager")->isEnabled());
}

void TestMainWindow::about_box_texts()
{
    // The argument picks the link shown in the title: "USB" adds "(USB)", while "LPT" leaves two
    // spaces where it would be.
    AboutBox box("USB");
    QCOMPARE(box.windowTitle(), QString("About "));
    QCOMPARE(box.findChild<QLabel*>("lblTitle")->text(), QString(" V9.1 (USB) Pager Programmer"));
    QCOMPARE(box.findChild<QLabel*>("lblVersion")->text(), QString("Version 6.00(2008.9.23)"));
    // The build's own version, as --version prints it, besides the pager family's.
    QVERIFY(box.findChild<QLabel*>("lblDescription")->text().startsWith(QString("Meridia Pro " MERIDIA_VERSION ".")));
    AboutBox lpt("LPT");
    QCOMPARE(lpt.findChild<QLabel*>("lblTitle")->text(), QString(" V9.1  Pager Programmer"));
    auto* ok = box.findChild<QPushButton*>("cmdOK");
    QCOMPARE(ok->text(), QString("OK"));
    box.show();
    // OK closes the box.
    ok->click();
    QVERIFY(!box.isVisible());
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
