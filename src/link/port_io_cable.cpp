/*
 * Simulates a PC's parallel ports with the programming cable wired to an EepromBus. Writes to the
 * cable's data register drive the bus's clock and data lines, and reads of its status register
 * report the data line. Only addresses of ports that claim accepted are written or read.
 */
#include "port_io_cable.h"

namespace meridia {

namespace {
constexpr uint8_t status_idle = 0x77; // every status input at rest, bit 3 aside
constexpr uint8_t status_data_low = 0x08;
} // namespace

CablePortIO::CablePortIO(EepromBus* bus, std::function<int64_t()> now_us, uint16_t cable)
    : cable_port(cable), bus_(bus), now_us_(std::move(now_us))
{
}

QString CablePortIO::port_name(uint16_t data_port) const
{
    return QStringLiteral("LPT port 0x%1").arg(QString::number(data_port, 16).toUpper());
}

bool CablePortIO::claim(uint16_t data_port)
{
    problem_ = {};
    if (!ports.count(data_port)) {
        problem_ = {QStringLiteral("There is no %1.").arg(port_name(data_port)), true};
        return false;
    }
    if (const auto it = refused.find(data_port); it != refused.end()) {
        problem_ = {it->second};
        return false;
    }
    claimed_.insert(data_port);
    return true;
}

void CablePortIO::release(uint16_t data_port) { claimed_.erase(data_port); }

void CablePortIO::out(uint16_t address, uint8_t value)
{
    if (!claimed_.count(address))
        return;
    // A port never written counts as 0x00, so the first write that sets bit 0 or 1 counts as a
    // line change.
    const uint8_t before = data_.count(address) ? data_[address] : 0x00;
    data_[address] = value;
    if (address != cable_port)
        return;
    ++data_writes;
    if ((before ^ value) & 0x03)
        ++line_changes;
    if (bus_)
        bus_->host_lines(!(value & 0x01), !(value & 0x02), now_us_());
}

uint8_t CablePortIO::in(uint16_t address)
{
    for (uint16_t port : claimed_) {
        if (address == port)
            return data_.count(port) ? data_[port] : 0x00;
        if (address == lpt_status_port(port)) {
            // Bit 3 is clear only on the cable's port with a bus whose data line is high; any
            // other claimed port reads 0x77 | 0x08 = 0x7F.
            const bool data_low = port != cable_port || !bus_ || !bus_->data_high(now_us_());
            return static_cast<uint8_t>(status_idle | (data_low ? status_data_low : 0));
        }
    }
    return 0xFF;
}

} // namespace meridia
