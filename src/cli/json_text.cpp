/*
 * Renders a JsonNode tree as JSON text indented two spaces per level, and single QJsonValues as
 * JSON literals. Objects are written one member per line, except that an object inside an array or
 * an inline object goes on one line when flat() allows it. Empty objects and arrays stay as {} and
 * []. json_same counts two numbers as equal when their doubles are.
 */
#include "json_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace meridia::cli {

namespace {

QString escaped(const QString& s)
{
    QString out;
    out.reserve(s.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '"': out += QStringLiteral("\\\""); break;
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\b': out += QStringLiteral("\\b"); break;
        case '\f': out += QStringLiteral("\\f"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default:
            // Control characters and DEL as escapes: a text of zeroed or
            // odd bytes still reads as one line, and survives any editor.
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

void write(const JsonNode& n, int indent, bool inline_object, QString& out)
{
    const QString pad(indent, QLatin1Char(' '));
    const QString inner(indent + 2, QLatin1Char(' '));
    switch (n.kind) {
    case JsonNode::Kind::Leaf:
        out += json_literal(n.leaf);
        return;
    case JsonNode::Kind::Object:
        if (n.members.empty()) {
            out += QStringLiteral("{}");
            return;
        }
        // inline_object is true only for array items and for members of an inline object. The root
        // and the members of a multi-line object are therefore always expanded.
        if (inline_object && n.flat()) {
            out += QLatin1Char('{');
            for (size_t i = 0; i < n.members.size(); ++i) {
                out += (i ? QStringLiteral(", ") : QString()) + escaped(n.members[i].key) + QStringLiteral(": ");
                write(n.members[i].node, indent, true, out);
            }
            out += QLatin1Char('}');
            return;
        }
        out += QStringLiteral("{\n");
        for (size_t i = 0; i < n.members.size(); ++i) {
            out += inner + escaped(n.members[i].key) + QStringLiteral(": ");
            write(n.members[i].node, indent + 2, false, out);
            out += i + 1 < n.members.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
        }
        out += pad + QLatin1Char('}');
        return;
    case JsonNode::Kind::Array:
        if (n.items.empty()) {
            out += QStringLiteral("[]");
            return;
        }
        out += QStringLiteral("[\n");
        for (size_t i = 0; i < n.items.size(); ++i) {
            out += inner;
            // Items are written with inline_object set, so a flat object in an array takes one
            // line.
            write(n.items[i], indent + 2, true, out);
            out += i + 1 < n.items.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
        }
        out += pad + QLatin1Char(']');
        return;
    }
}

} // namespace

QString json_text(const JsonNode& root)
{
    QString text;
    write(root, 0, false, text);
    return text;
}

QString json_literal(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole numbers below 2^53 in magnitude are written with no decimal point; for example,
        // 3.0 is written as "3". Every other number uses 17 significant digits, enough for the
        // text to parse back to the same double.
        if (d == std::trunc(d) && std::abs(d) < 9007199254740992.0)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::String:
        return escaped(v.toString());
    case QJsonValue::Array:
    case QJsonValue::Object:
        // Arrays and objects held inside a leaf are written compactly on one line by
        // QJsonDocument, not indented.
        return QString::fromUtf8((v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject()))
                                     .toJson(QJsonDocument::Compact));
    }
    return QStringLiteral("null");
}

bool json_same(const QJsonValue& a, const QJsonValue& b)
{
    // Two numbers are compared by their double values. Every other pair is compared with
    // QJsonValue's own equality.
    if (a.isDouble() && b.isDouble())
        return a.toDouble() == b.toDouble();
    return a == b;
}

} // namespace meridia::cli
