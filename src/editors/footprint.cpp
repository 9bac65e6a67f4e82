/*
 * Builds lists of bit spans over the pager table and folds them into a per-byte mask: the builders
 * check and append spans, add concatenates lists, and mark ORs every span into a caller's mask.
 */
#include "footprint.h"

#include "table/factory.h"

#include <stdexcept>
#include <string>

namespace meridia {

Footprint Footprint::of(const FieldTag& tag)
{
    Footprint f;
    f.bits(tag.address, tag.bit, tag.length);
    return f;
}

Footprint& Footprint::bits(int address, int bit, int length)
{
    // A span must stay inside one byte: bit 6 with length 3 reaches bit 8 and throws.
    if (bit < 0 || length < 1 || bit + length > 8)
        throw std::invalid_argument("bit group " + std::to_string(bit) + "+" + std::to_string(length) +
                                    " does not fit a byte");
    spans_.push_back({address, bit, length});
    return *this;
}

Footprint& Footprint::bytes(int first, int count)
{
    for (int i = 0; i < count; ++i)
        spans_.push_back({first + i, 0, 8});
    return *this;
}

Footprint& Footprint::add(const Footprint& other)
{
    spans_.insert(spans_.end(), other.spans_.begin(), other.spans_.end());
    return *this;
}

void Footprint::mark(ByteMask& mask) const
{
    for (const BitSpan& s : spans_)
        if (s.address >= 0 && s.address < PagerTable::size)
            mask[size_t(s.address)] |= uint8_t(((1u << s.length) - 1u) << s.bit);
}

ByteMask Footprint::mask() const
{
    ByteMask m{};
    mark(m);
    return m;
}

// One whole byte per character of model_text, starting at model_text_address.
Footprint model_text_footprint() { return Footprint().bytes(model_text_address, int(model_text.size())); }

} // namespace meridia
