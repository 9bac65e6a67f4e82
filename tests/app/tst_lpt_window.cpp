// The window on the parallel cable: the cable found at start-up on a simulated
// pager's EEPROM, and a write, verify and read through the transfer dialog.
#include "app/link_controller.h"
#include "app/main_window.h"
#include "app/transfer_dialog.h"
#include "link/lpt_link.h"
#include "link/pager_transfers.h"
#include "sim/eeprom_model.h"

#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace meridia;

namespace {

// Builds a window on the simulated parallel cable. The link controller is attached before start,
// so start-up looks for the cable. The dialog is only activated, so each command runs its transfer
// and returns.
struct Fixture {
    QTemporaryDir dir;
    RecordingMessages messages;
    VirtualClock clock;
    std::unique_ptr<MainWindow> window;
    LinkController* link = nullptr;

    Fixture()
    {
        AppOptions options;
        options.app_path = dir.path();
        options.link = LinkKind::Lpt;
        options.simulate = true;
        // The per-bit delay is set to 1 microsecond for the simulated cable.
        options.bit_delay_us = 1;
        window = std::make_unique<MainWindow>(options, messages, clock);
        link = new LinkController(*window, true);
        link->show_dialog = [](TransferDialog& d) { d.activate(); };
        window->attach_link(link);
        window->start();
    }
    PagerTable& table() { return window->state().table; }
    // The simulated EEPROM behind the cable, used both to check what was written and to inject
    // faults.
    EepromModel& eeprom() { return *link->virtual_eeprom(); }
};

} // namespace

class TestLptWindow : public QObject {
    Q_OBJECT
private slots:
    void cable_found_at_start();
    void write_verify_and_read_back();
    void write_to_a_silent_cable();
};

void TestLptWindow::cable_found_at_start()
{
    Fixture f;
    QVERIFY(f.messages.log.isEmpty());
    // Start-up finds the cable at data port 0x378, enables the Pager menu and keeps lblMsg hidden,
    // with no message.
    QCOMPARE(int(f.link->lpt_link()->data_port()), 0x378);
    QVERIFY(f.window->findChild<QMenu*>("mnuPager")->isEnabled());
    QVERIFY(!f.window->control<QLabel>("lblMsg")->isVisibleTo(f.window.get()));
}

void TestLptWindow::write_verify_and_read_back()
{
    Fixture f;
    f.window->control<QRadioButton>("WriteOpt")->click();
    // Fills 0x100..0x343 with a repeating a..z pattern so a write that moved or dropped bytes
    // would not match.
    for (int a = 0x100; a <= 0x343; ++a)
        f.table().set(a, uint8_t('a' + a % 26));
    f.window->transfer_command(1);
    QCOMPARE(f.messages.texts(), QStringList{"Verify Success!"});
    // Every EEPROM byte must equal the table byte at the same address.
    for (int a = 0; a < EepromModel::size; ++a)
        QCOMPARE(f.eeprom().memory[std::size_t(a)], f.table().at(a));

    const PagerTable written = f.table();
    for (int a = 0x100; a <= 0x343; ++a)
        f.table().set(a, 0x20);
    // 0x900 is a marker outside the EEPROM's span. The read restores the blanked area but leaves
    // 0x900 at 0x5A, so a read replaces only the first EepromModel::size bytes.
    f.table().set(0x900, 0x5A);
    f.messages.clear();
    f.window->transfer_command(0);
    QCOMPARE(f.messages.texts(), QStringList{"Read success!"});
    for (int a = 0; a < EepromModel::size; ++a)
        QCOMPARE(f.table().at(a), written.at(a));
    QCOMPARE(int(f.table().at(0x900)), 0x5A);
}

// The write's error does not fail the transfer: the dialog's verify
// follows it and says what it found.
void TestLptWindow::write_to_a_silent_cable()
{
    Fixture f;
    f.window->control<QRadioButton>("WriteOpt")->click();
    // With the EEPROM absent, the write reports "Write error!" and the verify that follows it
    // reports "Read error!". The transfer is then marked failed.
    f.eeprom().faults.absent = true;
    f.window->transfer_command(1);
    QCOMPARE(f.messages.texts(), (QStringList{"Write error!", "Read error!"}));
    QVERIFY(f.link->transfers().transfer_failed);
}

QTEST_MAIN(TestLptWindow)
#include "tst_lpt_window.moc"
