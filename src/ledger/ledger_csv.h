#pragma once
#include "transfer_record.h"

#include <QByteArray>
#include <QList>

namespace meridia {

// The records as CSV (RFC 4180: a field with a comma, a quote or a line
// break is quoted, its quotes doubled), one line a record after the header
//   time,bench,operation,result,ok,first_capcode,capcodes,frequency,model,sha256,label
// ok is "true" or "false"; capcodes are separated by spaces.
QByteArray records_csv(const QList<TransferRecord>& records);

QString csv_field(const QString& text);

} // namespace meridia
