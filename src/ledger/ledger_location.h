#pragma once
#include <QString>
#include <optional>

namespace meridia {

// Where a ledger lives: a SQLite file (any path; created on first use) or
// a PostgreSQL database named by a URI,
//   postgresql://[user[:password]@][host][:port]/dbname[?host=/socket/dir]
// as libpq writes it ("postgres://" too). Percent escapes are decoded in
// every part, so a password may hold "@" or "/".
struct LedgerLocation {
    enum class Kind { Sqlite, Postgres };
    Kind kind = Kind::Sqlite;
    QString file;     // Sqlite
    QString host;     // Postgres: a name, an address, or a socket folder (starts with "/")
    int port = -1;
    QString user;
    QString password;
    QString database;
    QString options;  // connect options for Qt's driver, "key=value;..."
    // The ledger as messages name it: the path, or the URI without its password.
    QString display;
};

struct LocationParse {
    std::optional<LedgerLocation> location;
    QString error; // why the text names no ledger
};

LocationParse parse_ledger_location(const QString& text);

} // namespace meridia
