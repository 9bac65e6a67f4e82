#pragma once
#include "core/clock.h"
#include "core/messages.h"
#include "lpt_timing.h"
#include "port_io.h"
#include "progress_sink.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace meridia {

// The pager's EEPROM as the cable reaches it: 2048 bytes in 16-byte pages.
// Table addresses from 0x800 on have no cell of their own: the device
// would drop their top bit and land on the lower half.
inline constexpr int eeprom_size = 2048;
inline constexpr int eeprom_last = eeprom_size - 1;
inline constexpr int eeprom_page = 16;
// The time the EEPROM takes to program a page once STOP has started it.
inline constexpr int64_t eeprom_write_ms = 10;

// Device address byte of an address (bits 8-10 as the block bits), its
// read form, and the word address byte that follows it.
inline constexpr uint8_t eeprom_device_byte(int address) { return static_cast<uint8_t>(0xA0 | ((address & 0x700) >> 7)); }
inline constexpr uint8_t eeprom_read_byte(int address) { return static_cast<uint8_t>(eeprom_device_byte(address) | 1); }
inline constexpr uint8_t eeprom_address_byte(int address) { return static_cast<uint8_t>(address & 0xFF); }

// Values of the data register: bit 0 set pulls the clock line low, bit 1
// set pulls the data line low, bits 2-7 are always set.
namespace lpt_lines {
inline constexpr uint8_t bus_free = 0xFC;   // both lines high
inline constexpr uint8_t clock_high_data_low = 0xFE;
inline constexpr uint8_t both_low = 0xFF;
inline constexpr uint8_t clock_low = 0x01;
inline constexpr uint8_t data_low = 0x02;
inline constexpr uint8_t status_data_low = 0x08; // status bit 3
} // namespace lpt_lines

// The parallel-port cable that drives the pager's EEPROM as a two-wire
// bus: finding the port it is on, the bus conditions and bytes, random
// reads, the rest state of the lines and the board watch. Every line change
// is followed by the bit delay; the longer waits (cable test, page write
// time, rest) go through the clock and let the window run.
class LptLink {
public:
    LptLink(PortIO& io, LineTiming& timing, Clock& clock, Messages& messages);
    ~LptLink();
    LptLink(const LptLink&) = delete;
    LptLink& operator=(const LptLink&) = delete;

    // Tries 0x378, 0x278 and 0x3BC with the cable test and keeps the first
    // that passes; "The Programmed Board is not responding!" when none does.
    bool lpt_connect();
    // The start-up attempt: `lpt_connect`, then the lines to rest.
    bool connect_at_startup();
    // A transfer's first step: a cable not found at start-up is looked for
    // again (plugged in since), so the user need not restart the program.
    bool ensure_connected();
    bool lpt_cable_test(uint16_t data_port);

    void lpt_start();
    void lpt_stop();
    // Most significant bit first; true when the device acknowledged.
    bool lpt_send_byte(uint8_t b);
    // Acknowledges the byte unless `last`, which tells the device to stop.
    uint8_t lpt_recv_byte(bool last);
    // Random read of one cell; nothing, with the lines at rest, when the
    // device does not answer its address (the caller's outcome says "Read
    // error!").
    std::optional<uint8_t> lpt_read_byte(int address);
    void lpt_idle();
    void bit_delay() { timing_.bit_delay(); }

    // START and the device address byte (write form), up to ten times,
    // until the device answers; then the word address byte, a repeated
    // START and the read form. False when the device never answered
    // (nothing shown).
    bool address_for_read(int address);
    // START and the device address byte, repeated for at most 500 ms while
    // the device is busy with its last page, then the word address byte.
    bool address_for_write(int address);
    // After the last page: the write time, then until the device answers
    // again (500 ms at most), so that whatever comes next finds it ready.
    bool wait_write_cycle();

    // Every 1000 ms while no transfer runs: the lines back to rest, in case
    // the pager was plugged in meanwhile. Nothing without a port.
    void board_watch();

    // Asked at every page boundary of a transfer: true ends it there, the
    // page in flight finished and the bus left at rest.
    std::function<bool()> stop_requested;
    bool stop() const { return stop_requested && stop_requested(); }

    uint16_t data_port() const { return data_port_; }
    bool connected() const { return data_port_ != 0; }
    uint8_t shadow() const { return shadow_; }
    // Why ports could not be used during the last search, one sentence each.
    const QStringList& open_problems() const { return open_problems_; }
    Messages& messages() { return messages_; }
    Clock& clock() { return clock_; }
    LineTiming& timing() { return timing_; }

private:
    void write_data(uint8_t value);
    void set_lines(uint8_t set_bits, uint8_t clear_bits);
    uint8_t read_status();
    bool data_line_low();
    bool device_answers(uint8_t device_byte);
    void free_the_bus();

    PortIO& io_;
    LineTiming& timing_;
    Clock& clock_;
    Messages& messages_;
    uint16_t data_port_ = 0;
    uint8_t shadow_ = lpt_lines::bus_free;
    bool bus_was_free_ = true;
    QStringList open_problems_;
};

} // namespace meridia
