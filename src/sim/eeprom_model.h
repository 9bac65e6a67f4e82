#pragma once
#include "link/eeprom_bus.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace meridia {

// Ways the pager's EEPROM can let the cable down.
struct EepromFaults {
    bool absent = false;         // no device on the bus: nothing ever acknowledges
    bool data_stuck_low = false; // something holds the data line low
    int busy_addresses = 0;      // the next n device address bytes go unacknowledged
    std::set<int> stuck_cells;   // acknowledge a byte written to them but keep their value
    std::set<int> refused_cells; // do not acknowledge a byte written to them
    std::set<int> flicker_cells; // every second read of them has bit 0 inverted
};

// A 2048-byte two-wire EEPROM of the 24C16 kind, bit by bit: START and STOP
// seen as data changes while the clock is high, bits taken on the clock's
// rising edge and put out after its falling edge, device address 1010 with
// the three block bits (address bits 8-10) and the read bit, one word
// address byte, 16-byte pages whose address wraps inside the page, the page
// written at STOP and a write cycle during which the device ignores the
// bus, and sequential reads that run on through the whole memory.
class EepromModel : public EepromBus {
public:
    static constexpr int size = 2048;
    static constexpr int page = 16;

    struct Event {
        enum Kind { Start, Stop, DeviceByte, WordAddress, ByteWritten, ByteRead, PageWrite };
        Kind kind;
        int value = 0;   // the byte, or the byte count of a page write
        int address = 0; // the cell (or first cell of a page write)
        bool ack = false; // DeviceByte, ByteWritten: device's; ByteRead: the PC's
        int64_t at_us = 0;
    };

    explicit EepromModel(int64_t write_cycle_us = 5000);

    void host_lines(bool clock_high, bool data_released, int64_t now_us) override;
    bool data_high(int64_t now_us) const override;

    std::array<uint8_t, size> memory{};
    EepromFaults faults;
    int64_t write_cycle_us;
    std::vector<Event> events;

    bool busy(int64_t now_us) const { return now_us < busy_until_us_; }
    // Events of one kind, in order.
    std::vector<Event> events_of(Event::Kind kind) const;

private:
    enum class Phase { Idle, DeviceAddress, WordAddress, WriteData, ReadData };

    bool line() const;
    void data_change(bool released, int64_t now_us);
    void clock_change(bool high, int64_t now_us);
    void rising(int64_t now_us);
    void falling(int64_t now_us);
    bool take_byte(uint8_t b, int64_t now_us);
    void commit(int64_t now_us);
    void load_output();
    void log(Event::Kind kind, int value, int address, bool ack, int64_t now_us);

    bool clock_high_ = true;
    bool host_released_ = true;
    bool device_low_ = false;

    Phase phase_ = Phase::Idle;
    Phase next_ = Phase::Idle; // what the byte being acknowledged asked for
    bool in_ack_ = false;  // the ninth clock of a byte
    int bit_ = 0;
    uint8_t shift_ = 0;
    int block_ = 0;        // address bits 8-10 from the last device address byte
    int counter_ = 0;      // the address counter (11 bits)
    uint8_t output_ = 0;   // byte being sent
    bool pc_acked_ = false;
    std::map<int, uint8_t> pending_; // page bytes waiting for STOP
    int64_t busy_until_us_ = 0;
    std::map<int, int> reads_;       // per cell, for flickering cells
};

} // namespace meridia
