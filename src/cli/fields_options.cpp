// The options of every tab: each generically bound control by its caption,
// stored by its binding and then by the effect its click has in the
// window. The coded lists of the tabs join them (fields_status.cpp).
#include "table_fields.h"

#include "editors/alerts.h"
#include "editors/capcode_rows.h"
#include "editors/generic_binding.h"
#include "editors/logo_language.h"
#include "editors/pager_menu.h"
#include "editors/source_prompts.h"

#include <QHash>

namespace meridia::cli::fields {

namespace {

constexpr int silent_off_alert_disable = 4;
constexpr int alert_volume_off = 90;
constexpr int user_music_type = 35;
constexpr int always_vibrate = 45;
constexpr int music_manual_write = 47;

// The window hides these at start-up: this family has no alert volume
// setting, no volume-off switch and does not vibrate in the charger.
bool hidden_in_this_family(const BoundControl& c)
{
    return (c.array == "cboCtl" && c.index == 4) || (c.array == "chkCtl" && (c.index == 90 || c.index == 44));
}

// Capcode rows and source prompt enables are fields of their own lists.
bool is_option(const BoundControl& c)
{
    return !c.group.empty() && c.array != "chkSource" && !hidden_in_this_family(c);
}

const FieldTag& check_tag(int index)
{
    static const auto tags = [] {
        std::array<FieldTag, 128> out{};
        for (const auto& c : bound_controls())
            if (c.array == "chkCtl" && c.index >= 0 && c.index < int(out.size()))
                out[size_t(c.index)] = c.field();
        return out;
    }();
    return tags[size_t(index)];
}

// chkCtl(index) as the window loads it.
int check_value(const PagerTable& t, int index) { return load_check(t, check_tag(index)); }

QString caption_text(std::string_view caption)
{
    QString text = qstr(caption);
    text.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return text;
}

// ---- the pager's menu ------------------------------------------------------

// menu_icon as the window calls it: the switches as its boxes show them,
// the alert switches and "User's Capcode Music Type" as their boxes stand.
bool run_menu_icon(ImportState& s, int changed, const std::array<bool, menu_entry_count>& off)
{
    MenuSwitches sw;
    sw.off = off;
    sw.silent_off_alert_disable = check_value(s.table, silent_off_alert_disable) == 1;
    sw.alert_volume_off = check_value(s.table, alert_volume_off) == 1;
    return !menu_icon(s.table, changed, sw, check_value(s.table, user_music_type) == 1, s.messages).refused;
}

// ---- effects of bound options ----------------------------------------------

bool always_vibrate_clicked(ImportState& s)
{
    const bool checked = check_value(s.table, always_vibrate) == 1;
    store_always_vibrate(s.table, checked);
    if (!checked) {
        s.messages.info(alert_type_enable_message);
        return true;
    }
    s.messages.info(alert_type_disable_message);
    // "Set Alert Type Off" is checked for the user, which runs its click.
    if (!read_menu_switches(s.table)[set_alert_type_entry])
        return menu_switch_clicked(s, set_alert_type_entry, true);
    return true;
}

bool user_music_type_clicked(ImportState& s)
{
    PagerTable& t = s.table;
    const bool checked = check_value(t, user_music_type) == 1;
    const bool alert_type_off = read_menu_switches(t)[set_alert_type_entry];
    store_user_music_type(t, checked, s.tone_index);
    // The default tone list was shown while the capcodes had no melodies
    // of their own and the pager offered no alert type to choose.
    if (checked && tone_list_visible(false, alert_type_off))
        s.messages.info(default_tones_disable_message);
    else if (alert_type_off && !checked)
        s.messages.info(default_tones_enable_message);
    if (checked)
        return true;
    if (check_value(t, always_vibrate) == 1) {
        store_check(t, check_tag(always_vibrate), 0);
        if (!always_vibrate_clicked(s))
            return false;
    }
    if (check_value(t, music_manual_write) == 1)
        store_check(t, check_tag(music_manual_write), 0);
    return true;
}

bool check_stored(ImportState& s, int index)
{
    PagerTable& t = s.table;
    switch (index) {
    case 68:
        filter_to_maildrop_clicked(t, s.rows.long_pair, s.messages);
        return true;
    case 0:
        store_time_auto_update_marker(t, check_value(t, 0) == 1);
        return true;
    case 37:
        store_key_lamp_marker(t, check_value(t, 37) == 1);
        return true;
    case silent_off_alert_disable:
    case alert_volume_off:
        return run_menu_icon(s, set_alert_type_entry, read_menu_switches(t));
    case user_music_type:
        return user_music_type_clicked(s);
    case always_vibrate:
        return always_vibrate_clicked(s);
    default:
        return true;
    }
}

// "Prompt Control" after its store. "Auto Cap." asks first; without a Yes
// the window puts the old mode back, and the document asked for more
// than the answer allows.
bool prompt_control_clicked(ImportState& s, int before)
{
    switch (prompt_control_stored(s.table, before, s.messages)) {
    case PromptControlAnswer::Reverted:
        return s.refuse(QStringLiteral("not changed: the question was answered No"));
    case PromptControlAnswer::LoadCapcodes:
        load_capcodes_as_prompts(s.table, s.rows.text, s.rows.long_pair, s.messages);
        break;
    case PromptControlAnswer::Applied:
        break;
    }
    if (source_prompt_mode(s.table) == source_mode_disable)
        clear_manual_write(s.table);
    return true;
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

TableField bound_option(const BoundControl& c)
{
    const FieldTag tag = c.field();
    const TabName& tab = tab_name(c.tab);
    TableField f;
    f.place = {QStringLiteral("options.") + tab.key, QString(), 0, key_from_caption(qstr(c.caption))};
    f.tab = tab.caption;
    f.caption = caption_text(c.caption);
    f.stage = stage_options;
    f.cover = [tag](const PagerTable&, ByteMask& m) { Footprint::of(tag).mark(m); };

    if (c.type() == ControlType::Check) {
        const int index = c.index;
        f.read = [tag](const PagerTable& t) {
            try {
                return QJsonValue(load_check(t, tag) == 1);
            } catch (const LoadError&) {
                return QJsonValue(QJsonValue::Null);
            }
        };
        f.store = [tag, index](ImportState& s, const QJsonValue& v) {
            if (!v.isBool())
                return s.refuse_malformed(json_type_error(v, "true or false"));
            store_check(s.table, tag, v.toBool() ? 1 : 0);
            return check_stored(s, index);
        };
        return f;
    }

    if (c.array == "cboCtl" && c.index == 2) {
        f.stage = stage_prompt_control;
        f.read = [tag](const PagerTable& t) {
            const PromptControlList pc = prompt_control_list(t);
            const auto index = shown_list_index(t, tag, int(pc.items.size()), pc.list_offset);
            return index ? QJsonValue(qstr(pc.items[size_t(*index)])) : QJsonValue(QJsonValue::Null);
        };
        f.store = [tag](ImportState& s, const QJsonValue& v) {
            const PromptControlList pc = prompt_control_list(s.table);
            const QStringList offered = item_texts(pc.items);
            const auto index = picked_item(s, offered, v);
            if (!index)
                return false;
            const int before = source_prompt_mode(s.table);
            store_list(s.table, tag, *index, pc.list_offset);
            return prompt_control_clicked(s, before);
        };
        return f;
    }

    const QStringList items = item_texts(c.items);
    if (c.array == "cboRDC") {
        // The reminder's own bytes decide what the list shows; the bits of
        // its tag are what the list falls back on.
        f.read = [tag, items](const PagerTable& t) {
            auto index = reminder_index(t);
            if (!index)
                index = shown_list_index(t, tag, int(items.size()), 0);
            return index ? QJsonValue(items[*index]) : QJsonValue(QJsonValue::Null);
        };
        f.store = [items](ImportState& s, const QJsonValue& v) {
            const auto index = picked_item(s, items, v);
            if (!index)
                return false;
            store_reminder(s.table, *index);
            return true;
        };
        f.cover = [tag](const PagerTable&, ByteMask& m) {
            Footprint::of(tag).mark(m);
            reminder_footprint().mark(m);
        };
        return f;
    }
    if (c.array == "cbologo") {
        f.read = [tag, items](const PagerTable& t) {
            const auto index = logo_index(t, tag);
            return index ? QJsonValue(items[*index]) : QJsonValue(QJsonValue::Null);
        };
        f.store = [tag, items](ImportState& s, const QJsonValue& v) {
            const auto index = picked_item(s, items, v);
            if (!index)
                return false;
            store_logo_font(s.table, tag, *index);
            return true;
        };
        return f;
    }
    f.read = [tag, items](const PagerTable& t) {
        const auto index = shown_list_index(t, tag, int(items.size()), 0);
        return index ? QJsonValue(items[*index]) : QJsonValue(QJsonValue::Null);
    };
    f.store = [tag, items](ImportState& s, const QJsonValue& v) {
        const auto index = picked_item(s, items, v);
        if (!index)
            return false;
        store_list(s.table, tag, *index, prompt_control_list(s.table).list_offset);
        return true;
    };
    return f;
}

} // namespace

// chkMenu(entry) now shows `off`. With the alert type off the silent-off
// alert must be off too: its box is checked, and its own click rebuilds
// the list before this one does.
bool menu_switch_clicked(ImportState& s, int entry, bool off)
{
    auto switches = read_menu_switches(s.table);
    switches[size_t(entry)] = off;
    if (entry == set_alert_type_entry && off && check_value(s.table, silent_off_alert_disable) != 1) {
        store_check(s.table, check_tag(silent_off_alert_disable), 1);
        if (!run_menu_icon(s, set_alert_type_entry, switches))
            return false;
    }
    return run_menu_icon(s, entry, switches);
}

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
