#pragma once
#include "table/field_tag.h"
#include "table/pager_table.h"

#include <array>
#include <cstdint>
#include <vector>

namespace meridia {

// One bit per bit of the table: which bits something covers.
using ByteMask = std::array<uint8_t, PagerTable::size>;

// A bit group of one byte: `length` bits from `bit` up.
struct BitSpan {
    int address = 0;
    int bit = 0;
    int length = 8;

    bool operator==(const BitSpan&) const = default;
};

// The bits of the table an editor's control shows: each editor states the
// footprint of its controls beside the constants its loads and stores use,
// so the command line knows which bytes no field shows without restating
// an address.
class Footprint {
public:
    Footprint() = default;

    // The bit group a bound control is tied to.
    static Footprint of(const FieldTag& tag);

    // Adds bits `bit`..`bit + length - 1` of `address` (within one byte).
    Footprint& bits(int address, int bit, int length);
    // Adds `count` whole bytes from `first`; none for a count below 1.
    Footprint& bytes(int first, int count);
    Footprint& add(const Footprint& other);

    const std::vector<BitSpan>& spans() const { return spans_; }
    bool empty() const { return spans_.empty(); }

    // Sets the footprint's bits in `mask`; spans outside the table are skipped.
    void mark(ByteMask& mask) const;
    ByteMask mask() const;

private:
    std::vector<BitSpan> spans_;
};

// The model text the pager reports ("Model" on the first tab), shown only.
Footprint model_text_footprint();

} // namespace meridia
