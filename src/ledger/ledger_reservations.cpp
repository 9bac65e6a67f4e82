// Capcode reservations: one row per capcode behind its unique key, so that
// of two benches asking for one capcode at once exactly one has it.
#include "ledger.h"
#include "ledger_sql.h"

namespace meridia {

namespace {

// A row's states are reserved (being written a first time), written, and rewriting (a written
// capcode taken to be written again); a row in either of the last two counts as on a pager.
const QString reserved = QStringLiteral("reserved");
const QString written = QStringLiteral("written");
const QString rewriting = QStringLiteral("rewriting");

struct Row {
    QString state;
    QString bench;
    QString holder;
    QString since;
};

// This gives nullopt both for no row and for a failure, so callers look at *error first. lock adds
// FOR UPDATE, which reserve asks for on PostgreSQL only, since SQLite already holds its write lock
// from BEGIN IMMEDIATE.
std::optional<Row> read_row(QSqlQuery& q, qint64 capcode, bool lock, QString* error)
{
    *error = exec(q, QStringLiteral("SELECT state, bench, holder, since FROM reservations WHERE capcode = ?") +
                         (lock ? QStringLiteral(" FOR UPDATE") : QString()),
                  {capcode});
    if (!error->isEmpty() || !q.next())
        return std::nullopt;
    Row row{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    q.finish();
    return row;
}

void taken_by(Reservation& r, const Row& row)
{
    r.status = Reservation::Status::Taken;
    r.bench = row.bench;
    r.since = row.since;
    // Both written and rewriting rows count as written here.
    r.written = row.state != reserved;
}

// A reservation whose program died with the pager on the board, or long
// ago: the pager may or may not hold the capcode, but nobody is writing it.
// Released (a repeat goes back to written) with a note saying so.
QString release_stale(QSqlQuery& q, qint64 capcode, const Holder& holder, const QString& stale_before,
                      std::optional<Row>& row, QString* note)
{
    // Nothing is released when there is no row, the capcode is written, this holder owns the row,
    // or since is not earlier than stale_before; since and stale_before are compared as texts.
    if (!row || row->state == written || row->holder == holder.id || row->since >= stale_before)
        return {};
    *note = QStringLiteral("the reservation of capcode %1 by bench %2 since %3 is older than %4 and is released")
                .arg(capcode)
                .arg(row->bench, row->since, reservation_timeout_text);
    // A stale rewrite goes back to written and row follows it, so reserve then sees a written
    // capcode. The holder in the WHERE leaves alone a row that another holder took meanwhile.
    if (row->state == rewriting) {
        row->state = written;
        return exec(q, QStringLiteral("UPDATE reservations SET state = ? WHERE capcode = ? AND holder = ?"),
                    {written, capcode, row->holder});
    }
    const QString e =
        exec(q, QStringLiteral("DELETE FROM reservations WHERE capcode = ? AND holder = ?"), {capcode, row->holder});
    // With row gone, reserve goes on to insert a fresh reservation.
    row.reset();
    return e;
}

// A holder lets go of its capcode without writing it: a fresh reservation
// goes, a repeat of a written pager is written again as it was.
QString let_go(QSqlQuery& q, qint64 capcode, const Holder& holder)
{
    // This matches only this holder's fresh reservation, and then only its rewrite. A written row
    // or another holder's row is left as it is, and a second call changes nothing.
    QString e = exec(q, QStringLiteral("DELETE FROM reservations WHERE capcode = ? AND holder = ? AND state = ?"),
                     {capcode, holder.id, reserved});
    if (e.isEmpty())
        e = exec(q, QStringLiteral("UPDATE reservations SET state = ? WHERE capcode = ? AND holder = ? AND state = ?"),
                 {written, capcode, holder.id, rewriting});
    return e;
}

} // namespace

// For example, a now of 12:00:00 and a timeout of 600 s give the text of 11:50:00, and a
// reservation with an earlier since counts as stale.
QString Ledger::stale_before() const { return ledger_time(options_.now().addSecs(-options_.reservation_timeout_s)); }

Reservation Ledger::reserve(qint64 capcode, const Holder& holder, bool allow_repeat)
{
    Reservation r;
    r.capcode = capcode;
    auto failed = [&](const QString& e) {
        r.status = Reservation::Status::Failed;
        r.error = QStringLiteral("Cannot reserve capcode %1 in the ledger %2: %3").arg(capcode).arg(name(), e);
        return r;
    };
    LedgerTransaction tx(database(), postgres());
    if (!tx.error().isEmpty())
        return failed(tx.error());
    QSqlQuery q = tx.query();
    QString e;
    std::optional<Row> row = read_row(q, capcode, postgres(), &e);
    if (!e.isEmpty())
        return failed(e);

    // release_stale may reset row or set its state to written, and the cases below see the row as
    // it is after that.
    if ((e = release_stale(q, capcode, holder, stale_before(), row, &r.released_note)); !e.isEmpty())
        return failed(e);

    const QString now = ledger_time(options_.now());
    if (!row) {
        // With no row to lock, another bench may insert the same key meanwhile; ON CONFLICT turns
        // that into zero rows affected instead of a failure.
        e = exec(q, QStringLiteral("INSERT INTO reservations (capcode, state, bench, holder, since) VALUES (?, ?, ?, ?, ?) "
                                   "ON CONFLICT (capcode) DO NOTHING"),
                 {capcode, reserved, text(holder.bench), text(holder.id), now});
        if (!e.isEmpty())
            return failed(e);
        if (q.numRowsAffected() == 1) {
            r.status = Reservation::Status::Reserved;
        } else if ((row = read_row(q, capcode, false, &e))) { // another bench won the key just now
            taken_by(r, *row);
        } else {
            return failed(e.isEmpty() ? QStringLiteral("the reservation vanished") : e);
        }
    } else if (row->holder == holder.id && row->state != written) {
        r.status = Reservation::Status::Reserved;
        r.repeat = row->state == rewriting;
    } else if (row->state == written && allow_repeat) {
        // A written capcode is taken over as this holder's rewrite, with since restarted so that
        // it goes stale from now.
        e = exec(q, QStringLiteral("UPDATE reservations SET state = ?, bench = ?, holder = ?, since = ? "
                                   "WHERE capcode = ? AND state = ?"),
                 {rewriting, text(holder.bench), text(holder.id), now, capcode, written});
        if (!e.isEmpty())
            return failed(e);
        r.status = Reservation::Status::Reserved;
        r.repeat = true;
    } else {
        // This is another holder's reserved or rewriting capcode, or a written one without
        // allow_repeat.
        taken_by(r, *row);
    }
    if (!(e = tx.commit()).isEmpty())
        return failed(e);
    return r;
}

// The record and the end of the reservation share one transaction. A good write marks the capcode
// written with a new since, and a failed one lets go as release does.
QString Ledger::finish_write(qint64 capcode, const Holder& holder, const TransferRecord& rec, QString* note)
{
    LedgerTransaction tx(database(), postgres());
    QString e = tx.error();
    if (e.isEmpty())
        e = insert_record(rec);
    QSqlQuery q = tx.query();
    if (e.isEmpty() && rec.ok) {
        const QString now = ledger_time(options_.now());
        e = exec(q, QStringLiteral("UPDATE reservations SET state = ?, since = ? WHERE capcode = ? AND holder = ?"),
                 {written, now, capcode, holder.id});
        // Zero rows means this holder no longer holds the row.
        if (e.isEmpty() && q.numRowsAffected() == 0) {
            // The reservation went stale while the pager was written and was
            // released: the capcode is written all the same.
            e = exec(q, QStringLiteral("INSERT INTO reservations (capcode, state, bench, holder, since) "
                                       "VALUES (?, ?, ?, ?, ?) ON CONFLICT (capcode) DO NOTHING"),
                     {capcode, written, text(holder.bench), text(holder.id), now});
            // Zero rows again means another holder reserved the capcode after the release: the
            // record still stands, and the row stays theirs.
            if (e.isEmpty() && q.numRowsAffected() == 0 && note)
                *note = QStringLiteral("capcode %1 was written after its reservation had gone stale, and another "
                                       "bench holds it now: two pagers may have it")
                            .arg(capcode);
        }
    } else if (e.isEmpty()) {
        e = let_go(q, capcode, holder);
    }
    if (e.isEmpty())
        e = tx.commit();
    return e.isEmpty() ? QString() : QStringLiteral("Cannot record in the ledger %1: %2").arg(name(), e);
}

QString Ledger::release(qint64 capcode, const Holder& holder)
{
    LedgerTransaction tx(database(), postgres());
    QSqlQuery q = tx.query();
    QString e = tx.error();
    if (e.isEmpty())
        e = let_go(q, capcode, holder);
    if (e.isEmpty())
        e = tx.commit();
    return e.isEmpty() ? QString()
                       : QStringLiteral("Cannot release capcode %1 in the ledger %2: %3").arg(capcode).arg(name(), e);
}

// A capcode with a written or rewriting row is Done. Otherwise it is Failed when a Write record
// with it first and ok 0 exists, else Open. The first error stops the loop, and the map then holds
// only the capcodes before it.
QHash<qint64, CapcodeStatus> Ledger::capcode_status(const QList<qint64>& capcodes, QString* error) const
{
    QHash<qint64, CapcodeStatus> out;
    QSqlQuery q(database());
    QString e;
    for (qint64 capcode : capcodes) {
        const std::optional<Row> row = read_row(q, capcode, false, &e);
        if (e.isEmpty() && row && row->state != reserved) {
            out.insert(capcode, CapcodeStatus::Done);
            continue;
        }
        if (e.isEmpty())
            e = exec(q, QStringLiteral("SELECT 1 FROM transfers WHERE operation = ? AND first_capcode = ? AND ok = 0"),
                     {operation_name(LedgerOperation::Write), capcode});
        if (!e.isEmpty())
            break;
        // For example, a reserved row with one failed write record gives Failed, and no row and no
        // such record gives Open.
        out.insert(capcode, q.next() ? CapcodeStatus::Failed : CapcodeStatus::Open);
        q.finish();
    }
    if (error)
        *error = e.isEmpty() ? QString() : QStringLiteral("Cannot read the ledger %1: %2").arg(name(), e);
    return out;
}

} // namespace meridia
