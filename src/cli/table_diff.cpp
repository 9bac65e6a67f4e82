/*
 * Compares two tables field by field, then byte by byte where no field looks. Each field of
 * table_fields() reads a JSON value from both tables, and differing ones are listed by path; each
 * field's cover also marks, on both tables, the bits it shows. A scan then finds runs of
 * consecutive bytes whose differing bits are all unmarked and lists each run as an address range
 * with its bytes before and after.
 */
#include "table_diff.h"
#include "table_fields.h"
#include "table_json.h"

namespace meridia::cli {

namespace {

// A long run is cut short: its length says enough.
constexpr int bytes_shown = 16;

// At most 16 bytes are printed: a run from 0x010 to 0x02F (32 bytes) shows 16 hex pairs then "
// ...".
QString bytes_text(const PagerTable& t, int first, int last)
{
    QStringList hex;
    for (int a = first; a <= std::min(last, first + bytes_shown - 1); ++a)
        hex << QStringLiteral("%1").arg(t.at(a), 2, 16, QLatin1Char('0')).toUpper();
    QString text = hex.join(QLatin1Char(' '));
    if (last - first + 1 > bytes_shown)
        text += QStringLiteral(" ...");
    return text;
}

// Addresses are padded to three hex digits: 0x1F becomes "0x01F", 0x1A0 stays "0x1A0".
QString address(int a) { return QStringLiteral("0x") + QString::number(a, 16).toUpper().rightJustified(3, QLatin1Char('0')); }

QString raw_line(const PagerTable& a, const PagerTable& b, int first, int last)
{
    QString where = address(first);
    if (last > first)
        where += QLatin1Char('-') + address(last);
    QString line = where + QStringLiteral(": ") + bytes_text(a, first, last) + QStringLiteral(" -> ") +
                   bytes_text(b, first, last);
    // The length is added only when the bytes were cut, as the shown bytes already give it
    // otherwise.
    if (last - first + 1 > bytes_shown)
        line += QStringLiteral(" (%1 bytes)").arg(last - first + 1);
    return line;
}

} // namespace

QString TableDiff::text() const
{
    QString out;
    for (const QString& line : fields)
        out += line + QLatin1Char('\n');
    if (!raw.isEmpty()) {
        out += QStringLiteral("bytes no field shows:\n");
        for (const QString& line : raw)
            out += QStringLiteral("  ") + line + QLatin1Char('\n');
    }
    return out;
}

TableDiff diff_tables(const PagerTable& a, const PagerTable& b)
{
    TableDiff diff;
    // The mask starts all clear and is marked with both tables, since where a field sits can
    // depend on the table's content.
    ByteMask shown{};
    for (const TableField& f : table_fields()) {
        f.cover(a, shown);
        f.cover(b, shown);
        const QJsonValue before = f.read(a);
        const QJsonValue after = f.read(b);
        if (!json_same(before, after))
            diff.fields << f.place.path() + QStringLiteral(": ") + json_literal(before) + QStringLiteral(" -> ") +
                               json_literal(after);
    }
    int run = -1;
    // The loop goes one past the last byte so that a run reaching the end is still closed at i ==
    // size.
    for (int i = 0; i <= PagerTable::size; ++i) {
        // A byte counts when its two values differ in some bit no field shows: 0x5A and 0x5E
        // differ by 0x04, so with 0x04 marked shown the byte is not listed.
        const bool differs = i < PagerTable::size && ((a.at(i) ^ b.at(i)) & ~shown[size_t(i)]) != 0;
        if (differs && run < 0)
            run = i;
        if (!differs && run >= 0) {
            diff.raw << raw_line(a, b, run, i - 1);
            run = -1;
        }
    }
    return diff;
}

} // namespace meridia::cli
