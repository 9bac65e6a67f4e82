// The "Prompts Edit" and "Source Prompts" tabs driven as a user drives
// them: typing into the boxes and leaving them, the alignment and default
// buttons, the language and logo lists, the source enables.
#include "app/main_window.h"
#include "window_fixture.h"
#include "app/prompts_page.h"
#include "editors/logo_language.h"
#include "editors/prompts.h"
#include "table/factory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace meridia;

namespace {

QString spaces(int n) { return QString(n, QLatin1Char(' ')); }

struct Fixture : testing::WindowFixture {
    Fixture() { messages.clear(); } // whatever start-up had to say about the programmer
    PromptsPage& page() { return window->prompts(); }
    QLineEdit* box(int i) { return window->control<QLineEdit>(QStringLiteral("txtPrompt_%1").arg(i)); }
    QComboBox* list(const QString& name) { return window->control<QComboBox>(name); }
    QCheckBox* source_check(int i) { return window->control<QCheckBox>(QStringLiteral("chkSource_%1").arg(i)); }
    QByteArray record(int i)
    {
        return QByteArray(reinterpret_cast<const char*>(table().bytes().data()) + prompt_address(i), prompt_record_size);
    }

    void select(Tab tab) { window->select_tab(tab); }
    void focus(int i)
    {
        QLineEdit* e = box(i);
        e->setFocus();
        QTRY_VERIFY(e->hasFocus());
        QTRY_COMPARE(page().current_prompt(), i);
    }
    void enter(int i, const QString& text)
    {
        focus(i);
        WindowFixture::enter(box(i), text);
    }
    void click(const QString& button) { QTest::mouseClick(window->control<QPushButton>(button), Qt::LeftButton); }
    // "Prompt Control" at "Backward": the source boxes can be edited.
    void open_source_prompts()
    {
        select(Tab::Source);
        window->cbo(2)->setCurrentIndex(window->cbo(2)->findText("Backward"));
        QVERIFY(box(33)->isEnabled());
    }
};

} // namespace

class TestPromptsPage : public QObject {
    Q_OBJECT
private slots:
    void typed_prompts_data();
    void typed_prompts();
    void refused_prompt_blocks_next_transfer();
    void passing_through_changes_nothing();
    void alignment_buttons();
    void load_default_buttons();
    void language_pick_copies_load_does_not();
    void logo_font();
    void source_prompts_follow_long_pairs();
    void source_enable_clicks();
    void prompt_control();
};

void TestPromptsPage::typed_prompts_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("stored");

    QTest::newRow("plain") << 2 << "  HELLO" << "  HELLO" << QByteArray("\x43\x05HELLO");
    QTest::newRow("empty plain") << 1 << "" << " " << QByteArray("\x01\x01 ");
    QTest::newRow("empty alert mode") << 51 << "" << " " << QByteArray("\x43\x01 ");
    QTest::newRow("2 blanks + 18") << 72 << "  ABCDEFGHIJKLMNOPQR" << "  ABCDEFGHIJKLMNOPQR"
                                   << QByteArray("\x23\x12" "ABCDEFGHIJKLMNOPQR");
    QTest::newRow("plain indent clamped") << 30 << spaces(18) + "AB" << spaces(14) + "AB" << QByteArray("\x0f\x02" "AB");
}

void TestPromptsPage::typed_prompts()
{
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QByteArray, stored);

    Fixture f;
    f.select(Tab::Prompts);
    f.enter(box, typed);
    QVERIFY(f.messages.log.isEmpty());
    QCOMPARE(f.box(box)->text(), shown);
    QCOMPARE(f.record(box).left(int(stored.size())), stored);
}

void TestPromptsPage::refused_prompt_blocks_next_transfer()
{
    Fixture f;
    f.select(Tab::Prompts);
    const PagerTable before = f.table();
    f.enter(3, "ABCDEFGHIJKLMNOPQRS");
    QCOMPARE(f.messages.texts(), QStringList{"Can not exceed 18 characters exclude left space!"});
    QVERIFY(f.table() == before);
    QCOMPARE(f.box(3)->text(), QString("ABCDEFGHIJKLMNOPQRS")); // kept for the user to correct
    QTRY_VERIFY(f.box(3)->hasFocus());

    f.window->transfer_command(1);
    QCOMPARE(f.dialogs_opened, 0);
    QVERIFY(f.table() == before);
}

void TestPromptsPage::passing_through_changes_nothing()
{
    Fixture f;
    PagerTable t = build_factory_table();
    select_language(t, 2); // French: the power-up text keeps two trailing blanks
    f.load(t);
    f.select(Tab::Prompts);
    QCOMPARE(f.box(0)->text(), spaces(4) + "KORVEL  ");
    for (int i : {0, 13, 29}) {
        f.focus(i);
        QTest::keyClick(f.box(i), Qt::Key_Return);
    }
    QTRY_COMPARE(f.page().current_prompt(), 29);
    QVERIFY(f.table() == t);
}

void TestPromptsPage::alignment_buttons()
{
    Fixture f;
    f.select(Tab::Prompts);
    f.enter(2, "UP OR ESCAPE");
    QCOMPARE(f.record(2).left(2), QByteArray("\x41\x0c"));
    f.click("optCenter_0"); // the box that had the focus
    QCOMPARE(f.record(2), QByteArray(reinterpret_cast<const char*>(factory_prompt_sets[0].data()) + 40, 20));
    QCOMPARE(f.box(2)->text(), spaces(4) + "UP OR ESCAPE");

    // The power-up frame's buttons always act on the power-up prompt, in
    // the width of its font (15 characters in the large font).
    f.focus(5);
    f.click("optRight_1");
    QCOMPARE(f.page().current_prompt(), 0);
    QCOMPARE(f.box(0)->text(), spaces(9) + "KORVEL");
    QCOMPARE(int(f.table().at(0x100)), 0x0A);

    f.open_source_prompts();
    f.enter(33, "ABC");
    f.click("optRight_2");
    QCOMPARE(f.record(33).left(8), QByteArray("\x0f\x06" "ABC   "));
    QCOMPARE(f.box(33)->text(), spaces(15) + "ABC   ");
    QVERIFY(f.messages.log.isEmpty());
}

void TestPromptsPage::load_default_buttons()
{
    Fixture f;
    f.select(Tab::Prompts);
    const PagerTable factory = f.table();
    f.enter(0, "HELLO");
    f.click("optDefault_0");
    QVERIFY(f.table() == factory);
    QCOMPARE(f.box(0)->text(), spaces(4) + "KORVEL  ");

    // A box with no factory record stays as it was.
    f.open_source_prompts();
    f.enter(33, "JOHN");
    const PagerTable edited = f.table();
    f.click("optDefault_1");
    QVERIFY(f.table() == edited);
    QCOMPARE(f.box(33)->text(), QString("JOHN"));
}

void TestPromptsPage::language_pick_copies_load_does_not()
{
    Fixture f;
    f.select(Tab::Prompts);
    QComboBox* lng = f.list("cboLng");
    QCOMPARE(lng->currentText(), QString("English"));

    // A loaded table shows its language and keeps its own prompts.
    PagerTable t = build_factory_table();
    tbl_write_bits(t, 0x3E, 0, 6, 4);
    RecordingMessages quiet;
    QVERIFY(store_prompt(t, 1, "MY OWN TEXT", quiet));
    f.load(t);
    QCOMPARE(lng->currentText(), QString("French"));
    QVERIFY(f.table() == t);
    QCOMPARE(f.box(1)->text(), QString("MY OWN TEXT"));

    // The user's pick copies the set, even of the language already shown.
    lng->setFocus();
    QTest::keyClick(lng, Qt::Key_Down);
    QCOMPARE(lng->currentText(), QString("Portuguese"));
    QCOMPARE(int(f.table().at(0x3A) & 0x0F), 7);
    QCOMPARE(f.box(7)->text(), QString("MOVER PARA PESSOAL"));
    f.enter(7, "MINE");
    emit lng->activated(lng->currentIndex());
    QCOMPARE(f.box(7)->text(), QString("MOVER PARA PESSOAL"));
    QVERIFY(f.messages.log.isEmpty());
}

void TestPromptsPage::logo_font()
{
    Fixture f;
    f.select(Tab::Prompts);
    QComboBox* logo = f.list("cbologo");
    QCOMPARE(logo->currentText(), QString("Large Font"));
    QVERIFY(f.box(0)->font().bold());

    // Typing stops at 15 characters in the large font.
    f.enter(0, "ABCDEFGHIJKLMNOPQRST");
    QCOMPARE(f.box(0)->text(), QString("ABCDEFGHIJKLMNO"));

    logo->setCurrentIndex(1);
    QCOMPARE(int(f.table().at(0x3F) & 0x0F), 2);
    QVERIFY(!f.box(0)->font().bold());
    QVERIFY(f.box(0)->width() > f.box(1)->width() - 2); // 21 characters like the plain boxes
    f.enter(0, "  ABCDEFGHIJKLMNOPQRSTUV");
    QCOMPARE(f.box(0)->text(), QString("  ABCDEFGHIJKLMNOPQR"));
    QVERIFY(f.messages.log.isEmpty());

    // Back to the large font: the stored 20 characters are not cut, but
    // no more can be typed until the text is shorter than 15.
    logo->setCurrentIndex(0);
    QCOMPARE(int(f.table().at(0x3F) & 0x0F), 0);
    QCOMPARE(f.box(0)->text(), QString("  ABCDEFGHIJKLMNOPQR"));
    f.focus(0);
    QTest::keyClick(f.box(0), Qt::Key_X);
    QTest::keyClick(f.box(0), Qt::Key_Backspace);
    QTest::keyClick(f.box(0), Qt::Key_Return);
    QCOMPARE(read_prompt(f.table(), 0), QString("  ABCDEFGHIJKLMNOPQ"));

    // An unknown value in the table leaves the list, and the table, alone.
    PagerTable t = build_factory_table();
    t.set(0x3F, 0x05);
    f.load(t);
    f.page().prompt_resize();
    QCOMPARE(int(f.table().at(0x3F)), 0x05);
}

void TestPromptsPage::source_prompts_follow_long_pairs()
{
    Fixture f;
    f.open_source_prompts();
    f.window->control<QComboBox>("cboCapLen_0")->setCurrentIndex(1);
    f.enter(33, "  BOSS");
    QCOMPARE(f.box(34)->text(), QString("  BOSS"));
    QCOMPARE(f.record(34).left(6), f.record(33).left(6));
    f.enter(34, "OTHER");
    QCOMPARE(f.box(33)->text(), QString("  BOSS"));

    // A pair made long gives its second row the first row's prompt.
    f.enter(35, "COPY ME");
    f.window->control<QComboBox>("cboCapLen_1")->setCurrentIndex(1);
    QCOMPARE(read_prompt(f.table(), 36), QString("COPY ME"));
    // Under "Auto Cap." a capcode typed into its box becomes its prompt.
    f.messages.yes_answers = {true};
    QComboBox* control = f.window->control<QComboBox>("cboCtl_2");
    control->setCurrentIndex(control->findText("Auto Cap."));
    f.messages.log.clear();
    f.WindowFixture::enter("txtAddr_0", "0002101249");
    QLineEdit* frequency = f.window->control<QLineEdit>("txtFreq");
    frequency->setFocus(); // leaves the capcode box
    QTRY_VERIFY(frequency->hasFocus());
    QCOMPARE(f.page().current_prompt(), 33);
    QCOMPARE(f.box(33)->text(), spaces(4) + "<0002101249>");
    QCOMPARE(f.box(34)->text(), spaces(4) + "<0002101249>");
    QVERIFY(f.messages.log.isEmpty());
}

void TestPromptsPage::source_enable_clicks()
{
    Fixture f;
    f.open_source_prompts();
    f.window->control<QComboBox>("cboCapLen_0")->setCurrentIndex(1);
    QCheckBox* first = f.source_check(33);
    first->click();
    QCOMPARE(int(f.table().at(0x554)), 0);
    QCOMPARE(int(f.table().at(0x555)), 0); // the partner follows
    QVERIFY(!f.box(33)->isEnabled());
    QVERIFY(f.box(34)->isEnabled()); // its check box and box follow at the next reload

    // A click never leaves the box greyed.
    first->click();
    QCOMPARE(first->checkState(), Qt::Checked);
    QCOMPARE(int(f.table().at(0x554)), 1);
    QCOMPARE(int(f.table().at(0x555)), 1);
    QVERIFY(f.box(33)->isEnabled());

    f.source_check(49)->click();
    QCOMPARE(int(f.table().at(0x32) & 1), 0);
    QVERIFY(f.box(49)->isEnabled());

    // Re-run for the capcode rows after joining a pair.
    f.table().set(0x557, 0);
    f.window->control<QComboBox>("cboCapLen_1")->setCurrentIndex(1);
    f.page().source_enable_clicked(35);
    QCOMPARE(int(f.table().at(0x557)), 1);
}

void TestPromptsPage::prompt_control()
{
    Fixture f;
    f.open_source_prompts();
    QComboBox* control = f.window->cbo(2);
    const uint8_t backward = f.table().at(0x32);
    for (int k = 0; k < 16; ++k)
        QCOMPARE(f.box(33 + k)->text(), spaces(k < 9 ? 8 : 7) + QStringLiteral("< %1 >").arg(k + 1));

    f.messages.yes_answers = {false};
    control->setCurrentIndex(control->findText("Auto Cap."));
    QCOMPARE(f.messages.texts(), QStringList{"The setting will load capcodes as prompts ! \r\nAre you sure load capcodes ?"});
    QCOMPARE(control->currentText(), QString("Backward"));
    QCOMPARE(int(f.table().at(0x32)), int(backward));

    f.messages.yes_answers = {true};
    control->setCurrentIndex(control->findText("Auto Cap."));
    QCOMPARE(f.box(33)->text(), spaces(6) + "<1234567>");
    QCOMPARE(f.page().current_prompt(), 48);
    QCOMPARE(tbl_read_bits(f.table(), 0x32, 4, 2), 2);
    QVERIFY(f.window->chk(46)->isVisibleTo(f.window.get()));

    control->setCurrentIndex(control->findText("Disable"));
    for (int i = 33; i <= 49; ++i) {
        QVERIFY(!f.box(i)->isEnabled());
        QVERIFY(!f.source_check(i)->isEnabled());
    }
    QVERIFY(!f.window->chk(46)->isVisibleTo(f.window.get()));
    QCOMPARE(tbl_read_bits(f.table(), 0x72D, 5, 1), 1);
}

QTEST_MAIN(TestPromptsPage)
#include "tst_prompts_page.moc"
