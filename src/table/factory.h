#pragma once
#include "pager_table.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace meridia {

// Model and version text of the one pager family this tool serves; also held
// at 0x7E0-0x7EB of every table. Files and pagers are accepted by it.
inline constexpr std::string_view model_text = "KIMBE V06.00";
inline constexpr int model_text_address = 0x7E0;
inline constexpr int checksum_high = 0xFF9;
inline constexpr int checksum_low = 0xFFA;

// One entry of a battery-gauge list: the voltage shown and the raw gauge
// reading stored in the table.
struct BatteryLevel {
    std::string_view text;
    uint8_t value;
};

// The list this family uses ("1.58V" .. "1.00V") and the other family's list,
// which the window is designed with and start-up replaces.
extern const std::array<BatteryLevel, 13> battery_levels;
extern const std::array<BatteryLevel, 11> battery_levels_other_family;

// The four factory prompt sets (English, Spanish, French, Portuguese): the
// 29 records of prompt boxes 0-28, 20 bytes each, as copied over 0x100-0x343.
using PromptSet = std::array<uint8_t, 580>;
extern const std::array<PromptSet, 4> factory_prompt_sets;
inline constexpr int prompt_set_address = 0x100;

// The factory image as start-up builds it, including the band-0 ("130-180MHz")
// preset that selecting the first band copies in.
PagerTable build_factory_table();

} // namespace meridia
