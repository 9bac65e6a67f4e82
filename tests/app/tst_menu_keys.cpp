// Keys pressed as a user would with the focus in a text box: Ctrl+Z and
// Ctrl+Y take back the box's own typing first, then the table's steps; the
// menu keys run their commands once the box's entry is stored.
#include "app/main_window.h"
#include "undo_fixture.h"
#include "table/table_file.h"

#include <QFileInfo>
#include <QMenu>
#include <QTest>

using namespace meridia;
using Fixture = testing::UndoFixture;

class TestMenuKeys : public QObject {
    Q_OBJECT
private slots:
    void typing_in_a_box_then_the_table_data();
    void typing_in_a_box_then_the_table();
    void menu_keys_in_a_text_box_data();
    void menu_keys_in_a_text_box();
    void refused_entry_stops_the_command_data();
    void refused_entry_stops_the_command();
};

void TestMenuKeys::typing_in_a_box_then_the_table_data()
{
    QTest::addColumn<QString>("typed"); // into Cap #01 after "1500000" was stored there
    QTest::addColumn<int>("key_presses");
    QTest::addColumn<QString>("box_after");
    QTest::addColumn<bool>("table_undone");

    QTest::newRow("typing: the box takes it back") << "999" << 1 << "1500000" << false;
    QTest::newRow("typing taken back, then the table step") << "999" << 2 << "1234567" << true;
    QTest::newRow("nothing typed: the table step") << "" << 1 << "1234567" << true;
}

// Ctrl+Z pressed in a text box: typing not yet stored is the box's own to
// take back, as in any text box; then the last step of the table goes.
void TestMenuKeys::typing_in_a_box_then_the_table()
{
    QFETCH(QString, typed);
    QFETCH(int, key_presses);
    QFETCH(QString, box_after);
    QFETCH(bool, table_undone);

    Fixture f;
    const PagerTable start = f.table();
    f.enter("txtAddr_0", "1500000");
    const PagerTable stored = f.table();
    QLineEdit* cap = f.box("txtAddr_0");
    cap->setFocus();
    QTRY_VERIFY(cap->hasFocus());
    cap->end(false);
    if (!typed.isEmpty())
        QTest::keyClicks(cap, typed);
    for (int i = 0; i < key_presses; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();

    QCOMPARE(cap->text(), box_after);
    QVERIFY(f.table() == (table_undone ? start : stored));
    QCOMPARE(cap->hasFocus(), !table_undone); // the table step is a command: the box was left first
    QVERIFY(f.messages.log.isEmpty());

    // Ctrl+Y, again in the box, brings the step back.
    if (table_undone) {
        cap->setFocus();
        QTRY_VERIFY(cap->hasFocus());
        QTest::keyClick(cap, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(f.table() == stored);
        QCOMPARE(cap->text(), QString("1500000"));
    }
}

void TestMenuKeys::menu_keys_in_a_text_box_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("command");

    QTest::newRow("Ctrl+O Open") << int(Qt::Key_O) << int(Qt::ControlModifier) << "open";
    QTest::newRow("Ctrl+S Save") << int(Qt::Key_S) << int(Qt::ControlModifier) << "save";
    QTest::newRow("Ctrl+A Save As") << int(Qt::Key_A) << int(Qt::ControlModifier) << "save as";
    QTest::newRow("Ctrl+E Exit") << int(Qt::Key_E) << int(Qt::ControlModifier) << "exit";
    QTest::newRow("Ctrl+Z Undo") << int(Qt::Key_Z) << int(Qt::ControlModifier) << "undo";
    QTest::newRow("Ctrl+Y Redo") << int(Qt::Key_Y) << int(Qt::ControlModifier) << "redo";
    QTest::newRow("Ctrl+Shift+Z Redo") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier) << "redo";
    QTest::newRow("F3 Read") << int(Qt::Key_F3) << 0 << "transfer";
    QTest::newRow("F4 Write") << int(Qt::Key_F4) << 0 << "transfer";
    QTest::newRow("F9 Verfy") << int(Qt::Key_F9) << 0 << "transfer";
}

// The keys pressed as a user would, with a new capcode typed into Cap #01
// and not yet stored: the command runs, after the capcode is checked and
// stored as leaving the box would store it.
void TestMenuKeys::menu_keys_in_a_text_box()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, command);

    Fixture f;
    f.window->findChild<QMenu*>("mnuPager")->setEnabled(true); // as the board watch does when a board is there
    const PagerTable start = f.table();
    f.act("click:chkCtl_30");
    const PagerTable clicked = f.table();
    if (command == "redo")
        f.action("mnuUndo")->trigger();
    QLineEdit* prompt = f.box("txtPrompt_1");
    QLineEdit* cap = f.box("txtAddr_0");
    // Undo and redo keys take back what a box holds typed, so for them the
    // box is entered and left alone; the others find typing to store.
    QLineEdit* box = command == "undo" || command == "redo" ? prompt : cap;
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    if (box == cap) {
        cap->selectAll();
        QTest::keyClicks(cap, "1500000");
    }
    const QString prompt_before = prompt->text();
    QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCoreApplication::processEvents();

    QVERIFY(f.messages.log.isEmpty());
    QCOMPARE(prompt->text(), prompt_before); // the box did not take the key as its own
    if (box == cap) {
        QCOMPARE(cap->text(), QString("1500000"));
        QCOMPARE(decode_capcodes(f.table())[0], std::optional<int64_t>(1500000));
    }
    const bool move_to_memo_off = f.control<QCheckBox>("chkCtl_30")->isChecked();
    if (command == "open")
        QCOMPARE(f.opens, 1);
    else if (command == "save as")
        QCOMPARE(f.save_ases, 1);
    else if (command == "save")
        QCOMPARE(load_table_file(f.path("default.tbl")).table, std::optional<PagerTable>(f.table()));
    else if (command == "exit")
        QVERIFY(!f.window->isVisible());
    else if (command == "undo")
        QVERIFY(!move_to_memo_off && f.table() == start);
    else if (command == "redo")
        QVERIFY(move_to_memo_off && f.table() == clicked);
    else if (command == "transfer")
        QCOMPARE(f.dialogs_opened, 1);
    if (command != "save")
        QVERIFY(!QFileInfo::exists(f.path("default.tbl")));
    if (command != "open")
        QCOMPARE(f.opens, 0);
    if (command != "save as")
        QCOMPARE(f.save_ases, 0);
    if (command != "transfer")
        QCOMPARE(f.dialogs_opened, 0);
}

void TestMenuKeys::refused_entry_stops_the_command_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("box_after"); // what the refusal leaves in the box

    QTest::newRow("out of range") << "99999999" << "Please insert a number between 1 to 2031615" << "1234567";
    // In range, but no encoding takes it: the entry stays for the user to mend.
    QTest::newRow("no encoding") << "2031615" << "Invalid Capcode!" << "2031615";
}

// A capcode refused on the way out: the command waits for the user to
// correct it, and the typing can still be taken back in the box.
void TestMenuKeys::refused_entry_stops_the_command()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, box_after);

    Fixture f;
    const PagerTable start = f.table();
    QLineEdit* cap = f.box("txtAddr_0");
    cap->setFocus();
    QTRY_VERIFY(cap->hasFocus());
    cap->selectAll();
    QTest::keyClicks(cap, typed);
    QTest::keyClick(cap, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(f.messages.texts(), QStringList{message});
    QVERIFY(!QFileInfo::exists(f.path("default.tbl")));
    QVERIFY(f.window->history().undo_count() == 0);
    QTRY_VERIFY(cap->hasFocus());
    QCOMPARE(cap->text(), box_after);

    QTest::keyClick(cap, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(cap->text(), QString("1234567"));
    QCOMPARE(f.messages.texts(), QStringList{message});
    QVERIFY(f.table() == start);
}

QTEST_MAIN(TestMenuKeys)
#include "tst_menu_keys.moc"
