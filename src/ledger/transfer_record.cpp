/*
 * Turns ledger operations into their stored words and back, fills a TransferRecord from a pager
 * table, and formats ledger times. take_table gets the model text from model_text_of, hashes all
 * PagerTable::size bytes and keeps those bytes only when the record is a write, so a record's
 * operation must be set before take_table is called.
 */
#include "transfer_record.h"

#include <QCryptographicHash>

namespace meridia {

namespace {

constexpr int model_address = 0x7E0;
constexpr int model_length = 12;

} // namespace

QString operation_name(LedgerOperation op)
{
    switch (op) {
    case LedgerOperation::Read: return QStringLiteral("read");
    case LedgerOperation::Write: return QStringLiteral("write");
    case LedgerOperation::Verify: return QStringLiteral("verify");
    case LedgerOperation::Firmware: return QStringLiteral("firmware");
    }
    return {};
}

std::optional<LedgerOperation> operation_from_name(const QString& name)
{
    // The lookup goes through operation_name, so the two directions cannot disagree; the
    // comparison is case-sensitive, and any other word gives nullopt.
    for (auto op : {LedgerOperation::Read, LedgerOperation::Write, LedgerOperation::Verify, LedgerOperation::Firmware})
        if (operation_name(op) == name)
            return op;
    return std::nullopt;
}

QString model_text_of(const PagerTable& t)
{
    QString text;
    // Addresses 0x7E0 to 0x7EB, twelve bytes, one character each.
    for (int a = model_address; a < model_address + model_length; ++a) {
        const uint8_t b = t.at(a);
        text += b >= 0x20 && b < 0x7F ? QChar(b) : QChar(u'?');
    }
    return text;
}

void take_table(TransferRecord& r, const PagerTable& t)
{
    const QByteArray bytes(reinterpret_cast<const char*>(t.bytes().data()), PagerTable::size);
    r.model = model_text_of(t);
    r.sha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    r.image = r.operation == LedgerOperation::Write ? bytes : QByteArray();
}

QString ledger_time(const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs); }

} // namespace meridia
