// Undo and redo in the window: whole tables back and forth, every editor
// reloaded, each action of the user one step.
#include "app/main_window.h"
#include "undo_fixture.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QTest>

using namespace meridia;
using Fixture = testing::UndoFixture;

class TestUndo : public QObject {
    Q_OBJECT
private slots:
    void steps_back_and_forth_data();
    void steps_back_and_forth();
    void undo_of_open_takes_the_file_back();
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
