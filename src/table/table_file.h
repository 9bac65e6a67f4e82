#pragma once
#include "pager_table.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace meridia {

// A ".tbl" file is the 4096 table bytes and nothing else; it names itself by
// the model text at 0x7E0-0x7EB, whose family must match ours and whose
// version must be 5.15 or later.
struct TableFileLoad {
    enum class Status { Ok, Missing, Unreadable, WrongFormat, OldVersion };
    Status status = Status::Unreadable;
    QString message;                 // what the user is told ("" when nothing is said)
    std::optional<PagerTable> table; // set only when Ok
};

inline constexpr int min_table_version = 515;

// Reads and checks a table file. A file shorter than 4096 bytes is padded
// with zeros; bytes beyond 4096 are ignored.
TableFileLoad load_table_file(const QString& path);

// The checks of a loaded image, shared with anything else that accepts a
// whole table from outside.
TableFileLoad check_table_image(const QString& path, const PagerTable& image);

// Writes the table through a temporary file, so a failed or interrupted
// save leaves the old file whole. Returns "" on success, else the reason.
QString save_table_file(const QString& path, const PagerTable& t);
// The same for any file's whole content (an exported document, say).
QString save_whole_file(const QString& path, const QByteArray& bytes);

// The window caption after loading or saving `path`: everything from the
// first "[" on is replaced, otherwise " - [path]" is appended.
QString caption_with_file(const QString& caption, const QString& path);

} // namespace meridia
