#pragma once
#include "port_io.h"
#include "link/eeprom_bus.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <set>

namespace meridia {

// A PC's parallel ports with the programming cable on one of them, the
// cable leading to a simulated pager's two-wire bus. The cable's wiring:
// data bit 0 set pulls the clock line low, data bit 1 set pulls the data
// line low, and status bit 3 reads 1 while the data line is low. A port
// without the cable reads status bit 3 as 1 (the input's own pull-up), so
// the cable test fails there.
class CablePortIO : public PortIO {
public:
    CablePortIO(EepromBus* bus, std::function<int64_t()> now_us, uint16_t cable_port = lpt_data_ports[0]);

    // Ports this PC has; the rest are absent.
    std::set<uint16_t> ports{lpt_data_ports.begin(), lpt_data_ports.end()};
    // Ports that exist but cannot be taken, with the reason.
    std::map<uint16_t, QString> refused;
    // Where the cable is plugged in; 0 when nowhere.
    uint16_t cable_port;

    bool claim(uint16_t data_port) override;
    void release(uint16_t data_port) override;
    void out(uint16_t address, uint8_t value) override;
    uint8_t in(uint16_t address) override;
    PortProblem problem() const override { return problem_; }
    QString port_name(uint16_t data_port) const override;

    bool claimed(uint16_t data_port) const { return claimed_.count(data_port) != 0; }

    // What the cable saw: writes of the data register, and those of them
    // that moved the clock or data line.
    int64_t data_writes = 0;
    int64_t line_changes = 0;

private:
    EepromBus* bus_;
    std::function<int64_t()> now_us_;
    std::set<uint16_t> claimed_;
    std::map<uint16_t, uint8_t> data_;
    PortProblem problem_;
};

} // namespace meridia
