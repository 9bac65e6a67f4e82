// Undo and redo in the window: whole tables back and forth, every editor
// reloaded, each action of the user one step; Ctrl+Z in a text box; the
// menu keys pressed while a text box has the focus.
#include "app/main_window.h"
#include "window_fixture.h"
#include "editors/capcode_codec.h"
#include "editors/capcode_rows.h"
#include "table/factory.h"
#include "table/table_file.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

using namespace meridia;

namespace {

struct Fixture : testing::WindowFixture {
    int opens = 0;
    int save_ases = 0;

    Fixture()
    {
        window->set_file_dialogs({[this](const QString&) {
                                      ++opens;
                                      return next_open;
                                  },
                                  [this](const QString&) {
                                      ++save_ases;
                                      return next_save;
                                  }});
    }
    QAction* action(const char* name) { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    QLineEdit* box(const QString& name) { return control<QLineEdit>(name); }

    // What some editors on every tab show.
    QStringList shown()
    {
        QStringList s;
        for (const char* name : {"txtAddr_0", "txtAddr_1", "txtPrompt_1", "txtFreq"})
            s << box(QString::fromLatin1(name))->text();
        for (const char* name : {"chkCtl_30", "chkCtl_10"})
            s << QString::number(control<QCheckBox>(QString::fromLatin1(name))->checkState());
        for (const char* name : {"cboCtl_1", "cboCapLen_0", "cboDft", "cboCtl_7"})
            s << QString::number(control<QComboBox>(QString::fromLatin1(name))->currentIndex());
        return s;
    }

    // One action of the user, as the table of cases names it.
    void act(const QString& what)
    {
        const QStringList w = what.split(':');
        if (w[0] == "type") {
            enter(w[1], w[2]);
        } else if (w[0] == "click") {
            control<QAbstractButton>(w[1])->click();
        } else if (w[0] == "pick") {
            control<QComboBox>(w[1])->setCurrentIndex(w[2].toInt());
        } else if (w[0] == "open") {
            PagerTable t = build_factory_table();
            t.set(0x35B, 0x00);                                // "Move To Memo Off"
            QCOMPARE(txt_to_tbl(t, 1, QStringLiteral("1765432"), {}), CapcodeStore::Stored);
            load(t);
        } else {
            QFAIL(qPrintable("unknown action " + what));
        }
    }
};

} // namespace

class TestUndo : public QObject {
    Q_OBJECT
private slots:
    void steps_back_and_forth_data();
    void steps_back_and_forth();
    void undo_of_open_takes_the_file_back();
    void typing_in_a_box_then_the_table_data();
    void typing_in_a_box_then_the_table();
    void menu_keys_in_a_text_box_data();
    void menu_keys_in_a_text_box();
    void refused_entry_stops_the_command();
    void changes_gathered_into_one_step();
    void history_is_bounded();
};

void TestUndo::steps_back_and_forth_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<int>("undos");
    QTest::addColumn<int>("redos");
    QTest::addColumn<QString>("undo_item");
    QTest::addColumn<QString>("redo_item");

    const QStringList mixed{"type:txtAddr_0:1500000", "click:chkCtl_30", "pick:cboCtl_1:2",
                            "type:txtPrompt_1:HELLO", "click:optDefault_0"};
    QTest::newRow("field, click, pick, prompt, Load Default: all back")
        << mixed << 5 << 0 << "Undo" << "Redo Cap #01";
    QTest::newRow("last two back") << mixed << 2 << 0 << "Undo Read Time Out" << "Redo NO PAGES";
    QTest::newRow("all back, all again") << mixed << 5 << 5 << "Undo Load Default" << "Redo";
    QTest::newRow("three back, one again") << mixed << 3 << 1 << "Undo Read Time Out" << "Redo NO PAGES";
    QTest::newRow("nothing taken back") << mixed << 0 << 0 << "Undo Load Default" << "Redo";

    // Joining a pair rewrites both slots and the rows' layout; splitting
    // it back writes "1234567" into the odd slot.
    const QStringList pair{"type:txtAddr_0:1000000", "pick:cboCapLen_0:1", "type:txtAddr_0:3000000000",
                           "pick:cboCapLen_0:0"};
    QTest::newRow("pair joined, long capcode, split: all back") << pair << 4 << 0 << "Undo" << "Redo Cap #01";
    QTest::newRow("split taken back") << pair << 1 << 0 << "Undo Cap #01" << "Redo Cap #01 Length";
    QTest::newRow("typing under the joined pair taken back") << pair << 2 << 0 << "Undo Cap #01 Length"
                                                             << "Redo Cap #01";
    QTest::newRow("join taken back and redone") << pair << 3 << 1 << "Undo Cap #01 Length" << "Redo Cap #01";

    const QStringList opened{"click:chkCtl_10", "open", "pick:cboDft:2", "click:chkCtl_10"};
    QTest::newRow("Open between clicks: back to before it") << opened << 3 << 0 << "Undo Cap #01 En" << "Redo Open";
    QTest::newRow("Open taken back and redone") << opened << 3 << 1 << "Undo Open" << "Redo Frequency Range";
    QTest::newRow("band pick taken back") << opened << 2 << 0 << "Undo Open" << "Redo Frequency Range";
}

// After any number of undos and redos the table is, byte for byte, the one
// that stood after that many actions, and every editor shows it as it did.
void TestUndo::steps_back_and_forth()
{
    QFETCH(QStringList, actions);
    QFETCH(int, undos);
    QFETCH(int, redos);
    QFETCH(QString, undo_item);
    QFETCH(QString, redo_item);

    Fixture f;
    QAction* undo = f.action("mnuUndo");
    QAction* redo = f.action("mnuRedo");
    QVERIFY(!undo->isEnabled());
    QCOMPARE(undo->text(), QString("Undo"));

    std::vector<PagerTable> tables{f.table()};
    for (const QString& a : actions) {
        f.act(a);
        QVERIFY2(!(f.table() == tables.back()), qPrintable(a + " changed nothing"));
        tables.push_back(f.table());
    }
    QCOMPARE(int(f.window->history().undo_count()), int(actions.size())); // one step per action
    QVERIFY(f.messages.log.isEmpty());

    for (int i = 0; i < undos; ++i)
        undo->trigger();
    for (int i = 0; i < redos; ++i)
        redo->trigger();
    const size_t at = actions.size() - undos + redos;
    QVERIFY(f.table() == tables[at]);
    // Every editor shows the table as a whole reload shows it, and that
    // reload changes nothing in it.
    const QStringList now = f.shown();
    f.window->reload_new_table();
    QCOMPARE(f.shown(), now);
    QVERIFY(f.table() == tables[at]);
    QCOMPARE(undo->text(), undo_item);
    QCOMPARE(redo->text(), redo_item);
    QCOMPARE(undo->isEnabled(), at > 0);
    QCOMPARE(redo->isEnabled(), at < tables.size() - 1);

    // A new action after undos: what was taken back cannot come again.
    if (undos > redos) {
        f.act("click:chkCtl_30");
        QVERIFY(!redo->isEnabled());
        undo->trigger();
        QVERIFY(f.table() == tables[at]);
    }
}

// "Open" changed the file "Save" writes to: taking it back takes the file
// back too, or "Save" would put the old table into the file just opened.
void TestUndo::undo_of_open_takes_the_file_back()
{
    Fixture f;
    const QString before_file = f.window->state().table_file;
    const PagerTable before = f.table();
    f.act("open");
    const QString opened = f.path("in.tbl");
    QCOMPARE(f.window->state().table_file, opened);
    QCOMPARE(f.action("mnuUndo")->text(), QString("Undo Open"));
    QVERIFY(f.window->windowTitle().contains(QFileInfo(opened).fileName()));
    const QByteArray opened_bytes = [&] {
        QFile file(opened);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    f.action("mnuUndo")->trigger();
    QVERIFY(f.table() == before);
    QCOMPARE(f.window->state().table_file, before_file);
    QVERIFY(!f.window->windowTitle().contains(QFileInfo(opened).fileName()));
    QVERIFY(f.control<QCheckBox>("chkCtl_30")->checkState() == Qt::Unchecked);
    f.action("mnuSBTF")->trigger();
    QFile file(opened);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), opened_bytes);

    f.action("mnuRedo")->trigger();
    QCOMPARE(f.window->state().table_file, opened);
    QCOMPARE(f.box("txtAddr_1")->text(), QString("1765432"));
}

void TestUndo::typing_in_a_box_then_the_table_data()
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
void TestUndo::typing_in_a_box_then_the_table()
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

void TestUndo::menu_keys_in_a_text_box_data()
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
void TestUndo::menu_keys_in_a_text_box()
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

// A capcode refused on the way out: the command waits for the user to
// correct it, and the entry is not lost.
void TestUndo::refused_entry_stops_the_command()
{
    Fixture f;
    QLineEdit* cap = f.box("txtAddr_0");
    cap->setFocus();
    QTRY_VERIFY(cap->hasFocus());
    cap->selectAll();
    QTest::keyClicks(cap, "99999999");
    QTest::keyClick(cap, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(f.messages.texts(), QStringList{"Please insert a number between 1 to 2031615"});
    QVERIFY(!QFileInfo::exists(f.path("default.tbl")));
    QVERIFY(f.window->history().undo_count() == 0);
    QTRY_VERIFY(cap->hasFocus());
}

// The 4-digit password is stored with every key and the contrast with
// every move of the slider: the typing in the box is one step, and so is
// each drag.
void TestUndo::changes_gathered_into_one_step()
{
    Fixture f;
    f.window->select_tab(Tab::Status);
    const PagerTable start = f.table();
    QLineEdit* pass = f.box("txtPass");
    pass->setFocus();
    QTRY_VERIFY(pass->hasFocus());
    QTRY_VERIFY(pass->text().isEmpty()); // the box starts empty on entry
    QTest::keyClicks(pass, "4321");
    f.window->leave_to_background();
    const PagerTable typed = f.table();
    QVERIFY(!(typed == start));
    QCOMPARE(f.action("mnuUndo")->text(), QString("Undo Password(4 Dec)"));
    QCOMPARE(int(f.window->history().undo_count()), 1);

    QWidget* slider = f.control("Slider1");
    QWidget* thumb = slider->findChild<QWidget*>("picSlider");
    auto send = [](QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    // The thumb taken and moved `moves` times by `by` pixels, then let go.
    auto drag = [&](int moves, int by) {
        send(thumb, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
        for (int i = 0; i < moves; ++i)
            send(thumb, QEvent::MouseMove, QPoint(2 + by, 2), Qt::NoButton, Qt::LeftButton);
        send(thumb, QEvent::MouseButtonRelease, QPoint(2, 2), Qt::LeftButton, Qt::NoButton);
    };
    drag(3, 30);
    const PagerTable first_drag = f.table();
    QVERIFY(!(first_drag == typed));
    drag(3, -40);
    QVERIFY(!(f.table() == first_drag));
    QCOMPARE(int(f.window->history().undo_count()), 3);
    QCOMPARE(f.action("mnuUndo")->text(), QString("Undo Contrast"));

    f.action("mnuUndo")->trigger();
    QVERIFY(f.table() == first_drag);
    f.action("mnuUndo")->trigger();
    QVERIFY(f.table() == typed);
    f.action("mnuUndo")->trigger();
    QVERIFY(f.table() == start);
}

// The history keeps at least a hundred steps, and no more than its bound.
void TestUndo::history_is_bounded()
{
    Fixture f;
    const UndoHistory& h = f.window->history();
    QVERIFY(h.limit() >= 100);
    QCheckBox* box = f.control<QCheckBox>("chkCtl_30");
    std::vector<PagerTable> tables{f.table()};
    for (size_t i = 0; i < h.limit() + 10; ++i) {
        box->click();
        tables.push_back(f.table());
    }
    QCOMPARE(h.undo_count(), h.limit());
    QAction* undo = f.action("mnuUndo");
    for (size_t i = 0; i < h.limit(); ++i)
        undo->trigger();
    QVERIFY(!undo->isEnabled());
    QVERIFY(f.table() == tables[10]); // the oldest steps went first
    QCOMPARE(h.redo_count(), h.limit());
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
