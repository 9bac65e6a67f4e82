#pragma once
#include "footprint.h"
#include "table/pager_table.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace meridia {

// The sixteen capcode slots, 4 bytes each from 0xB0. Byte 0 belongs to the
// pager and is never touched here; bytes 1-3 hold a 21-bit word, most
// significant first, with bit 6 of byte 1 marking a slot of a long capcode.
// A long capcode takes both slots of a pair (2i, 2i + 1), first word in the
// even slot.
inline constexpr int capcode_slot_count = 16;
inline constexpr int capcode_pair_count = 8;
inline constexpr int capcode_slot_address = 0xB0;

// The long flag of slot k's word.
bool has_long_flag(const PagerTable& t, int k);
void clear_long_flag(PagerTable& t, int k);

// The three bytes of slot k's word, long flag included, and the flag alone.
Footprint capcode_word_footprint(int k);
Footprint long_flag_footprint(int k);

// The limits the capcode box checks and names in its range message. The
// short limit itself cannot be stored: 2031614 is the last short capcode,
// and 2031615-2101248 fit neither encoding.
inline constexpr int64_t short_capcode_limit = 2031615;
inline constexpr int64_t first_long_capcode = 2101249;
inline constexpr int64_t long_capcode_limit = 4291000000;

// What the pair lists cboCapLen(0..7) show: true for "Long". This is window
// state, not table state: between picking "Long" and entering a ten-digit
// number the pair shows "Long" while both slots still hold short words.
using PairLengths = std::array<bool, capcode_pair_count>;

// The texts of the capcode boxes txtAddr(0..15).
using CapcodeTexts = std::array<QString, capcode_slot_count>;

// The capcode boxes as the window holds them between events.
struct CapcodeRows {
    PairLengths long_pair{};
    CapcodeTexts text;
};

// True for the even row of a pair showing "Long": the only row that takes
// ten-digit numbers.
bool is_long_row(const PairLengths& pairs, int k);

// Per-capcode option bits: slot k lives at bit k of the "lo" byte for k 0-7
// and at bit k - 8 of the "hi" byte for k 8-15.
enum class CapcodeOption {
    Enable,    // "En", 0x73 / 0x72
    Type,      // 1 = mail drop, 0x38 / 0x37
    Companion, // 0 = group, 0x384 / 0x385
    Priority,  // "Pri", inverted, 0x34 / 0x35
    Manual,    // "Manual", 0x3BD / 0x3BE
    Filter,    // "Fil", 0x759 / 0x758
};

struct CapcodeBit {
    int address;
    int bit;
};

CapcodeBit capcode_bit(CapcodeOption option, int k);
bool capcode_flag(const PagerTable& t, CapcodeOption option, int k);
void set_capcode_flag(PagerTable& t, CapcodeOption option, int k, bool on);
Footprint capcode_option_footprint(CapcodeOption option, int k);

// The real-valued remainder of the pager code: divisor x the fractional part
// of value / divisor, rounded to the nearest integer (halves to even). For
// non-negative values and divisor 32768 it is value mod 32768. Throws
// TableError on a zero divisor or a result outside 32 bits.
int32_t mymod(double value, double divisor);

// The number a capcode box holds, rounded to an integer as the store rounds
// it (halves to even): blanks around it, an optional sign, digits with an
// optional fraction and exponent. nullopt when the text is not numeric.
// Rounding before any check keeps "0.3" out of the table as capcode 0 and
// keeps a fraction from producing a long word pair that no decoding reads.
std::optional<double> capcode_number(const QString& text);

enum class CapcodeStore {
    Stored,
    Invalid, // 2031615-2101248, which neither encoding covers: the caller
             // reports "Invalid Capcode!" (the capcode_invalid outcome)
    Ignored, // nothing written and nothing to report: not a number, below
             // 1, above the long limit, or a long number outside the even
             // slot of a pair showing "Long"
};

// Stores `value` into slot k, or into the pair from slot k for a long
// capcode. A long store copies a set "En" bit of slot k to slot k + 1 (a
// clear one is not copied); a short store into the even slot of a pair
// showing "Long" clears the odd slot's "En" bit, since that slot now holds
// nothing the pager should answer to.
CapcodeStore store_capcode(PagerTable& t, int k, int64_t value, const PairLengths& pairs);

// store_capcode for the text of box k.
CapcodeStore txt_to_tbl(PagerTable& t, int k, const QString& text, const PairLengths& pairs);

// The capcode each slot stands for; both slots of a long pair give the long
// number. nullopt for a slot with nothing to show: a long flag on words that
// no long capcode encodes to (erased memory reads 0xFF), a long flag on an
// odd slot whose even slot has none (long capcodes start in the even slot),
// or a short word below 32768.
std::array<std::optional<int64_t>, capcode_slot_count> decode_capcodes(const PagerTable& t);

// The texts of the sixteen boxes: seven digits with leading zeros for a short
// capcode, ten for a long one and for the even box of a pair showing
// "Long". A slot with nothing to show gets an empty box; it stays as it is in
// the table until the user enters a number there. The hidden odd box of a
// long pair shows the pair's number.
CapcodeTexts read_dftaddr(const PagerTable& t, const PairLengths& pairs);

} // namespace meridia
