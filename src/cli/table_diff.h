#pragma once
#include "table/pager_table.h"

#include <QString>
#include <QStringList>

namespace meridia::cli {

// What differs between two tables: every field whose value differs, by
// its document path ("old -> new" in JSON notation), then the byte ranges
// that differ in bits no field shows (the checksum, the firmware record,
// the update flag, the frame mask's copies, the filler after a text).
struct TableDiff {
    QStringList fields;
    QStringList raw;
    bool empty() const { return fields.isEmpty() && raw.isEmpty(); }
    QString text() const;
};

TableDiff diff_tables(const PagerTable& a, const PagerTable& b);

} // namespace meridia::cli
