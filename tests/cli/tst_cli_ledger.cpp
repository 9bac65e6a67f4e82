// meridia-cli with a ledger, against meridia-sim on a pseudo-terminal: what
// each transfer records, a written capcode refused, a batch passing over the
// capcodes another bench holds by the batch increase's own rules, orders,
// and a ledger that cannot be opened starting no transfer.

#include "cli_fixture.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "editors/capcode_rows.h"
#include "ledger/ledger.h"
#include "table/factory.h"
#include "table/table_file.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace meridia;
using namespace meridia::cli;
using namespace meridia::testing;

namespace {

// Runs the ledger command with --json and any extra options, then parses out as a JSON array; a
// failed listing is logged, and its empty output gives an empty array, so the caller's size or
// field checks fail instead.
QJsonArray listing(const QString& ledger, const QStringList& more = {})
{
    const Result r = run(QStringList{"ledger", ledger, "--json"} + more);
    if (r.status != 0)
        qWarning("%s", qPrintable(r.err));
    return QJsonDocument::fromJson(r.out.toUtf8()).array();
}

// Takes one key from each record as text: numbers as integers, booleans as "true" or "false", and
// anything else through toString, which makes null and missing values "".
QStringList field(const QJsonArray& records, const char* key)
{
    QStringList out;
    for (const auto& r : records) {
        const QJsonValue v = r.toObject().value(QLatin1String(key));
        out << (v.isDouble() ? QString::number(v.toInteger()) : v.isBool() ? (v.toBool() ? "true" : "false")
                                                                             : v.toString());
    }
    return out;
}

} // namespace

class TestCliLedger : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void every_transfer_is_recorded();
    void a_written_capcode_is_written_again_only_when_asked();
    void batch_passes_over_what_another_bench_holds_data();
    void batch_passes_over_what_another_bench_holds();
    void order_programmed_each_capcode_once();
    void no_transfer_without_the_ledger_data();
    void no_transfer_without_the_ledger();

private:
    // dir_ lasts for the whole class, so the table made in initTestCase is shared by every test,
    // and each test names its own ledger file.
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

void TestCliLedger::initTestCase()
{
    // If the simulator is not executable, initTestCase fails and Qt runs none of the tests.
    QVERIFY2(QFileInfo(sim_program()).isExecutable(), "meridia-sim is not built next to the tests");
    QCOMPARE(run({"new", path("a.tbl"), "--yes"}).status, 0);
}

void TestCliLedger::every_transfer_is_recorded()
{
    SimBoard sim;
    QVERIFY(sim.start());
    const QString ledger = path("every.sqlite");
    // The bench name holds quotes, a comma, a semicolon and a non-ASCII letter, so the CSV check
    // below sees it quoted with its inner quotes doubled.
    const QString bench = QString::fromUtf8("Ward \"3\", östlich; 2");
    // All four transfers use the same simulated board, ledger and bench, so the ledger holds their
    // records in that order.
    const QStringList at = {"--port", sim.path, "--ledger", ledger, "--bench", bench};
    QCOMPARE(run(QStringList{"write", path("a.tbl")} + at).status, 0);
    QCOMPARE(run(QStringList{"read", path("r.tbl"), "--yes"} + at).status, 0);
    QCOMPARE(run(QStringList{"verify", path("a.tbl")} + at).status, 0); // as the write left the pager
    QCOMPARE(run(QStringList{"firmware"} + at).status, 0);

    const QJsonArray records = listing(ledger);
    // One record per transfer, oldest first.
    QCOMPARE(records.size(), 4);
    const QStringList keys = {"time", "bench", "operation", "result", "ok", "first_capcode",
                              "capcodes", "frequency", "model", "sha256"};
    // The key count equals the list's size, so a record has exactly these ten keys and no more.
    QCOMPARE(records[0].toObject().keys().size(), keys.size());
    for (const QString& k : keys)
        QVERIFY2(records[0].toObject().contains(k), qPrintable(k));
    QCOMPARE(field(records, "operation"), (QStringList{"write", "read", "verify", "firmware"}));
    QCOMPARE(field(records, "result"),
             (QStringList{"Verify Success!", "Read success!", "Verify Success!", "The version is 6.0"}));
    QCOMPARE(field(records, "ok"), (QStringList{"true", "true", "true", "true"}));
    QCOMPARE(field(records, "bench"), QStringList(4, bench));
    // firmware names no capcode, so its first_capcode comes out as "" through field.
    QCOMPARE(field(records, "first_capcode"), (QStringList{"1234567", "1234567", "1234567", ""}));
    QCOMPARE(records[0].toObject()["capcodes"].toArray(), QJsonArray{1234567});
    QCOMPARE(records[0].toObject()["model"].toString(), QString("KIMBE V06.00"));
    QVERIFY(records[0].toObject()["frequency"].isDouble());
    QVERIFY(records[3].toObject()["sha256"].isNull());
    // The time is ISO 8601 with milliseconds, in UTC (ending in "Z").
    QVERIFY(QDateTime::fromString(records[0].toObject()["time"].toString(), Qt::ISODateWithMs).isValid());
    QVERIFY(records[0].toObject()["time"].toString().endsWith("Z"));
    // The pager read back is the table written, byte for byte.
    const QString read_sha = QCryptographicHash::hash(read_file(path("r.tbl")), QCryptographicHash::Sha256).toHex();
    // The write and read records carry the hash of the file read back, so the pager after the
    // write held the table byte for byte.
    QCOMPARE(field(records, "sha256").mid(0, 2), (QStringList{read_sha, read_sha}));
    // The verify compared the pager with the table as the write left it.
    QCOMPARE(field(records, "sha256")[2], read_sha);

    // CSV lines end in CRLF and the header adds a label column; filtered by 1234567 it keeps the
    // three transfers that name it, so the header plus three lines make 4.
    const Result csv = run({"ledger", ledger, "--csv", "--capcode", "1234567"});
    const QStringList lines = csv.out.split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QString("time,bench,operation,result,ok,first_capcode,capcodes,frequency,model,sha256,label"));
    QVERIFY2(lines[1].contains(QString::fromUtf8(",\"Ward \"\"3\"\", östlich; 2\",write,Verify Success!,true,1234567,")),
             qPrintable(lines[1]));
    // A capcode no record names gives empty output.
    QCOMPARE(run({"ledger", ledger, "--capcode", "7654321"}).out, QString());

    // A listing of a name with no ledger behind it makes none.
    const Result none = run({"ledger", path("typo.sqlite")});
    QCOMPARE(none.err, QString("meridia-cli: Cannot open the ledger %1: there is no such file\n").arg(path("typo.sqlite")));
    QCOMPARE(none.status, 2);
    // Listing a missing SQLite path must not create it.
    QVERIFY(!QFile::exists(path("typo.sqlite")));
}

void TestCliLedger::a_written_capcode_is_written_again_only_when_asked()
{
    SimBoard sim;
    // The simulator gives no answer to the first write request only.
    QVERIFY(sim.start({"--fault", "no-answer:on=write:times=1"}));
    const QString ledger = path("again.sqlite");
    const QStringList at = {"--port", sim.path, "--ledger", ledger, "--bench", "b1"};
    // A write that fails gives its capcode back for the next attempt.
    const Result failed = run(QStringList{"write", path("a.tbl")} + at);
    QCOMPARE(failed.err, QString("Write error!\n"));
    QCOMPARE(run(QStringList{"write", path("a.tbl")} + at).status, 0);
    // Write requests the simulator has seen so far, to show that the refused run below sends none.
    const int writes = sim.count("write");

    const Result refused = run(QStringList{"write", path("a.tbl")} + at);
    QCOMPARE(refused.status, 1);
    // The message names the capcode and the bench that wrote it; the time between varies, so only
    // the start and end are compared.
    QVERIFY2(refused.err.startsWith("meridia-cli: capcode 1234567 has been written to a pager already (bench b1 at 20"),
             qPrintable(refused.err));
    QVERIFY(refused.err.endsWith("); --allow-repeat writes it again\n"));
    QCOMPARE(sim.count("write"), writes);

    QCOMPARE(run(QStringList{"write", path("a.tbl"), "--allow-repeat"} + at).status, 0);
    // The refused run leaves no record: the three records are the failed write and the two
    // successful ones.
    QCOMPARE(field(listing(ledger), "result"), (QStringList{"Write error!", "Verify Success!", "Verify Success!"}));
}

void TestCliLedger::batch_passes_over_what_another_bench_holds_data()
{
    QTest::addColumn<qint64>("first");
    QTest::addColumn<bool>("long_pair");
    QTest::addColumn<QList<qint64>>("held");     // reserved by another bench
    QTest::addColumn<QList<qint64>>("written");  // written by another bench
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("message");

    // 1234567 is written and 1234568 reserved by bench-2, so a one-pager batch passes over both
    // and writes 1234569.
    QTest::newRow("reserved and written ones") << qint64(1234567) << false << QList<qint64>{1234568}
                                                << QList<qint64>{1234567} << "1234569 written\n"
                                                << "meridia-cli: the batch goes on with capcode 1234569\n";
    // The increase refuses what no encoding holds: 2031615 is never tried.
    QTest::newRow("up to the short limit") << qint64(2031613) << false << QList<qint64>{2031614}
                                            << QList<qint64>{2031613} << QString() << "Invalid Capcode!\n";
    // With the long pair, 3000000000 is written elsewhere and the batch goes on with 3000000001.
    QTest::newRow("long capcodes") << qint64(3000000000) << true << QList<qint64>{} << QList<qint64>{3000000000}
                                   << "3000000001 written\n" << "the batch goes on with capcode 3000000001\n";
}

void TestCliLedger::batch_passes_over_what_another_bench_holds()
{
    QFETCH(qint64, first);
    QFETCH(bool, long_pair);
    QFETCH(QList<qint64>, held);
    QFETCH(QList<qint64>, written);
    QFETCH(QString, out);
    QFETCH(QString, message);

    // Builds a table whose slot 0 holds first: read the pair length and capcode text, switch slot
    // 0 to the long pair when the row asks, store the capcode, reread the text so rows matches the
    // table, then set_frame before saving.
    PagerTable t = build_factory_table();
    CapcodeRows rows;
    rows.long_pair = read_CapLen(t).long_pair;
    rows.text = read_dftaddr(t, rows.long_pair);
    if (long_pair)
        change_pair_length(t, rows, 0, true);
    QCOMPARE(store_capcode(t, 0, first, rows.long_pair), CapcodeStore::Stored);
    rows.text = read_dftaddr(t, rows.long_pair);
    set_frame(t);
    const QString table = path(QStringLiteral("batch_%1.tbl").arg(first));
    QCOMPARE(save_table_file(table, t), QString());

    const QString ledger = path(QStringLiteral("batch_%1.sqlite").arg(first));
    // The ledger opened directly as another bench: each held and written capcode is reserved by
    // bench-2, and the written ones are then finished as successful writes.
    Ledger other;
    QCOMPARE(other.open(ledger), QString());
    const Holder bench2 = Holder::make("bench-2");
    for (qint64 c : held + written)
        QCOMPARE(other.reserve(c, bench2).status, Reservation::Status::Reserved);
    TransferRecord r;
    r.time = QDateTime::currentDateTimeUtc();
    r.ok = true;
    for (qint64 c : written)
        QCOMPARE(other.finish_write(c, bench2, r), QString());

    SimBoard sim;
    QVERIFY(sim.start({"--save", path("pager.bin")}));
    // A batch of one pager that must start past every capcode bench-2 holds.
    const Result batch = run({"write", table, "--port", sim.path, "--ledger", ledger, "--batch", "--count", "1"});
    QCOMPARE(batch.out, out);
    QVERIFY2(batch.err.contains(message), qPrintable(batch.err));
    // A reserve of the first written capcode by a third holder builds the refusal text, which must
    // appear in err as its own line.
    QVERIFY(batch.err.contains(taken_text(other.reserve(written[0], Holder::make("bench-3"))) + "\n"));
    // No output means no capcode could be used: status 1, and the simulator saw no write.
    if (out.isEmpty()) {
        QCOMPARE(batch.status, 1);
        QCOMPARE(sim.count("write"), 0);
        return;
    }
    QCOMPARE(batch.status, 0);
    // The pager holds what the window's increase would have made of the
    // table: the capcode and the frame mask that follows it.
    PagerTable expected = t;
    RecordingMessages quiet;
    // Applies the editor's capcode increase once for each capcode passed over, collecting its
    // messages, to get the table the batch should have written.
    for (int i = 0; i < held.size() + written.size(); ++i)
        QVERIFY(set_capcode(expected, rows, 0, quiet));
    // An earlier back.tbl would make the read ask before replacing it, and without a terminal that
    // answer is No.
    QFile::remove(path("back.tbl"));
    const QString got = run({"read", path("back.tbl"), "--port", sim.path}).err;
    QCOMPARE(got, QString("Read success!\n"));
    const auto back = load_table_file(path("back.tbl"));
    QVERIFY(back.table);
    QCOMPARE(decode_capcodes(*back.table)[0], decode_capcodes(expected)[0]);
    // Besides the capcode, the two bytes at 0x92 read big-endian must match the expected table.
    QCOMPARE(back.table->read_be(0x92, 2), expected.read_be(0x92, 2));
    // The ledger holds one successful record for the capcode written, taken as the first word of
    // out.
    QCOMPARE(field(listing(ledger, {"--capcode", out.section(' ', 0, 0)}), "ok"), QStringList{"true"});
}

void TestCliLedger::order_programmed_each_capcode_once()
{
    SimBoard sim;
    QVERIFY(sim.start());
    const QString ledger = path("order.sqlite");
    QFile order(path("order.txt"));
    QVERIFY(order.open(QIODevice::WriteOnly));
    // Order file: a comment line, a capcode labelled with an apostrophe, quotes and a semicolon, a
    // blank line, a labelled capcode, and one without a label; three capcodes in file order.
    order.write("# ward 3\n1500000,Dr. O'Brien; \"night\"\n\n1234567,desk\n1600000\n");
    order.close();
    const QStringList batch = {"write", path("a.tbl"), "--port", sim.path, "--ledger", ledger, "--batch", "--order",
                               path("order.txt")};

    // --count 1 stops after the first open capcode of the order.
    const Result first = run(batch + QStringList{"--count", "1"});
    QCOMPARE(first.out, QString("1500000 written\n"));
    QCOMPARE(first.status, 0);
    const Result status = run({"ledger", ledger, "--order", path("order.txt")});
    // Status lists the order in file order, tab-separated, with the label only when given; the
    // counts go to err.
    QCOMPARE(status.out, QString("1500000\tdone\tDr. O'Brien; \"night\"\n1234567\topen\tdesk\n1600000\topen\n"));
    QCOMPARE(status.err, QString("Order %1: 3 capcodes, 1 done, 0 failed, 2 open\n").arg(path("order.txt")));

    // Started again, it goes on where the order stands and ends with it.
    const Result rest = run(batch, {""});
    QCOMPARE(rest.out, QString("1234567 written\n1600000 written\n"));
    QVERIFY2(rest.err.endsWith(QString("The order %1 is complete: all 3 capcodes are written.\n"
                                       "Pagers written: 2, failed: 0\n").arg(path("order.txt"))),
             qPrintable(rest.err));
    const QJsonArray records = listing(ledger);
    QCOMPARE(field(records, "first_capcode"), (QStringList{"1500000", "1234567", "1600000"}));
    // The plain listing ends each record's line with its label after a tab.
    QVERIFY(run({"ledger", ledger}).out.split('\n')[0].endsWith("\tDr. O'Brien; \"night\""));
    // Run again over a complete order, the batch writes nothing.
    QCOMPARE(run(batch).out, QString());
}

void TestCliLedger::no_transfer_without_the_ledger_data()
{
    // Columns: the ledger path, a file placed there first, the commands to try, and the expected
    // start of err.
    QTest::addColumn<QString>("ledger");
    QTest::addColumn<QByteArray>("content"); // a file put there first
    QTest::addColumn<QList<QStringList>>("commands");
    QTest::addColumn<QString>("says");

    // All four transfer commands are tried against each unusable ledger.
    const QList<QStringList> transfers = {{"write", "@/a.tbl", "--batch"}, {"read", "@/x.tbl"}, {"verify", "@/a.tbl"},
                                          {"firmware"}};
    QTest::newRow("a folder that does not exist") << "@/no/such/l.sqlite" << QByteArray() << transfers
                                                  << "meridia-cli: Cannot open the ledger @/no/such/l.sqlite: ";
    // The notes file, 100 lines long, must be left byte for byte as it was.
    QTest::newRow("not a database") << "@/notes.txt" << QByteArray("capcodes for ward 3\n").repeated(100) << transfers
                                    << "meridia-cli: @/notes.txt is not a ledger of Meridia Pro (file is not a "
                                       "database); it was left as it is\n";
    // A PostgreSQL URL whose socket directory is the temporary directory, where no server listens.
    QTest::newRow("server down") << "postgresql://bench@/shop?host=@" << QByteArray() << transfers
                                 << "meridia-cli: Cannot open the ledger postgresql://bench@/shop?host=@: ";
    // The ledger is fine here; the order's third line is refused, with the file and line number,
    // before any transfer.
    QTest::newRow("an order line that does not fit")
        << "@/fine.sqlite" << QByteArray()
        << QList<QStringList>{{"write", "@/a.tbl", "--batch", "--order", "@/bad-order.txt"}}
        << "meridia-cli: @/bad-order.txt:3: capcode 2050000 fits neither the short nor the long encoding\n";
}

void TestCliLedger::no_transfer_without_the_ledger()
{
    QFETCH(QString, ledger);
    QFETCH(QByteArray, content);
    QFETCH(QList<QStringList>, commands);
    QFETCH(QString, says);
    ledger.replace('@', dir_.path());
    says.replace('@', dir_.path());
    if (!content.isEmpty()) {
        QFile f(ledger);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The bad order file is written for every row, whether or not the row uses it.
    QFile order(path("bad-order.txt"));
    QVERIFY(order.open(QIODevice::WriteOnly));
    order.write("1500000\n1500001\n2050000,between the encodings\n");
    order.close();
    SimBoard sim;
    QVERIFY(sim.start());
    for (QStringList args : commands) {
        args.replaceInStrings("@", dir_.path());
        // Each command gets the simulator's port and the row's ledger and must exit with 2.
        const Result r = run(args + QStringList{"--port", sim.path, "--ledger", ledger});
        QVERIFY2(r.err.startsWith(says), qPrintable(r.err));
        QCOMPARE(r.status, 2);
    }
    // The simulator received no requests at all: each refusal came before any transfer.
    QCOMPARE(sim.requests(), QString());
    if (!content.isEmpty())
        QCOMPARE(read_file(ledger), content);
    // The read's output file must not have been created.
    QVERIFY(!QFile::exists(path("x.tbl")));
}

QTEST_GUILESS_MAIN(TestCliLedger)
#include "tst_cli_ledger.moc"
