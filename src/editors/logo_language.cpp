/*
 * Binds the logo-font and prompt-language lists to coded nibbles of the table through the
 * CodedItem arrays of the header. Reads look the stored code up with index_of_value; writes first
 * turn the list index into its entry with entry_at. Picking a language also overwrites the prompt
 * block with that language's factory prompt set.
 */
#include "logo_language.h"

#include "table/factory.h"

#include <stdexcept>
#include <string>

namespace meridia {

namespace {

template <size_t N>
const CodedItem& entry_at(const std::array<CodedItem, N>& entries, int index)
{
    // An index outside the array throws before anything is written, so a bad index leaves the
    // table unchanged.
    if (index < 0 || index >= int(N))
        throw std::out_of_range("no list entry " + std::to_string(index));
    return entries[size_t(index)];
}

constexpr int language_address = 0x3E;
constexpr int language_copy_address = 0x3A;
constexpr int language_bits = 4;

} // namespace

std::optional<int> logo_index(const PagerTable& t, const FieldTag& tag)
{
    return index_of_value(logo_fonts, tbl_read_bits(t, tag.address, tag.bit, tag.length));
}

void store_logo_font(PagerTable& t, const FieldTag& tag, int index)
{
    tbl_write_bits(t, tag.address, tag.bit, entry_at(logo_fonts, index).value, tag.length);
}

LogoFontView logo_font_view(int index)
{
    // Only "Small Font" is drawn plain; every other index, -1 included, gets the large-font view.
    if (index == 1)
        return {false, 20, 21};
    return {true, 15, 16};
}

std::optional<int> language_index(const PagerTable& t)
{
    return index_of_value(prompt_languages, tbl_read_bits(t, language_address, 0, language_bits));
}

void select_language(PagerTable& t, int index)
{
    const CodedItem& language = entry_at(prompt_languages, index);
    // The copy is written first, then the nibble that language_index reads.
    tbl_write_bits(t, language_copy_address, 0, language.value, language_bits);
    tbl_write_bits(t, language_address, 0, language.value, language_bits);
    // Indexed by the same list index that entry_at has already checked.
    const PromptSet& set = factory_prompt_sets[size_t(index)];
    for (size_t k = 0; k < set.size(); ++k)
        t.set(prompt_set_address + int(k), set[k]);
}

Footprint language_footprint() { return Footprint().bits(language_address, 0, language_bits); }

} // namespace meridia
