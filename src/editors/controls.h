#pragma once
#include <QString>

// The controls the edit rules name, by their index in the window's control
// arrays (chkCtl(i), cboCtl(i)); the caption each shows is beside it. The
// per-row controls of the capcode rows are found with en_index() and its
// neighbours (bound_fields.h).
namespace meridia::ctl {

// chkCtl
inline constexpr int time_auto_update = 0;          // "Time Auto Update"
inline constexpr int frequency_modification = 3;    // "Frequency Modification"
inline constexpr int silent_off_alert_disable = 4;  // "Silent off Alert Disable"
inline constexpr int direct_show_lamp_on = 8;       // "Direct Show Lamp On"
inline constexpr int cap11_enable = 20;             // "En" of Cap #11, shown only with "World Wild Music"
inline constexpr int direct_show_until_key = 26;    // "Direct Show Until Press Key"
inline constexpr int user_music_type = 35;          // "User's Capcode Music Type"
inline constexpr int rd_key_switch_alert = 36;      // "RD Key Switch Alert"
inline constexpr int push_key_lamp = 37;            // "Push Key Lamp On Enable"
inline constexpr int rd_key_delete = 38;            // "RD Key Delete Enable"
inline constexpr int cap_priority_modification = 42; // "Cap. Priority Modification"
inline constexpr int multiple_source_prompt = 43;   // "Multiple Source Prompt"
inline constexpr int vibrate_off_in_charger = 44;   // "Vibrate Off In Charger"
inline constexpr int always_vibrate = 45;           // "Always Vibrate"
inline constexpr int source_manual_write = 46;      // "Manual Write" of the source prompts
inline constexpr int music_manual_write = 47;       // "Manual Write" of the melodies
inline constexpr int multiple_tone = 66;            // "Multiple Tone"
inline constexpr int filter_to_maildrop = 68;       // "Filter to Maildrop"
inline constexpr int reminder_select_tone = 87;     // "Reminder Select Tone"
inline constexpr int out_of_range_repeat = 89;      // "Repeat Out-of Range Alert"
inline constexpr int alert_volume_off = 90;         // "Alert Volume and Length Off"

// cboCtl
inline constexpr int paging_display = 0;            // "Paging Display": "Page Count", "Direct"
inline constexpr int prompt_control = 2;            // "Prompt Control"
inline constexpr int music_style = 3;               // "Music Style"
inline constexpr int alert_volume = 4;              // "Alert Volume Level(5=Max)"
inline constexpr int cap2_type = 8;                 // message type of Cap #02

// The object names the window gives them.
inline QString chk(int index) { return QStringLiteral("chkCtl_%1").arg(index); }
inline QString cbo(int index) { return QStringLiteral("cboCtl_%1").arg(index); }

} // namespace meridia::ctl
