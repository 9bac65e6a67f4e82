/*
 * A bit-level model of a two-wire EEPROM driven by host_lines(). line() is the shared data line:
 * high only while the host releases it, the device does not pull it low and no fault holds it.
 * Each clock edge goes to rising() (sample a bit or the PC's acknowledge) or falling() (shift the
 * next bit out, or start and end the acknowledge clock). take_byte() decides each acknowledge and
 * the next phase. Written bytes wait in pending_ until STOP commits them and starts the busy
 * window. Every step is appended to events for inspection.
 */
#include "eeprom_model.h"

namespace meridia {

// Unwritten cells read 0xFF.
EepromModel::EepromModel(int64_t write_cycle) : write_cycle_us(write_cycle) { memory.fill(0xFF); }

bool EepromModel::line() const { return !faults.data_stuck_low && host_released_ && !device_low_; }

bool EepromModel::data_high(int64_t) const { return line(); }

std::vector<EepromModel::Event> EepromModel::events_of(Event::Kind kind) const
{
    std::vector<Event> out;
    for (const Event& e : events)
        if (e.kind == kind)
            out.push_back(e);
    return out;
}

void EepromModel::log(Event::Kind kind, int value, int address, bool ack, int64_t now_us)
{
    events.push_back({kind, value, address, ack, now_us});
}

// Both lines change in one write of the port. A falling clock is taken
// first and a rising one last, so that the data always changes while the
// clock is low, as it would on a cable whose clock line is a little slower.
void EepromModel::host_lines(bool clock_high, bool data_released, int64_t now_us)
{
    if (clock_high_ && !clock_high) {
        clock_change(false, now_us);
        data_change(data_released, now_us);
    } else {
        data_change(data_released, now_us);
        clock_change(clock_high, now_us);
    }
}

void EepromModel::data_change(bool released, int64_t now_us)
{
    const bool before = line();
    host_released_ = released;
    const bool after = line();
    // With the clock low a data change is an ordinary bit. Only with the clock high is it a START
    // (line falls) or a STOP (line rises).
    if (!clock_high_ || before == after)
        return;
    in_ack_ = false;
    device_low_ = false;
    bit_ = 0;
    shift_ = 0;
    if (!after) {
        log(Event::Start, 0, 0, false, now_us);
        // While it programs a page the device listens to nothing.
        pending_.clear();
        // A START while absent or inside a write cycle leaves the model Idle, so nothing in that
        // transfer is acknowledged.
        phase_ = faults.absent || busy(now_us) ? Phase::Idle : Phase::DeviceAddress;
    } else {
        log(Event::Stop, 0, 0, false, now_us);
        // Only a STOP after data bytes writes anything. A STOP straight after the word address
        // just leaves the counter set.
        if (phase_ == Phase::WriteData && !pending_.empty())
            commit(now_us);
        phase_ = Phase::Idle;
    }
}

void EepromModel::clock_change(bool high, int64_t now_us)
{
    if (high == clock_high_)
        return;
    clock_high_ = high;
    if (high)
        rising(now_us);
    else
        falling(now_us);
}

void EepromModel::rising(int64_t)
{
    switch (phase_) {
    case Phase::Idle:
        break;
    case Phase::ReadData:
        // The rising edge of the ninth clock samples the PC: a low line means it acknowledged.
        if (in_ack_)
            pc_acked_ = !line();
        break;
    default:
        if (!in_ack_ && bit_ < 8) {
            shift_ = static_cast<uint8_t>((shift_ << 1) | (line() ? 1 : 0));
            ++bit_;
        }
        break;
    }
}

void EepromModel::falling(int64_t now_us)
{
    switch (phase_) {
    case Phase::Idle:
        return;
    case Phase::ReadData:
        if (!in_ack_) {
            // load_output() has already driven bit 7. Each later falling edge drives the next
            // lower bit, so bit_ 1 drives bit 6. After the eighth bit the line is released for the
            // acknowledge.
            ++bit_;
            if (bit_ < 8) {
                device_low_ = !((output_ >> (7 - bit_)) & 1);
            } else {
                device_low_ = false; // the PC's turn to acknowledge
                in_ack_ = true;
            }
            return;
        }
        in_ack_ = false;
        log(Event::ByteRead, output_, counter_, pc_acked_, now_us);
        // The counter wraps through the whole memory, so 2047 is followed by 0.
        counter_ = (counter_ + 1) % size;
        if (pc_acked_) {
            load_output();
        } else {
            phase_ = Phase::Idle;
            device_low_ = false;
        }
        return;
    default:
        if (!in_ack_) {
            // After the eighth rising edge, this falling edge opens the ninth clock. A low device
            // line is the acknowledge.
            if (bit_ == 8) {
                in_ack_ = true;
                device_low_ = take_byte(shift_, now_us);
            }
            return;
        }
        // The ninth clock is over: on to what the byte asked for.
        in_ack_ = false;
        device_low_ = false;
        bit_ = 0;
        shift_ = 0;
        phase_ = next_;
        if (phase_ == Phase::ReadData)
            load_output();
        return;
    }
}

bool EepromModel::take_byte(uint8_t b, int64_t now_us)
{
    switch (phase_) {
    case Phase::DeviceAddress: {
        // Accepts 0xA0 to 0xAF. busy_addresses is spent only on bytes that would otherwise be
        // accepted.
        bool ok = (b & 0xF0) == 0xA0;
        if (ok && faults.busy_addresses > 0) {
            --faults.busy_addresses;
            ok = false;
        }
        log(Event::DeviceByte, b, 0, ok, now_us);
        if (!ok) {
            next_ = Phase::Idle;
            return false;
        }
        // For example, 0xA5 gives block 2 and a read.
        block_ = (b >> 1) & 7;
        next_ = (b & 1) ? Phase::ReadData : Phase::WordAddress;
        return true;
    }
    case Phase::WordAddress:
        // Block 2 with word byte 0x10 gives cell 0x210.
        counter_ = (block_ << 8) | b;
        log(Event::WordAddress, b, counter_, true, now_us);
        next_ = Phase::WriteData;
        return true;
    case Phase::WriteData: {
        next_ = Phase::WriteData;
        const bool ok = !faults.refused_cells.count(counter_);
        log(Event::ByteWritten, b, counter_, ok, now_us);
        if (!ok)
            return false;
        pending_[counter_] = b;
        // Within a page only the low four address bits count on.
        counter_ = (counter_ & ~(page - 1)) | ((counter_ + 1) & (page - 1));
        return true;
    }
    default:
        return false;
    }
}

void EepromModel::commit(int64_t now_us)
{
    for (const auto& [address, value] : pending_)
        if (!faults.stuck_cells.count(address))
            memory[static_cast<std::size_t>(address)] = value;
    // Reached only with pending_ non-empty. Its first key is the lowest cell written, and the
    // count includes stuck cells.
    log(Event::PageWrite, static_cast<int>(pending_.size()), pending_.begin()->first & ~(page - 1), true, now_us);
    pending_.clear();
    busy_until_us_ = now_us + write_cycle_us;
}

void EepromModel::load_output()
{
    uint8_t v = memory[static_cast<std::size_t>(counter_)];
    // reads_ counts reads per cell, so the second, fourth and later even reads come back with bit
    // 0 flipped.
    if (faults.flicker_cells.count(counter_) && reads_[counter_]++ % 2 == 1)
        v ^= 0x01;
    output_ = v;
    bit_ = 0;
    // Drives bit 7 at once. The falling edge that ended the acknowledge has already passed.
    device_low_ = !(v & 0x80);
}

} // namespace meridia
