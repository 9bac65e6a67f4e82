// The text fields: display prompts, source prompts with their enables, the
// melody slots and the two pager passwords.
#include "table_fields.h"

#include "editors/generic_binding.h"
#include "editors/melodies.h"
#include "editors/passwords.h"
#include "editors/prompts.h"
#include "editors/source_prompts.h"

#include <algorithm>

namespace meridia::cli::fields {

namespace {

// The charge prompt: this family shows none.
constexpr int charge_prompt = 68;

// Places a value inside a list: section `list`, the item named by item_key and number `item`, and
// the value's own key. Callers add read, store and cover.
TableField item_field(const QString& list, const QString& item_key, int item, const QString& key, Tab tab,
                      const QString& caption, int stage)
{
    TableField f;
    f.place = {list, item_key, item, key};
    f.tab = tab_name(tab).caption;
    f.caption = caption;
    f.stage = stage;
    return f;
}

// The caption of an item, shown only.
TableField label_field(const QString& list, const QString& item_key, int item, Tab tab, const QString& label)
{
    // Stage 0 with only read and an empty cover set. The label carries the caption so the document
    // names each item. Its cover marks nothing, since no table bytes stand behind it.
    TableField f = item_field(list, item_key, item, QStringLiteral("label"), tab, label, 0);
    f.free_text = true;
    f.read = [label](const PagerTable&) { return QJsonValue(label); };
    f.cover = [](const PagerTable&, ByteMask&) {};
    return f;
}

TableField prompt_text(const QString& list, int i, Tab tab, const QString& caption, int stage)
{
    // Keyed "text" under box i, next to that box's label field.
    TableField f = item_field(list, QStringLiteral("box"), i, QStringLiteral("text"), tab, caption, stage);
    f.free_text = true;
    f.read = [i](const PagerTable& t) { return QJsonValue(read_prompt(t, i)); };
    // Anything but a JSON string is refused as malformed. A string is applied as typed text in
    // txtPrompt_<i>.
    f.store = [i](ImportState& s, const QJsonValue& v) {
        if (!v.isString())
            return s.refuse_malformed(json_type_error(v, "text"));
        return s.apply(EditAction::typed(QStringLiteral("txtPrompt_%1").arg(i), v.toString()));
    };
    // The footprint is computed from the table itself, so the bytes marked can change with its
    // contents.
    f.cover = [i](const PagerTable& t, ByteMask& m) { prompt_footprint(t, i).mark(m); };
    return f;
}

void add_prompts(std::vector<TableField>& out)
{
    const QString list = QStringLiteral("prompts");
    // Source prompts are skipped here, because add_source_prompts lists them with their enables.
    // The charge prompt is left out altogether. Every other box gives a label field and then a
    // text field.
    for (int i : prompt_boxes()) {
        if (is_source_prompt(i) || i == charge_prompt)
            continue;
        out.push_back(label_field(list, QStringLiteral("box"), i, Tab::Prompts, prompt_label(i)));
        out.push_back(prompt_text(list, i, Tab::Prompts, prompt_label(i), stage_prompts));
    }
}

void add_source_prompts(std::vector<TableField>& out)
{
    const QString list = QStringLiteral("source_prompts");
    // The range includes both ends. Every number in it must have a chkSource control, because the
    // pointer from find_bound is used at once.
    for (int i = first_source_prompt; i <= group_source_prompt; ++i) {
        const BoundControl* check = find_bound("chkSource", i);
        const QString label = qstr(check->caption);
        const FieldTag tag = check->field();
        out.push_back(label_field(list, QStringLiteral("box"), i, Tab::Source, label));

        // A greyed box is a byte of 2, which only a loaded table shows.
        TableField enabled = item_field(list, QStringLiteral("box"), i, QStringLiteral("enabled"), Tab::Source, label,
                                        stage_source_enables);
        // Reads three states: 2 gives "greyed", 1 gives true, any other value false, and a failed
        // load null.
        enabled.read = [tag](const PagerTable& t) {
            try {
                const int v = load_check(t, tag);
                return v == 2 ? QJsonValue(QStringLiteral("greyed")) : QJsonValue(v == 1);
            } catch (const LoadError&) {
                return QJsonValue(QJsonValue::Null);
            }
        };
        // Only true or false is taken, so a "greyed" value as read cannot be stored back; it is
        // refused as malformed.
        enabled.store = [i](ImportState& s, const QJsonValue& v) {
            if (!v.isBool())
                return s.refuse_malformed(json_type_error(v, "true or false"));
            return s.apply(EditAction::check(QStringLiteral("chkSource_%1").arg(i), v.toBool() ? 1 : 0));
        };
        enabled.cover = [tag](const PagerTable&, ByteMask& m) { Footprint::of(tag).mark(m); };
        out.push_back(std::move(enabled));

        // The text field's caption adds " prompt" to the enable's caption, so the two fields of
        // one box stay apart.
        out.push_back(prompt_text(list, i, Tab::Source, label + QStringLiteral(" prompt"), stage_source_texts));
    }
}

// The type list of melody slot k.
TableField melody_type(const QString& list, int k, const QString& label)
{
    // Only the first music_type_count(k) entries of music_type_items are offered, so slots can
    // offer different numbers of types.
    QStringList items;
    for (int e = 0; e < music_type_count(k); ++e)
        items << qstr(music_type_items[size_t(e)]);
    TableField type =
        item_field(list, QStringLiteral("slot"), k + 1, QStringLiteral("type"), Tab::Music, label, stage_melody_types);
    type.read = [k, items](const PagerTable& t) {
        // read_music gives one optional index per slot; a slot with none reads as null.
        const auto index = read_music(t)[size_t(k)];
        return index ? QJsonValue(items[*index]) : QJsonValue(QJsonValue::Null);
    };
    type.store = [k, items](ImportState& s, const QJsonValue& v) {
        const auto index = picked_item(s, items, v);
        if (!index)
            return false;
        return s.apply(EditAction::list(QStringLiteral("cboMusicType_%1").arg(k), *index));
    };
    type.cover = [k](const PagerTable&, ByteMask& m) { music_type_footprint(k).mark(m); };
    return type;
}

// The box shows the melody in the encoding the pager plays.
TableField melody_text(const QString& list, int k, const QString& label)
{
    QString slot_name = label;
    // Drops the " Music Type" or " Tone Type" suffix. For example, a label "Slot Music Type"
    // becomes the caption "Slot melody".
    slot_name.remove(QStringLiteral(" Music Type")).remove(QStringLiteral(" Tone Type"));
    TableField melody = item_field(list, QStringLiteral("slot"), k + 1, QStringLiteral("melody"), Tab::Music,
                                   slot_name + QStringLiteral(" melody"), stage_melodies);
    melody.free_text = true;
    melody.read = [k](const PagerTable& t) { return QJsonValue(read_UserMsc(t)[size_t(k)]); };
    melody.store = [k](ImportState& s, const QJsonValue& v) {
        if (!v.isString())
            return s.refuse_malformed(json_type_error(v, "text"));
        const QString text = v.toString();
        // Typed key by key: the box takes no key the melody cannot hold.
        for (const QChar c : text)
            if (const auto refusal = refused_melody_key(single_tone_mode(s.table), c)) {
                s.messages.info(*refusal);
                return false;
            }
        return s.apply(EditAction::typed(QStringLiteral("txtUser_%1").arg(k), text));
    };
    melody.cover = [k](const PagerTable& t, ByteMask& m) { melody_footprint(t, k).mark(m); };
    return melody;
}

void add_melodies(std::vector<TableField>& out)
{
    const QString list = QStringLiteral("melodies");
    // A trailing colon is chopped from the label, so the label, type and melody captions carry
    // none.
    for (int k = 0; k < melody_slot_count; ++k) {
        QString label = melody_label(k);
        if (label.endsWith(QLatin1Char(':')))
            label.chop(1);
        out.push_back(label_field(list, QStringLiteral("slot"), k + 1, Tab::Music, label));
        out.push_back(melody_type(list, k, label));
        out.push_back(melody_text(list, k, label));
    }
}

void add_passwords(std::vector<TableField>& out)
{
    // Both passwords sit in their own "passwords" section with no item. Each is keyed from its
    // caption, shown on the Status tab and imported in stage_passwords.
    const auto password = [](const QString& caption) {
        TableField f;
        f.place = {QStringLiteral("passwords"), QString(), 0, key_from_caption(caption)};
        f.tab = tab_name(Tab::Status).caption;
        f.caption = caption;
        f.free_text = true;
        f.stage = stage_passwords;
        return f;
    };

    // Store passes any JSON string on as typed text in txtPass. No checks on its length or
    // characters are made in this file.
    TableField pass = password(QStringLiteral("Password(4 Dec)"));
    pass.read = [](const PagerTable& t) { return QJsonValue(read_pass(t)); };
    pass.store = [](ImportState& s, const QJsonValue& v) {
        if (!v.isString())
            return s.refuse_malformed(json_type_error(v, "text"));
        return s.apply(EditAction::typed(QStringLiteral("txtPass"), v.toString()));
    };
    pass.cover = [](const PagerTable&, ByteMask& m) { pass_footprint().mark(m); };
    out.push_back(std::move(pass));

    // Built the same way as the first password, but reading read_pass1 and typing into txtPass1.
    TableField pass1 = password(QStringLiteral("R/W Password"));
    pass1.read = [](const PagerTable& t) { return QJsonValue(read_pass1(t)); };
    pass1.store = [](ImportState& s, const QJsonValue& v) {
        if (!v.isString())
            return s.refuse_malformed(json_type_error(v, "text"));
        return s.apply(EditAction::typed(QStringLiteral("txtPass1"), v.toString()));
    };
    pass1.cover = [](const PagerTable&, ByteMask& m) { pass1_footprint().mark(m); };
    out.push_back(std::move(pass1));
}

} // namespace

// Appends prompts, source prompts, melodies and passwords, in that order.
void add_text_fields(std::vector<TableField>& out)
{
    add_prompts(out);
    add_source_prompts(out);
    add_melodies(out);
    add_passwords(out);
}

} // namespace meridia::cli::fields
