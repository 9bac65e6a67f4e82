#pragma once
// What the 9600-baud line allows at best for the board's frames.
#include "link/board_frame.h"

#include <algorithm>

namespace meridia::bench {

inline constexpr double baud = 9600;
inline constexpr double bits_per_byte = 10; // start bit, 8 data bits, stop bit
inline constexpr double read_pause_ms = 300;
inline constexpr int block = frame::max_block;

inline double line_ms(int bytes) { return bytes * bits_per_byte * 1000.0 / baud; }

// A block read cannot end before its pause nor before its request and
// reply have crossed the line; the pause runs while the reply comes in.
inline double read_floor_ms(int start, int end)
{
    double ms = 0;
    for (int a = start; a <= end; a += block) {
        const int n = std::min(block, end - a + 1);
        ms += std::max(read_pause_ms, line_ms(frame::read_request_size + frame::read_reply_size(n)));
    }
    return ms;
}

// Each block waits for its acknowledgement before the next goes out.
inline double write_floor_ms(int start, int end)
{
    double ms = 0;
    for (int a = start; a <= end; a += block) {
        const int n = std::min(block, end - a + 1);
        ms += line_ms(frame::write_request_size(n) + frame::ack_size);
    }
    return ms;
}

// Finding the board: the probe and its reply, then the start command and
// its acknowledgement.
inline double connect_floor_ms()
{
    return line_ms(frame::probe_size + frame::probe_reply_size + frame::command_size + frame::ack_size);
}

// The release command and its acknowledgement, sent when a program ends.
inline double release_floor_ms() { return line_ms(frame::command_size + frame::ack_size); }

} // namespace meridia::bench
