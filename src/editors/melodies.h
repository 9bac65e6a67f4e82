#pragma once
#include "footprint.h"
#include "table/pager_table.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace meridia {

// The twenty melody slots of the pager: one per capcode, three filter-match
// sounds and the reminder. Each has a type (a built-in tone, the user melody
// or a silent alert) and a user melody of 16 steps kept twice: as an on/off
// pattern of the pager's one beep pitch and as a row of note codes. The
// melody mode bit of the pager decides which of the two the pager plays, so
// the editor shows and edits only that one; the other stays as it was.

inline constexpr int melody_slot_count = 20;
inline constexpr int melody_steps = 16;
inline constexpr int reminder_slot = 17;

struct MelodySlot {
    int type;     // type byte
    int pattern;  // single-tone pattern, 2 bytes, first step in bit 7
    int notes;    // multi-tone melody, one note code per step
};

MelodySlot melody_slot(int k);
QString melody_label(int k); // lblCapMsc(k)

// The type lists. The first and the reminder slot offer only "User" and the
// seven tones; the reminder numbers its tones differently from every other
// slot (its codes follow the pager's reminder player, not the alert player).
enum MusicEntry { User = 0, Tone1, Tone2, Tone3, Tone4, Tone5, Tone6, Tone7, Vibration, FlashOnly, DiscreteBeep };
inline constexpr std::array<std::string_view, 11> music_type_items = {
    "User", "Tone 1", "Tone 2", "Tone 3", "Tone 4", "Tone 5", "Tone 6", "Tone 7", "Vibration", "Flash Only", "Discrete Beep",
};
int music_type_count(int k);
uint8_t music_type_code(int k, int list_index);
// The first entry of slot k's list whose code is `code`; nullopt when none is.
std::optional<int> music_type_index(int k, uint8_t code);

// read_music: the entry each type list shows (nullopt: the list and its
// melody box stay as they are). The melody box is shown only for "User".
std::array<std::optional<int>, melody_slot_count> read_music(const PagerTable& t);
// cboMusicType_Click: stores the entry's code in the slot's type byte.
void store_music_type(PagerTable& t, int k, int list_index);
Footprint music_type_footprint(int k);

// Bit 2 of 0x596: 1 = single-tone (the box shows "0"/"1"), 0 = multi-tone
// ("Multiple Tone" checked, the box shows notes).
bool single_tone_mode(const PagerTable& t);

// What melody box k shows: the pattern or the notes, as the mode decides.
Footprint melody_footprint(const PagerTable& t, int k);

// The note letters: upper case one octave, lower case the octave above,
// "0" a rest. A code is the pager's tone divisor.
QChar code_to_note(uint8_t code);  // any other byte shows as a space
uint8_t note_to_code(QChar note);  // any other character stores its ANSI code
// The pitch of a code: 500000 / (code + 1) / 2 Hz, halves rounded to even.
int tone_frequency(int code);

QString read_SingleMsc(const PagerTable& t, int k);
QString read_MultiMsc(const PagerTable& t, int k);
// read_UserMsc: every box in the current mode.
std::array<QString, melody_slot_count> read_UserMsc(const PagerTable& t);

// The box text as stored: the first 16 characters, padded with "0".
QString pad_melody(const QString& text);
// Store a box and return the padded text it shows afterwards.
QString Single_Data(PagerTable& t, int k, const QString& text);
QString Multi_Data(PagerTable& t, int k, const QString& text);
QString User_Data(PagerTable& t, int k, const QString& text); // in the current mode

// The key filter of the melody boxes: the message that refuses `key`, or
// nullopt when the key passes ("0" and control characters always do).
std::optional<QString> refused_melody_key(bool single_tone, QChar key);

} // namespace meridia
