#pragma once
#include "pager_table.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace meridia {

// A synthesizer set-up: the 16 bytes of 0x00-0x0F, the raster origin
// (base frequency) and, for the presets a band selection copies, the band's
// default operating frequency. Frequencies are in 100 Hz units.
struct FreqPreset {
    std::string_view name;
    std::array<uint8_t, 16> synth;
    uint32_t base;
    std::optional<uint32_t> default_freq;
};

enum class PresetId { Vhf5, Vhf25, Uhf5, Uhf25, Band900 };

const FreqPreset& freq_preset(PresetId id);

// The band list: "130-180MHz", "400-499MHz", "929-932MHz".
inline constexpr std::array<std::string_view, 3> band_names = {"130-180MHz", "400-499MHz", "929-932MHz"};

// The preset a band selection copies (VHF-5, UHF-5, 900).
const FreqPreset& band_preset(int band);

// What selecting a band does to the table: the frequency-modification lock
// (0x36 bit 0: 1 for band 0, 0 otherwise), the band preset's 16 bytes over
// 0x00-0x0F, and its base and default frequency over 0xF0-0xF7.
void apply_band_preset(PagerTable& t, int band);

// Copies a preset's 16 synthesizer bytes and its 4 base bytes (0xF0-0xF3),
// as a typed frequency that needs another raster does.
void apply_raster_preset(PagerTable& t, const FreqPreset& p);

} // namespace meridia
