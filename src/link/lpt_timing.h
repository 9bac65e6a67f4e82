#pragma once
#include <cstdint>

namespace meridia {

class Clock;

// The wait after every line change of the cable. The pager's EEPROM is a
// two-wire device whose slowest standard clock (100 kHz) asks for the clock
// line to stay low at least 4.7 us and high at least 4.0 us, and for 4.7 us
// of free bus between STOP and START. A bit holds the clock high for one
// delay and low for one or two, and a long cable's pull-up needs about a
// microsecond to lift a line: 10 us keeps every phase above its minimum
// with that rise time and a margin for the port's own I/O delay.
inline constexpr int default_bit_delay_us = 10;

// The cable's sense of time: the bit delay and a microsecond clock on the
// same base, so that the 500 ms a write waits for the EEPROM is measured on
// the time the delays actually took.
class LineTiming {
public:
    virtual ~LineTiming() = default;
    virtual void bit_delay() = 0;
    virtual int64_t now_us() const = 0;
    virtual int delay_us() const = 0;
};

// A monotonic high-resolution clock, spun on: a bit delay is far shorter
// than any sleep the system offers, and the window does not run meanwhile.
class SteadyLineTiming : public LineTiming {
public:
    explicit SteadyLineTiming(int delay_us = default_bit_delay_us);
    void bit_delay() override;
    int64_t now_us() const override;
    int delay_us() const override { return delay_us_; }

private:
    int delay_us_;
};

// Delays that cost nothing: each one moves a microsecond count forward, on
// top of a virtual clock's milliseconds, so the millisecond waits of the
// link (10 ms page pauses, 100 ms idle) and the bit delays add up to one
// time line.
class VirtualLineTiming : public LineTiming {
public:
    explicit VirtualLineTiming(const Clock& clock, int delay_us = default_bit_delay_us);
    void bit_delay() override;
    int64_t now_us() const override;
    int delay_us() const override { return delay_us_; }

    int64_t delays() const { return delays_; }

private:
    const Clock& clock_;
    int delay_us_;
    int64_t delays_ = 0;
};

} // namespace meridia
