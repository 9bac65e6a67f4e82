/*
 * Ties one Ledger to one bench's work: the holder made at construction names every reservation and
 * every finished write of the session. Each record goes to the back of a queue (kept_), and the
 * queue is written from its front. When the ledger cannot be reached, records wait behind those
 * kept earlier until a later call or flush writes them in order. lost_ and notes_ gather what the
 * caller reads, and clears, with take_lost and take_notes.
 */
#include "ledger_session.h"

#include <QSet>
#include <algorithm>
#include <QSysInfo>

namespace meridia {

namespace {

// Between two attempts at a ledger that went away.
constexpr int64_t retry_ms = 1000;

} // namespace

// An empty host name falls back to "bench".
QString default_bench()
{
    const QString host = QSysInfo::machineHostName();
    return host.isEmpty() ? QStringLiteral("bench") : host;
}

QString taken_text(const Reservation& r)
{
    if (r.written)
        return QStringLiteral("capcode %1 has been written to a pager already (bench %2 at %3)")
            .arg(r.capcode)
            .arg(r.bench, r.since);
    return QStringLiteral("capcode %1 is being written by bench %2 (reserved at %3)").arg(r.capcode).arg(r.bench, r.since);
}

LedgerSession::LedgerSession(Ledger& ledger, const QString& bench) : ledger_(ledger), holder_(Holder::make(bench)) {}

// This stops at the first reserved capcode, at a ledger failure, when advance gives nullopt, or
// when advance gives a capcode already tried. In the last two cases both capcode and error stay
// empty.
LedgerSession::Pick LedgerSession::reserve_first_free(qint64 first,
                                                      const std::function<std::optional<qint64>()>& advance)
{
    Pick pick;
    QSet<qint64> tried;
    std::optional<qint64> next = first;
    while (next) {
        // An advance that comes back to a capcode would go round for ever.
        if (tried.contains(*next))
            break;
        tried.insert(*next);
        const Reservation r = ledger_.reserve(*next, holder_);
        // A released note is kept whatever the outcome of the reservation.
        if (!r.released_note.isEmpty())
            pick.notes << r.released_note;
        switch (r.status) {
        case Reservation::Status::Failed:
            pick.error = r.error;
            return pick;
        case Reservation::Status::Reserved:
            pick.capcode = r.capcode;
            pick.repeat = r.repeat;
            return pick;
        case Reservation::Status::Taken:
            pick.notes << taken_text(r);
            pick.passed << r;
            break;
        }
        next = advance();
    }
    return pick;
}

Reservation LedgerSession::reserve_single(qint64 capcode, bool allow_repeat)
{
    return ledger_.reserve(capcode, holder_, allow_repeat);
}

QString LedgerSession::record_one(const Kept& k)
{
    QString note;
    // A kept write ends its reservation through finish_write; any other record is only recorded.
    const QString e = k.reserved ? ledger_.finish_write(*k.reserved, holder_, k.record, &note) : ledger_.record(k.record);
    if (!note.isEmpty())
        notes_ << note;
    return e;
}

QString LedgerSession::finish_write(qint64 capcode, const TransferRecord& r)
{
    kept_.append({capcode, r});
    return flush_once();
}

QString LedgerSession::record(const TransferRecord& r)
{
    kept_.append({std::nullopt, r});
    return flush_once();
}

QString LedgerSession::flush_once()
{
    QString error;
    bool reconnected = false;
    // Writing stops at the first record that still fails, so the records keep their order.
    while (!kept_.isEmpty()) {
        error = record_one(kept_.front());
        if (error.isEmpty()) {
            kept_.removeFirst();
            continue;
        }
        // A server that was restarted since the last statement answers
        // only on a new connection.
        lost_ = true;
        // Only one reconnect is made per call: a second failure, or a failed reconnect, leaves the
        // rest for later.
        if (reconnected || !ledger_.reconnect().isEmpty())
            break;
        reconnected = true;
    }
    // error holds the cause of the last failure, and "" is returned once the queue is empty.
    return kept_.isEmpty() ? QString() : error;
}

QString LedgerSession::flush(Clock& clock, int64_t wait_ms)
{
    const int64_t deadline = clock.now_ms() + wait_ms;
    QString error = flush_once();
    while (!error.isEmpty() && clock.now_ms() < deadline) {
        // Each wait is at most retry_ms and never runs past the deadline: with 2500 ms left, the
        // waits are 1000, 1000 and 500.
        clock.wait_ms(std::min(retry_ms, deadline - clock.now_ms()));
        error = flush_once();
    }
    return error;
}

QStringList LedgerSession::kept_text() const
{
    QStringList out;
    for (const Kept& k : kept_) {
        const TransferRecord& r = k.record;
        out << QStringLiteral("%1 %2 %3 capcode %4: %5 (SHA-256 %6)")
                   .arg(ledger_time(r.time), r.bench, operation_name(r.operation),
                        r.first_capcode ? QString::number(*r.first_capcode) : QStringLiteral("-"), r.result,
                        r.sha256.isEmpty() ? QStringLiteral("-") : r.sha256);
    }
    return out;
}

bool LedgerSession::take_lost()
{
    const bool lost = lost_;
    lost_ = false;
    return lost;
}

QStringList LedgerSession::take_notes()
{
    QStringList out;
    out.swap(notes_);
    return out;
}

} // namespace meridia
