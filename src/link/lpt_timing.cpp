#include "lpt_timing.h"
#include "core/clock.h"

#include <algorithm>
#include <chrono>

namespace meridia {

namespace {

int64_t steady_us()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// A delay of 0 would let the write's 500 ms acknowledge wait spin forever
// on a clock that only the delays move.
SteadyLineTiming::SteadyLineTiming(int delay_us) : delay_us_(std::max(1, delay_us)) {}

void SteadyLineTiming::bit_delay()
{
    using namespace std::chrono;
    const auto until = steady_clock::now() + microseconds(delay_us_);
    while (steady_clock::now() <= until) {
    }
}

int64_t SteadyLineTiming::now_us() const { return steady_us(); }

VirtualLineTiming::VirtualLineTiming(const Clock& clock, int delay_us)
    : clock_(clock), delay_us_(std::max(1, delay_us))
{
}

void VirtualLineTiming::bit_delay() { ++delays_; }

int64_t VirtualLineTiming::now_us() const { return clock_.now_ms() * 1000 + delays_ * delay_us_; }

} // namespace meridia
