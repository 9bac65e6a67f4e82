#pragma once
#include "virtual_board.h"

#include <optional>
#include <string>
#include <string_view>

namespace meridia {

// A fault written as on meridia-sim's command line:
//   kind[:on=REQUEST][:after=N][:times=N][:ms=N][:count=N][:addr=A]
// kinds: no-answer, lose-bytes, noise, bad-checksum, plain-checksum,
// wrong-ack, unplug, slow, stuck; requests: probe, start, release, write,
// read. Numbers are decimal or hexadecimal after "0x".
// Example: "unplug:on=read:after=2" pulls the board on the third block read;
// "stuck:addr=0x123" leaves the byte at 0x123 as it is whatever is written.
std::optional<BoardFault> parse_fault(std::string_view text, std::string* error = nullptr);

// A whole non-negative number, decimal or hexadecimal after "0x".
std::optional<int64_t> parse_number(std::string_view text);

} // namespace meridia
