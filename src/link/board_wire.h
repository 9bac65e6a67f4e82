#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

namespace meridia {

// The PC's end of the programmer board's serial line. A simulated board
// offers it, and the link's virtual serial port speaks to it, so neither
// needs the other's code. Times are microseconds on the caller's clock: the
// board only answers with bytes whose line time has passed by then.
class BoardWire {
public:
    virtual ~BoardWire() = default;

    // Whether the board is on the USB bus at all.
    virtual bool attached() const = 0;
    // Goes up each time the board is plugged in: a port opened before an
    // unplug stays dead after the board comes back, as a real one does.
    virtual int attach_count() const = 0;
    // False when the board is not attached or the port is already open
    // (a serial port opens once).
    virtual bool host_open(int64_t now_us) = 0;
    virtual void host_close(int64_t now_us) = 0;
    virtual void host_write(const uint8_t* data, std::size_t size, int64_t now_us) = 0;
    // Bytes that have arrived and wait to be read.
    virtual std::size_t host_waiting(int64_t now_us) = 0;
    virtual std::size_t host_read(uint8_t* out, std::size_t max, int64_t now_us) = 0;
    // Drops what has arrived; bytes still on the line arrive later.
    virtual void host_flush(int64_t now_us) = 0;
    // When the next byte still on the line arrives (after `now_us`);
    // nothing when none is on its way. Lets the port wake a sleeping clock
    // at that moment instead of being looked at every few milliseconds.
    virtual std::optional<int64_t> host_next_arrival_us(int64_t now_us) const
    {
        (void)now_us;
        return std::nullopt;
    }
};

} // namespace meridia
