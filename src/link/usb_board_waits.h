#pragma once
#include <cstdint>

namespace meridia::usb_waits {

// The board answers a probe or command within this, or not at all.
inline constexpr int64_t command_wait_ms = 500;
// Programming the pager's EEPROM makes the board slow to acknowledge.
inline constexpr int64_t write_ack_wait_ms = 2000;
// Each block read pauses this long before it starts waiting for the reply,
// so a reply has 300 + 5000 ms in all; a whole table pays 32 pauses.
inline constexpr int64_t read_pause_ms = 300;
inline constexpr int64_t read_reply_wait_ms = 5000;

} // namespace meridia::usb_waits
