/*
 * Converts a PagerTable to a JSON document, back from one, and to a captioned text listing. Export
 * walks table_fields() and puts each field at the top level, in a named object, in a numbered item
 * of a list, or in a tab under "options", then appends the whole byte image in hexadecimal. Import
 * parses the text and checks every key against a Shape built once from the same field list. It
 * then starts from the image (or the factory table) and stores, in stage order, each field whose
 * value differs from both the starting table and the current one through that field's store rule.
 * The first refusal ends the import with the field's path and reason.
 */
#include "table_json.h"
#include "json_text.h"
#include "table_fields.h"

#include "editors/alerts.h"
#include "table/factory.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <cctype>
#include <numeric>

namespace meridia::cli {

namespace {

const QString options_key = QStringLiteral("options");
const QString image_key = QStringLiteral("image");

// Only "options.X" names a tab X; "options" alone, or a key such as "optionsX", does not.
bool is_option_section(const QString& section) { return section.startsWith(options_key + QLatin1Char('.')); }

// Skips the length of "options" plus one for the dot, so "options.X" gives "X".
QString option_tab(const QString& section) { return section.mid(options_key.size() + 1); }

// The document's shape: which keys each level holds, so that a misspelt
// key is reported instead of being passed over as a missing field.
struct Shape {
    QSet<QString> top;                    // top-level keys of single fields
    QHash<QString, QSet<QString>> object; // "synthesizer", "passwords" -> keys
    QHash<QString, QSet<QString>> list;   // "capcodes" -> item keys, the number key included
    QHash<QString, QSet<int>> items;      // "capcodes" -> the numbers of its items
    QHash<QString, QString> item_key;     // "capcodes" -> "slot"
    QHash<QString, QSet<QString>> tabs;   // tab key -> option keys

    // The list test comes first, so a list section never lands among the objects. Each list's key
    // set also takes the item key, so the number key passes check_list's unknown-key test.
    Shape()
    {
        for (const TableField& f : table_fields()) {
            const FieldPlace& p = f.place;
            if (p.in_list()) {
                list[p.section] << p.key << p.item_key;
                items[p.section] << p.item;
                item_key[p.section] = p.item_key;
            } else if (is_option_section(p.section)) {
                tabs[option_tab(p.section)] << p.key;
            } else if (!p.section.isEmpty()) {
                object[p.section] << p.key;
            } else {
                top << p.key;
            }
        }
        // Indexing inserts an empty set, so a tab with no fields is still a known key and an empty
        // object under it passes.
        for (const TabName& t : tab_names())
            tabs[t.key];
    }
};

const Shape& shape()
{
    // A function-local static, built on the first call and shared after that.
    static const Shape s;
    return s;
}

QString unknown(const QString& path) { return QStringLiteral("unknown field \"%1\"").arg(path); }

QString wrong_shape(const QString& path, const char* wanted)
{
    return QStringLiteral("\"%1\" should be %2").arg(path, QLatin1String(wanted));
}

// A list of items, each with the number of one item of the table and the
// keys of its items.
QString check_list(const QString& key, const QJsonValue& v)
{
    const Shape& s = shape();
    if (!v.isArray())
        return wrong_shape(key, "a list");
    const QString id = s.item_key.value(key);
    for (const QJsonValue& item : v.toArray()) {
        if (!item.isObject())
            return wrong_shape(key, "a list of objects");
        const QJsonObject o = item.toObject();
        const QJsonValue number = o.value(id);
        // The number must be a JSON number, one of the item numbers the fields use, and whole. For
        // 2.5, toInt(-1) is not 2.5, so the fraction is rejected whatever toInt gives.
        if (!number.isDouble() || !s.items.value(key).contains(number.toInt(-1)) ||
            number.toDouble() != number.toInt(-1))
            return QStringLiteral("an item of \"%1\" has no %2 of the table (\"%2\": %3)")
                .arg(key, id, json_literal(number));
        // Every key of the item, the number key included, must be one the list's fields use; the
        // error path names the item, as in capcodes[slot=3].foo.
        for (auto m = o.begin(); m != o.end(); ++m)
            if (!s.list.value(key).contains(m.key()))
                return unknown(QStringLiteral("%1[%2=%3].%4").arg(key, id).arg(number.toInt()).arg(m.key()));
    }
    // An empty string means no fault; every checker here returns the first fault it finds and
    // callers test isEmpty().
    return {};
}

// An object holding only the keys in `keys`.
QString check_object(const QString& path, const QJsonValue& v, const QSet<QString>& keys)
{
    if (!v.isObject())
        return wrong_shape(path, "an object");
    const QJsonObject o = v.toObject();
    for (auto m = o.begin(); m != o.end(); ++m)
        if (!keys.contains(m.key()))
            return unknown(path + QLatin1Char('.') + m.key());
    return {};
}

// The options: an object of tabs, each an object of its options.
QString check_options(const QJsonValue& v)
{
    const Shape& s = shape();
    if (!v.isObject())
        return wrong_shape(options_key, "an object");
    const QJsonObject tabs = v.toObject();
    for (auto t = tabs.begin(); t != tabs.end(); ++t) {
        const QString path = options_key + QLatin1Char('.') + t.key();
        if (!s.tabs.contains(t.key()))
            return unknown(path);
        if (const QString bad = check_object(path, t.value(), s.tabs.value(t.key())); !bad.isEmpty())
            return bad;
    }
    return {};
}

// Every key is one the export writes, every level has the export's kind.
QString check_shape(const QJsonObject& root)
{
    const Shape& s = shape();
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QString key = it.key();
        QString bad;
        // Single fields and the image have their types checked later, by the store rules and by
        // image_from in read_document.
        if (key == image_key || s.top.contains(key))
            continue;
        if (s.list.contains(key))
            bad = check_list(key, it.value());
        else if (s.object.contains(key))
            bad = check_object(key, it.value(), s.object.value(key));
        else if (key == options_key)
            bad = check_options(it.value());
        else
            bad = unknown(key);
        if (!bad.isEmpty())
            return bad;
    }
    return {};
}

// Returns Undefined for an absent field, which the import reads as "leave it as the image has it".
// A list section that is not an array converts to an empty array, so no item is found. A list
// yields the first item whose number matches.
QJsonValue lookup(const QJsonObject& root, const FieldPlace& p)
{
    if (p.section.isEmpty())
        return root.value(p.key);
    if (p.in_list()) {
        for (const QJsonValue& item : root.value(p.section).toArray()) {
            const QJsonObject o = item.toObject();
            if (o.value(p.item_key).toInt(-1) == p.item)
                return o.value(p.key);
        }
        return QJsonValue(QJsonValue::Undefined);
    }
    if (is_option_section(p.section))
        return root.value(options_key).toObject().value(option_tab(p.section)).toObject().value(p.key);
    return root.value(p.section).toObject().value(p.key);
}

// Space, tab, CR and LF are removed, so the image may be wrapped over lines. After that there must
// be exactly two hex digits per byte, or the result is nullopt.
std::optional<PagerTable> image_from(const QJsonValue& v)
{
    if (!v.isString())
        return std::nullopt;
    QByteArray digits = v.toString().toLatin1();
    digits.removeIf([](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
    // fromHex skips characters that are not digits, so the length check and the digit check
    // together ensure it yields exactly PagerTable::size bytes for the copy.
    if (digits.size() != 2 * PagerTable::size)
        return std::nullopt;
    for (char c : digits)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    const QByteArray bytes = QByteArray::fromHex(digits);
    PagerTable t;
    std::copy(bytes.begin(), bytes.end(), t.bytes().begin());
    return t;
}

int line_of(const QByteArray& text, int offset)
{
    return int(std::count(text.begin(), text.begin() + std::clamp<qsizetype>(offset, 0, text.size()), '\n')) + 1;
}

// Booleans show as on/off and null as "-". Strings of fields that are not free text show bare;
// free text and all other values show as JSON literals.
QString shown_value(const TableField& f, const QJsonValue& v)
{
    if (v.isBool())
        return v.toBool() ? QStringLiteral("on") : QStringLiteral("off");
    if (v.isNull())
        return QStringLiteral("-");
    if (v.isString() && !f.free_text)
        return v.toString();
    return json_literal(v);
}

} // namespace

QByteArray export_table_json(const PagerTable& t)
{
    // The sections are named first in this order, before any field adds to them, so their order
    // does not depend on the order of table_fields().
    JsonNode root;
    for (const char* key : {"model", "band", "frequency", "synthesizer", "frame"})
        root.member(QString::fromLatin1(key));
    for (const char* key : {"capcodes", "prompts", "source_prompts", "melodies"})
        root.member(QString::fromLatin1(key), JsonNode::Kind::Array);
    root.member(QStringLiteral("passwords"));
    JsonNode& options = root.member(options_key);
    for (const TabName& tab : tab_names())
        options.member(tab.key);

    for (const TableField& f : table_fields()) {
        const FieldPlace& p = f.place;
        // Picks the container the same way lookup reads it. A section is created as an array for
        // list fields and as an object for the others.
        JsonNode* container = &root;
        if (is_option_section(p.section))
            container = &options.member(option_tab(p.section));
        else if (!p.section.isEmpty())
            container = &root.member(p.section, p.in_list() ? JsonNode::Kind::Array : JsonNode::Kind::Object);
        if (p.in_list()) {
            // An item is matched on its first member, which is the item key, because a new item
            // gets that key before any other member. All fields with the same number therefore
            // share one object.
            auto item = std::find_if(container->items.begin(), container->items.end(),
                                     [&](const JsonNode& n) { return n.members.front().node.leaf.toInt() == p.item; });
            if (item == container->items.end()) {
                JsonNode n;
                n.member(p.item_key) = JsonNode::of(p.item);
                container->items.push_back(std::move(n));
                // Points item at the item just pushed, rather than keeping an iterator from before
                // the push.
                item = container->items.end() - 1;
            }
            container = &*item;
        }
        container->member(p.key) = JsonNode::of(f.read(t));
    }
    // Options by key, so that a control moved to another frame of the
    // window keeps its place in the document.
    for (JsonMember& tab : options.members)
        std::sort(tab.node.members.begin(), tab.node.members.end(),
                  [](const JsonMember& a, const JsonMember& b) { return a.key < b.key; });

    // The image comes last and holds every byte in uppercase hex, so an import rebuilds the table
    // even where no field covers the bytes.
    const auto& b = t.bytes();
    root.member(image_key) = JsonNode::of(QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())).toHex().toUpper()));

    return (json_text(root) + QLatin1Char('\n')).toUtf8();
}

namespace {

// The document's object, and in `original` the table its fields change:
// its image, or the factory table. Empty, with `error` set, for a text that
// is no table document.
std::optional<QJsonObject> read_document(const QByteArray& text, PagerTable& original, QString& error)
{
    // Steps in order: parse, demand a top-level object, check the shape, then settle the starting
    // table. Each failure sets error and returns nullopt.
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parse);
    if (parse.error != QJsonParseError::NoError) {
        // The parser's byte offset becomes a 1-based line number.
        error = QStringLiteral("not JSON: %1 (line %2)").arg(parse.errorString()).arg(line_of(text, parse.offset));
        return std::nullopt;
    }
    if (!doc.isObject()) {
        error = QStringLiteral("not a table document: no object at the top");
        return std::nullopt;
    }
    const QJsonObject root = doc.object();
    if (const QString bad = check_shape(root); !bad.isEmpty()) {
        error = bad;
        return std::nullopt;
    }
    // The factory table is the base unless an image is given, which must then be valid and
    // replaces it entirely.
    original = build_factory_table();
    if (root.contains(image_key)) {
        const auto image = image_from(root.value(image_key));
        if (!image) {
            error = QStringLiteral("\"image\" should be the %1 bytes of the table in hexadecimal digits")
                        .arg(PagerTable::size);
            return std::nullopt;
        }
        original = *image;
    }
    return root;
}

// One field's value stored by its rule; when it is refused, the rule's
// own word is in `state.refusal` (or held as a message).
bool store_field(const TableField& f, ImportState& state, const QJsonValue& wanted, const PagerTable& table)
{
    // Cleared first, so a word left by an earlier field is never reported for this one.
    state.refusal.clear();
    // A field with no store rule is read-only; setting it to a new value is refused, quoting the
    // value the table holds now.
    if (!f.store) {
        state.refusal =
            QStringLiteral("the window only shows it; it cannot be set (it was %1)").arg(json_literal(f.read(table)));
        return false;
    }
    // An exception from a rule becomes the refusal text instead of ending the program.
    try {
        return f.store(state, wanted);
    } catch (const std::exception& e) {
        // A rule met bytes it cannot work with; the table is dropped.
        state.refusal = QString::fromLocal8Bit(e.what());
        return false;
    }
}

} // namespace

JsonImport import_table_json(const QByteArray& text, Messages& messages)
{
    JsonImport result;
    PagerTable original;
    const auto document = read_document(text, original, result.error);
    if (!document)
        return result;
    const QJsonObject& root = *document;

    // Stores change only table; original stays untouched for comparing against the document.
    PagerTable table = original;
    // Messages from the rules go through held. After a refusal, take() supplies the reason when it
    // is non-empty; after a success, pass_on() is called.
    HeldMessages held(messages);
    ImportState state(table, held);
    const auto& fields = table_fields();
    // Indices sorted by stage, stably, so fields of equal stage keep their listed order; stages
    // 1,0,1 give the order 1,0,2.
    std::vector<size_t> order(fields.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return fields[a].stage < fields[b].stage; });

    for (size_t i : order) {
        const TableField& f = fields[i];
        const QJsonValue wanted = lookup(root, f.place);
        // A field is skipped when it is absent, equal to the starting table's value, or already
        // what the table holds after earlier stores.
        if (wanted.isUndefined() || json_same(wanted, f.read(original)) || json_same(wanted, f.read(table)))
            continue;
        if (!store_field(f, state, wanted, table)) {
            QString why = held.take();
            if (why.isEmpty())
                why = state.refusal;
            // A rule that set state.malformed makes the document Unreadable; otherwise it is
            // Refused. The error reads "path: reason".
            result.status = state.malformed ? JsonImport::Status::Unreadable : JsonImport::Status::Refused;
            result.error = f.place.path() + QStringLiteral(": ") + why;
            return result;
        }
        held.pass_on();
    }
    // Checked once after every store, and only if some rule changed the battery levels. The result
    // is a warning, and the import still succeeds.
    if (state.battery_levels_changed && !battery_levels_in_order(table))
        messages.error(battery_order_warning);

    result.status = JsonImport::Status::Ok;
    result.table = table;
    return result;
}

QString show_table_text(const PagerTable& t)
{
    QString out;
    for (const TabName& tab : tab_names()) {
        out += QLatin1Char('[') + tab.caption + QStringLiteral("]\n");
        for (const TableField& f : table_fields()) {
            // Fields are grouped under the tab whose caption matches, in table_fields() order;
            // fields keyed "label" are left out.
            if (f.tab != tab.caption || f.place.key == QLatin1String("label"))
                continue;
            out += QStringLiteral("  ") + f.caption + QStringLiteral(": ") + shown_value(f, f.read(t)) +
                   QLatin1Char('\n');
        }
    }
    return out;
}

} // namespace meridia::cli
