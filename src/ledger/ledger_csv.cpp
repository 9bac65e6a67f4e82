/*
 * Turns transfer records into CSV text. csv_field quotes a single value when it needs quoting;
 * records_csv writes the header, then one CRLF-terminated line per record, and encodes the whole
 * text as UTF-8.
 */
#include "ledger_csv.h"

#include <QStringList>

namespace meridia {

QString csv_field(const QString& text)
{
    // Left bare unless the field holds a comma, a quote, CR or LF; `a,"b"` becomes `"a,""b"""`.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray records_csv(const QList<TransferRecord>& records)
{
    QString out = QStringLiteral("time,bench,operation,result,ok,first_capcode,capcodes,frequency,model,sha256,label\r\n");
    // An absent first capcode or frequency becomes an empty cell.
    auto number = [](std::optional<qint64> n) { return n ? QString::number(*n) : QString(); };
    for (const TransferRecord& r : records) {
        QStringList capcodes;
        for (qint64 c : r.capcodes)
            capcodes << QString::number(c);
        // The order must match the header above; the capcodes are joined with spaces, so the
        // commas between cells stay unambiguous.
        const QStringList fields = {ledger_time(r.time), r.bench, operation_name(r.operation), r.result,
                                    r.ok ? QStringLiteral("true") : QStringLiteral("false"), number(r.first_capcode),
                                    capcodes.join(QLatin1Char(' ')), number(r.frequency), r.model, r.sha256, r.label};
        QStringList cells;
        for (const QString& f : fields)
            cells << csv_field(f);
        out += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

} // namespace meridia
