#pragma once
#include "footprint.h"
#include "table/pager_table.h"

namespace meridia {

// The display contrast: the whole byte 0x369, 1 (lightest) to 8, shown on
// a slider with a "Screen" label whose grey previews it.
inline constexpr int contrast_address = 0x369;
inline constexpr int contrast_min = 1;
inline constexpr int contrast_max = 8;

// The value the slider is loaded with: the byte, or 4 (the pager's middle
// setting) when the byte is above the range. A byte of 0 is passed on as it
// is; the slider lifts it to 1.
int contrast_to_load(const PagerTable& t);

// The slider reported `value`: it goes into the table at once. Returns true
// when the value differs from what was last loaded (`baseline`), which
// marks the contrast as the user's own.
bool contrast_slider_changed(PagerTable& t, int value, int baseline);

// The slider reloaded: it takes the loaded value lifted into its range and
// reports it, which writes it back into the table.
void reload_contrast(PagerTable& t);

Footprint contrast_footprint();

// Grey level (the same for red, green and blue) of the "Screen" preview.
// After a load it is 5 x value; once the user moves the slider it is
// 2 x (80 - 10 x value), so 1 gives 140 and 8 black.
inline int contrast_grey_loaded(int value) { return 5 * value; }
inline int contrast_grey_moved(int value) { return 2 * (80 - 10 * value); }

} // namespace meridia
