// "Back Up Pager Before Write" and the steps transfers leave in the edit
// history, against the virtual board on virtual time.
#include "app/codes_page.h"
#include "app/link_controller.h"
#include "app/main_window.h"
#include "app/transfer_dialog.h"
#include "window_fixture.h"
#include "editors/capcode_codec.h"
#include "editors/capcode_rows.h"
#include "link/transfers.h"
#include "sim/eeprom_model.h"
#include "sim/virtual_board.h"
#include "table/factory.h"
#include "table/table_file.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace meridia;

namespace {

// A pager that holds a table of its own, checksum and all.
PagerTable pager_of_its_own(const QString& capcode)
{
    PagerTable t = build_factory_table();
    t.set(0x35B, 0x00);      // "Move To Memo Off"
    t.set(0x100, 'Z');       // a prompt's first character
    if (txt_to_tbl(t, 0, capcode, {}) != CapcodeStore::Stored)
        qFatal("capcode not stored");
    set_frame(t); // the frame mask that goes with it, as the editor keeps it
    const uint16_t sum = table_checksum(t);
    t.set(0xFF9, sum >> 8);
    t.set(0xFFA, sum & 0xFF);
    return t;
}

QByteArray bytes_of(const PagerTable& t) { return QByteArray(reinterpret_cast<const char*>(t.bytes().data()), t.size); }

QByteArray file_bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Where the backups go, made before the window: its folder holds a file
// "blocker", under which no folder can be made.
struct BackupPlace {
    QTemporaryDir place;
    BackupPlace()
    {
        QFile blocker(place.filePath("blocker"));
        if (!blocker.open(QIODevice::WriteOnly))
            qFatal("cannot make the blocker file");
    }
};

struct Fixture : BackupPlace, testing::WindowFixture {
    LinkController* link = nullptr;
    int presses = 0; // batch presses to make while the dialog is open

    explicit Fixture(const QString& folder = QStringLiteral("backups"))
        : WindowFixture(Setup{false, {}, &attach_link, options(place.filePath(folder))})
    {
        link = window->link();
        link->show_dialog = [this](TransferDialog& d) {
            for (int i = 0; d.activate() && i < presses; ++i)
                d.batch_write();
        };
    }
    static AppOptions options(const QString& backup_dir)
    {
        AppOptions o;
        o.link = LinkKind::Usb;
        o.simulate = true;
        o.backup_dir = backup_dir;
        return o;
    }
    static void attach_link(MainWindow& w)
    {
        w.attach_link(new LinkController(w, true));
        w.open_transfer_dialog = nullptr; // the link's own dialog
    }
    VirtualBoard& board() { return *link->virtual_board(); }
    PagerTable pager() { return board().memory(); }
    QAction* action(const char* name) { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    QString backups() const { return window->backup_folder(); }
    QStringList backup_files() const { return QDir(backups()).entryList(QDir::Files, QDir::Name); }
    void write_mode() { window->control<QRadioButton>("WriteOpt")->click(); }
    void batch_mode() { window->control<QCheckBox>("optAuto1")->click(); } // before "Write" mode locks it
    int block_writes() const
    {
        int n = 0;
        for (const auto& r : link->virtual_board()->requests())
            n += r.kind == RequestKind::WriteBlock;
        return n;
    }
};

const QRegularExpression backup_name(QStringLiteral("^(\\d{8})-(\\d{6})-(\\d+)\\.tbl$"));

} // namespace

class TestBackupWindow : public QObject {
    Q_OBJECT
private slots:
    void off_at_start();
    void backup_is_the_pager_before_the_write();
    void no_backup_no_write_data();
    void no_backup_no_write();
    void every_pager_of_a_batch_backed_up();
    void read_and_batch_increase_are_steps();
    void undo_greyed_while_a_transfer_runs();
    void backup_over_the_cable();
};

void TestBackupWindow::off_at_start()
{
    Fixture f;
    QAction* backup = f.action("mnuBackup");
    QVERIFY(backup);
    QCOMPARE(backup->text(), QString("Back Up Pager Before Write"));
    QVERIFY(backup->isCheckable() && !backup->isChecked());
    f.write_mode();
    f.window->transfer_command(1);
    QCOMPARE(f.messages.texts(), QStringList{"Verify Success!"});
    QVERIFY(!QFileInfo::exists(f.backups()));
}

// The file holds, byte for byte, what the pager held before it was written;
// the editors' table is not replaced by it, and the pager is written.
void TestBackupWindow::backup_is_the_pager_before_the_write()
{
    Fixture f;
    const PagerTable own = pager_of_its_own(QStringLiteral("1765432"));
    f.board().memory() = own;
    f.action("mnuBackup")->trigger();
    f.write_mode();
    const PagerTable ours = f.table();

    f.window->transfer_command(1);
    QCOMPARE(f.messages.texts(), QStringList{"Verify Success!"});
    const QStringList files = f.backup_files();
    QCOMPARE(files.size(), 1);
    const auto name = backup_name.match(files[0]);
    QVERIFY2(name.hasMatch(), qPrintable(files[0]));
    QCOMPARE(name.captured(3), QString("1765432"));
    const QString path = QDir(f.backups()).filePath(files[0]);
    QCOMPARE(file_bytes(path), bytes_of(own));
    QVERIFY(f.pager() == f.table());
    QCOMPARE(decode_capcodes(f.table())[0], decode_capcodes(ours)[0]); // the table stayed ours
    auto* said = f.window->control<QLabel>("lblBackup");
    QCOMPARE(said->text(), "Pager backed up as " + files[0] + " in " + QDir::toNativeSeparators(f.backups()));
    QCOMPARE(said->toolTip(), QDir::toNativeSeparators(path));
    QVERIFY(!f.action("mnuUndo")->isEnabled()); // a write is no step of the user's
}

void TestBackupWindow::no_backup_no_write_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("pager");   // 0 a table of its own, 1 empty, 2 a bad checksum
    QTest::addColumn<bool>("silent"); // the board does not answer reads
    QTest::addColumn<QString>("message");

    const QString no = "\nThe write did not start.";
    QTest::newRow("empty pager") << "backups" << 1 << false
                                 << "The pager could not be backed up: The program data is empty !" + no;
    QTest::newRow("checksum") << "backups" << 2 << false << "The pager could not be backed up: CheckSum Error!" + no;
    QTest::newRow("board silent") << "backups" << 0 << true << "The pager could not be backed up: Read Time Out!" + no;
    QTest::newRow("folder cannot be made")
        << "blocker/backups" << 0 << false << "The backup folder @/blocker/backups cannot be made." + no;
}

// Without its backup the pager is not written: not one block goes to it,
// and the user is told why.
void TestBackupWindow::no_backup_no_write()
{
    QFETCH(QString, folder);
    QFETCH(int, pager);
    QFETCH(bool, silent);
    QFETCH(QString, message);

    Fixture f(folder);
    PagerTable before = pager_of_its_own(QStringLiteral("1765432"));
    if (pager == 1)
        before.fill(0xFF);
    else if (pager == 2)
        before.set(0xFFA, before.at(0xFFA) ^ 0x01);
    f.board().memory() = before;
    if (silent)
        f.board().add_fault({FaultKind::NoAnswer, RequestKind::ReadBlock, 0, -1});
    f.action("mnuBackup")->trigger();
    f.batch_mode();
    f.write_mode();
    f.presses = 1;
    f.board().clear_requests();

    f.window->transfer_command(1);
    QCOMPARE(f.messages.texts(), QStringList{message.replace('@', QDir::toNativeSeparators(f.place.path()))});
    QCOMPARE(f.block_writes(), 0);
    QVERIFY(f.board().memory() == before);
    QVERIFY(f.backup_files().isEmpty());
    QCOMPARE(f.window->control<QLineEdit>("txtAddr_0")->text(), QString("1234567")); // no batch increase
    QVERIFY(f.window->control<QLabel>("lblBackup")->text().isEmpty());
}

// Each press of a batch backs its own pager up: the second backup is the
// pager as the first press left it.
void TestBackupWindow::every_pager_of_a_batch_backed_up()
{
    Fixture f;
    const PagerTable own = pager_of_its_own(QStringLiteral("1765432"));
    f.board().memory() = own;
    f.action("mnuBackup")->trigger();
    f.batch_mode();
    f.write_mode();
    f.presses = 2;
    f.window->transfer_command(1);
    QCOMPARE(f.messages.texts(), (QStringList{"Verify Success!", "Verify Success!"}));

    QStringList capcodes;
    QList<QByteArray> contents;
    for (const QString& file : f.backup_files()) {
        capcodes << backup_name.match(file).captured(3);
        contents << file_bytes(QDir(f.backups()).filePath(file));
    }
    capcodes.sort();
    QCOMPARE(capcodes, (QStringList{"1234567", "1765432"}));
    QVERIFY(contents.contains(bytes_of(own)));
    const auto first = load_table_file(QDir(f.backups()).filePath(f.backup_files().filter("-1234567.").value(0)));
    QVERIFY(first.table);
    QCOMPARE(decode_capcodes(*first.table)[0], std::optional<int64_t>(1234567)); // the first press's pager
}

// A read replaces the whole table and a batch press moves the first
// capcode on: both are steps the user can take back.
void TestBackupWindow::read_and_batch_increase_are_steps()
{
    Fixture f;
    const PagerTable start = f.table();
    const PagerTable own = pager_of_its_own(QStringLiteral("1765432"));
    f.board().memory() = own;
    f.window->transfer_command(0);
    QCOMPARE(f.messages.texts(), QStringList{"Read success!"});
    QVERIFY(f.table() == own);
    QAction* undo = f.action("mnuUndo");
    QCOMPARE(undo->text(), QString("Undo Read"));
    undo->trigger();
    QVERIFY(f.table() == start);
    QCOMPARE(f.window->control<QLineEdit>("txtAddr_0")->text(), QString("1234567"));
    f.action("mnuRedo")->trigger();
    QVERIFY(f.table() == own);
    QVERIFY(f.window->control<QCheckBox>("chkCtl_30")->isChecked());

    f.batch_mode();
    f.write_mode();
    f.presses = 1;
    f.window->transfer_command(1);
    QCOMPARE(f.window->control<QLineEdit>("txtAddr_0")->text(), QString("1765433"));
    const PagerTable written = f.pager();
    QCOMPARE(undo->text(), QString("Undo Cap #01 Increase"));
    undo->trigger();
    QVERIFY(f.table() == written); // the table as the write left it, with the capcode it wrote
    QCOMPARE(f.window->control<QLineEdit>("txtAddr_0")->text(), QString("1765432"));
    QCOMPARE(undo->text(), QString("Undo Read"));
}

// While a transfer runs, neither item can be used, nor its key.
void TestBackupWindow::undo_greyed_while_a_transfer_runs()
{
    Fixture f;
    f.window->control<QCheckBox>("chkCtl_30")->click();
    f.write_mode();
    QAction* undo = f.action("mnuUndo");
    QVERIFY(undo->isEnabled());
    bool seen = false;
    bool enabled_during = true;
    f.clock.on_advance = [&](int64_t) {
        seen = true;
        enabled_during = enabled_during && undo->isEnabled();
        f.window->undo(); // refused: the table stays as the write takes it
    };
    f.window->transfer_command(1);
    f.clock.on_advance = nullptr;
    QVERIFY(seen);
    QVERIFY(!enabled_during);
    QCOMPARE(f.messages.texts(), QStringList{"Verify Success!"});
    QVERIFY(f.pager() == f.table());
    QVERIFY(undo->isEnabled());
    QVERIFY(f.window->control<QCheckBox>("chkCtl_30")->isChecked());
}

// The cable reaches the pager's 2 KiB memory: the backup is the table a
// read would have made of it, the rest as the editors hold it.
void TestBackupWindow::backup_over_the_cable()
{
    BackupPlace place;
    RecordingMessages messages;
    VirtualClock clock;
    AppOptions o = Fixture::options(place.place.filePath("backups"));
    o.app_path = place.place.path();
    o.link = LinkKind::Lpt;
    o.bit_delay_us = 1;
    MainWindow window(o, messages, clock);
    auto* link = new LinkController(window, true);
    link->show_dialog = [](TransferDialog& d) { d.activate(); };
    window.attach_link(link);
    window.start();
    EepromModel& eeprom = *link->virtual_eeprom();
    const PagerTable own = pager_of_its_own(QStringLiteral("1765432"));
    std::copy_n(own.bytes().begin(), EepromModel::size, eeprom.memory.begin());
    PagerTable expected = window.state().table;
    std::copy_n(own.bytes().begin(), EepromModel::size, expected.bytes().begin());

    window.findChild<QAction*>("mnuBackup")->trigger();
    window.control<QRadioButton>("WriteOpt")->click();
    window.transfer_command(1);
    QCOMPARE(messages.texts(), QStringList{"Verify Success!"});
    const QStringList files = QDir(o.backup_dir).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QCOMPARE(backup_name.match(files[0]).captured(3), QString("1765432"));
    QCOMPARE(file_bytes(QDir(o.backup_dir).filePath(files[0])), bytes_of(expected));
    QCOMPARE(eeprom.memory[0x100], window.state().table.at(0x100)); // then written
}

QTEST_MAIN(TestBackupWindow)
#include "tst_backup_window.moc"
