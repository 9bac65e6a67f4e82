// Line changes and bit delays of a write and a verify of the whole part of
// the table the cable reaches (0x000-0x7FF), through the EEPROM model on
// virtual time, against the 9 clock cycles of three delays a sent byte
// costs. Prints figures; asserts nothing.
#include "core/clock.h"
#include "core/messages.h"
#include "link/lpt_link.h"
#include "link/lpt_pager_link.h"
#include "link/lpt_timing.h"
#include "link/port_io_cable.h"
#include "sim/eeprom_model.h"
#include "sim/pager_memory.h"

#include <cstdio>

using namespace meridia;

namespace {

// Cumulative counters at one moment; subtracting two snapshots gives what the steps between them
// cost.
struct Counts {
    int64_t writes, changes, delays, us;
};

// Members are built in declaration order, so the clock and timing exist before the cable reads the
// timing's time and before the link takes the cable.
struct Rig {
    VirtualClock clock;
    RecordingMessages messages;
    VirtualLineTiming timing{clock, default_bit_delay_us};
    EepromModel eeprom;
    // The cable stamps each line change with the timing's virtual microseconds, so line time comes
    // from counted bit delays, not real waiting.
    CablePortIO cable{&eeprom, [this] { return timing.now_us(); }};
    LptLink link{cable, timing, clock, messages};

    Counts now() const { return {cable.data_writes, cable.line_changes, timing.delays(), timing.now_us()}; }
};

void print(const char* what, const Counts& a, const Counts& b, int bytes)
{
    // Average bit delays per byte, also shown against 27; e.g. 55296 delays over 2048 bytes gives
    // 27.00, printed as 1.00 x 27.
    const double delays = double(b.delays - a.delays) / bytes;
    std::printf("%-8s %6d bytes  %8lld port writes  %8lld line changes  %8lld bit delays  "
                "%6.2f delays/byte (%4.2f x 27)  %6.2f changes/byte  %8.1f ms line time at %d us\n",
                what, bytes, static_cast<long long>(b.writes - a.writes), static_cast<long long>(b.changes - a.changes),
                static_cast<long long>(b.delays - a.delays), delays, delays / 27.0,
                double(b.changes - a.changes) / bytes, double(b.us - a.us) / 1000.0, default_bit_delay_us);
}

} // namespace

int main()
{
    Rig rig;
    rig.eeprom.write_cycle_us = 5'000;
    if (!rig.link.connect_at_startup()) {
        std::printf("the cable was not found\n");
        return 1;
    }
    const PagerTable table = fresh_pager_memory(0x3C);
    LptPagerLink pager(rig.link);
    // The range 0..eeprom_last is inclusive, hence the one added.
    const int bytes = eeprom_last + 1;

    std::printf("expected: 9 clock cycles x 3 delays = 27 delays per sent byte; a received byte takes 8 x 2 + 3 = 19\n");
    // A snapshot between each pair of steps keeps write and verify figures apart.
    const Counts start = rig.now();
    const bool written = pager.write_range(table, 0, eeprom_last).ok();
    const Counts after_write = rig.now();
    const bool same = pager.compare_range(table, 0, eeprom_last).ok();
    const Counts after_verify = rig.now();

    print("write", start, after_write, bytes);
    print("verify", after_write, after_verify, bytes);
    // Both steps together pass the byte count twice, so per-byte figures average sending and
    // receiving.
    print("both", start, after_verify, 2 * bytes);
    std::printf("pages written: %zu; write %s, verify %s\n",
                rig.eeprom.events_of(EepromModel::Event::PageWrite).size(), written ? "done" : "failed",
                same ? "equal" : "different");
    // Figures print even on failure; only the exit status reports it.
    return written && same ? 0 : 1;
}
