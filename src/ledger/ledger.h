#pragma once
#include "ledger_location.h"
#include "transfer_record.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>

namespace meridia {

// A reservation left behind by a program that died (killed, a lost
// machine) is released once it is this old. A pager's write with its
// verify takes well under a minute, so a live bench never loses its own.
inline constexpr qint64 reservation_timeout_seconds = 10 * 60;
inline const QString reservation_timeout_text = QStringLiteral("10 minutes");

struct LedgerOptions {
    // SQLite: how long a statement waits while another program's
    // transaction holds the file, before "database is locked".
    int busy_timeout_ms = 10000;
    qint64 reservation_timeout_s = reservation_timeout_seconds;
    // The benches' own clocks decide when a reservation has gone stale.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    // The schema version a new or older ledger is brought to; only tests
    // make an older one.
    int schema_version = 0; // 0: this program's
    // A ledger is made where there is none yet; a listing of a mistyped
    // name must not leave an empty ledger behind.
    bool create = true;
};

// Who holds a reservation: the bench as users name it, and the one run of
// a program (two programs on one bench are two holders).
struct Holder {
    QString bench;
    QString id;
    static Holder make(const QString& bench);
};

// The answer to a reservation.
struct Reservation {
    enum class Status { Reserved, Taken, Failed };
    Status status = Status::Failed;
    qint64 capcode = 0;
    // Taken: who holds it, since when, and whether it was written.
    QString bench;
    QString since;
    bool written = false;
    // Reserved over a capcode the ledger has as written (allow_repeat).
    bool repeat = false;
    // A reservation left by a dead program that was released on the way.
    QString released_note;
    QString error; // Failed
};

// Who has a taken capcode, in words: "capcode 1234567 has been written to a
// pager already (bench B at 2024-05-02T14:03:11.123Z)" or "capcode 1234567
// is being written by bench B (reserved at ...)".
QString taken_text(const Reservation& r);

// What the ledger knows of one capcode, for an order.
enum class CapcodeStatus { Open, Done, Failed };

// The ledger: records of transfers and reservations of capcodes, in one
// SQLite file or one PostgreSQL database shared by several benches. Every
// value reaches the database as a bound parameter; every change is one
// transaction.
class Ledger {
public:
    explicit Ledger(LedgerOptions options = {});
    ~Ledger();
    Ledger(const Ledger&) = delete;
    Ledger& operator=(const Ledger&) = delete;

    // Opens the ledger at `location` (a file path or a postgresql:// URI),
    // creating its schema in a new file or an empty database and bringing an
    // older one forward. "" when it is open; otherwise the message, naming
    // the ledger. A database that is not a ledger of this program, or one of
    // a newer schema, is refused and left as it was.
    QString open(const QString& location);
    // The connection again, after the server went away. "" when it is back.
    QString reconnect();
    void close();
    bool is_open() const;
    const QString& name() const { return location_.display; }
    bool postgres() const { return location_.kind == LedgerLocation::Kind::Postgres; }
    int schema_version() const { return version_; }
    QSqlDatabase database() const;

    // One record, with its capcodes, in one transaction. "" or the error.
    QString record(const TransferRecord& r);

    // The listing, oldest first; with `capcode`, only the records that
    // name it (as first or as any enabled capcode). Its columns: time,
    // bench, operation, result, ok (1 or 0), first_capcode, capcodes
    // (space-separated), frequency, model, sha256, label.
    QSqlQuery listing_query(std::optional<qint64> capcode, QString* error) const;
    QList<TransferRecord> records(std::optional<qint64> capcode, QString* error) const;

    // Reserves `capcode` for `holder`: in one transaction behind the
    // capcode's unique key, so two benches asking at once cannot both have
    // it. Taken when another holds it or it was written, unless
    // `allow_repeat` lets a written one be written again.
    Reservation reserve(qint64 capcode, const Holder& holder, bool allow_repeat = false);
    // The end of a write: its record and the reservation's new state (ok:
    // written; failed: released, or back to written for a repeat) in one
    // transaction. `note` tells of a reservation lost while the pager was
    // being written (it had gone stale and another bench took the capcode).
    QString finish_write(qint64 capcode, const Holder& holder, const TransferRecord& r, QString* note = nullptr);
    // Gives a reservation back without a write.
    QString release(qint64 capcode, const Holder& holder);

    QHash<qint64, CapcodeStatus> capcode_status(const QList<qint64>& capcodes, QString* error) const;

private:
    QString fail(const QString& what) const;
    QString connect_database();
    QString identify_and_migrate();
    QString migrate(int from, int to);
    QString insert_record(const TransferRecord& r) const;
    QString stale_before() const;

    LedgerOptions options_;
    LedgerLocation location_;
    QString connection_;
    int version_ = 0;
};

} // namespace meridia
