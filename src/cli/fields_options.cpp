// The options of every tab: each generically bound control by its caption,
// set by the action its control takes in the window. The coded lists of the tabs join them (fields_status.cpp).
#include "table_fields.h"

#include "editors/alerts.h"
#include "editors/controls.h"
#include "editors/capcode_rows.h"
#include "editors/generic_binding.h"
#include "editors/logo_language.h"
#include "editors/pager_menu.h"
#include "editors/source_prompts.h"

#include <QHash>

namespace meridia::cli::fields {

namespace {

// Capcode rows and source prompt enables are fields of their own lists.
bool is_option(const BoundControl& c)
{
    return !c.group.empty() && c.array != "chkSource" && !c.hidden_in_family;
}

QString caption_text(std::string_view caption)
{
    QString text = qstr(caption);
    text.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return text;
}

// ---- one bound control -----------------------------------------------------

std::optional<int> shown_list_index(const PagerTable& t, const FieldTag& tag, int count, int offset)
{
    PagerTable copy = t; // the alert volume's load clamps its byte: showing must not
    try {
        return load_list(copy, tag, count, offset);
    } catch (const LoadError&) {
        return std::nullopt;
    }
}

// A check box: true or false, clicked as in the window.
void check_option(TableField& f, const FieldTag& tag, const QString& name)
{
    f.read = [tag](const PagerTable& t) {
        try {
            return QJsonValue(load_check(t, tag) == 1);
        } catch (const LoadError&) {
            return QJsonValue(QJsonValue::Null);
        }
    };
    f.store = [name](ImportState& s, const QJsonValue& v) {
        if (!v.isBool())
            return s.refuse_malformed(json_type_error(v, "true or false"));
        return s.apply(EditAction::check(name, v.toBool() ? 1 : 0));
    };
}

// "Prompt Control": the entries it offers depend on "Multiple Source Prompt".
void prompt_control_option(TableField& f, const FieldTag& tag, const QString& name)
{
    f.stage = stage_prompt_control;
    f.read = [tag](const PagerTable& t) {
        const PromptControlList pc = prompt_control_list(t);
        const auto index = shown_list_index(t, tag, int(pc.items.size()), pc.list_offset);
        return index ? QJsonValue(qstr(pc.items[size_t(*index)])) : QJsonValue(QJsonValue::Null);
    };
    f.store = [name](ImportState& s, const QJsonValue& v) {
        const QStringList offered = item_texts(prompt_control_list(s.table).items);
        const auto index = picked_item(s, offered, v);
        return index && s.apply(EditAction::list(name, *index));
    };
}

void reminder_option(TableField& f, const FieldTag& tag, const QString& name, const QStringList& items)
{
    // The reminder's own bytes decide what the list shows; the bits of
    // its tag are what the list falls back on.
    f.read = [tag, items](const PagerTable& t) {
        auto index = reminder_index(t);
        if (!index)
            index = shown_list_index(t, tag, int(items.size()), 0);
        return index ? QJsonValue(items[*index]) : QJsonValue(QJsonValue::Null);
    };
    f.store = [name, items](ImportState& s, const QJsonValue& v) {
        const auto index = picked_item(s, items, v);
        return index && s.apply(EditAction::list(name, *index));
    };
    f.cover = [tag](const PagerTable&, ByteMask& m) {
        Footprint::of(tag).mark(m);
        reminder_footprint().mark(m);
    };
}

void logo_option(TableField& f, const FieldTag& tag, const QStringList& items)
{
    f.read = [tag, items](const PagerTable& t) {
        const auto index = logo_index(t, tag);
        return index ? QJsonValue(items[*index]) : QJsonValue(QJsonValue::Null);
    };
    f.store = [items](ImportState& s, const QJsonValue& v) {
        const auto index = picked_item(s, items, v);
        return index && s.apply(EditAction::list(QStringLiteral("cbologo"), *index));
    };
}

void list_option(TableField& f, const FieldTag& tag, const QString& name, const QStringList& items)
{
    f.read = [tag, items](const PagerTable& t) {
        const auto index = shown_list_index(t, tag, int(items.size()), 0);
        return index ? QJsonValue(items[*index]) : QJsonValue(QJsonValue::Null);
    };
    f.store = [name, items](ImportState& s, const QJsonValue& v) {
        const auto index = picked_item(s, items, v);
        return index && s.apply(EditAction::list(name, *index));
    };
}

TableField bound_option(const BoundControl& c)
{
    const FieldTag tag = c.field();
    const QString name = QString::fromStdString(c.object_name());
    const TabName& tab = tab_name(c.tab);
    TableField f;
    f.place = {QStringLiteral("options.") + tab.key, QString(), 0, key_from_caption(qstr(c.caption))};
    f.tab = tab.caption;
    f.caption = caption_text(c.caption);
    f.stage = stage_options;
    f.cover = [tag](const PagerTable&, ByteMask& m) { Footprint::of(tag).mark(m); };

    const QStringList items = item_texts(c.items);
    if (c.type() == ControlType::Check)
        check_option(f, tag, name);
    else if (c.array == "cboCtl" && c.index == ctl::prompt_control)
        prompt_control_option(f, tag, name);
    else if (c.array == "cboRDC")
        reminder_option(f, tag, name, items);
    else if (c.array == "cbologo")
        logo_option(f, tag, items);
    else
        list_option(f, tag, name, items);
    return f;
}

} // namespace

void add_option_fields(std::vector<TableField>& out)
{
    const auto first = out.size();
    for (const auto& c : bound_controls())
        if (is_option(c))
            out.push_back(bound_option(c));
    add_status_fields(out);

    // Two controls of one tab may share a caption: the later ones are
    // numbered in the window's order, "_2" on.
    QHash<QString, int> seen;
    for (auto i = first; i < out.size(); ++i) {
        const int n = ++seen[out[i].place.section + QLatin1Char('.') + out[i].place.key];
        if (n > 1)
            out[i].place.key += QStringLiteral("_%1").arg(n);
    }
}

} // namespace meridia::cli::fields
