#pragma once
// Helpers of the ledger's own sources: statements with bound values, and
// the write transaction each change runs in.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace meridia {

// The database's own words for a failure, without Qt's decoration.
QString sql_error(const QSqlError& e);

// Prepares `sql` (placeholders "?"), binds `values` in order and runs it.
// "" or the database's words.
QString exec(QSqlQuery& q, const QString& sql, const QVariantList& values = {});

QVariant nullable(std::optional<qint64> value);
// A text as a value: never NULL, for Qt binds a null QString as NULL.
QVariant text(const QString& value);
std::optional<qint64> optional_number(const QVariant& value);

// A write transaction on `db`, rolled back unless committed. SQLite takes
// the write lock at the start (BEGIN IMMEDIATE): a transaction that first
// reads and then writes could otherwise meet another bench's write half way
// and fail instead of waiting its turn.
class LedgerTransaction {
public:
    LedgerTransaction(const QSqlDatabase& db, bool postgres);
    ~LedgerTransaction();
    LedgerTransaction(const LedgerTransaction&) = delete;
    LedgerTransaction& operator=(const LedgerTransaction&) = delete;

    const QString& error() const { return error_; } // "" once begun
    QSqlQuery query() const;
    QString commit();

private:
    QSqlDatabase db_;
    bool active_ = false;
    QString error_;
};

} // namespace meridia
