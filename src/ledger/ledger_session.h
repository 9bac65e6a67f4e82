#pragma once
#include "ledger.h"
#include "core/clock.h"

#include <QStringList>
#include <functional>

namespace meridia {

// The bench a record names when the user names none: this machine.
QString default_bench();

// A program's work with one ledger: its bench and holder, the reservation
// of each pager's first capcode, and the records, kept while the ledger
// cannot be reached and recorded when it is back.
class LedgerSession {
public:
    LedgerSession(Ledger& ledger, const QString& bench);

    Ledger& ledger() { return ledger_; }
    const Holder& holder() const { return holder_; }

    struct Pick {
        std::optional<qint64> capcode; // reserved for this program
        bool repeat = false;           // a written capcode, written again on purpose
        QStringList notes;             // what was passed over or released on the way
        QList<Reservation> passed;     // the capcodes others held, in the order tried
        QString error;                 // the ledger failed: nothing is reserved
    };
    // Reserves `first`; while another bench holds the capcode (or has
    // written it), asks `advance` for the next one to try. `advance` gives
    // nullopt when there is none left (it says why itself).
    Pick reserve_first_free(qint64 first, const std::function<std::optional<qint64>()>& advance);
    // The capcode of a single write: a written one only with `allow_repeat`.
    Reservation reserve_single(qint64 capcode, bool allow_repeat);

    // The record of a write (with its reservation's end), or of another
    // transfer. When the ledger cannot take it now, it is kept, behind any
    // kept already; "" when everything is recorded, else the reason.
    QString finish_write(qint64 capcode, const TransferRecord& r);
    QString record(const TransferRecord& r);
    // Records what is kept, connecting again as often as it takes for up to
    // `wait_ms` on `clock`. "" when nothing is left.
    QString flush(Clock& clock, int64_t wait_ms);
    bool has_kept() const { return !kept_.isEmpty(); }
    // One line per kept record: what the user must know of it.
    QStringList kept_text() const;
    // Notes the ledger left while recording (a reservation lost on the way).
    QStringList take_notes();
    // Whether the ledger went away since the last call: a record failed,
    // or was made only on a new connection (a server restarted meanwhile).
    bool take_lost();

private:
    struct Kept {
        std::optional<qint64> reserved; // a write's capcode, whose reservation ends with it
        TransferRecord record;
    };
    QString record_one(const Kept& k);
    QString flush_once();

    Ledger& ledger_;
    Holder holder_;
    QList<Kept> kept_;
    QStringList notes_;
    bool lost_ = false;
};

} // namespace meridia
