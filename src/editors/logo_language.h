#pragma once
#include "coded_list.h"
#include "footprint.h"
#include "table/field_tag.h"
#include "table/pager_table.h"

#include <array>
#include <optional>
#include <string_view>

namespace meridia {

// The two display settings of the power-up frame: the font of the power-up
// text (the "logo") and the language of the built-in prompts.

// cbologo, on the field of its tag (0x3F bits 0-3).
inline constexpr std::array<CodedItem, 2> logo_fonts{{{"Large Font", 0}, {"Small Font", 2}}};

// The entry a stored value selects; nullopt for a value the list does not
// have, which leaves the list as it was.
std::optional<int> logo_index(const PagerTable& t, const FieldTag& tag);
void store_logo_font(PagerTable& t, const FieldTag& tag, int index);

// How the power-up box looks in each font: the large font takes fewer
// characters and shows them bold. The box is one character wider than it
// takes. A list with no entry shown looks like the large font, the
// factory setting.
struct LogoFontView {
    bool bold;
    int max_length;
    int width_chars;
};
LogoFontView logo_font_view(int index);

// cboLng: bits 0-3 of 0x3E, kept again in bits 0-3 of 0x3A. The entries are
// in the order of the factory prompt sets.
inline constexpr std::array<CodedItem, 4> prompt_languages{
    {{"English", 2}, {"Spainish", 5}, {"French", 6}, {"Portuguese", 7}}};

std::optional<int> language_index(const PagerTable& t);
// What cboLng shows; the copy in 0x3A is the pager's own.
Footprint language_footprint();

// The user picked language `index`: both nibbles get its code, and its
// factory prompt set replaces prompts 0-28, edited or not.
void select_language(PagerTable& t, int index);

} // namespace meridia
