#pragma once
#include "core/messages.h"
#include "json_text.h"
#include "table/pager_table.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

namespace meridia::cli {

// The table as a readable document: every field by its key, in the order
// of the tabs, and the raw image ("image", 8192 hexadecimal digits), so
// that importing a document gives back every byte of the table exported.
QByteArray export_table_json(const PagerTable& t);

// A document back to a table. The image is the start (the factory table
// when there is none); a field whose value differs from what the export
// of that image says is then stored through the window's rule for it and
// wins over the bytes it covers. Fields that are missing stay as the image
// has them.
struct JsonImport {
    enum class Status {
        Ok,
        Unreadable, // not a table document: no JSON, a wrong shape, an unknown key, a bad image
        Refused,    // a field's rule refused its value
    };
    Status status = Status::Unreadable;
    PagerTable table;
    QString error; // where and why, one line (a rule's message may add lines)
};
// The notes of the rules (and their questions) go to `messages`.
JsonImport import_table_json(const QByteArray& text, Messages& messages);

// Every field by its caption with its value, tab by tab.
QString show_table_text(const PagerTable& t);

} // namespace meridia::cli
