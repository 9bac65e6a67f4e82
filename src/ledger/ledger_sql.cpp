#include "ledger_sql.h"

namespace meridia {

QString sql_error(const QSqlError& e)
{
    const QString text = e.databaseText().trimmed();
    if (!text.isEmpty())
        return text;
    const QString driver = e.driverText().trimmed();
    return driver.isEmpty() ? e.text() : driver;
}

QString exec(QSqlQuery& q, const QString& sql, const QVariantList& values)
{
    // PostgreSQL's driver prepares on the server, which takes no BEGIN or
    // DDL: statements without values run as they are.
    if (values.isEmpty())
        return q.exec(sql) ? QString() : sql_error(q.lastError());
    if (!q.prepare(sql))
        return sql_error(q.lastError());
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        return sql_error(q.lastError());
    return {};
}

QVariant nullable(std::optional<qint64> value)
{
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<qint64>());
}

QVariant text(const QString& value) { return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value); }

std::optional<qint64> optional_number(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toLongLong();
}

LedgerTransaction::LedgerTransaction(const QSqlDatabase& db, bool postgres) : db_(db)
{
    QSqlQuery q(db_);
    error_ = exec(q, postgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
    active_ = error_.isEmpty();
}

LedgerTransaction::~LedgerTransaction()
{
    if (active_) {
        QSqlQuery q(db_);
        q.exec(QStringLiteral("ROLLBACK"));
    }
}

QSqlQuery LedgerTransaction::query() const { return QSqlQuery(db_); }

QString LedgerTransaction::commit()
{
    QSqlQuery q(db_);
    const QString e = exec(q, QStringLiteral("COMMIT"));
    // A COMMIT that SQLite could not finish leaves the transaction open:
    // it is rolled back, so that nothing stays half done.
    active_ = !e.isEmpty();
    return e;
}

} // namespace meridia
