/*
 * Reads, checks and writes whole-table files. load_table_file reads at most 4096 bytes into a
 * zero-filled image and passes it to check_table_image. That check reads the twelve model-text
 * bytes as characters, compares the first six with this family's text, and parses the version
 * digits. Saving goes through save_whole_file, whose QSaveFile replaces the target only on a full,
 * committed write.
 */
#include "table_file.h"
#include "factory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace meridia {

TableFileLoad check_table_image(const QString& path, const PagerTable& image)
{
    QString text;
    for (int i = 0; i < 12; ++i)
        text += QChar(static_cast<char16_t>(image.at(model_text_address + i)));

    // Only the family part is compared, e.g. "KIMBE " with its trailing space; the version is
    // checked separately below.
    const QString family = QString::fromLatin1(model_text.data(), 6);
    if (text.left(6) != family) {
        return {TableFileLoad::Status::WrongFormat,
                QStringLiteral("The [") + path + QStringLiteral("] is not correct format, the file will discard !"),
                std::nullopt};
    }

    // Two digits each for major and minor; anything else (a text cut short
    // by a short file, letters) is not a table of ours.
    auto two_digits = [&](int at) {
        const QChar a = text[at], b = text[at + 1];
        return a >= QLatin1Char('0') && a <= QLatin1Char('9') && b >= QLatin1Char('0') && b <= QLatin1Char('9')
                   ? (a.unicode() - '0') * 10 + (b.unicode() - '0')
                   : -1;
    };
    // The positions follow the "KIMBE V06.00" layout: 7-8 hold the major digits and 10-11 the
    // minor; the dot at 9 is not checked.
    const int major = two_digits(7);
    const int minor = two_digits(10);
    if (major < 0 || minor < 0)
        return {TableFileLoad::Status::WrongFormat,
                QStringLiteral("The [") + path + QStringLiteral("] is not correct format, the file will discard !"),
                std::nullopt};

    // For example, "V05.14" gives 514, below 515, and is refused, while "V06.00" gives 600 and
    // passes.
    if (major * 100 + minor < min_table_version) {
        return {TableFileLoad::Status::OldVersion,
                QStringLiteral("The table version can not be less than %1! It is version %2, the file will discard !")
                    .arg(QString::number(min_table_version / 100.0, 'f', 2), text.mid(7)),
                std::nullopt};
    }
    return {TableFileLoad::Status::Ok, {}, image};
}

TableFileLoad load_table_file(const QString& path)
{
    if (!QFileInfo::exists(path))
        return {TableFileLoad::Status::Missing, QStringLiteral("This file is not exit!"), std::nullopt};

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {TableFileLoad::Status::Unreadable,
                QStringLiteral("Cannot read [%1]: %2").arg(path, file.errorString()), std::nullopt};
    const QByteArray data = file.read(PagerTable::size);
    if (file.error() != QFileDevice::NoError)
        return {TableFileLoad::Status::Unreadable,
                QStringLiteral("Cannot read [%1]: %2").arg(path, file.errorString()), std::nullopt};

    PagerTable image;
    // The fill is zero, not the constructor's 0xFF, so the missing tail of a short file reads as
    // zeros.
    image.fill(0x00);
    for (int i = 0; i < data.size(); ++i)
        image.set(i, static_cast<uint8_t>(data[i]));
    return check_table_image(path, image);
}

QString save_table_file(const QString& path, const PagerTable& t)
{
    const auto& b = t.bytes();
    return save_whole_file(path, QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())));
}

QString save_whole_file(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // On a short write the temporary file is discarded, so the existing file stays as it was.
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

QString caption_with_file(const QString& caption, const QString& path)
{
    // For example, "Editor - [a.tbl]" with "b.tbl" becomes "Editor - [b.tbl]".
    const int bracket = caption.indexOf(QLatin1Char('['));
    if (bracket >= 0)
        return caption.left(bracket + 1) + path + QLatin1Char(']');
    return caption + QStringLiteral(" - [") + path + QLatin1Char(']');
}

} // namespace meridia
