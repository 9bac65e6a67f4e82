#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <optional>

namespace meridia::cli {

// The journal of a batch (--journal FILE): one CSV line per pager, written
// and flushed before the next pager is taken, so that a crash or a pulled
// cable never loses the record of a pager already programmed:
//   time,first_capcode,result,sha256
//   2024-05-02T14:03:11+02:00,1234567,ok,<SHA-256 of the 4096 bytes written>
// A capcode the journal holds with "ok" has been given to a pager before.
class Journal {
public:
    // Reads what the file holds already (a missing file is an empty
    // journal). The reason when it cannot be read.
    QString open(const QString& path);
    bool written(qint64 capcode) const { return written_.contains(capcode); }
    // Appends one line; the reason when it could not be written.
    QString record(const QDateTime& at, std::optional<qint64> capcode, bool ok, const QByteArray& table_bytes);
    // `result` "ok", "failed" or "interrupted" (a pager left partly written).
    QString record(const QDateTime& at, std::optional<qint64> capcode, const QString& result,
                   const QByteArray& table_bytes);
    const QString& path() const { return path_; }

private:
    QString path_;
    QSet<qint64> written_;
};

} // namespace meridia::cli
