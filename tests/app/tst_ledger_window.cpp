// The window with a ledger (--ledger): its transfers recorded, its batch
// reserving each first capcode, orders loaded from "Pager", "Load Order...",
// and the records in "Pager", "Ledger...". Against the virtual board on
// virtual time.
#include "app/ledger_recorder.h"
#include "app/ledger_window.h"
#include "app/link_controller.h"
#include "app/main_window.h"
#include "app/transfer_dialog.h"
#include "ledger/ledger_csv.h"
#include "link/pager_transfers.h"
#include "sim/virtual_board.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace meridia;

namespace {

// Builds a simulated window with a link controller and a ledger recorder, both sharing one
// MessageTap. The virtual clock stands in for real time.
struct Fixture {
    QTemporaryDir dir;
    RecordingMessages messages;
    MessageTap tap{messages};
    VirtualClock clock;
    std::unique_ptr<MainWindow> window;
    LinkController* link = nullptr;
    LedgerRecorder* recorder = nullptr;
    int presses = 0; // batch presses while the dialog is open
    QString ledger;

    // When ledger_file is given, its bytes are written to the ledger's path before the recorder
    // opens it. That lets a test start from a file that is not a ledger.
    explicit Fixture(const QByteArray& ledger_file = {}, LedgerOptions options = {})
    {
        AppOptions o;
        o.app_path = dir.path();
        o.simulate = true;
        window = std::make_unique<MainWindow>(o, tap, clock);
        link = new LinkController(*window, true);
        window->attach_link(link);
        recorder = new LedgerRecorder(*window, tap);
        ledger = dir.filePath("window.sqlite");
        if (!ledger_file.isEmpty()) {
            QFile f(ledger);
            f.open(QIODevice::WriteOnly);
            f.write(ledger_file);
        }
        // The recorder opens its ledger before the window starts.
        recorder->open(ledger, std::move(options));
        window->start();
        // The dialog is activated first. If it stays open, batch_write runs presses times, so
        // batch(n) asks for n batch writes.
        link->show_dialog = [this](TransferDialog& d) {
            const bool stays = d.activate();
            for (int i = 0; stays && i < presses; ++i)
                d.batch_write();
        };
        // Write mode is selected so the transfer commands act on the pager.
        window->control<QRadioButton>("WriteOpt")->click();
    }
    // The virtual board's memory is what the pager holds.
    PagerTable& board() { return link->virtual_board()->memory(); }
    QList<TransferRecord> records(std::optional<qint64> capcode = {})
    {
        QString error;
        // With no capcode this lists every record in the file, those of other benches included.
        return recorder->ledger()->records(capcode, &error);
    }
    void batch(int n)
    {
        // optAuto1 is the batch mode. transfer_command(1) is the write, as
        // every_transfer_is_recorded shows next to 0 for read and 2 for verify.
        window->control<QCheckBox>("optAuto1")->setChecked(true);
        presses = n;
        window->transfer_command(1);
    }
    QString capcode0() { return window->control<QLineEdit>("txtAddr_0")->text(); }
};

// Turns each record into "operation: result", adding " (failed)" when ok is false, so a whole list
// compares as text.
QStringList results(const QList<TransferRecord>& records)
{
    QStringList out;
    for (const auto& r : records)
        out << operation_name(r.operation) + ": " + r.result + (r.ok ? "" : " (failed)");
    return out;
}

QList<qint64> firsts(const QList<TransferRecord>& records)
{
    QList<qint64> out;
    for (const auto& r : records)
        out << r.first_capcode.value_or(-1);
    return out;
}

} // namespace

class TestLedgerWindow : public QObject {
    Q_OBJECT
private slots:
    void every_transfer_is_recorded();
    void batch_passes_over_what_another_bench_holds();
    void a_written_capcode_is_written_again_only_on_yes();
    void order_programmed_in_batch_mode();
    void order_with_a_bad_line_is_refused();
    void ledger_window_lists_filters_exports();
    void no_transfer_without_the_ledger();
    void batch_stops_when_the_ledger_goes_away();
};

void TestLedgerWindow::every_transfer_is_recorded()
{
    Fixture f;
    QVERIFY(f.recorder->has_ledger());
    f.window->transfer_command(1);
    f.window->transfer_command(0);
    f.window->transfer_command(2);
    f.window->findChild<QAction*>("mnuFirmware")->trigger();
    const auto listed = f.records();
    // The four commands leave one record each, in order, and the firmware check's record has no
    // capcode.
    QCOMPARE(results(listed), (QStringList{"write: Verify Success!", "read: Read success!", "verify: Verify Success!",
                                           "firmware: The version is 6.0"}));
    QCOMPARE(firsts(listed), (QList<qint64>{1234567, 1234567, 1234567, -1}));
    QCOMPARE(listed[0].bench, default_bench());
    QCOMPARE(listed[0].model, QString("KIMBE V06.00"));
    // The write's record keeps the bytes the pager got.
    QSqlQuery q(f.recorder->ledger()->database());
    QVERIFY(q.exec("SELECT image FROM transfers WHERE operation = 'write'") && q.next());
    // The image is 4096 bytes and must equal the board's memory after the write.
    QCOMPARE(q.value(0).toByteArray(), QByteArray(reinterpret_cast<const char*>(f.board().bytes().data()), 4096));
}

void TestLedgerWindow::batch_passes_over_what_another_bench_holds()
{
    Fixture f;
    // A second Ledger on the same file plays bench-2. It finishes a write of 1234567 but leaves
    // 1234568 only reserved.
    Ledger other;
    QCOMPARE(other.open(f.ledger), QString());
    const Holder bench2 = Holder::make("bench-2");
    QCOMPARE(other.reserve(1234567, bench2).status, Reservation::Status::Reserved);
    TransferRecord r;
    r.time = QDateTime::currentDateTimeUtc();
    r.ok = true;
    r.first_capcode = 1234567;
    QCOMPARE(other.finish_write(1234567, bench2, r), QString());
    QCOMPARE(other.reserve(1234568, bench2).status, Reservation::Status::Reserved);

    f.batch(2);
    const QString note = f.messages.texts().first();
    // The note names each capcode passed over with its reason, then the capcode the batch goes on
    // with.
    QVERIFY2(note.startsWith("capcode 1234567 has been written to a pager already (bench bench-2 at "), qPrintable(note));
    QVERIFY(note.contains("\ncapcode 1234568 is being written by bench bench-2 (reserved at "));
    QVERIFY(note.endsWith("\nThe batch goes on with capcode 1234569."));
    // The first record is bench-2's. This bench writes 1234569 and 1234570, and the box moves on
    // to 1234571.
    QCOMPARE(firsts(f.records()), (QList<qint64>{1234567, 1234569, 1234570}));
    QCOMPARE(f.capcode0(), QString("1234571"));
}

void TestLedgerWindow::a_written_capcode_is_written_again_only_on_yes()
{
    Fixture f;
    f.window->transfer_command(1);
    f.board().set(0x100, 0x55); // the pager changed since: a write shows in its memory
    f.messages.clear();
    // The second write of 1234567 only asks. With the question answered no, the board keeps the
    // marker byte and no second record is made.
    f.window->transfer_command(1);
    QCOMPARE(f.messages.log.size(), 1);
    QCOMPARE(f.messages.log[0].kind, QString("question"));
    QVERIFY(f.messages.log[0].text.endsWith(").\nWrite it again?"));
    QCOMPARE(int(f.board().at(0x100)), 0x55);
    QCOMPARE(f.records().size(), 1);

    f.messages.yes_answers = {true};
    // On yes the write goes ahead; the marker is overwritten and a second record is added.
    f.window->transfer_command(1);
    QVERIFY(f.board().at(0x100) != 0x55);
    QCOMPARE(results(f.records()), (QStringList{"write: Verify Success!", "write: Verify Success!"}));
}

void TestLedgerWindow::order_programmed_in_batch_mode()
{
    Fixture f;
    Ledger other;
    QCOMPARE(other.open(f.ledger), QString());
    const Holder bench2 = Holder::make("bench-2");
    // Bench-2 finishes 1400000 before the order is loaded, so the order finds one capcode done.
    QCOMPARE(other.reserve(1400000, bench2).status, Reservation::Status::Reserved);
    TransferRecord r;
    r.time = QDateTime::currentDateTimeUtc();
    r.ok = true;
    r.first_capcode = 1400000;
    QCOMPARE(other.finish_write(1400000, bench2, r), QString());

    const QString order = f.dir.filePath("order.txt");
    QFile file(order);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The order file has a "#" comment line and then "capcode,label" lines. Each label goes to the
    // record of the capcode's write.
    file.write("# ward 3\n1500000,Dr. O'Brien\n1400000,done elsewhere\n1600000,night desk\n");
    file.close();
    f.recorder->order_path = [&] { return order; };
    f.window->findChild<QAction*>("mnuLoadOrder")->trigger();
    // Loading reports done, failed and open counts, turns on batch mode and puts the first open
    // capcode, 1500000, into Cap #01.
    QCOMPARE(f.messages.texts(), QStringList{QString("Order %1: 3 capcodes, 1 done, 0 failed, 2 open.\n"
                                                     "The batch mode writes them in their order, each once.").arg(order)});
    QVERIFY(f.window->control<QCheckBox>("optAuto1")->isChecked());
    QCOMPARE(f.capcode0(), QString("1500000"));

    f.messages.clear();
    f.batch(3);
    const auto mine = f.records();
    // Bench-2's record comes first; this bench writes the two open capcodes in the file's order.
    QCOMPARE(firsts(mine), (QList<qint64>{1400000, 1500000, 1600000}));
    QCOMPARE(mine[1].label, QString("Dr. O'Brien"));
    QCOMPARE(mine[2].label, QString("night desk"));
    // The completion note is shown twice, and the box stays on the order's last capcode.
    QCOMPARE(f.messages.texts().count(QString("The order %1 is complete: all 3 capcodes are written.").arg(order)), 2);
    QCOMPARE(f.capcode0(), QString("1600000"));
}

void TestLedgerWindow::order_with_a_bad_line_is_refused()
{
    Fixture f;
    const QString order = f.dir.filePath("bad.txt");
    QFile file(order);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("1500000\n3000000000,long\n");
    file.close();
    f.recorder->order_path = [&] { return order; };
    f.window->findChild<QAction*>("mnuLoadOrder")->trigger();
    QCOMPARE(f.messages.texts(), QStringList{order + ":2: capcode 3000000000 is a long capcode, and Cap #01 is not the "
                                                     "first of a pair set to \"Long\""});
    // No order is kept after the refusal, and Cap #01 keeps the factory capcode.
    QVERIFY(!f.recorder->order());
    QCOMPARE(f.capcode0(), QString("1234567"));
}

void TestLedgerWindow::ledger_window_lists_filters_exports()
{
    Fixture f;
    // Three presses write three capcodes, one after another from 1234567.
    f.batch(3); // 1234567, 1234568, 1234569
    f.window->findChild<QAction*>("mnuLedger")->trigger();
    LedgerWindow* w = f.recorder->ledger_window();
    QVERIFY(w && w->isVisible());
    QAbstractItemModel* model = w->view()->model();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString("Time (UTC)"));
    // Column 4 holds the result ("ok"), and column 5 the capcode.
    QCOMPARE(model->index(0, 4).data().toString(), QString("ok"));
    QCOMPARE(model->index(2, 5).data().toLongLong(), 1234569);

    auto* filter = w->findChild<QLineEdit*>("txtLedgerCapcode");
    // The filter is the capcode typed in; the count label follows the rows shown.
    filter->setText("1234568");
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(w->findChild<QLabel*>("lblLedgerCount")->text(), QString("1 records"));
    const QString csv = f.dir.filePath("out.csv");
    // The export asks for a path with the suggested name "ledger-<capcode>.csv". Any other name
    // gets an empty path here, so a wrong name writes no file.
    w->export_path = [&](const QString& suggested) {
        return suggested == "ledger-1234568.csv" ? csv : QString();
    };
    w->findChild<QPushButton*>("cmdLedgerExport")->click();
    QFile exported(csv);
    QVERIFY(exported.open(QIODevice::ReadOnly));
    // The file must equal records_csv of that capcode's records.
    QCOMPARE(exported.readAll(), records_csv(f.records(1234568)));

    // A filter that is not a number matches no row.
    filter->setText("12a");
    QCOMPARE(model->rowCount(), 0);
    filter->clear();
    // With the filter cleared, a new read adds a fourth row to the model while the window is open.
    f.window->transfer_command(0); // a record made while the window is open shows in it
    QCOMPARE(model->rowCount(), 4);
}

void TestLedgerWindow::no_transfer_without_the_ledger()
{
    // 300 copies of a 13-byte line give 3900 bytes that SQLite refuses as a database.
    const QByteArray notes = QByteArray("not a ledger\n").repeated(300);
    Fixture f(notes);
    QVERIFY(!f.recorder->has_ledger());
    QVERIFY(f.messages.last().contains("is not a ledger of Meridia Pro (file is not a database)"));
    const PagerTable before = f.board();
    f.messages.clear();
    f.window->transfer_command(1);
    f.window->transfer_command(0);
    f.batch(1);
    // Write, read and the batch each end with a note saying no transfer is made without the
    // ledger. The board is not touched.
    QCOMPARE(f.messages.texts().size(), 3);
    for (const QString& text : f.messages.texts())
        QVERIFY2(text.endsWith("\nNo transfer is made without the ledger."), qPrintable(text));
    QVERIFY(f.board() == before);
    QFile file(f.ledger);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file keeps its bytes; the recorder neither rewrites nor replaces it.
    QCOMPARE(file.readAll(), notes);
}

// Another program holds the ledger's file while a pager is written: its
// record is kept, the batch stops after it, and the next transfer makes
// the record first, once the ledger is back.
void TestLedgerWindow::batch_stops_when_the_ledger_goes_away()
{
    LedgerOptions quick;
    // A 50 ms busy timeout makes a locked ledger fail at once on the virtual clock instead of
    // waiting.
    quick.busy_timeout_ms = 50;
    Fixture f({}, quick);
    // A second SQLite connection, named "holder", on the ledger's file.
    QSqlDatabase holder = QSqlDatabase::addDatabase("QSQLITE", "holder");
    holder.setDatabaseName(f.ledger);
    QVERIFY(holder.open());
    f.window->control<QCheckBox>("optAuto1")->setChecked(true);
    // The lock comes as the first pager's write is under way.
    bool locked = false;
    // The exclusive lock is taken on the first WriteBlock request. The first pager's write still
    // reaches the board, but its record cannot be stored.
    f.link->virtual_board()->on_request = [&](const BoardRequest& r) {
        if (r.kind == RequestKind::WriteBlock && !locked)
            locked = QSqlQuery(holder).exec("BEGIN EXCLUSIVE");
    };
    f.presses = 2;
    f.window->transfer_command(1);
    QStringList texts = f.messages.texts();
    QCOMPARE(texts.size(), 3);
    // The write itself succeeds, then the notes say the record is kept and that the batch has
    // stopped. Only one of the two presses writes.
    QCOMPARE(texts[0], QString("Verify Success!"));
    QVERIFY2(texts[1].contains("The record of the capcode 1234567 is kept"), qPrintable(texts[1]));
    QVERIFY(texts[2].startsWith("The batch has stopped: the ledger "));
    // While the holder's exclusive transaction is open, reading the ledger gives no records.
    QCOMPARE(f.records().size(), 0);

    QVERIFY(locked);
    // Rolling back releases the lock.
    QVERIFY(QSqlQuery(holder).exec("ROLLBACK"));
    f.messages.clear();
    f.presses = 1;
    f.window->transfer_command(1);
    // The kept record of 1234567 is stored first, then the record of the new write of 1234568.
    // Only the write's own success is shown.
    QCOMPARE(firsts(f.records()), (QList<qint64>{1234567, 1234568}));
    QCOMPARE(f.messages.texts(), QStringList{"Verify Success!"});
}

QTEST_MAIN(TestLedgerWindow)
#include "tst_ledger_window.moc"
