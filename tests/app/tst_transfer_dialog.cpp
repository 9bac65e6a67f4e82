// Transfers from the window against the virtual board, on virtual time.
#include "app/codes_page.h"
#include "app/link_controller.h"
#include "app/main_window.h"
#include "window_fixture.h"
#include "app/transfer_dialog.h"
#include "link/transfers.h"
#include "sim/virtual_board.h"
#include "table/factory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace meridia;

namespace {

struct Fixture : testing::WindowFixture {
    LinkController* link = nullptr;
    int presses = 0; // batch presses to make while the dialog is open
    bool stayed_open = false;

    Fixture() : WindowFixture(Setup{false, {}, &attach_link, simulated()})
    {
        link = window->link();
        link->show_dialog = [this](TransferDialog& d) {
            stayed_open = d.activate();
            for (int i = 0; stayed_open && i < presses; ++i)
                d.batch_write();
        };
    }
    static AppOptions simulated()
    {
        AppOptions options;
        options.simulate = true;
        return options;
    }
    static void attach_link(MainWindow& w)
    {
        w.attach_link(new LinkController(w, true));
        w.open_transfer_dialog = nullptr; // the link's own dialog
    }
    VirtualBoard& board() { return *link->virtual_board(); }
    PagerTable pager() { return board().memory(); }
    void write_mode() { window->control<QRadioButton>("WriteOpt")->click(); }
    QString capcode0() { return window->control<QLineEdit>("txtAddr_0")->text(); }
};

} // namespace

class TestTransferDialog : public QObject {
    Q_OBJECT
private slots:
    void board_found_at_start();
    void board_looked_for_behind_the_window();
    void write_refused_in_modify_mode();
    void write_then_verify();
    void window_stays_while_a_transfer_runs();
    void read_replaces_table_and_editors();
    void batch_increases_first_capcode();
    void batch_stops_at_the_limit_data();
    void batch_stops_at_the_limit();
    void failed_verify_keeps_capcode();
    void firmware_query();
};

void TestTransferDialog::board_found_at_start()
{
    Fixture f;
    QVERIFY(f.messages.log.isEmpty());
    QCOMPARE(f.window->control<QLabel>("lblMsg")->text(), QString("  The Programmed Board Connect !"));
    QVERIFY(f.window->findChild<QMenu*>("mnuPager")->isEnabled());
    // The board is the program's own, and the window says so beside the status.
    QCOMPARE(f.window->control<QLabel>("lblSimulated")->text(), QString("Virtual board"));
}

// The program's own start-up: the window is there before the search, which
// runs once its event loop does.
void TestTransferDialog::board_looked_for_behind_the_window()
{
    testing::WindowFixture f(testing::WindowFixture::Setup{false, {}, [](MainWindow& w) {
        auto* link = new LinkController(w, true);
        link->search_behind = true;
        w.attach_link(link);
    }, Fixture::simulated()});
    auto* label = f.window->control<QLabel>("lblMsg");
    auto* pager = f.window->findChild<QMenu*>("mnuPager");
    QCOMPARE(label->text(), QString("  Looking for the Programmed Board..."));
    QVERIFY(!pager->isEnabled());
    QVERIFY(f.window->link()->virtual_board()->requests().empty());

    QTRY_VERIFY(!f.window->link()->searching());
    QCOMPARE(label->text(), QString("  The Programmed Board Connect !"));
    QVERIFY(pager->isEnabled());
    QVERIFY(f.window->link()->virtual_board()->started());
    QVERIFY(f.messages.log.isEmpty());
}

void TestTransferDialog::write_refused_in_modify_mode()
{
    Fixture f;
    const PagerTable before = f.pager();
    f.window->transfer_command(1);
    QCOMPARE(f.messages.texts(), QStringList{"Modify Mode can not write! Please check!"});
    QVERIFY(f.pager() == before);
}

void TestTransferDialog::write_then_verify()
{
    Fixture f;
    f.write_mode();
    f.window->state().table.set(0x35B, 0x00);
    f.window->transfer_command(1);
    QCOMPARE(f.messages.texts(), QStringList{"Verify Success!"});
    QVERIFY(f.pager() == f.table());
    QCOMPARE(int(f.pager().at(0x3E0)), 1);
    QVERIFY(!f.stayed_open);
}

// Closing the window or the dialog in the middle of a write would leave the
// pager with half a table: both wait for the transfer to end.
void TestTransferDialog::window_stays_while_a_transfer_runs()
{
    Fixture f;
    f.window->show();
    f.write_mode();
    bool window_closed = true;
    bool dialog_visible = false;
    TransferDialog* dialog = nullptr;
    f.link->show_dialog = [&](TransferDialog& d) {
        dialog = &d;
        d.show();
        d.activate();
    };
    f.clock.on_advance = [&](int64_t now) {
        if (dialog && now > 3000 && window_closed) {
            window_closed = f.window->close();
            dialog->reject();
            dialog->close();
            dialog_visible = dialog->isVisible();
        }
    };
    f.window->transfer_command(1);
    f.clock.on_advance = nullptr;
    QVERIFY(!window_closed);
    QVERIFY(dialog_visible);
    QCOMPARE(f.messages.texts(), QStringList{"Verify Success!"});
    QVERIFY(f.window->isVisible());
    QVERIFY(f.window->close()); // and once it has ended, the window closes
}

void TestTransferDialog::read_replaces_table_and_editors()
{
    Fixture f;
    f.write_mode();
    f.window->transfer_command(1); // a pager programmed with our table
    PagerTable programmed = f.pager();
    programmed.set(0x35B, 0x00);   // its "Move To Memo Off" is checked
    programmed.set(0xF1, 0x8E);    // and it is a 929-932MHz pager
    const uint16_t sum = table_checksum(programmed);
    programmed.set(0xFF9, sum >> 8);
    programmed.set(0xFFA, sum & 0xFF);
    f.board().memory() = programmed;
    f.messages.clear();

    f.window->transfer_command(0);
    QCOMPARE(f.messages.texts(), QStringList{"Read success!"});
    QVERIFY(f.table() == programmed);
    QVERIFY(f.window->chk(30)->isChecked());
    QCOMPARE(f.window->control<QComboBox>("cboDft")->currentIndex(), 2);
}

void TestTransferDialog::batch_increases_first_capcode()
{
    Fixture f;
    f.window->control<QCheckBox>("optAuto1")->click(); // before "Write" mode locks it
    f.write_mode();
    f.presses = 2;
    f.window->transfer_command(1);
    QVERIFY(f.stayed_open);
    QCOMPARE(f.capcode0(), QString("1234569"));
    QCOMPARE(f.messages.texts(), (QStringList{"Verify Success!", "Verify Success!"}));
    // The second pager holds the capcode of the second press.
    QCOMPARE(int(f.pager().at(0xB3)), (1234568 + 32768) & 0xFF);
}

void TestTransferDialog::batch_stops_at_the_limit_data()
{
    QTest::addColumn<bool>("long_pair");
    QTest::addColumn<QString>("capcode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown_after");
    // 2031615 is below the short limit but no encoding takes it: the next
    // pager would get the same capcode, so the user is told at once.
    QTest::newRow("short") << false << "2031614" << "Invalid Capcode!" << "2031614";
    QTest::newRow("long limit") << true << "4291000000" << "Capcode 1 > 4291000000 so can not be increase!"
                                << "4291000000";
    QTest::newRow("long") << true << "3000000000" << "" << "3000000001";
}

void TestTransferDialog::batch_stops_at_the_limit()
{
    QFETCH(bool, long_pair);
    QFETCH(QString, capcode);
    QFETCH(QString, message);
    QFETCH(QString, shown_after);
    Fixture f;
    if (long_pair)
        f.window->control<QComboBox>("cboCapLen_0")->setCurrentIndex(1);
    QCOMPARE(txt_to_tbl(f.table(), 0, capcode, f.window->codes().rows().long_pair), CapcodeStore::Stored);
    f.window->reload_controls();
    f.window->control<QCheckBox>("optAuto1")->click();
    f.write_mode();
    f.presses = 1;
    f.messages.clear();
    f.window->transfer_command(1);
    QStringList expected{"Verify Success!"};
    if (!message.isEmpty())
        expected << message;
    QCOMPARE(f.messages.texts(), expected);
    QCOMPARE(f.capcode0().toLongLong(), shown_after.toLongLong());
}

void TestTransferDialog::failed_verify_keeps_capcode()
{
    Fixture f;
    f.window->control<QCheckBox>("optAuto1")->click(); // before "Write" mode locks it
    f.write_mode();
    // Reads after the write's version-record read fail: the verify fails.
    f.board().add_fault({FaultKind::NoAnswer, RequestKind::ReadBlock, 1, -1});
    f.presses = 1;
    f.window->transfer_command(1);
    QCOMPARE(f.messages.texts(), QStringList{"Read Time Out!"});
    QCOMPARE(f.capcode0(), QString("1234567"));
}

void TestTransferDialog::firmware_query()
{
    Fixture f;
    PagerTable p = f.pager();
    const uint8_t record[] = {0x3C, 0x96, 0x69, 0x2B};
    for (int i = 0; i < 4; ++i)
        p.set(0x7FA + i, record[i]);
    f.board().memory() = p;
    f.link->check_firmware();
    QCOMPARE(f.messages.texts(), QStringList{"The version is 6.0"});
}

QTEST_MAIN(TestTransferDialog)
#include "tst_transfer_dialog.moc"
