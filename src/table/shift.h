#pragma once
#include <cstdint>

namespace meridia {

// The pager code's shift helpers: multiply or divide by 2^n with the
// overflow and truncation rules of the original arithmetic. Overflow throws
// TableError like every other arithmetic fault on table data.
void shl_long(int32_t& x, int n);
void shr_long(int32_t& x, int n);
void shr_int(int16_t& x, int n);
void shl_byte(uint8_t& x, int n);
void shr_byte(uint8_t& x, int n);
int32_t shr_long_value(int32_t x, int n);

} // namespace meridia
