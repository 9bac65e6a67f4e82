#pragma once
#include <QString>
#include <QStringList>

namespace meridia {

// The schema this program builds and migrates to. Version 1 held the
// records and the reservations; version 2 added the order label to a
// record. The version lives in the ledger itself (table meridia_ledger,
// row "schema_version"), beside the row that says what the database is.
inline constexpr int ledger_schema_version = 2;
inline const QString ledger_application = QStringLiteral("Meridia Pro ledger");

// The statements that take a ledger from version `from` to `from` + 1;
// from 0 they create it. SQLite and PostgreSQL differ in the key of a
// record and in the type of its bytes.
QStringList ledger_migration(int from, bool postgres);

} // namespace meridia
