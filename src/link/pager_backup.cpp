// A copy of the pager before a write overwrites it: read whole, with every
// check of a read, and kept as a table file named by time and capcode.
#include "pager_transfers.h"

#include "editors/capcode_codec.h"
#include "editors/capcode_rows.h"
#include "table/table_file.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace meridia {

namespace {

const QString not_started = QStringLiteral("\nThe write did not start.");

// Where the folder cannot take a file: "" when it can.
QString folder_problem(const QString& folder)
{
    if (folder.isEmpty())
        return QStringLiteral("No backup folder is set.");
    if (!QDir().mkpath(folder))
        return QStringLiteral("The backup folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder));
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable())
        return QStringLiteral("The backup folder %1 cannot be written.").arg(QDir::toNativeSeparators(folder));
    return {};
}

} // namespace

QString backup_file_name(const PagerTable& pager, const QDateTime& when)
{
    const QString shown = read_dftaddr(pager, read_CapLen(pager).long_pair)[0];
    QString capcode;
    for (QChar c : shown)
        if (c.isDigit())
            capcode += c;
    if (capcode.isEmpty())
        capcode = QStringLiteral("0"); // a first slot with nothing to show
    return when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QLatin1Char('-') + capcode + QStringLiteral(".tbl");
}

Outcome PagerTransfers::back_up(const QString& folder, const QDateTime& when, QString& saved)
{
    saved.clear();
    // The folder first: a read of the whole pager is not made for nothing.
    if (const QString problem = folder_problem(folder); !problem.isEmpty())
        return conclude(Outcome::failed(problem + not_started));

    std::vector<uint8_t> bytes;
    Outcome read = read_table(0, PagerTable::last_index, bytes);
    if (read.kind == Outcome::Kind::Interrupted)
        return conclude(read);
    if (!read.ok() || bytes.empty()) {
        const QString why = read.message.trimmed();
        read.kind = Outcome::Kind::Failed;
        read.message = QStringLiteral("The pager could not be backed up") +
                       (why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why) + not_started;
        return conclude(read);
    }
    // The table a read would have left: the cable's memory is smaller than
    // the table, and the rest stays as the editors hold it.
    PagerTable pager = table_;
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), PagerTable::size), pager.bytes().begin());

    // Two pagers with one capcode backed up within a second: the later one
    // takes the next free second, so that no backup is written over and
    // every name keeps its form.
    QDateTime stamp = when;
    QString path = QDir(folder).filePath(backup_file_name(pager, stamp));
    while (QFileInfo::exists(path)) {
        stamp = stamp.addSecs(1);
        path = QDir(folder).filePath(backup_file_name(pager, stamp));
    }
    if (const QString error = save_table_file(path, pager); !error.isEmpty())
        return conclude(Outcome::failed(
            QStringLiteral("The backup could not be saved to %1: %2").arg(QDir::toNativeSeparators(path), error) +
            not_started));
    saved = path;
    return conclude(Outcome::succeeded());
}

} // namespace meridia
