// Capcode reservations: the unique key between benches, the states a
// capcode goes through, the time-out for a dead program's reservation, and
// records kept while the ledger cannot be reached. Built twice: SQLite and,
// as tst_reservations_postgres, a real PostgreSQL server.
#include "ledger_place.h"

#include "ledger/ledger_session.h"

#include <QMutex>
#include <QSet>
#include <QThread>
#include <memory>

using namespace meridia;
using namespace meridia::testing;

namespace {

TransferRecord write_record(qint64 capcode, bool ok)
{
    TransferRecord r;
    r.time = QDateTime::currentDateTimeUtc();
    r.bench = QStringLiteral("bench");
    r.operation = LedgerOperation::Write;
    r.result = ok ? QStringLiteral("Verify Success!") : QStringLiteral("Write error!");
    r.ok = ok;
    r.first_capcode = capcode;
    r.capcodes = {capcode};
    return r;
}

using Status = Reservation::Status;

} // namespace

class TestReservations : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(LedgerPlace::missing_server().isEmpty(), qPrintable(LedgerPlace::missing_server())); }
    void a_capcode_from_reserved_to_written();
    void a_failed_write_gives_the_capcode_back();
    void repeat_only_when_asked();
    void stale_reservation_released_after_the_timeout();
    void first_free_passes_over_taken_capcodes();
    void benches_at_once_reserve_each_capcode_once();
    void order_status_done_failed_open();
    void records_kept_while_the_ledger_is_away();

private:
    LedgerPlace place_;
};

void TestReservations::a_capcode_from_reserved_to_written()
{
    Ledger ledger;
    QCOMPARE(ledger.open(place_.fresh("states")), QString());
    const Holder a = Holder::make("bench-a");
    const Holder b = Holder::make("bench-b");
    QCOMPARE(ledger.reserve(1234567, a).status, Status::Reserved);
    // The same program asking again still has it; another does not.
    QCOMPARE(ledger.reserve(1234567, a).status, Status::Reserved);
    Reservation r = ledger.reserve(1234567, b);
    QCOMPARE(r.status, Status::Taken);
    QCOMPARE(r.bench, QString("bench-a"));
    QCOMPARE(r.written, false);
    QVERIFY2(taken_text(r).startsWith("capcode 1234567 is being written by bench bench-a (reserved at 20"),
             qPrintable(taken_text(r)));

    QCOMPARE(ledger.finish_write(1234567, a, write_record(1234567, true)), QString());
    r = ledger.reserve(1234567, b);
    QCOMPARE(r.status, Status::Taken);
    QCOMPARE(r.written, true);
    QVERIFY(taken_text(r).startsWith("capcode 1234567 has been written to a pager already (bench bench-a at 20"));
    // Written is for good: even the program that wrote it does not get it again.
    QCOMPARE(ledger.reserve(1234567, a).status, Status::Taken);
    QCOMPARE(ledger.reserve(1234567, Holder::make("bench-a")).status, Status::Taken);
}

void TestReservations::a_failed_write_gives_the_capcode_back()
{
    Ledger ledger;
    QCOMPARE(ledger.open(place_.fresh("failed")), QString());
    const Holder a = Holder::make("bench-a");
    QCOMPARE(ledger.reserve(1500000, a).status, Status::Reserved);
    QCOMPARE(ledger.finish_write(1500000, a, write_record(1500000, false)), QString());
    QCOMPARE(ledger.reserve(1500000, Holder::make("bench-b")).status, Status::Reserved);

    // Given back without any write: nothing was sent.
    QCOMPARE(ledger.reserve(1500001, a).status, Status::Reserved);
    QCOMPARE(ledger.release(1500001, a), QString());
    QCOMPARE(ledger.reserve(1500001, Holder::make("bench-c")).status, Status::Reserved);
    QString error;
    QCOMPARE(ledger.records(1500000, &error).size(), 1);
}

void TestReservations::repeat_only_when_asked()
{
    Ledger ledger;
    QCOMPARE(ledger.open(place_.fresh("repeat")), QString());
    const Holder a = Holder::make("bench-a");
    QCOMPARE(ledger.reserve(1600000, a).status, Status::Reserved);
    QCOMPARE(ledger.finish_write(1600000, a, write_record(1600000, true)), QString());

    const Holder b = Holder::make("bench-b");
    QCOMPARE(ledger.reserve(1600000, b, false).status, Status::Taken);
    Reservation r = ledger.reserve(1600000, b, true);
    QCOMPARE(r.status, Status::Reserved);
    QVERIFY(r.repeat);
    // While it is written again nobody else may have it, repeat or not.
    QCOMPARE(ledger.reserve(1600000, a, true).status, Status::Taken);
    // A failed repeat leaves it written, as it was.
    QCOMPARE(ledger.finish_write(1600000, b, write_record(1600000, false)), QString());
    r = ledger.reserve(1600000, Holder::make("bench-c"));
    QCOMPARE(r.status, Status::Taken);
    QVERIFY(r.written);
}

void TestReservations::stale_reservation_released_after_the_timeout()
{
    const QString where = place_.fresh("stale");
    QDateTime now = QDateTime(QDate(2024, 5, 2), QTime(9, 0), Qt::UTC);
    LedgerOptions options;
    options.now = [&now] { return now; };
    Ledger ledger(options);
    QCOMPARE(ledger.open(where), QString());
    QCOMPARE(ledger.reserve(1700000, Holder::make("dead-bench")).status, Status::Reserved);
    QCOMPARE(ledger.reserve(1700001, Holder::make("dead-bench")).status, Status::Reserved);
    QCOMPARE(ledger.finish_write(1700001, Holder::make("other"), write_record(1700001, true)), QString());

    const Holder b = Holder::make("bench-b");
    now = now.addSecs(reservation_timeout_seconds - 1);
    QCOMPARE(ledger.reserve(1700000, b).status, Status::Taken);
    now = now.addSecs(2);
    const Reservation r = ledger.reserve(1700000, b);
    QCOMPARE(r.status, Status::Reserved);
    QCOMPARE(r.released_note, QString("the reservation of capcode 1700000 by bench dead-bench since "
                                      "2024-05-02T09:00:00.000Z is older than 10 minutes and is released"));
}

void TestReservations::first_free_passes_over_taken_capcodes()
{
    Ledger ledger;
    QCOMPARE(ledger.open(place_.fresh("first_free")), QString());
    const Holder other = Holder::make("bench-2");
    QCOMPARE(ledger.reserve(1000, other).status, Status::Reserved);
    QCOMPARE(ledger.reserve(1001, other).status, Status::Reserved);
    QCOMPARE(ledger.finish_write(1001, other, write_record(1001, true)), QString());

    LedgerSession session(ledger, "bench-1");
    qint64 next = 1000;
    const auto pick = session.reserve_first_free(next, [&]() -> std::optional<qint64> { return ++next; });
    QCOMPARE(pick.error, QString());
    QCOMPARE(pick.capcode, std::optional<qint64>(1002));
    QCOMPARE(pick.notes.size(), 2);
    QVERIFY(pick.notes[0].startsWith("capcode 1000 is being written by bench bench-2"));
    QVERIFY(pick.notes[1].startsWith("capcode 1001 has been written to a pager already (bench bench-2"));

    // The increase at its limit: nothing is reserved, nothing is left held.
    next = 1000;
    const auto none = session.reserve_first_free(next, [&]() -> std::optional<qint64> {
        if (next == 1001)
            return std::nullopt;
        return ++next;
    });
    QCOMPARE(none.capcode, std::optional<qint64>());
    QCOMPARE(none.error, QString());
}

// Four benches on four connections, all starting at capcode 1 and each
// taking the next after its own: every capcode goes to exactly one.
void TestReservations::benches_at_once_reserve_each_capcode_once()
{
    const QString where = place_.fresh("at_once");
    {
        Ledger made;
        QCOMPARE(made.open(where), QString());
    }
    constexpr int benches = 4;
    constexpr int pagers = 25;
    QMutex mutex;
    QList<qint64> written;
    QStringList errors;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int b = 0; b < benches; ++b) {
        threads.emplace_back(QThread::create([&, b] {
            Ledger ledger;
            QString e = ledger.open(where);
            LedgerSession session(ledger, QStringLiteral("bench-%1").arg(b));
            qint64 next = 1;
            for (int i = 0; i < pagers && e.isEmpty(); ++i) {
                const auto pick = session.reserve_first_free(next, [&]() -> std::optional<qint64> { return ++next; });
                e = pick.error;
                if (!pick.capcode)
                    break;
                e = session.finish_write(*pick.capcode, write_record(*pick.capcode, true));
                QMutexLocker lock(&mutex);
                written << *pick.capcode;
                next = *pick.capcode + 1;
            }
            QMutexLocker lock(&mutex);
            if (!e.isEmpty())
                errors << e;
        }));
        threads.back()->start();
    }
    for (auto& t : threads)
        QVERIFY(t->wait(120000));
    QCOMPARE(errors, QStringList());
    QCOMPARE(written.size(), benches * pagers);
    const QSet<qint64> distinct(written.cbegin(), written.cend());
    QCOMPARE(distinct.size(), written.size());
    Ledger ledger;
    QCOMPARE(ledger.open(where), QString());
    QString error;
    QCOMPARE(ledger.records(std::nullopt, &error).size(), benches * pagers);
}

void TestReservations::order_status_done_failed_open()
{
    Ledger ledger;
    QCOMPARE(ledger.open(place_.fresh("order_status")), QString());
    const Holder a = Holder::make("a");
    for (qint64 c : {10, 20, 30, 40})
        QCOMPARE(ledger.reserve(c, a).status, Status::Reserved);
    QCOMPARE(ledger.finish_write(10, a, write_record(10, true)), QString());
    QCOMPARE(ledger.finish_write(20, a, write_record(20, false)), QString());
    // Failed once, then written: done.
    QCOMPARE(ledger.finish_write(30, a, write_record(30, false)), QString());
    QCOMPARE(ledger.reserve(30, a).status, Status::Reserved);
    QCOMPARE(ledger.finish_write(30, a, write_record(30, true)), QString());
    // 40 is being written right now: not done yet.
    QString error;
    const auto status = ledger.capcode_status({10, 20, 30, 40, 50}, &error);
    QCOMPARE(error, QString());
    QCOMPARE(status.value(10), CapcodeStatus::Done);
    QCOMPARE(status.value(20), CapcodeStatus::Failed);
    QCOMPARE(status.value(30), CapcodeStatus::Done);
    QCOMPARE(status.value(40), CapcodeStatus::Open);
    QCOMPARE(status.value(50), CapcodeStatus::Open);
}

// The ledger goes away after a pager was reserved: its record is kept, and
// recorded with the reservation's end once the ledger is back.
void TestReservations::records_kept_while_the_ledger_is_away()
{
    const QString where = place_.fresh("kept");
    LedgerOptions quick;
    quick.busy_timeout_ms = 100;
    Ledger ledger(quick);
    QCOMPARE(ledger.open(where), QString());
    LedgerSession session(ledger, "bench-1");
    QCOMPARE(session.reserve_single(1800000, false).status, Status::Reserved);

    // SQLite: another program holds the file; PostgreSQL: the server stops.
    QSqlDatabase holder;
    if (on_postgres) {
        QVERIFY2(LedgerPlace::server("stop"), "scripts/with-postgres gave no way to stop the server");
    } else {
        holder = LedgerPlace::raw(where);
        QVERIFY(QSqlQuery(holder).exec("BEGIN EXCLUSIVE"));
    }
    const QString error = session.finish_write(1800000, write_record(1800000, true));
    QVERIFY(!error.isEmpty());
    QVERIFY(session.has_kept());
    QCOMPARE(session.kept_text().size(), 1);
    QVERIFY(session.kept_text()[0].contains("write capcode 1800000: Verify Success!"));

    if (on_postgres)
        QVERIFY(LedgerPlace::server("start"));
    else
        QVERIFY(QSqlQuery(holder).exec("ROLLBACK"));
    VirtualClock clock;
    QCOMPARE(session.flush(clock, 5000), QString());
    QVERIFY(!session.has_kept());
    QString listed;
    QCOMPARE(ledger.records(1800000, &listed).size(), 1);
    QCOMPARE(ledger.reserve(1800000, Holder::make("bench-2")).written, true);
}

QTEST_GUILESS_MAIN(TestReservations)
#include "tst_reservations.moc"
