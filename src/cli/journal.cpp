/*
 * Keeps a CSV journal file and the set of capcodes it marks "ok". open must come first: it stores
 * the path that record writes to and loads the set from the lines already there. Each record
 * appends one line and flushes it. The capcode joins the set only after the write succeeded.
 */
#include "journal.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace meridia::cli {

namespace {

const QByteArray header = "time,first_capcode,result,sha256\n";
const QString ok_result = QStringLiteral("ok");

} // namespace

QString Journal::open(const QString& path)
{
    path_ = path;
    written_.clear();
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return file.errorString();
    while (!file.atEnd()) {
        // Lines whose second cell is no number, such as the header, are skipped, and so are lines
        // whose result is not "ok". A failed line therefore never marks its capcode as written.
        const QStringList cells = QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char(','));
        bool number = false;
        const qint64 capcode = cells.value(1).toLongLong(&number);
        if (number && cells.value(2) == ok_result)
            written_ << capcode;
    }
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    return {};
}

QString Journal::record(const QDateTime& at, std::optional<qint64> capcode, bool ok, const QByteArray& table_bytes)
{
    return record(at, capcode, ok ? ok_result : QStringLiteral("failed"), table_bytes);
}

QString Journal::record(const QDateTime& at, std::optional<qint64> capcode, const QString& result,
                        const QByteArray& table_bytes)
{
    QFile file(path_);
    // The header goes only into a file that is missing or empty.
    const bool fresh = !file.exists() || QFileInfo(file).size() == 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return file.errorString();
    // With the offset from UTC, so that lines of different machines sort.
    QByteArray line = at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODate).toUtf8() + ',' +
                      (capcode ? QByteArray::number(*capcode) : QByteArray()) + ',' +
                      result.toUtf8() + ',' +
                      QCryptographicHash::hash(table_bytes, QCryptographicHash::Sha256).toHex() + '\n';
    if (fresh)
        line.prepend(header);
    if (file.write(line) != line.size() || !file.flush())
        return file.errorString();
    file.close();
    if (result == ok_result && capcode)
        written_ << *capcode;
    return {};
}

} // namespace meridia::cli
