/*
 * Converts capcode numbers to and from the 21-bit words of the sixteen table slots, and reads and
 * writes the per-slot option bits. Text from a box goes through capcode_number and txt_to_tbl to
 * store_capcode. store_capcode writes either a short word in one slot or a long word pair across
 * an even/odd pair, guarded by the pair lengths the window shows. decode_capcodes and read_dftaddr
 * turn the slot words back into numbers and box texts. Every entry point that takes a slot checks
 * it first and throws out_of_range outside 0-15.
 */
#include "capcode_codec.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace meridia {

namespace {

constexpr int long_flag_bit = 6;
constexpr uint8_t long_flag = 1u << long_flag_bit;
constexpr int word_length = 3;
// A short capcode is stored as value + 32768, and decode_short treats any word below this as an
// empty slot.
constexpr int64_t short_offset = 32768;

void check_slot(int k)
{
    if (k < 0 || k >= capcode_slot_count)
        throw std::out_of_range("capcode slot " + std::to_string(k));
}

// Skips byte 0 of each 4-byte slot: slot 0's word starts at 0xB1 and slot 15's at 0xB0 + 60 + 1 =
// 0xED.
int word_address(int k) { return capcode_slot_address + 4 * k + 1; }

uint32_t slot_word(const PagerTable& t, int k)
{
    const int a = word_address(k);
    // Masking byte 1 with 0x1F drops the long flag and the two unused bits, leaving the 21-bit
    // word.
    return (uint32_t(t.at(a) & 0x1F) << 16) | (uint32_t(t.at(a + 1)) << 8) | t.at(a + 2);
}


// Bits 5 and 7 of byte 1 have no meaning to the pager and are always
// written as 0.
void write_slot(PagerTable& t, int k, int64_t word, bool long_part)
{
    const int a = word_address(k);
    // A short 1234567 gives the word 1267335, written as 0x13, 0x56, 0x87. The long flag is ORed
    // in only for the words of a long pair.
    t.set(a, uint8_t(((word / 65536) & 0x1F) | (long_part ? long_flag : 0)));
    t.set(a + 1, uint8_t((word / 256) & 0xFF));
    t.set(a + 2, uint8_t(word & 0xFF));
}

// The three word-pair layouts of a long capcode; each decodes back to
// exactly the number its encoding was given.
std::optional<int64_t> decode_long(int64_t o, int64_t i)
{
    // Each branch accepts only the word ranges one layout of store_capcode produces. For example,
    // even and odd words 1 and 0x1FFFFE take the first branch: 1 + 1 × 32768 + 2068480 = 2101249,
    // the first long capcode.
    if (o <= 32768 && i >= 2064383)
        return o + (i ^ 0x1FFFFF) * 32768 + 2068480;
    if (o <= 32768 && i >= 1966081 && i <= 0x1F0000)
        return o + (i - 0x1D8000) * 32768 + 2068480;
    if (o >= 2064383 && i >= 1966081 && i <= 0x1E8000)
        return (i - 0x1C8000) * 32768 + o - 2064383 + 2068479;
    return std::nullopt;
}

std::optional<int64_t> decode_short(int64_t o)
{
    if (o < short_offset)
        return std::nullopt;
    return o - short_offset;
}

QString digits(int64_t v, int width) { return QStringLiteral("%1").arg(qlonglong(v), width, 10, QLatin1Char('0')); }

} // namespace

bool is_long_row(const PairLengths& pairs, int k)
{
    check_slot(k);
    // pairs[k / 2] maps slots 2i and 2i + 1 to pair i. An odd slot never counts, so slot 5 is
    // false even when pair 2 shows "Long".
    return k % 2 == 0 && pairs[k / 2];
}

CapcodeBit capcode_bit(CapcodeOption option, int k)
{
    check_slot(k);
    struct Bytes {
        int lo, hi;
    };
    Bytes b{};
    switch (option) {
    case CapcodeOption::Enable: b = {0x73, 0x72}; break;
    case CapcodeOption::Type: b = {0x38, 0x37}; break;
    case CapcodeOption::Companion: b = {0x384, 0x385}; break;
    case CapcodeOption::Priority: b = {0x34, 0x35}; break;
    case CapcodeOption::Manual: b = {0x3BD, 0x3BE}; break;
    case CapcodeOption::Filter: b = {0x759, 0x758}; break;
    }
    // For example, slot 11 of Priority is bit 3 of 0x35.
    return {k < 8 ? b.lo : b.hi, k % 8};
}

bool capcode_flag(const PagerTable& t, CapcodeOption option, int k)
{
    const CapcodeBit b = capcode_bit(option, k);
    return tbl_read_bits(t, b.address, b.bit, 1);
}

bool has_long_flag(const PagerTable& t, int k)
{
    check_slot(k);
    return t.at(word_address(k)) & long_flag;
}

void clear_long_flag(PagerTable& t, int k)
{
    check_slot(k);
    // Clears only bit 6; the top word bits in the same byte keep their values.
    t.set(word_address(k), uint8_t(t.at(word_address(k)) & ~long_flag));
}

Footprint capcode_word_footprint(int k)
{
    check_slot(k);
    // Covers three bytes from the word address, so byte 0 of the slot is never part of a capcode
    // footprint.
    return Footprint().bytes(word_address(k), word_length);
}

Footprint long_flag_footprint(int k)
{
    check_slot(k);
    return Footprint().bits(word_address(k), long_flag_bit, 1);
}

Footprint capcode_option_footprint(CapcodeOption option, int k)
{
    const CapcodeBit b = capcode_bit(option, k);
    return Footprint().bits(b.address, b.bit, 1);
}

void set_capcode_flag(PagerTable& t, CapcodeOption option, int k, bool on)
{
    const CapcodeBit b = capcode_bit(option, k);
    tbl_write_bits(t, b.address, b.bit, on ? 1 : 0, 1);
}

int32_t mymod(double value, double divisor)
{
    if (divisor == 0)
        throw TableError("division by zero");
    const double q = value / divisor;
    // Works in doubles, so store_capcode's arithmetic on values up to 4291000000 needs no 32-bit
    // intermediate. mymod(70000, 32768) gives 4464, and a negative value keeps its sign: mymod(-1,
    // 32768) is -1.
    const double r = std::nearbyint(divisor * (q - std::trunc(q)));
    if (r > std::numeric_limits<int32_t>::max() || r < std::numeric_limits<int32_t>::min())
        throw TableError("overflow");
    return int32_t(r);
}

std::optional<double> capcode_number(const QString& text)
{
    static const QRegularExpression numeric(
        QStringLiteral(R"(^\s*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?\s*$)"));
    // The pattern rejects empty or blank text and any stray character, so "" and "12a" give
    // nullopt rather than 0 or 12.
    if (!numeric.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // An exponent too large for a double is still a number, just far out of
    // range; the range check answers it.
    if (!ok && !std::isinf(v))
        return std::nullopt;
    // Rounding here means "1234567.5" becomes 1234568 (halves to even) before any range check sees
    // it.
    return std::nearbyint(v);
}

CapcodeStore store_capcode(PagerTable& t, int k, int64_t value, const PairLengths& pairs)
{
    check_slot(k);
    if (value < 1 || value > long_capcode_limit)
        return CapcodeStore::Ignored;

    // Numbers from 1 through 2031614 take the short encoding in slot k alone, whatever pair length
    // is shown.
    if (value < short_capcode_limit) {
        write_slot(t, k, value + short_offset, false);
        if (is_long_row(pairs, k))
            set_capcode_flag(t, CapcodeOption::Enable, k + 1, false);
        return CapcodeStore::Stored;
    }
    if (value < first_long_capcode)
        return CapcodeStore::Invalid;
    // A long number written from an odd slot or into a short pair would
    // overwrite the next capcode (or, from slot 15, the bytes after the slots).
    if (!is_long_row(pairs, k))
        return CapcodeStore::Ignored;

    const double v = double(value);
    int64_t w1 = 0;
    int64_t w2 = 0;
    // Below 3223326720 the number counts 32768-wide blocks from 2068481, with w1 the 1-based
    // position inside the block. For 2101249, d = 32768, w1 = 0 + 1 = 1 and w2 = 1 ^ 0x1FFFFF =
    // 0x1FFFFE. Above 1075843072 the odd word switches to an offset from 0x1D8000. Above
    // 3223326720 both words use the third layout decode_long reads.
    if (value <= 3223326720) {
        const double d = v - 2068481;
        w1 = mymod(d, 32768) + 1;
        const int64_t t32k = int64_t(std::trunc(d / 32768));
        w2 = value <= 1075843072 ? (t32k ^ 0x1FFFFF) : t32k + 0x1D8000;
    } else {
        const double d = v - 2068479;
        w1 = mymod(d, 32768) + 2064383;
        w2 = int64_t(std::trunc(d / 32768)) + 0x1C8000;
    }
    // Both words carry the long flag, and any short capcode the odd slot held is overwritten.
    write_slot(t, k, w1, true);
    write_slot(t, k + 1, w2, true);
    if (capcode_flag(t, CapcodeOption::Enable, k))
        set_capcode_flag(t, CapcodeOption::Enable, k + 1, true);
    return CapcodeStore::Stored;
}

CapcodeStore txt_to_tbl(PagerTable& t, int k, const QString& text, const PairLengths& pairs)
{
    check_slot(k);
    // An empty box (a slot with nothing to show) must not become capcode 0.
    const auto number = capcode_number(text);
    // Checking the magnitude before the int64_t conversion keeps infinite or huge doubles out of
    // it. Negatives within range pass on, and store_capcode ignores them as below 1.
    if (!number || std::abs(*number) > double(long_capcode_limit))
        return CapcodeStore::Ignored;
    return store_capcode(t, k, int64_t(*number), pairs);
}

std::array<std::optional<int64_t>, capcode_slot_count> decode_capcodes(const PagerTable& t)
{
    std::array<std::optional<int64_t>, capcode_slot_count> out;
    // Slots are decoded in pairs because the even slot's long flag decides how both words are
    // read.
    for (int even = 0; even < capcode_slot_count; even += 2) {
        const int odd = even + 1;
        if (has_long_flag(t, even)) {
            // A flagged pair that decodes to nothing leaves both slots nullopt.
            out[even] = out[odd] = decode_long(slot_word(t, even), slot_word(t, odd));
            continue;
        }
        out[even] = decode_short(slot_word(t, even));
        if (!has_long_flag(t, odd))
            out[odd] = decode_short(slot_word(t, odd));
    }
    return out;
}

CapcodeTexts read_dftaddr(const PagerTable& t, const PairLengths& pairs)
{
    const auto values = decode_capcodes(t);
    CapcodeTexts texts;
    for (int k = 0; k < capcode_slot_count; ++k) {
        if (!values[k])
            continue;
        // A short 1234567 shows as "1234567" in a short pair and as "0001234567" in the even box
        // of a pair showing "Long". k - k % 2 makes the odd box of a flagged pair use ten digits
        // too.
        const bool ten = has_long_flag(t, k - k % 2) || is_long_row(pairs, k);
        texts[k] = digits(*values[k], ten ? 10 : 7);
    }
    return texts;
}

} // namespace meridia
