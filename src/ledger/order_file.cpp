/*
 * Reads an order file: one capcode per line, optionally followed by a comma and text kept with it,
 * with blank lines and lines starting with "#" skipped. parse_order refuses the whole file at its
 * first bad line, naming the path and the line, and load_order adds the failures of opening and
 * reading. Order then gives the capcodes in file order, and next_open walks them past those
 * already done.
 */
#include "order_file.h"

#include <QFile>
#include <QHash>

namespace meridia {

namespace {

// Ten digits hold every capcode the pager knows; more is a typing mistake,
// not a number to round.
constexpr int max_digits = 10;

bool all_digits(const QString& s)
{
    return !s.isEmpty() && std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QList<qint64> Order::capcodes() const
{
    QList<qint64> out;
    for (const OrderLine& l : lines)
        out << l.capcode;
    return out;
}

const OrderLine* Order::find(qint64 capcode) const
{
    for (const OrderLine& l : lines)
        if (l.capcode == capcode)
            return &l;
    return nullptr;
}

std::optional<qint64> Order::next_open(const QSet<qint64>& done, qint64 after) const
{
    bool past = after < 0;
    for (const OrderLine& l : lines) {
        if (past && !done.contains(l.capcode))
            return l.capcode;
        past = past || l.capcode == after;
    }
    return std::nullopt;
}

OrderParse parse_order(const QString& path, const QByteArray& text)
{
    Order order;
    order.path = path;
    QHash<qint64, int> first_line;
    // A byte order mark is what some editors put before the first line.
    const QList<QByteArray> raw = (text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text).split('\n');
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // Numbers count every line, blank and comment lines too, so messages point at the line as
        // an editor shows it.
        const int number = int(i) + 1;
        // trimmed also drops the "\r" of a CRLF line ending.
        const QString line = QString::fromUtf8(raw[i]).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        const QString digits = (comma < 0 ? line : line.left(comma)).trimmed();
        auto refuse = [&](const QString& why) { return OrderParse{std::nullopt, QStringLiteral("%1:%2: %3").arg(path).arg(number).arg(why)}; };
        // More than max_digits digits is refused before toLongLong, so "12345678901" reads as no
        // capcode.
        if (!all_digits(digits) || digits.size() > max_digits)
            return refuse(QStringLiteral("\"%1\" is not a capcode").arg(digits));
        const qint64 capcode = digits.toLongLong();
        // All-zero digits such as "000" give 0 and are refused here.
        if (capcode < 1)
            return refuse(QStringLiteral("capcode %1 is below 1").arg(capcode));
        if (const auto seen = first_line.constFind(capcode); seen != first_line.constEnd())
            return refuse(QStringLiteral("capcode %1 is already on line %2").arg(capcode).arg(seen.value()));
        first_line.insert(capcode, number);
        order.lines.append({number, capcode, comma < 0 ? QString() : line.mid(comma + 1).trimmed()});
    }
    if (order.lines.isEmpty())
        return {std::nullopt, QStringLiteral("%1: the order holds no capcode").arg(path)};
    return {order, {}};
}

OrderParse load_order(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {std::nullopt, QStringLiteral("%1: there is no such file").arg(path)};
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("cannot read %1: %2").arg(path, file.errorString())};
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, QStringLiteral("cannot read %1: %2").arg(path, file.errorString())};
    return parse_order(path, text);
}

} // namespace meridia
