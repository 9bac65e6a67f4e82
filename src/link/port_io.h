#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

namespace meridia {

// The three places a PC's parallel port has ever lived, in the order the
// cable is looked for. The status register follows the data register.
inline constexpr std::array<uint16_t, 3> lpt_data_ports{0x378, 0x278, 0x3BC};
inline constexpr uint16_t lpt_status_port(uint16_t data_port) { return static_cast<uint16_t>(data_port + 1); }

// Why a parallel port could not be taken, in words for the user. `absent`
// marks a port that simply is not there, which is no news on a PC with one
// port; a port that is there but refused (permissions, another driver
// holding it) always deserves a word.
struct PortProblem {
    QString text;
    bool absent = false;
};

// Byte in and byte out at an I/O port address: all the cable needs of the
// PC. A port is claimed before use and released after; on an address of a
// port that is not claimed, `out` does nothing and `in` reads 0xFF, as an
// empty ISA address does.
class PortIO {
public:
    virtual ~PortIO() = default;

    // Takes the port whose data register is at `data_port`. False when it
    // cannot be had; `problem()` then says why.
    virtual bool claim(uint16_t data_port) = 0;
    virtual void release(uint16_t data_port) = 0;
    virtual void out(uint16_t address, uint8_t value) = 0;
    virtual uint8_t in(uint16_t address) = 0;
    virtual PortProblem problem() const = 0;
    // How the user knows the port: "/dev/parport0", "LPT port 0x378".
    virtual QString port_name(uint16_t data_port) const = 0;
};

// The machine's own parallel ports: the kernel's ppdev devices on Linux,
// direct port I/O on Windows, nothing elsewhere. `devices` (from the
// command line) name the devices that stand for 0x378, 0x278 and 0x3BC in
// that order; without them those are parport0, 1 and 2.
std::unique_ptr<PortIO> make_system_port_io(const QStringList& devices = {});

} // namespace meridia
