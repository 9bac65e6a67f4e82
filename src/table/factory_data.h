#pragma once
#include <array>
#include <cstdint>

namespace meridia {

// The constant blocks the factory image is put together from. Each is copied
// whole to the address its name gives; later steps of the build overwrite
// parts of them, so these are the raw dumps, not the final image.
extern const std::array<uint8_t, 256> general_block;        // 0x000-0x0FF
extern const std::array<uint8_t, 188> second_option_block;  // 0x344-0x3FF
extern const std::array<uint8_t, 340> source_prompt_block;  // 0x400-0x553
extern const std::array<uint8_t, 150> third_option_block;   // 0x554-0x5E9
extern const std::array<uint8_t, 10> charge_record;         // 0x5EA-0x5F3
extern const std::array<uint8_t, 256> melody_block;         // 0x600-0x6FF

// Default melodies of the reminder/alarm slots: the first row goes to three
// places, the second to one (see build_factory_table).
extern const std::array<uint8_t, 16> melody_row_first;
extern const std::array<uint8_t, 16> melody_row_second;

// This family's battery thresholds and contrast over 0x360-0x36B; the second
// option block carries the other family's values there.
extern const std::array<uint8_t, 12> family_levels;

} // namespace meridia
