/*
 * Big-endian word access and the free bit-group helpers. Every byte goes through at, set or
 * checked, so any address outside 0x000-0xFFF throws TableError.
 */
#include "pager_table.h"

namespace meridia {

uint32_t PagerTable::read_be(int address, int width) const
{
    uint32_t v = 0;
    for (int i = 0; i < width; ++i)
        v = (v << 8) | at(address + i);
    return v;
}

void PagerTable::write_be(int address, int width, uint32_t value)
{
    // Both ends are checked before any byte changes, so a word running past 0xFFF leaves the table
    // untouched.
    checked(address);
    checked(address + width - 1);
    for (int i = width - 1; i >= 0; --i) {
        bytes_[address + i] = static_cast<uint8_t>(value & 0xFF);
        value >>= 8;
    }
}

uint8_t tbl_read_bits(const PagerTable& t, int address, int bit, int length)
{
    if (bit < 0 || bit > 7 || length < 1 || length > 8)
        throw TableError("bad bit group");
    return static_cast<uint8_t>((t.at(address) >> bit) & ((1u << length) - 1));
}

void tbl_write_bits(PagerTable& t, int address, int bit, int value, int length)
{
    if (bit < 0 || bit > 7 || length < 1 || length > 8 || value < 0)
        throw TableError("bad bit group");
    // long keeps the shifts from overflowing. For example, bit 6 with length 3 gives mask 0x1C0,
    // above 255, so it throws before any write.
    const long mask = ((1L << length) - 1) << bit;
    const long shifted = static_cast<long>(value) << bit;
    if (mask > 255 || shifted > 255)
        throw TableError("overflow");
    const uint8_t old = t.at(address);
    t.set(address, static_cast<uint8_t>((old & ~mask) | shifted));
}

} // namespace meridia
