#include "contrast.h"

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

} // namespace meridia
