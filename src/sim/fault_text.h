#pragma once
#include "virtual_board.h"

#include <optional>
#include <string>
#include <string_view>

namespace meridia {

// A fault written as on meridia-sim's command line:
//   kind[:on=REQUEST][:after=N][:times=N][:ms=N][:count=N]
// kinds: no-answer, lose-bytes, noise, bad-checksum, plain-checksum,
// wrong-ack, unplug, slow; requests: probe, start, release, write, read.
// Example: "unplug:on=read:after=2" pulls the board on the third block read.
std::optional<BoardFault> parse_fault(std::string_view text, std::string* error = nullptr);

} // namespace meridia
