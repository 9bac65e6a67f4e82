#pragma once
// A bench for the parallel-port cable: the cable on a port of a simulated
// PC, a pager EEPROM at its end, virtual time for the waits and the bit
// delays, recorded messages and progress.
#include "core/clock.h"
#include "core/messages.h"
#include "link/lpt_link.h"
#include "link/lpt_timing.h"
#include "link/port_io_cable.h"
#include "outcome_text.h"
#include "recorded_progress.h"
#include "sim/eeprom_model.h"
#include "sim/pager_memory.h"
#include "table/pager_table.h"

#include <QList>
#include <vector>

namespace meridia::test {

// Remembers every value written to the data register, passing all on.
class PortLog : public PortIO {
public:
    explicit PortLog(PortIO& inner) : inner_(inner) {}
    bool claim(uint16_t p) override { return inner_.claim(p); }
    void release(uint16_t p) override { inner_.release(p); }
    void out(uint16_t a, uint8_t v) override
    {
        writes.push_back(v);
        inner_.out(a, v);
    }
    uint8_t in(uint16_t a) override { return inner_.in(a); }
    PortProblem problem() const override { return inner_.problem(); }
    QString port_name(uint16_t p) const override { return inner_.port_name(p); }

    std::vector<uint8_t> writes;

private:
    PortIO& inner_;
};

using Progress = RecordedProgress;

struct LptBench {
    VirtualClock clock;
    RecordingMessages messages;
    VirtualLineTiming timing{clock};
    EepromModel eeprom;
    CablePortIO cable{&eeprom, [this] { return timing.now_us(); }};
    PortLog port{cable};
    LptLink link{port, timing, clock, messages};

    // A pager of ours on the cable at 0x378, found as at start-up.
    explicit LptBench(bool connect = true)
    {
        load(fresh_pager_memory());
        if (connect) {
            link.connect_at_startup();
            messages.clear();
            eeprom.events.clear();
            port.writes.clear();
        }
    }

    // The EEPROM holds the first half of a table.
    void load(const PagerTable& t)
    {
        for (int a = 0; a < EepromModel::size; ++a)
            eeprom.memory[std::size_t(a)] = t.at(a);
    }
    bool holds(const PagerTable& t) const
    {
        for (int a = 0; a < EepromModel::size; ++a)
            if (eeprom.memory[std::size_t(a)] != t.at(a))
                return false;
        return true;
    }
};

} // namespace meridia::test
