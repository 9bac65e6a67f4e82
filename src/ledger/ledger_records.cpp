// The records of transfers: written with their capcodes in one
// transaction, listed oldest first.
#include "ledger.h"
#include "ledger_sql.h"

#include <QSet>

namespace meridia {

namespace {

// Spaces join the capcodes into the one text column that the listing shows, in slot order: {1200,
// 1300} gives "1200 1300", and an empty list gives "".
QString joined(const QList<qint64>& numbers)
{
    QStringList parts;
    for (qint64 n : numbers)
        parts << QString::number(n);
    return parts.join(QLatin1Char(' '));
}

// This reverses joined. Empty parts are skipped, so "" gives an empty list and doubled spaces add
// no zero.
QList<qint64> split_numbers(const QString& text)
{
    QList<qint64> numbers;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        numbers << part.toLongLong();
    return numbers;
}

} // namespace

// Inside the caller's transaction.
QString Ledger::insert_record(const TransferRecord& r) const
{
    QSqlQuery q(database());
    // An empty image is bound as a null of byte type, so the column holds NULL rather than zero
    // bytes.
    const QVariant image = r.image.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(r.image);
    QString e = exec(q,
                     QStringLiteral("INSERT INTO transfers (time_utc, bench, operation, result, ok, first_capcode, "
                                    "capcodes, frequency, model, sha256, image, label) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"),
                     {ledger_time(r.time), text(r.bench), operation_name(r.operation), text(r.result), r.ok ? 1 : 0,
                      nullable(r.first_capcode), text(joined(r.capcodes)), nullable(r.frequency), text(r.model),
                      text(r.sha256), image, text(r.label)});
    if (!e.isEmpty())
        return e;
    // RETURNING gives the new id as a one-row result, and the capcode rows below need it as their
    // transfer_id.
    if (!q.next())
        return QStringLiteral("the new record has no id");
    const qint64 id = q.value(0).toLongLong();
    q.finish();
    // A capcode in two slots is one capcode to look for.
    QSet<qint64> seen;
    // Repeats are skipped because transfer_capcodes keys on (transfer_id, capcode): {1200, 1300,
    // 1200} inserts two rows, where a second 1200 would fail the whole record.
    for (qint64 capcode : r.capcodes) {
        if (seen.contains(capcode))
            continue;
        seen.insert(capcode);
        e = exec(q, QStringLiteral("INSERT INTO transfer_capcodes (transfer_id, capcode) VALUES (?, ?)"), {id, capcode});
        if (!e.isEmpty())
            return e;
    }
    return {};
}

QString Ledger::record(const TransferRecord& r)
{
    // The transaction rolls back when it goes out of scope uncommitted, so a failure after the
    // transfer row leaves neither that row nor its capcodes.
    LedgerTransaction tx(database(), postgres());
    QString e = tx.error();
    if (e.isEmpty())
        e = insert_record(r);
    if (e.isEmpty())
        e = tx.commit();
    return e.isEmpty() ? QString() : QStringLiteral("Cannot record in the ledger %1: %2").arg(name(), e);
}

// The query comes back positioned before its first row, for the caller to step through. It is
// returned even on failure, and error gets "" or the message.
QSqlQuery Ledger::listing_query(std::optional<qint64> capcode, QString* error) const
{
    QSqlQuery q(database());
    QString sql = QStringLiteral("SELECT time_utc, bench, operation, result, ok, first_capcode, capcodes, frequency, "
                                 "model, sha256, label FROM transfers");
    QVariantList values;
    // A capcode matches a record that holds it first, or in any slot through transfer_capcodes.
    if (capcode) {
        sql += QStringLiteral(" WHERE first_capcode = ? OR id IN "
                              "(SELECT transfer_id FROM transfer_capcodes WHERE capcode = ?)");
        values = {*capcode, *capcode};
    }
    // Records with the same time keep their order of insertion through id.
    sql += QStringLiteral(" ORDER BY time_utc, id");
    const QString e = exec(q, sql, values);
    if (error)
        *error = e.isEmpty() ? QString() : QStringLiteral("Cannot read the ledger %1: %2").arg(name(), e);
    return q;
}

QList<TransferRecord> Ledger::records(std::optional<qint64> capcode, QString* error) const
{
    QString e;
    QSqlQuery q = listing_query(capcode, &e);
    QList<TransferRecord> out;
    while (e.isEmpty() && q.next()) {
        TransferRecord r;
        r.time = QDateTime::fromString(q.value(0).toString(), Qt::ISODateWithMs);
        r.bench = q.value(1).toString();
        // An operation name this program does not know reads as Write.
        r.operation = operation_from_name(q.value(2).toString()).value_or(LedgerOperation::Write);
        r.result = q.value(3).toString();
        r.ok = q.value(4).toInt() != 0;
        r.first_capcode = optional_number(q.value(5));
        r.capcodes = split_numbers(q.value(6).toString());
        r.frequency = optional_number(q.value(7));
        r.model = q.value(8).toString();
        r.sha256 = q.value(9).toString();
        r.label = q.value(10).toString();
        out << r;
    }
    // next() also stops on a read failure, and lastError tells that apart from the end of the
    // rows; the records read before it are still returned.
    if (e.isEmpty() && q.lastError().isValid())
        e = QStringLiteral("Cannot read the ledger %1: %2").arg(name(), sql_error(q.lastError()));
    if (error)
        *error = e;
    return out;
}

} // namespace meridia
