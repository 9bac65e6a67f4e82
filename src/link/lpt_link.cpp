#include "lpt_link.h"
#include "table/pager_table.h"

#include <string>

namespace meridia {

namespace {

const QString not_responding = QStringLiteral("The Programmed Board is not responding!");

// The cable test gives the lines this long to settle at each step.
constexpr int64_t settle_ms = 50;
// Before the lines go to rest, whatever the pager was doing has time to end.
constexpr int64_t idle_ms = 100;
// How long a page write may take at worst before the device answers its
// address again.
constexpr int64_t write_answer_us = 500'000;
// A read gives the device this many chances to answer its address, spread
// over the longest page write time, so that a read just after a write
// finds the device done with it.
constexpr int read_tries = 10;
constexpr int64_t read_retry_ms = 1;
// A device stopped in the middle of sending a byte holds the data line low
// until it has clocked out the rest of it and the acknowledge bit.
constexpr int bus_recovery_clocks = 9;

void check_reach(int address)
{
    if (address < 0 || address > eeprom_last)
        throw TableError("address beyond the EEPROM: " + std::to_string(address));
}

} // namespace

using namespace lpt_lines;

LptLink::LptLink(PortIO& io, LineTiming& timing, Clock& clock, Messages& messages)
    : io_(io), timing_(timing), clock_(clock), messages_(messages)
{
}

LptLink::~LptLink()
{
    if (data_port_)
        io_.release(data_port_);
}

void LptLink::write_data(uint8_t value)
{
    shadow_ = value;
    if (data_port_)
        io_.out(data_port_, value);
}

void LptLink::set_lines(uint8_t set_bits, uint8_t clear_bits)
{
    write_data(static_cast<uint8_t>((shadow_ | set_bits) & ~clear_bits));
}

// Without a port nothing pulls the data line low: no byte is ever taken
// for acknowledged.
uint8_t LptLink::read_status() { return data_port_ ? io_.in(lpt_status_port(data_port_)) : 0x00; }

bool LptLink::data_line_low() { return read_status() & status_data_low; }

void LptLink::lpt_start()
{
    write_data(bus_free);
    bit_delay();
    // A START needs the data line high first. A device cut off in the middle
    // of a byte still holds it low: clock it out of its byte.
    for (int i = 0; i < bus_recovery_clocks && data_line_low(); ++i) {
        set_lines(clock_low, 0);
        bit_delay();
        set_lines(0, clock_low);
        bit_delay();
    }
    bus_was_free_ = !data_line_low();
    write_data(clock_high_data_low);
    bit_delay();
    write_data(both_low);
    bit_delay();
}

void LptLink::lpt_stop()
{
    write_data(both_low);
    bit_delay();
    write_data(clock_high_data_low);
    bit_delay();
    write_data(bus_free);
    bit_delay();
}

void LptLink::lpt_idle()
{
    clock_.wait_ms(idle_ms);
    write_data(clock_high_data_low);
    bit_delay();
}

bool LptLink::lpt_send_byte(uint8_t b)
{
    for (int bit = 7; bit >= 0; --bit) {
        if ((b >> bit) & 1)
            set_lines(0, data_low);
        else
            set_lines(data_low, 0);
        bit_delay();
        set_lines(0, clock_low);
        bit_delay();
        set_lines(clock_low, 0);
        bit_delay();
    }
    set_lines(0, data_low);
    bit_delay();
    set_lines(0, clock_low);
    bit_delay();
    const bool acknowledged = data_line_low();
    set_lines(clock_low, 0);
    bit_delay();
    return acknowledged;
}

uint8_t LptLink::lpt_recv_byte(bool last)
{
    set_lines(0, data_low);
    uint8_t value = 0;
    for (int bit = 0; bit < 8; ++bit) {
        value = static_cast<uint8_t>(value << 1);
        set_lines(0, clock_low);
        bit_delay();
        if (!data_line_low())
            value |= 1;
        set_lines(clock_low, 0);
        bit_delay();
    }
    if (last)
        set_lines(0, data_low);
    else
        set_lines(data_low, 0);
    bit_delay();
    set_lines(0, clock_low);
    bit_delay();
    set_lines(clock_low, 0);
    bit_delay();
    return value;
}

// An acknowledge seen on a bus whose data line never came up for the START
// is the line stuck low, not the device.
bool LptLink::device_answers(uint8_t device_byte)
{
    lpt_start();
    const bool free = bus_was_free_;
    const bool acknowledged = lpt_send_byte(device_byte);
    return free && acknowledged;
}

bool LptLink::address_for_read(int address)
{
    check_reach(address);
    bool answered = false;
    for (int i = 0; i < read_tries && !answered; ++i) {
        if (i > 0)
            clock_.wait_ms(read_retry_ms);
        answered = device_answers(eeprom_device_byte(address));
    }
    if (!answered || !lpt_send_byte(eeprom_address_byte(address)))
        return false;
    lpt_start();
    return lpt_send_byte(eeprom_read_byte(address));
}

bool LptLink::address_for_write(int address)
{
    check_reach(address);
    const int64_t deadline = timing_.now_us() + write_answer_us;
    bool answered = false;
    do
        answered = device_answers(eeprom_device_byte(address));
    while (!answered && timing_.now_us() < deadline);
    return answered && lpt_send_byte(eeprom_address_byte(address));
}

bool LptLink::wait_write_cycle()
{
    clock_.wait_ms(eeprom_write_ms);
    const int64_t deadline = timing_.now_us() + write_answer_us;
    bool answered = false;
    do
        answered = device_answers(eeprom_device_byte(0));
    while (!answered && timing_.now_us() < deadline);
    lpt_stop();
    return answered;
}

std::optional<uint8_t> LptLink::lpt_read_byte(int address)
{
    if (!address_for_read(address)) {
        lpt_idle();
        return std::nullopt;
    }
    const uint8_t value = lpt_recv_byte(true);
    lpt_stop();
    return value;
}

bool LptLink::lpt_cable_test(uint16_t port)
{
    const uint16_t kept = data_port_;
    data_port_ = port;
    lpt_stop();
    clock_.wait_ms(settle_ms);
    lpt_stop();
    clock_.wait_ms(settle_ms);
    set_lines(clock_low, 0);
    write_data(static_cast<uint8_t>(io_.in(port) | data_low));
    clock_.wait_ms(settle_ms);
    read_status();
    write_data(static_cast<uint8_t>(io_.in(port) & ~data_low));
    clock_.wait_ms(settle_ms);
    // Released, the data line comes back high through the cable: the PC
    // reads bit 3 as 0. A port without the cable reads its own pull-up.
    const bool passed = !data_line_low();
    lpt_stop();
    data_port_ = kept;
    return passed;
}

bool LptLink::lpt_connect()
{
    if (data_port_) {
        io_.release(data_port_);
        data_port_ = 0;
    }
    shadow_ = bus_free;
    open_problems_.clear();
    QString first_absent;
    int claimed = 0;
    for (uint16_t port : lpt_data_ports) {
        if (!io_.claim(port)) {
            const PortProblem p = io_.problem();
            if (!p.absent)
                open_problems_ << p.text;
            else if (first_absent.isEmpty())
                first_absent = p.text;
            continue;
        }
        ++claimed;
        if (lpt_cable_test(port)) {
            data_port_ = port;
            return true;
        }
        io_.release(port);
    }
    // A PC without any port the program may use: say why once.
    if (claimed == 0 && open_problems_.isEmpty() && !first_absent.isEmpty())
        open_problems_ << first_absent;
    messages_.warning(not_responding);
    return false;
}

bool LptLink::connect_at_startup()
{
    const bool found = lpt_connect();
    lpt_idle();
    return found;
}

bool LptLink::ensure_connected()
{
    if (data_port_)
        return true;
    const bool found = lpt_connect();
    for (const QString& problem : open_problems_)
        messages_.warning(problem);
    if (found)
        lpt_idle();
    return found;
}

void LptLink::board_watch()
{
    if (data_port_)
        write_data(clock_high_data_low);
}

} // namespace meridia
