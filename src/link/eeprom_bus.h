#pragma once
#include <cstdint>

namespace meridia {

// The pager's two-wire bus at the end of the programming cable: a clock
// line only the PC drives, and a data line that is high unless the PC or
// the EEPROM pulls it low. A simulated EEPROM offers it and the cable's
// port model speaks to it, so neither needs the other's code. Times are
// microseconds on the caller's clock.
class EepromBus {
public:
    virtual ~EepromBus() = default;

    // The PC sets both of its lines at once.
    virtual void host_lines(bool clock_high, bool data_released, int64_t now_us) = 0;
    // The data line as it stands.
    virtual bool data_high(int64_t now_us) const = 0;
};

} // namespace meridia
