#pragma once
#include "table/pager_table.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace meridia {

enum class LedgerOperation { Read, Write, Verify, Firmware };

// "read", "write", "verify", "firmware": the words the ledger stores and lists.
QString operation_name(LedgerOperation op);
std::optional<LedgerOperation> operation_from_name(const QString& name);

// One transfer as the ledger keeps it. What a field cannot say (a read that
// failed has no table; the firmware query reads none) stays empty: nullopt,
// or an empty text for model and sha256.
struct TransferRecord {
    QDateTime time; // UTC
    QString bench;
    LedgerOperation operation = LedgerOperation::Write;
    QString result; // the message the user was shown, word for word
    bool ok = false;
    std::optional<qint64> first_capcode;
    QList<qint64> capcodes;           // every enabled capcode, in slot order
    std::optional<qint64> frequency;  // x 100 Hz, as the table holds it
    QString model;                    // the model text at 0x7E0
    QString sha256;                   // of the 4096 bytes, lower-case hexadecimal
    QByteArray image;                 // writes only: the bytes written
    QString label;                    // the order's label for this capcode
};

// The model text, the SHA-256 and, for a write, the bytes of `t`. The
// capcodes and the frequency are the editors' to tell.
void take_table(TransferRecord& r, const PagerTable& t);

// The model text as the pager holds it: 12 single-byte characters, those
// outside printable ASCII shown as "?" so that erased memory lists as text.
QString model_text_of(const PagerTable& t);

// How the ledger writes a time: ISO 8601 in UTC with milliseconds, which
// sorts as text ("2024-05-02T14:03:11.123Z").
QString ledger_time(const QDateTime& t);

} // namespace meridia
