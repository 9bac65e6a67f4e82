// The lists and switches of the "Alerts & Status" and "Prompts Edit" tabs
// that stand for coded bytes rather than bit groups: alert times, lamp,
// battery gauge, contrast, the pager's own menu and its default tone, and
// the prompt language.
#include "table_fields.h"

#include <cmath>

#include "editors/alerts.h"
#include "editors/contrast.h"
#include "editors/logo_language.h"
#include "editors/coded_list.h"
#include "editors/pager_menu.h"
#include "table/factory.h"

#include <algorithm>

namespace meridia::cli::fields {

namespace {

// Sets the parts every field in this file shares: section "options.<tab key>", no item, a key made
// from the caption, and the stage it imports in. The caller then sets read, store and cover.
TableField option(Tab tab, const QString& caption, int stage = stage_options)
{
    TableField f;
    f.place = {QStringLiteral("options.") + tab_name(tab).key, QString(), 0, key_from_caption(caption)};
    f.tab = tab_name(tab).caption;
    f.caption = caption;
    f.stage = stage;
    return f;
}

// A list whose entries stand for coded values: `index` says which entry
// the table selects (nullopt: none), `store` writes an entry.
TableField coded_list(Tab tab, const QString& caption, QStringList items,
                      std::function<std::optional<int>(const PagerTable&)> index,
                      std::function<void(ImportState&, int)> store, std::function<void(ByteMask&)> cover,
                      int stage = stage_options)
{
    TableField f = option(tab, caption, stage);
    // The index is checked against the entries, so an index outside 0..size-1 reads as null and
    // never reaches past the list. For example, with three entries an index of 3 gives null.
    f.read = [items, index](const PagerTable& t) {
        const auto i = index(t);
        return i && *i >= 0 && *i < items.size() ? QJsonValue(items[*i]) : QJsonValue(QJsonValue::Null);
    };
    // When picked_item gives no index, nothing is stored and the field returns false. Otherwise
    // store runs and the field returns true, because store hands back no result of its own.
    f.store = [items, store](ImportState& s, const QJsonValue& v) {
        const auto i = picked_item(s, items, v);
        if (!i)
            return false;
        store(s, *i);
        return true;
    };
    // The table is ignored: each list here marks a footprint that does not depend on its contents.
    f.cover = [cover](const PagerTable&, ByteMask& m) { cover(m); };
    return f;
}

void add_alert_fields(std::vector<TableField>& out)
{
    // person_alert_index already gives an optional. The two lists below wrap a plain index in
    // std::optional, so the range check in coded_list is their only path to null.
    out.push_back(coded_list(
        Tab::Status, QStringLiteral("Personal Alert Length"), item_texts(person_alert_items), person_alert_index,
        [](ImportState& s, int i) { s.apply(EditAction::list(QStringLiteral("cboPersonAlert"), i)); },
        [](ByteMask& m) { person_alert_footprint().mark(m); }));
    out.push_back(coded_list(
        Tab::Status, QStringLiteral("Out-of Range Alert"), item_texts(out_of_range_items),
        [](const PagerTable& t) { return std::optional(out_of_range_index(t)); },
        [](ImportState& s, int i) { s.apply(EditAction::list(QStringLiteral("cboORA"), i)); },
        [](ByteMask& m) { out_of_range_footprint().mark(m); }));
    out.push_back(coded_list(
        Tab::Status, QStringLiteral("Sequential Lockout"), item_texts(sequential_lockout_items),
        [](const PagerTable& t) { return std::optional(sequential_lockout_index(t)); },
        [](ImportState& s, int i) { s.apply(EditAction::list(QStringLiteral("cboSLC"), i)); },
        [](ByteMask& m) { sequential_lockout_footprint().mark(m); }));

    // A plain switch: read gives true or false from mail_alert_on and never null. Store takes only
    // a JSON bool and clicks chkMailAlert with 1 or 0.
    TableField mail = option(Tab::Status, QStringLiteral("Mail Alert"));
    mail.read = [](const PagerTable& t) { return QJsonValue(mail_alert_on(t)); };
    mail.store = [](ImportState& s, const QJsonValue& v) {
        if (!v.isBool())
            return s.refuse_malformed(json_type_error(v, "true or false"));
        return s.apply(EditAction::check(QStringLiteral("chkMailAlert"), v.toBool() ? 1 : 0));
    };
    mail.cover = [](const PagerTable&, ByteMask& m) { mail_alert_switch_footprint().mark(m); };
    out.push_back(std::move(mail));

    out.push_back(coded_list(
        Tab::Status, QStringLiteral("Lamp Time"), item_texts(lamp_items), lamp_index,
        [](ImportState& s, int i) { s.apply(EditAction::list(QStringLiteral("cboLamp"), i)); },
        [](ByteMask& m) { lamp_footprint().mark(m); }));
}

void add_battery_fields(std::vector<TableField>& out)
{
    // Index 0 is Low, 1 Med and 2 High. Each lambda captures its own i, so its read, store and
    // cover all aim at that level and its control cboBatLev_<i>.
    const char* battery_captions[] = {"Bat. Gauge Level-Low", "Bat. Gauge Level-Med", "Bat. Gauge Level-High"};
    for (int i = 0; i < 3; ++i) {
        out.push_back(coded_list(
            Tab::Status, QString::fromLatin1(battery_captions[i]), item_texts(battery_levels),
            [i](const PagerTable& t) { return battery_level_index(t, i); },
            [i](ImportState& s, int index) {
                // The order of the three is judged once all are stored: the
                // window warns at every pick, which only makes sense one at a time.
                s.apply(EditAction::list(QStringLiteral("cboBatLev_%1").arg(i), index));
                // Discards what the pick left in s.messages, so storing the levels one after
                // another gives no order warnings. battery_levels_changed marks that the three
                // must be judged together afterwards.
                s.messages.take();
                s.battery_levels_changed = true;
            },
            [i](ByteMask& m) { battery_level_footprint(i).mark(m); }));
    }
}

TableField contrast_field()
{
    TableField contrast = option(Tab::Status, QStringLiteral("Contrast"));
    contrast.read = [](const PagerTable& t) {
        // The value shown is clamped into contrast_min..contrast_max, so a table byte outside the
        // slider's range still reads as a number that store would accept.
        return QJsonValue(std::clamp(contrast_to_load(t), contrast_min, contrast_max));
    };
    contrast.store = [](ImportState& s, const QJsonValue& v) {
        // A non-number gives -1 here, but isDouble refuses it first as malformed. A fraction such
        // as 3.5 fails the floor test and is also malformed. A whole number past either bound,
        // such as contrast_max + 1, is refused as out of range instead.
        const double d = v.toDouble(-1);
        const QString wanted = QStringLiteral("expects a whole number from %1 to %2").arg(contrast_min).arg(contrast_max);
        if (!v.isDouble() || d != std::floor(d))
            return s.refuse_malformed(wanted);
        if (d < contrast_min || d > contrast_max)
            return s.refuse(wanted);
        // The document holds no loaded value to tell the user's contrast from.
        return s.apply(EditAction::slider(QStringLiteral("Slider1"), int(d), 0));
    };
    contrast.cover = [](const PagerTable&, ByteMask& m) { contrast_footprint().mark(m); };
    return contrast;
}

// The pager's own menu and the tone it alerts with while it offers no alert type.
void add_menu_fields(std::vector<TableField>& out)
{
    // There is one switch per menu entry. Each one reads its own element of read_menu_switches and
    // clicks chkMenu_<entry>. All of them mark the same menu_switches_footprint.
    for (int entry = 0; entry < menu_entry_count; ++entry) {
        TableField f = option(Tab::Status, qstr(menu_captions[size_t(entry)]));
        f.read = [entry](const PagerTable& t) { return QJsonValue(read_menu_switches(t)[size_t(entry)]); };
        f.store = [entry](ImportState& s, const QJsonValue& v) {
            if (!v.isBool())
                return s.refuse_malformed(json_type_error(v, "true or false"));
            return s.apply(EditAction::check(QStringLiteral("chkMenu_%1").arg(entry), v.toBool() ? 1 : 0));
        };
        f.cover = [](const PagerTable&, ByteMask& m) { menu_switches_footprint().mark(m); };
        out.push_back(std::move(f));
    }

    // The tone list uses tone_index_of directly as its index function. Its entries come from
    // tone_items.
    out.push_back(coded_list(
        Tab::Status, QStringLiteral("Default Alert Tone"), item_texts(tone_items), tone_index_of,
        [](ImportState& s, int i) { s.apply(EditAction::list(QStringLiteral("cboTone"), i)); },
        [](ByteMask& m) { tone_footprint().mark(m); }));
}

} // namespace

// Appends in a fixed order: alert lists, battery gauges, contrast, menu switches with the tone,
// then the prompt language. add_option_fields numbers repeated keys in this order. The language
// field alone sits on the Prompts tab and imports in stage_language.
void add_status_fields(std::vector<TableField>& out)
{
    add_alert_fields(out);
    add_battery_fields(out);
    out.push_back(contrast_field());
    add_menu_fields(out);
    out.push_back(coded_list(
        Tab::Prompts, QStringLiteral("Prompt Language Type"), item_texts(prompt_languages), language_index,
        [](ImportState& s, int i) { s.apply(EditAction::list(QStringLiteral("cboLng"), i)); },
        [](ByteMask& m) { language_footprint().mark(m); }, stage_language));
}

} // namespace meridia::cli::fields
