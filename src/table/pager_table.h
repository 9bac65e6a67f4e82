#pragma once
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace meridia {

// A table access outside 0x000-0xFFF, or a bit group that does not fit its
// byte. Callers that handle untrusted data catch it and report it.
class TableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The pager's 4096-byte configuration memory, as the editors, the files and
// the transfers all see it. There is no other copy of its meaning.
class PagerTable {
public:
    static constexpr int size = 4096;
    static constexpr int last_index = size - 1;

    PagerTable() { bytes_.fill(0xFF); }

    uint8_t at(int address) const { return bytes_[checked(address)]; }
    void set(int address, uint8_t value) { bytes_[checked(address)] = value; }

    // Big-endian words, as the pager stores capcodes, frequencies and the checksum.
    uint32_t read_be(int address, int width) const;
    void write_be(int address, int width, uint32_t value);

    void fill(uint8_t value) { bytes_.fill(value); }
    const std::array<uint8_t, size>& bytes() const { return bytes_; }
    std::array<uint8_t, size>& bytes() { return bytes_; }

    bool operator==(const PagerTable&) const = default;

private:
    static int checked(int address)
    {
        if (address < 0 || address > last_index)
            throw TableError("table address out of range: " + std::to_string(address));
        return address;
    }
    std::array<uint8_t, size> bytes_;
};

// Bit group read: (table[address] >> bit) & (2^length - 1).
uint8_t tbl_read_bits(const PagerTable& t, int address, int bit, int length);

// Bit group write (note: value before length). The value is not masked to
// the field: bits above it land in the next higher bits of the same byte.
// Throws TableError (the byte unchanged) when the shifted mask or value
// leaves the byte.
void tbl_write_bits(PagerTable& t, int address, int bit, int value, int length);

} // namespace meridia
