#pragma once
#include "coded_list.h"
#include "core/messages.h"
#include "footprint.h"
#include "table/pager_table.h"

#include <array>
#include <cstdint>
#include <optional>

namespace meridia {

// The alert and status options of the "Alerts && Status" tab whose lists
// stand for coded bytes rather than plain bit groups. Each store takes the
// list index the user picked; each load returns the index to show, or
// nullopt when the table holds a value no item stands for (the list then
// stays where it was and the table is left alone).
//
// The time lists count in the pager's ticks of about 0.7 s.

// cboRDC, "Reminder Duration Control": a 16-bit tick count at 0x3C4 (low
// byte) and 0x3C5 (high byte), the one number the pager keeps low byte first.
inline constexpr std::array<CodedItem, 6> reminder_items = {{
    {"Disable", 0}, {"30 seconds", 43}, {"1 minute", 86}, {"2 minutes", 172}, {"10 minutes", 857}, {"60 minutes", 5143},
}};
void store_reminder(PagerTable& t, int index);
std::optional<int> reminder_index(const PagerTable& t);
Footprint reminder_footprint();

// cboPersonAlert, "Personal Alert Length": seconds in byte 0x383, 0 for
// an alert that sounds until a key is pressed.
inline constexpr std::array<CodedItem, 5> person_alert_items = {{
    {"continuous", 0}, {"2 seconds", 2}, {"8 seconds", 8}, {"16 seconds", 16}, {"32 seconds", 32},
}};
void store_person_alert(PagerTable& t, int index);
std::optional<int> person_alert_index(const PagerTable& t);
Footprint person_alert_footprint();

// cboORA, "Out-of Range Alert": 0x596 bit 4 switches it off; the period
// in ticks at 0x5D5 is kept while it is off, so switching it on again
// with the same entry changes nothing else.
inline constexpr std::array<CodedItem, 4> out_of_range_items = {{
    {"Disable", -1}, {"1 Min", 86}, {"2 Min", 172}, {"3 Min", 255},
}};
void store_out_of_range(PagerTable& t, int index);
// A period that is neither of the first two shows as the longest entry.
int out_of_range_index(const PagerTable& t);
Footprint out_of_range_footprint(); // the switch and the period

// cboSLC, "Sequential Lockout": on/off in 0x3C bit 3, the time in bits 0-1.
inline constexpr std::array<std::string_view, 5> sequential_lockout_items = {
    "disable", "30 seconds", "60 seconds", "120 seconds", "175 seconds",
};
void store_sequential_lockout(PagerTable& t, int index);
int sequential_lockout_index(const PagerTable& t);
Footprint sequential_lockout_footprint();

// cboLamp: how long the lamp stays on with a page shown directly, in ticks
// at 0x5C0.
inline constexpr std::array<CodedItem, 4> lamp_items = {{
    {"10 sec", 14}, {"30 sec", 43}, {"60 sec", 86}, {"120 sec", 171},
}};
void store_lamp(PagerTable& t, int index);
std::optional<int> lamp_index(const PagerTable& t);
Footprint lamp_footprint();

// cboBatLev(i), "Bat. Gauge Level-Low/-Med/-High": the raw gauge reading
// at 0x3B2 + i. The three thresholds only make sense rising from low to
// high; a choice that breaks the order is still stored (the user may be
// about to fix the other one), with a warning.
inline const QString battery_order_warning =
    QStringLiteral("Waring ! You must let ( Level-High > Level-Med > Level-Low ).");
inline constexpr int battery_level_address = 0x3B2;
bool battery_levels_in_order(const PagerTable& t);
// Returns false when the levels are out of order (the warning was shown).
bool store_battery_level(PagerTable& t, int i, uint8_t value, Messages& messages);
// Index in this family's list (battery_levels).
std::optional<int> battery_level_index(const PagerTable& t, int i);
Footprint battery_level_footprint(int i);

// chkMailAlert, "Mail Alert": 0x3B bit 6; the per-capcode alert lengths
// only count while it is on.
bool mail_alert_on(const PagerTable& t);
void set_mail_alert(PagerTable& t, bool on);
Footprint mail_alert_switch_footprint();

// Markers the pager looks at besides the bound bits of the same options:
// 0x47 for "Time Auto Update" and 0x3B0 for "Push Key Lamp On Enable".
void store_time_auto_update_marker(PagerTable& t, bool checked);
void store_key_lamp_marker(PagerTable& t, bool checked);

} // namespace meridia
