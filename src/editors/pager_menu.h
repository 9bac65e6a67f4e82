#pragma once
#include "coded_list.h"
#include "core/messages.h"
#include "footprint.h"
#include "table/pager_table.h"

#include <array>
#include <optional>
#include <string_view>

namespace meridia {

// The pager's own function menu. Each of the eight entries t can be
// switched off with chkMenu(t); the entries that stay on are listed by
// their codes (t + 7) in the seven slots 0xF8-0xFE, from 0xFE downward in
// the order t = 7, 6, ..., 0, with 0x20 in the slots left over.
inline constexpr int menu_entry_count = 8;
inline constexpr int set_alert_type_entry = 6;
inline constexpr int cap_on_entry = 7;
inline constexpr std::array<std::string_view, menu_entry_count> menu_captions = {
    "Zoom In/Out Off", "Set Scroll Off", "Set Time Off", "Set Alarm Off",
    "Auto Sleep Off", "Power Off Off", "Set Alert Type Off", "CAP-ON Off",
};

inline const QString menu_refused_message = QStringLiteral("You must disable one option");

// The check boxes that decide the list.
struct MenuSwitches {
    std::array<bool, menu_entry_count> off{}; // chkMenu(t) checked
    bool silent_off_alert_disable = false;     // chkCtl(4)
    bool alert_volume_off = false;             // chkCtl(90)
};

struct MenuIconResult {
    // Every entry would be on: refused with the message, table list left as
    // it was; the caller puts chkMenu(changed) back.
    bool refused = false;
    bool tone_visible = false;         // cboTone
    bool cap_priority_visible = false; // "Cap. Priority Modification" chkCtl(42)
};

// Rebuilds the menu list after entry `changed` (or "Silent off Alert
// Disable" / "Alert Volume and Length Off", which pass 6) was clicked.
// "Set Alert Type" does not follow its own box: the pager drops it only
// when all three alert switches are off together.
//
// Eight entries on do not fit seven slots. The byte below the list, 0xF7,
// is the low byte of the operating frequency, so the eighth code is never
// written: 0x32 bit 6 says the list is full and "Zoom In/Out" is on too,
// and read_menu_switches reads it back that way.
MenuIconResult menu_icon(PagerTable& t, int changed, const MenuSwitches& s, bool user_music_type, Messages& messages);

// chkMenu(0..7) as the table gives them: an entry whose code is in the list
// (or, for "Zoom In/Out", whose code did not fit beside seven others) is
// on; bytes that are no entry's code are ignored. "Set Alert Type Off"
// follows 0x33 bit 1 instead.
std::array<bool, menu_entry_count> read_menu_switches(const PagerTable& t);
// What chkMenu(0..7) show: the list slots and the two bits above. The
// store also sets the pager's "CAP-ON Off" marker, which no box shows.
Footprint menu_switches_footprint();

// cboTone, the alert tone the pager uses while its own "Set Alert Type"
// entry is not offered: byte 0x31.
inline constexpr std::array<CodedItem, 14> tone_items = {{
    {"Tone 1", 1}, {"Tone 2", 2}, {"Tone 3", 3}, {"Tone 4", 4},
    {"Music 1", 17}, {"Music 2", 18}, {"Music 3", 19}, {"Music 4", 20},
    {"Music 5", 21}, {"Music 6", 22}, {"Music 7", 23}, {"Music 8", 24},
    {"Vibration", 32}, {"Alert & Vibrate", 34},
}};
void store_tone(PagerTable& t, int index);
std::optional<int> tone_index_of(const PagerTable& t);
Footprint tone_footprint();
inline bool tone_list_visible(bool user_music_type, bool set_alert_type_off)
{
    return !user_music_type && set_alert_type_off;
}

// "User's Capcode Music Type" (chkCtl(35)) after its own bit was stored:
// the companion bits the pager also checks, and the alert tone: 0x24 (the
// capcode's own melody) while checked, the last chosen tone `tone_index`
// when unchecked. Unchecking it also turns "Manual Write" (0x72D bit 4,
// inverted) off.
void store_user_music_type(PagerTable& t, bool checked, int tone_index);
inline const QString default_tones_disable_message = QStringLiteral("Default Tones Selection will be Disable");
inline const QString default_tones_enable_message = QStringLiteral("Default Tones Selection will be Enable");

// "Always Vibrate" (chkCtl(45)) after its own bit was stored: the marker
// 0x595 bit 1. While it is on the pager offers no alert type to choose.
void store_always_vibrate(PagerTable& t, bool checked);
inline const QString alert_type_disable_message = QStringLiteral("Set Alert Type Feature Will Be Disable!");
inline const QString alert_type_enable_message = QStringLiteral("Set Alert Type Feature Will Be Enable!");

} // namespace meridia
