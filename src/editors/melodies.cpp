/*
 * Maps the twenty melody slots to their addresses and converts between table bytes and the type
 * lists and melody boxes. melody_slot gives each slot's type byte, two-byte single-tone pattern
 * and sixteen note bytes; slots 0 to 15 follow one formula, 16 to 19 are fixed. List entries turn
 * into type codes through two code tables, one of them for the reminder alone. Each read or store
 * of a box asks single_tone_mode at that call, so flipping bit 2 of 0x596 changes which bytes
 * later reads and stores touch.
 */
#include "melodies.h"

#include <stdexcept>

namespace meridia {

namespace {

// Indexed by MusicEntry: "User" stores 8, "Tone 1" stores 1; the reminder's table covers only its
// first eight entries.
constexpr std::array<uint8_t, 11> type_codes = {8, 1, 5, 6, 7, 2, 3, 4, 32, 49, 9};
constexpr std::array<uint8_t, 8> reminder_type_codes = {8, 1, 2, 3, 4, 9, 10, 11};

struct Note {
    char letter;
    uint8_t code;
};
// Each code is a tone divisor; tone_frequency(238) for 'C' is 1046.
constexpr Note notes[] = {
    {'C', 238}, {'D', 212}, {'E', 189}, {'F', 178}, {'G', 158}, {'A', 141}, {'B', 126},
    {'c', 118}, {'d', 105}, {'e', 94},  {'f', 89},  {'g', 79},  {'a', 70},  {'b', 62},
};

// The single-tone pattern: one bit a step, first step in bit 7.
constexpr int pattern_bytes = melody_steps / 8;
// Bit 2 of 0x596 picks single-tone.
constexpr int tone_mode_address = 0x596;
constexpr int tone_mode_bit = 2;

void check_slot(int k)
{
    if (k < 0 || k >= melody_slot_count)
        throw std::out_of_range("melody slot out of range");
}

} // namespace

MelodySlot melody_slot(int k)
{
    check_slot(k);
    switch (k) {
    // Slots 16 to 19 are named in melody_label; their addresses do not follow the formula.
    case 16: return {0x76C, 0x75A, 0x75C};
    case 17: return {0x3C0, 0x773, 0x775};
    case 18: return {0x82A, 0x82B, 0x82D};
    case 19: return {0x83D, 0x83E, 0x840};
    // Slot 3 gives type 0x567, pattern 0x57A and notes 0x630; the pattern stride of 2 matches
    // pattern_bytes.
    default: return {0x564 + k, 0x574 + 2 * k, 0x600 + 16 * k};
    }
}

QString melody_label(int k)
{
    check_slot(k);
    switch (k) {
    case 16: return QStringLiteral("Filter Match Sound 1:");
    case 17: return QStringLiteral("Reminder Tone Type:");
    case 18: return QStringLiteral("Filter Match Sound 2:");
    case 19: return QStringLiteral("Filter Match Sound 3:");
    default: return QStringLiteral("Cap #%1 Music Type:").arg(k + 1);
    }
}

int music_type_count(int k)
{
    check_slot(k);
    // Slot 0 and the reminder offer 8 entries, every other slot 11.
    return k == 0 || k == reminder_slot ? 8 : 11;
}

uint8_t music_type_code(int k, int list_index)
{
    if (list_index < 0 || list_index >= music_type_count(k))
        throw std::out_of_range("music type entry out of range");
    // Slot 0 uses the first 8 codes of the common table, only the reminder its own.
    return k == reminder_slot ? reminder_type_codes[list_index] : type_codes[list_index];
}

std::optional<int> music_type_index(int k, uint8_t code)
{
    for (int i = 0; i < music_type_count(k); ++i)
        if (music_type_code(k, i) == code)
            return i;
    return std::nullopt;
}

std::array<std::optional<int>, melody_slot_count> read_music(const PagerTable& t)
{
    std::array<std::optional<int>, melody_slot_count> shown;
    for (int k = 0; k < melody_slot_count; ++k)
        shown[k] = music_type_index(k, t.at(melody_slot(k).type));
    return shown;
}

void store_music_type(PagerTable& t, int k, int list_index)
{
    t.set(melody_slot(k).type, music_type_code(k, list_index));
}

bool single_tone_mode(const PagerTable& t) { return tbl_read_bits(t, tone_mode_address, tone_mode_bit, 1) == 1; }

Footprint music_type_footprint(int k) { return Footprint().bytes(melody_slot(k).type, 1); }

Footprint melody_footprint(const PagerTable& t, int k)
{
    const MelodySlot slot = melody_slot(k);
    if (single_tone_mode(t))
        return Footprint().bytes(slot.pattern, pattern_bytes);
    return Footprint().bytes(slot.notes, melody_steps);
}

QChar code_to_note(uint8_t code)
{
    // A zero byte is a rest and shows as "0"; a byte with no note shows as a space.
    if (code == 0)
        return QLatin1Char('0');
    for (const Note& n : notes)
        if (n.code == code)
            return QLatin1Char(n.letter);
    return QLatin1Char(' ');
}

uint8_t note_to_code(QChar note)
{
    if (note == QLatin1Char('0'))
        return 0;
    for (const Note& n : notes)
        if (note == QLatin1Char(n.letter))
            return n.code;
    // A character outside the single-byte code page has no code of its own;
    // the ANSI conversion gives "?" for it.
    const char16_t u = note.unicode();
    // Outside the note letters, a Latin-1 character stores its own value, so 'x' stores 120.
    return u <= 0xFF ? static_cast<uint8_t>(u) : uint8_t('?');
}

int tone_frequency(int code)
{
    const int divisor = code + 1;
    const int whole = 250000 / divisor;
    const int twice_rest = 2 * (250000 % divisor);
    // Rounds 250000 / (code + 1) to nearest, ties to even: code 141 gives 1760 rest 80, twice 160
    // > 142, so 1761.
    if (twice_rest > divisor || (twice_rest == divisor && whole % 2 == 1))
        return whole + 1;
    return whole;
}

QString read_SingleMsc(const PagerTable& t, int k)
{
    const int address = melody_slot(k).pattern;
    QString text;
    for (int i = 0; i < melody_steps; ++i)
        text += tbl_read_bits(t, address + i / 8, 7 - i % 8, 1) ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

QString read_MultiMsc(const PagerTable& t, int k)
{
    const int address = melody_slot(k).notes;
    QString text;
    for (int i = 0; i < melody_steps; ++i)
        text += code_to_note(t.at(address + i));
    return text;
}

std::array<QString, melody_slot_count> read_UserMsc(const PagerTable& t)
{
    const bool single = single_tone_mode(t);
    std::array<QString, melody_slot_count> boxes;
    for (int k = 0; k < melody_slot_count; ++k)
        boxes[k] = single ? read_SingleMsc(t, k) : read_MultiMsc(t, k);
    return boxes;
}

// Text longer than 16 is cut and shorter text is padded on the right, so "101" becomes "101"
// followed by thirteen zeros.
QString pad_melody(const QString& text) { return text.left(melody_steps).leftJustified(melody_steps, QLatin1Char('0')); }

QString Single_Data(PagerTable& t, int k, const QString& text)
{
    const QString padded = pad_melody(text);
    const int address = melody_slot(k).pattern;
    for (int i = 0; i < melody_steps; ++i)
        tbl_write_bits(t, address + i / 8, 7 - i % 8, padded[i] == QLatin1Char('0') ? 0 : 1, 1);
    return padded;
}

QString Multi_Data(PagerTable& t, int k, const QString& text)
{
    const QString padded = pad_melody(text);
    const int address = melody_slot(k).notes;
    for (int i = 0; i < melody_steps; ++i)
        t.set(address + i, note_to_code(padded[i]));
    return padded;
}

QString User_Data(PagerTable& t, int k, const QString& text)
{
    // Only the form of the current mode is written; the other form keeps its bytes.
    return single_tone_mode(t) ? Single_Data(t, k, text) : Multi_Data(t, k, text);
}

std::optional<QString> refused_melody_key(bool single_tone, QChar key)
{
    // "0" and control characters such as backspace pass in both modes.
    if (key == QLatin1Char('0') || key.unicode() < 32)
        return std::nullopt;
    if (single_tone)
        return key == QLatin1Char('1') ? std::nullopt : std::optional(QStringLiteral("Please input 0 or 1 only!"));
    const char16_t c = key.unicode();
    // Only the letters A to G in either case pass; other keys get the message.
    if ((c >= 'A' && c <= 'G') || (c >= 'a' && c <= 'g'))
        return std::nullopt;
    return QStringLiteral("Please input A ~ G or a ~ g or 0 only!");
}

} // namespace meridia
