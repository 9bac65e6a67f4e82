// Benches sharing one ledger, as a shop runs them: meridia-cli batches in
// processes of their own, each on its own meridia-sim board. Two batches
// from one first capcode, a batch killed with its pager on the board, the
// server stopped while a pager is written, an order split over two benches.
// Built twice: on a SQLite file, and as tst_ledger_benches_postgres on a
// PostgreSQL server of its own.
#include "ledger_place.h"
#include "sim_board.h"

#include "ledger/ledger.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QThread>

using namespace meridia;
using namespace meridia::testing;

namespace {

// One meridia-cli run, its standard input given whole at the start.
class CliRun {
public:
    void start(const QStringList& args, const QByteArray& input = {})
    {
        process_.start(cli_program(), args);
        process_.write(input);
        process_.closeWriteChannel();
    }
    bool finish(int ms = 120000)
    {
        const bool done = process_.waitForFinished(ms);
        out = QString::fromUtf8(process_.readAllStandardOutput());
        err += QString::fromUtf8(process_.readAllStandardError());
        status = process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
        return done;
    }
    // Waits until the program has said `text` on its standard error.
    bool says(const QString& text, int ms = 60000)
    {
        QElapsedTimer t;
        t.start();
        process_.setReadChannel(QProcess::StandardError);
        while (!err.contains(text) && t.elapsed() < ms) {
            process_.waitForReadyRead(500);
            err += QString::fromUtf8(process_.readAllStandardError());
        }
        return err.contains(text);
    }
    void kill()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    // The capcodes it says it wrote.
    QList<qint64> written() const
    {
        QList<qint64> out_capcodes;
        for (const QString& line : out.split('\n', Qt::SkipEmptyParts))
            if (line.endsWith(" written"))
                out_capcodes << line.section(' ', 0, 0).toLongLong();
        return out_capcodes;
    }

    QString out;
    QString err;
    int status = -1;

private:
    QProcess process_;
};

// Waits until the board has had a block write: a pager is being written.
bool writing(SimBoard& sim)
{
    QElapsedTimer t;
    t.start();
    while (sim.count("write") == 0)
        if (t.elapsed() > 30000)
            return false;
    return true;
}

QList<qint64> first_capcodes(const QList<TransferRecord>& records, const QString& bench = {})
{
    QList<qint64> out;
    for (const TransferRecord& r : records)
        if (r.operation == LedgerOperation::Write && r.ok && (bench.isEmpty() || r.bench == bench))
            out << r.first_capcode.value_or(-1);
    return out;
}

QList<qint64> sorted(QList<qint64> list)
{
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

class TestLedgerBenches : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void two_benches_from_one_first_capcode();
    void a_killed_batch_leaves_its_reservation();
    void server_stopped_while_a_pager_is_written_data();
    void server_stopped_while_a_pager_is_written();
    void an_order_split_over_two_benches();

private:
    QStringList batch(const QString& ledger, const SimBoard& sim, const QString& bench) const
    {
        return {"write", place_.path("a.tbl"), "--port", sim.path, "--ledger", ledger, "--bench", bench, "--batch"};
    }
    QList<TransferRecord> records(const QString& ledger)
    {
        Ledger l;
        if (const QString e = l.open(ledger); !e.isEmpty())
            qWarning("%s", qPrintable(e));
        QString error;
        return l.records(std::nullopt, &error);
    }
    LedgerPlace place_;
};

void TestLedgerBenches::initTestCase()
{
    QVERIFY2(LedgerPlace::missing_server().isEmpty(), qPrintable(LedgerPlace::missing_server()));
    QVERIFY2(QFileInfo(cli_program()).isExecutable() && QFileInfo(sim_program()).isExecutable(),
             "meridia-cli and meridia-sim are not built next to the tests");
    QProcess make;
    make.start(cli_program(), {"new", place_.path("a.tbl")});
    QVERIFY(make.waitForFinished(10000) && make.exitCode() == 0);
}

void TestLedgerBenches::two_benches_from_one_first_capcode()
{
    const QString ledger = place_.fresh("two_benches");
    SimBoard sim1, sim2;
    QVERIFY(sim1.start());
    QVERIFY(sim2.start());
    CliRun a, b;
    a.start(batch(ledger, sim1, "bench-1") + QStringList{"--count", "3"}, "\n\n\n");
    b.start(batch(ledger, sim2, "bench-2") + QStringList{"--count", "3"}, "\n\n\n");
    QVERIFY(a.finish());
    QVERIFY(b.finish());
    QVERIFY2(a.status == 0, qPrintable(a.err));
    QVERIFY2(b.status == 0, qPrintable(b.err));

    // Six pagers, six capcodes, each written once, each with its record.
    const QList<qint64> written = a.written() + b.written();
    QCOMPARE(sorted(written), (QList<qint64>{1234567, 1234568, 1234569, 1234570, 1234571, 1234572}));
    const QList<TransferRecord> listed = records(ledger);
    QCOMPARE(sorted(first_capcodes(listed)), sorted(written));
    QCOMPARE(sorted(first_capcodes(listed, "bench-1")), sorted(a.written()));
    QCOMPARE(sorted(first_capcodes(listed, "bench-2")), sorted(b.written()));
    // One of them found a capcode taken and said so.
    QVERIFY2((a.err + b.err).contains("meridia-cli: the batch goes on with capcode"), qPrintable(a.err + b.err));
}

void TestLedgerBenches::a_killed_batch_leaves_its_reservation()
{
    const QString ledger = place_.fresh("killed");
    SimBoard slow, sim2;
    QVERIFY(slow.start({"--delay", "100"}));
    QVERIFY(sim2.start());
    CliRun killed;
    killed.start(batch(ledger, slow, "bench-dead") + QStringList{"--count", "2"}, "\n");
    QVERIFY(writing(slow));
    killed.kill();

    CliRun next;
    next.start(batch(ledger, sim2, "bench-2") + QStringList{"--count", "1"});
    QVERIFY(next.finish());
    QCOMPARE(next.status, 0);
    QCOMPARE(next.written(), QList<qint64>{1234568});
    QVERIFY2(next.err.contains("meridia-cli: capcode 1234567 is being written by bench bench-dead (reserved at "),
             qPrintable(next.err));
    QCOMPARE(first_capcodes(records(ledger)), QList<qint64>{1234568});

    // Nobody comes back for it: after the time-out it is free again.
    LedgerOptions later;
    later.now = [] { return QDateTime::currentDateTimeUtc().addSecs(reservation_timeout_seconds + 1); };
    Ledger ledger_later(later);
    QCOMPARE(ledger_later.open(ledger), QString());
    const Reservation freed = ledger_later.reserve(1234567, Holder::make("bench-3"));
    QCOMPARE(freed.status, Reservation::Status::Reserved);
    QVERIFY(freed.released_note.startsWith("the reservation of capcode 1234567 by bench bench-dead since "));
}

void TestLedgerBenches::server_stopped_while_a_pager_is_written_data()
{
    QTest::addColumn<bool>("back_before_the_record");
    QTest::newRow("back before the pager is done") << true;
    QTest::newRow("back while the record waits") << false;
}

void TestLedgerBenches::server_stopped_while_a_pager_is_written()
{
    QFETCH(bool, back_before_the_record);
    if (!on_postgres)
        QSKIP("a SQLite ledger has no server to stop; tst_reservations covers a locked file");
    const QString ledger = place_.fresh(QStringLiteral("server_stopped_%1").arg(back_before_the_record));
    SimBoard slow;
    QVERIFY(slow.start({"--delay", "100"}));
    CliRun run;
    run.start(batch(ledger, slow, "bench-1") + QStringList{"--count", "3"}, "\n\n\n");
    QVERIFY(writing(slow));
    QVERIFY(LedgerPlace::server("stop"));
    if (back_before_the_record)
        QThread::sleep(2);
    else
        QVERIFY(run.says("cannot be reached; waiting up to 60 s for it to take the record"));
    QVERIFY(LedgerPlace::server("start"));
    QVERIFY(run.finish());

    // The pager on the board is finished and recorded once the server is
    // back; the batch goes no further.
    QCOMPARE(run.written(), QList<qint64>{1234567});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains("the batch stops after this pager: the ledger went away while it was written"),
             qPrintable(run.err));
    if (!back_before_the_record)
        QVERIFY(run.err.contains("is back: the record is made"));
    QCOMPARE(first_capcodes(records(ledger)), QList<qint64>{1234567});
    Ledger l;
    QCOMPARE(l.open(ledger), QString());
    QVERIFY(l.reserve(1234567, Holder::make("bench-2")).written);
}

void TestLedgerBenches::an_order_split_over_two_benches()
{
    const QString ledger = place_.fresh("order_split");
    const QString order = place_.path("split-order.txt");
    QFile f(order);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("# customer 17\n1500000,ward 1\n1234567,ward 2\n1600000,ward 3\n1700000,ward 4\n");
    f.close();
    SimBoard sim1, sim2;
    QVERIFY(sim1.start());
    QVERIFY(sim2.start());
    CliRun a, b;
    a.start(batch(ledger, sim1, "bench-1") + QStringList{"--order", order}, QByteArray(10, '\n'));
    b.start(batch(ledger, sim2, "bench-2") + QStringList{"--order", order}, QByteArray(10, '\n'));
    QVERIFY(a.finish());
    QVERIFY(b.finish());
    QVERIFY2(a.status == 0 && b.status == 0, qPrintable(a.err + b.err));

    const QList<qint64> written = a.written() + b.written();
    QCOMPARE(sorted(written), (QList<qint64>{1234567, 1500000, 1600000, 1700000}));
    QVERIFY(!a.written().isEmpty() && !b.written().isEmpty());
    QCOMPARE(sorted(first_capcodes(records(ledger))), sorted(written));
    CliRun status;
    status.start({"ledger", ledger, "--order", order});
    QVERIFY(status.finish());
    QCOMPARE(status.out, QString("1500000\tdone\tward 1\n1234567\tdone\tward 2\n1600000\tdone\tward 3\n"
                                 "1700000\tdone\tward 4\n"));
}

QTEST_GUILESS_MAIN(TestLedgerBenches)
#include "tst_ledger_benches.moc"
