// "ledger L": the records of a ledger, oldest first, and where an order
// stands in it.
#include "command_run.h"
#include "json_text.h"

#include "ledger/ledger.h"
#include "ledger/ledger_csv.h"
#include "ledger/order_file.h"

#include <QJsonArray>

namespace meridia::cli {

namespace {

QJsonValue number_or_null(std::optional<qint64> n) { return n ? QJsonValue(*n) : QJsonValue(QJsonValue::Null); }
QJsonValue text_or_null(const QString& s) { return s.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s); }

QString records_json(const QList<TransferRecord>& records)
{
    JsonNode root;
    root.kind = JsonNode::Kind::Array;
    for (const TransferRecord& r : records) {
        QJsonArray capcodes;
        for (qint64 c : r.capcodes)
            capcodes.append(c);
        JsonNode o;
        o.member(QStringLiteral("time")) = JsonNode::of(ledger_time(r.time));
        o.member(QStringLiteral("bench")) = JsonNode::of(r.bench);
        o.member(QStringLiteral("operation")) = JsonNode::of(operation_name(r.operation));
        o.member(QStringLiteral("result")) = JsonNode::of(r.result);
        o.member(QStringLiteral("ok")) = JsonNode::of(r.ok);
        o.member(QStringLiteral("first_capcode")) = JsonNode::of(number_or_null(r.first_capcode));
        o.member(QStringLiteral("capcodes")) = JsonNode::of(capcodes);
        o.member(QStringLiteral("frequency")) = JsonNode::of(number_or_null(r.frequency));
        o.member(QStringLiteral("model")) = JsonNode::of(text_or_null(r.model));
        o.member(QStringLiteral("sha256")) = JsonNode::of(text_or_null(r.sha256));
        root.items.push_back(std::move(o));
    }
    return json_text(root) + QLatin1Char('\n');
}

// One line a record: time, bench, operation, first capcode, ok or failed,
// the message; the order's label last when there is one.
QString records_text(const QList<TransferRecord>& records)
{
    QString out;
    for (const TransferRecord& r : records) {
        QStringList cells = {ledger_time(r.time), r.bench, operation_name(r.operation),
                             r.first_capcode ? QString::number(*r.first_capcode) : QStringLiteral("-"),
                             r.ok ? QStringLiteral("ok") : QStringLiteral("failed"), r.result};
        if (!r.label.isEmpty())
            cells << r.label;
        // A message of two lines stays on its record's line.
        out += cells.join(QLatin1Char('\t')).replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r')) +
               QLatin1Char('\n');
    }
    return out;
}

QString status_name(CapcodeStatus s)
{
    switch (s) {
    case CapcodeStatus::Done: return QStringLiteral("done");
    case CapcodeStatus::Failed: return QStringLiteral("failed");
    case CapcodeStatus::Open: break;
    }
    return QStringLiteral("open");
}

int show_order(const CommandRun& run, Ledger& ledger)
{
    const OrderParse parsed = load_order(run.args.order);
    if (!parsed.order) {
        run.complain(parsed.error);
        return exit_usage;
    }
    QString error;
    const auto status = ledger.capcode_status(parsed.order->capcodes(), &error);
    if (!error.isEmpty()) {
        run.complain(error);
        return exit_usage;
    }
    QMap<CapcodeStatus, int> counts;
    JsonNode json;
    json.kind = JsonNode::Kind::Array;
    QString text = run.args.csv ? QStringLiteral("capcode,status,label\r\n") : QString();
    for (const OrderLine& line : parsed.order->lines) {
        const CapcodeStatus s = status.value(line.capcode);
        ++counts[s];
        if (run.args.json) {
            JsonNode o;
            o.member(QStringLiteral("capcode")) = JsonNode::of(line.capcode);
            o.member(QStringLiteral("status")) = JsonNode::of(status_name(s));
            o.member(QStringLiteral("label")) = JsonNode::of(line.label);
            json.items.push_back(std::move(o));
        } else if (run.args.csv) {
            text += QStringLiteral("%1,%2,%3\r\n").arg(line.capcode).arg(status_name(s), csv_field(line.label));
        } else {
            text += QStringLiteral("%1\t%2%3\n").arg(line.capcode).arg(status_name(s),
                                                                      line.label.isEmpty() ? QString() : QLatin1Char('\t') + line.label);
        }
    }
    run.console.out(run.args.json ? json_text(json) + QLatin1Char('\n') : text);
    run.console.err(QStringLiteral("Order %1: %2 capcodes, %3 done, %4 failed, %5 open\n")
                        .arg(run.args.order)
                        .arg(parsed.order->lines.size())
                        .arg(counts.value(CapcodeStatus::Done))
                        .arg(counts.value(CapcodeStatus::Failed))
                        .arg(counts.value(CapcodeStatus::Open)));
    return exit_ok;
}

} // namespace

int run_ledger(const CommandRun& run)
{
    LedgerOptions listing;
    listing.create = false;
    Ledger ledger(listing);
    if (const QString e = ledger.open(run.args.files[0]); !e.isEmpty()) {
        run.complain(e);
        return exit_usage;
    }
    if (!run.args.order.isEmpty())
        return show_order(run, ledger);
    QString error;
    const QList<TransferRecord> records = ledger.records(run.args.capcode, &error);
    if (!error.isEmpty()) {
        run.complain(error);
        return exit_usage;
    }
    if (run.args.json)
        run.console.out(records_json(records));
    else if (run.args.csv)
        run.console.out(QString::fromUtf8(records_csv(records)));
    else
        run.console.out(records_text(records));
    return exit_ok;
}

} // namespace meridia::cli
