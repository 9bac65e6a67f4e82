/*
 * Maps the pager's function-menu boxes, the alert tone and a few companion bits onto table bytes
 * and bits. menu_icon writes the entries that are on into the slots 0xF8-0xFE plus a full-list
 * bit, and read_menu_switches reads that layout back. The footprint functions name the bytes the
 * boxes show. Both the tone box and store_user_music_type write the tone byte 0x31.
 */
#include "pager_menu.h"

namespace meridia {

namespace {

constexpr int list_top = 0xF7; // slot s is byte list_top + s, s = 1..7
constexpr int slot_count = 7;
constexpr uint8_t empty_slot = 0x20;
constexpr int first_code = 7;
constexpr uint8_t own_melody_tone = 0x24;
// Set when all eight entries are on: "Zoom In/Out" is the eighth.
constexpr int list_full_address = 0x32;
constexpr int list_full_bit = 6;
// Cleared while "Set Alert Type" is switched off.
constexpr int alert_type_address = 0x33;
constexpr int alert_type_bit = 1;
// The pager's own marker of "CAP-ON Off", not shown by any box.
constexpr int cap_on_marker_address = 0x595;
constexpr int cap_on_marker_bit = 0;
constexpr int tone_address = 0x31;

} // namespace

MenuIconResult menu_icon(PagerTable& t, int changed, const MenuSwitches& s, bool user_music_type, Messages& messages)
{
    MenuIconResult result;
    if (changed == set_alert_type_entry)
        tbl_write_bits(t, alert_type_address, alert_type_bit, s.off[set_alert_type_entry] ? 0 : 1, 1);

    const int alert_switches_off =
        int(s.silent_off_alert_disable) + int(s.alert_volume_off) + int(s.off[set_alert_type_entry]);

    bool any_off = false;
    for (bool off : s.off)
        any_off = any_off || off;
    if (!any_off) {
        messages.info(menu_refused_message);
        result.refused = true;
        return result;
    }

    int p = slot_count;
    for (int u = menu_entry_count - 1; u >= 0; --u) {
        // Entry 6 counts as on unless all three alert switches are off. Example: only chkMenu(6)
        // checked with both alert switches clear gives 1, so all eight entries are on, p ends at
        // -1 and 0x32 bit 6 is set.
        const bool on = u == set_alert_type_entry ? alert_switches_off != 3 : !s.off[u];
        if (!on)
            continue;
        // The highest entry that is on lands in 0xFE. An eighth entry would reach p = 0, the
        // frequency byte, so it is only counted.
        if (p >= 1)
            t.set(list_top + p, static_cast<uint8_t>(u + first_code));
        --p;
    }
    tbl_write_bits(t, list_full_address, list_full_bit, p < 0 ? 1 : 0, 1);
    // Slots below the last written one are blanked; for example, six entries on leave 0xF8 as
    // 0x20.
    for (int q = p; q >= 1; --q)
        t.set(list_top + q, empty_slot);

    tbl_write_bits(t, cap_on_marker_address, cap_on_marker_bit, s.off[cap_on_entry] ? 1 : 0, 1);
    result.tone_visible = tone_list_visible(user_music_type, s.off[set_alert_type_entry]);
    result.cap_priority_visible = !s.off[cap_on_entry];
    return result;
}

Footprint menu_switches_footprint()
{
    return Footprint()
        .bytes(list_top + 1, slot_count)
        .bits(list_full_address, list_full_bit, 1)
        .bits(alert_type_address, alert_type_bit, 1);
}

std::array<bool, menu_entry_count> read_menu_switches(const PagerTable& t)
{
    std::array<bool, menu_entry_count> off;
    off.fill(true);
    for (int s = 1; s <= slot_count; ++s) {
        const int code = t.at(list_top + s);
        if (code >= first_code && code < first_code + menu_entry_count)
            off[code - first_code] = false;
    }
    if (tbl_read_bits(t, list_full_address, list_full_bit, 1) == 1)
        off[0] = false;
    // This overrides whatever the list holds for code 13, because the list keeps entry 6 while any
    // alert switch is still on.
    off[set_alert_type_entry] = tbl_read_bits(t, alert_type_address, alert_type_bit, 1) == 0;
    return off;
}

void store_tone(PagerTable& t, int index)
{
    // An index outside tone_items, negative included, leaves 0x31 unchanged.
    if (index >= 0 && index < static_cast<int>(tone_items.size()))
        t.set(tone_address, static_cast<uint8_t>(tone_items[index].value));
}

std::optional<int> tone_index_of(const PagerTable& t) { return index_of_value(tone_items, t.at(tone_address)); }

Footprint tone_footprint() { return Footprint().bytes(tone_address, 1); }

void store_user_music_type(PagerTable& t, bool checked, int tone_index)
{
    const int v = checked ? 0 : 1;
    tbl_write_bits(t, 0x32, 7, v, 1);
    tbl_write_bits(t, 0x715, 1, v, 1);
    tbl_write_bits(t, 0x715, 3, v, 1);
    tbl_write_bits(t, 0x715, 4, v, 1);
    tbl_write_bits(t, 0x72D, 7, v, 1);
    // 0x24 is not among the tone_items values, so while checked 0x31 holds no listed tone;
    // unchecking writes the tone back from tone_index.
    if (checked) {
        t.set(tone_address, own_melody_tone);
    } else {
        store_tone(t, tone_index);
        tbl_write_bits(t, 0x72D, 4, 1, 1);
    }
}

void store_always_vibrate(PagerTable& t, bool checked) { tbl_write_bits(t, 0x595, 1, checked ? 1 : 0, 1); }

} // namespace meridia
