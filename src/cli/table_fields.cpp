/*
 * Shared machinery of the table fields used by import, export and diff. FieldPlace turns a field's
 * place into its document path; HeldMessages keeps a rule's notes back while a field is stored;
 * ImportState wraps an EditModel so stores go through the window's rules and refusals are kept as
 * text. The full field list and the tab names are each built once on first use, and the helpers
 * turn JSON values into typed input or name why they were refused.
 */
#include "table_fields.h"

#include <cmath>

#include "editors/capcode_rows.h"
#include "editors/contrast.h"
#include "editors/generic_binding.h"
#include "editors/pager_menu.h"

#include <algorithm>

namespace meridia::cli {

QString FieldPlace::path() const
{
    QString p = section;
    // "capcodes", "slot", 3, "enabled" gives "capcodes[slot=3].enabled"; with an empty section and
    // no list the path is the bare key, with no leading dot.
    if (in_list())
        p += QStringLiteral("[%1=%2]").arg(item_key).arg(item);
    if (!p.isEmpty())
        p += QLatin1Char('.');
    return p + key;
}

// Notes are kept with their icons and shown only by pass_on, or taken as text by take.
void HeldMessages::info(const QString& text, Icon icon) { held_.append({text, icon}); }

void HeldMessages::pass_on()
{
    // Held notes reach the real messages in the order they were given, then are cleared so none is
    // shown twice.
    for (const auto& [text, icon] : held_)
        out_.info(text, icon);
    held_.clear();
}

// The texts are joined one a line and the icons dropped; clearing means a later pass_on shows none
// of them.
QString HeldMessages::take()
{
    QStringList texts;
    for (const auto& entry : held_)
        texts << entry.first;
    held_.clear();
    return texts.join(QLatin1Char('\n'));
}

// rows binds to model.rows(); model is declared before rows, so it is built before the reference
// is taken.
ImportState::ImportState(PagerTable& t, HeldMessages& m) : table(t), messages(m), model(t, m), rows(model.rows())
{
    // The controls as the window shows the table when it was opened.
    model.read_band();
    model.read_pairs();
    model.load_view();
}

bool ImportState::apply(const EditAction& action)
{
    const EditResult result = model.apply(action);
    // The window's reload writes to the table before load_view, so the controls show the table
    // after those writes.
    if (result.reload) {
        fields::window_reload(table);
        model.load_view();
    }
    // A refusal of the rules is kept as the state's refusal and turned into false.
    return result.refused ? refuse(result.refusal) : true;
}

const std::array<TabName, 5>& tab_names()
{
    // The captions of the tab buttons, "&&" shown as "&".
    static const std::array<TabName, 5> names = [] {
        // These must stay in the order of the Tab values, since tab_name indexes the array by
        // size_t(tab).
        const std::pair<Tab, const char*> tabs[] = {
            {Tab::Codes, "Freq. & Codes"},     {Tab::Status, "Alerts & Status"}, {Tab::Prompts, "Prompts Edit"},
            {Tab::Source, "Source Prompts"},   {Tab::Music, "Music & Tone"},
        };
        std::array<TabName, 5> out;
        for (size_t i = 0; i < out.size(); ++i) {
            const QString caption = QString::fromLatin1(tabs[i].second);
            out[i] = {tabs[i].first, caption, key_from_caption(caption)};
        }
        return out;
    }();
    return names;
}

const TabName& tab_name(Tab tab) { return tab_names()[size_t(tab)]; }

// "Freq. & Codes" gives "freq_codes": ".", " " and "&" each set the gap, and one "_" is put before
// "codes". Apostrophes are skipped without setting a gap, so "User's" stays one word.
QString key_from_caption(const QString& caption)
{
    QString key;
    bool gap = false;
    for (const QChar c : caption) {
        if (c == QLatin1Char('\''))
            continue;
        // Only ASCII letters and digits go into a key; any other character, accented letters
        // included, counts as a gap.
        if (c.unicode() < 128 && c.isLetterOrNumber()) {
            // No underscore is put before the first word, so leading separators never start a key
            // with "_".
            if (gap && !key.isEmpty())
                key += QLatin1Char('_');
            gap = false;
            key += c.toLower();
        } else {
            gap = true;
        }
    }
    return key;
}

const std::vector<TableField>& table_fields()
{
    // The list is built once, on first call, in codes, options, text order.
    static const std::vector<TableField> all = [] {
        std::vector<TableField> v;
        fields::add_codes_fields(v);
        fields::add_option_fields(v);
        fields::add_text_fields(v);
        return v;
    }();
    return all;
}

namespace fields {

void window_reload(PagerTable& t)
{
    clamp_alert_volume(t);
    reload_contrast(t);
    set_frame(t);
}

QString json_type_error(const QJsonValue& v, const char* wanted)
{
    QString got;
    switch (v.type()) {
    case QJsonValue::Null: got = QStringLiteral("null"); break;
    case QJsonValue::Bool: got = QStringLiteral("true or false"); break;
    case QJsonValue::Double: got = QStringLiteral("a number"); break;
    case QJsonValue::String: got = QStringLiteral("text"); break;
    case QJsonValue::Array: got = QStringLiteral("a list"); break;
    case QJsonValue::Object: got = QStringLiteral("an object"); break;
    case QJsonValue::Undefined: got = QStringLiteral("nothing"); break;
    }
    return QStringLiteral("expects %1, not %2").arg(QLatin1String(wanted), got);
}

std::optional<QString> typed_number(ImportState& s, const QJsonValue& v)
{
    // Text is passed on as typed and is not checked here; the rule that stores it judges it.
    if (v.isString())
        return v.toString();
    if (!v.isDouble()) {
        s.refuse_malformed(json_type_error(v, "a number"));
        return std::nullopt;
    }
    const double d = v.toDouble();
    // 9007199254740992 is 2^53, the largest size at which every whole number is exact in a double.
    // 1500000.7 and 1e300 are refused; 12345.0 gives "12345".
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9007199254740992.0) {
        s.refuse_malformed(QStringLiteral("expects a whole number, not %1").arg(QString::number(d, 'g', 17)));
        return std::nullopt;
    }
    // The cast to qint64 is exact, since the value is whole and within 2^53.
    return QString::number(qint64(d));
}

std::optional<int> picked_item(ImportState& s, const QStringList& items, const QJsonValue& v)
{
    if (!v.isString()) {
        s.refuse_malformed(json_type_error(v, "text"));
        return std::nullopt;
    }
    // A text naming no entry is a rule's refusal, not malformed input; the empty optional is
    // passed on either way.
    const auto index = item_index(items, v);
    if (!index)
        s.refuse(items_refusal(items));
    return index;
}

std::optional<int> item_index(const QStringList& items, const QJsonValue& v)
{
    if (!v.isString())
        return std::nullopt;
    // The match is exact; should an entry appear twice, the first is used.
    const qsizetype i = items.indexOf(v.toString());
    if (i < 0)
        return std::nullopt;
    return int(i);
}

QString items_refusal(const QStringList& items)
{
    QStringList quoted;
    for (const QString& item : items)
        quoted << QLatin1Char('"') + item + QLatin1Char('"');
    // For {"Off", "On"} this reads: expects one of "Off", "On".
    return QStringLiteral("expects one of ") + quoted.join(QStringLiteral(", "));
}

// The pointer and length are used together, so the view need not be null-terminated.
QString qstr(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

} // namespace fields

} // namespace meridia::cli
