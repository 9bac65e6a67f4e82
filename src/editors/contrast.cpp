/*
 * Carries the contrast byte between table and slider: each slider report writes straight back, and
 * a load substitutes 4 for a byte above range.
 */
#include "contrast.h"

#include <algorithm>

namespace meridia {

int contrast_to_load(const PagerTable& t)
{
    const int v = t.at(contrast_address);
    return v > contrast_max ? 4 : v;
}

bool contrast_slider_changed(PagerTable& t, int value, int baseline)
{
    t.set(contrast_address, static_cast<uint8_t>(value));
    return value != baseline;
}

void reload_contrast(PagerTable& t)
{
    const int shown = std::clamp(contrast_to_load(t), contrast_min, contrast_max);
    // The baseline equals the value, so a reload never marks the contrast as the user's own.
    contrast_slider_changed(t, shown, shown);
}

Footprint contrast_footprint() { return Footprint().bytes(contrast_address, 1); }

} // namespace meridia
