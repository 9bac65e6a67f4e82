/*
 * Shifts are done as multiplication or division by a power of two from pow2, which accepts
 * exponents 0 to 62 only. Results that leave the target type throw TableError. Right shifts past
 * the width give zero in the long and byte forms, while shr_int throws instead.
 */
#include "shift.h"
#include "pager_table.h"

#include <limits>

namespace meridia {

namespace {
int64_t pow2(int n)
{
    if (n < 0 || n > 62)
        throw TableError("overflow");
    return int64_t{1} << n;
}
} // namespace

void shl_long(int32_t& x, int n)
{
    const int64_t p = pow2(n);
    // A nonzero value shifted beyond 31 cannot fit in 32 bits; zero stays zero for any n up to 62.
    if (n > 31 && x != 0)
        throw TableError("overflow");
    const int64_t r = static_cast<int64_t>(x) * p;
    if (r > std::numeric_limits<int32_t>::max() || r < std::numeric_limits<int32_t>::min())
        throw TableError("overflow");
    x = static_cast<int32_t>(r);
}

void shr_long(int32_t& x, int n) { x = shr_long_value(x, n); }

void shr_int(int16_t& x, int n)
{
    // 2^n beyond the 16-bit range is itself an overflow in the original.
    if (n < 0 || n > 15)
        throw TableError("overflow");
    x = static_cast<int16_t>(x / static_cast<int32_t>(pow2(n)));
}

void shl_byte(uint8_t& x, int n)
{
    const int64_t r = x * pow2(n);
    if (r > 255)
        throw TableError("overflow");
    x = static_cast<uint8_t>(r);
}

void shr_byte(uint8_t& x, int n)
{
    if (n < 0 || n > 7) {
        if (n < 0)
            throw TableError("overflow");
        x = 0;
        return;
    }
    x = static_cast<uint8_t>(x >> n);
}

int32_t shr_long_value(int32_t x, int n)
{
    // Past 31 the result is 0 even for negative x. Within range, -3 shifted by 1 gives -1 rather
    // than the -2 of >>.
    if (n < 0)
        throw TableError("overflow");
    if (n > 31)
        return 0;
    // Division, not an arithmetic shift: it truncates toward zero.
    return static_cast<int32_t>(static_cast<int64_t>(x) / pow2(n));
}

} // namespace meridia
