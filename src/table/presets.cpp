#include "presets.h"

#include <stdexcept>
#include <string>

namespace meridia {

namespace {

// Synthesizer bytes 0x00-0x0F: N at 0x05-0x07, R at 0x0A-0x0B, INCD at 0x0D,
// channel spacing in kHz at 0x0E. Base and default frequency in 100 Hz units.
// clang-format off
const FreqPreset presets[] = {
    {"VHF-5",  {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xB4, 0xA0, 0x00, 0x00, 0x28, 0x01, 0x00, 0x02, 0x05, 0x05}, 1370000, 1530000},
    {"VHF-25", {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x90, 0x84, 0x00, 0x00, 0x20, 0x01, 0x00, 0x08, 0x19, 0x05}, 1370125, std::nullopt},
    {"UHF-5",  {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x0B, 0xE0, 0x00, 0x00, 0x18, 0x01, 0x00, 0x04, 0x19, 0x05}, 4500000, 4540000},
    {"UHF-25", {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x0B, 0xE2, 0x00, 0x00, 0x18, 0x01, 0x00, 0x04, 0x19, 0x05}, 4500125, std::nullopt},
    {"900",    {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x02, 0x36, 0xA2, 0x00, 0x00, 0x28, 0x01, 0x00, 0x04, 0x19, 0x05}, 9280125, 9310125},
};
// clang-format on

constexpr int synth_address = 0x00;
constexpr int base_address = 0xF0;
constexpr int freq_address = 0xF4;
constexpr int lock_address = 0x36;

} // namespace

const FreqPreset& freq_preset(PresetId id)
{
    return presets[static_cast<int>(id)];
}

const FreqPreset& band_preset(int band)
{
    switch (band) {
    case 0: return freq_preset(PresetId::Vhf5);
    case 1: return freq_preset(PresetId::Uhf5);
    case 2: return freq_preset(PresetId::Band900);
    }
    throw std::out_of_range("no such frequency band: " + std::to_string(band));
}

void apply_raster_preset(PagerTable& t, const FreqPreset& p)
{
    for (int i = 0; i < 16; ++i)
        t.set(synth_address + i, p.synth[i]);
    t.write_be(base_address, 4, p.base);
}

void apply_band_preset(PagerTable& t, int band)
{
    const FreqPreset& p = band_preset(band);
    // A VHF pager is shipped with its own frequency change locked.
    tbl_write_bits(t, lock_address, 0, band == 0 ? 1 : 0, 1);
    apply_raster_preset(t, p);
    if (p.default_freq)
        t.write_be(freq_address, 4, *p.default_freq);
}

} // namespace meridia
