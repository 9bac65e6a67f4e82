#include "ledger_schema.h"

namespace meridia {

namespace {

QStringList create(bool postgres)
{
    const QString id = postgres ? QStringLiteral("BIGSERIAL PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    const QString bytes = postgres ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    return {
        QStringLiteral("CREATE TABLE meridia_ledger (name TEXT PRIMARY KEY, value TEXT NOT NULL)"),
        // capcodes: the enabled capcodes in slot order as the listing shows
        // them; transfer_capcodes holds the same for finding a capcode.
        QStringLiteral("CREATE TABLE transfers (id %1, time_utc TEXT NOT NULL, bench TEXT NOT NULL, "
                       "operation TEXT NOT NULL, result TEXT NOT NULL, ok INTEGER NOT NULL, first_capcode BIGINT, "
                       "capcodes TEXT NOT NULL, frequency BIGINT, model TEXT NOT NULL, sha256 TEXT NOT NULL, image %2)")
            .arg(id, bytes),
        QStringLiteral("CREATE TABLE transfer_capcodes (transfer_id BIGINT NOT NULL REFERENCES transfers (id), "
                       "capcode BIGINT NOT NULL, PRIMARY KEY (transfer_id, capcode))"),
        QStringLiteral("CREATE INDEX transfer_capcodes_by_capcode ON transfer_capcodes (capcode)"),
        QStringLiteral("CREATE INDEX transfers_by_first_capcode ON transfers (first_capcode)"),
        QStringLiteral("CREATE INDEX transfers_by_time ON transfers (time_utc, id)"),
        // One row per capcode ever reserved: the key is what keeps two
        // benches from one capcode. state: reserved, written, or rewriting
        // (a written capcode being written again on purpose).
        QStringLiteral("CREATE TABLE reservations (capcode BIGINT PRIMARY KEY, state TEXT NOT NULL, "
                       "bench TEXT NOT NULL, holder TEXT NOT NULL, since TEXT NOT NULL)"),
    };
}

} // namespace

QStringList ledger_migration(int from, bool postgres)
{
    switch (from) {
    case 0:
        return create(postgres);
    case 1:
        return {QStringLiteral("ALTER TABLE transfers ADD COLUMN label TEXT NOT NULL DEFAULT ''")};
    default:
        return {};
    }
}

} // namespace meridia
