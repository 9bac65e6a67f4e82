#include "factory.h"
#include "factory_data.h"
#include "presets.h"

#include <string_view>

namespace meridia {

namespace {

template <std::size_t N>
void copy_block(PagerTable& t, int address, const std::array<uint8_t, N>& block)
{
    for (std::size_t i = 0; i < N; ++i)
        t.set(address + static_cast<int>(i), block[i]);
}

// Attribute, length, characters; the bytes after the text keep whatever
// they held, as the pager never reads past the length.
void write_text_record(PagerTable& t, int address, uint8_t first, std::string_view text)
{
    t.set(address, first);
    t.set(address + 1, static_cast<uint8_t>(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i)
        t.set(address + 2 + static_cast<int>(i), static_cast<uint8_t>(text[i]));
}

void write_melody_row(PagerTable& t, int header, uint8_t h0, uint8_t h1, const std::array<uint8_t, 16>& row)
{
    t.set(header, h0);
    t.set(header + 1, h1);
    copy_block(t, header + 2, row);
}

} // namespace

PagerTable build_factory_table()
{
    PagerTable t; // every byte 0xFF

    copy_block(t, 0x000, general_block);
    copy_block(t, prompt_set_address, factory_prompt_sets[0]);
    copy_block(t, 0x344, second_option_block);
    copy_block(t, 0x400, source_prompt_block);
    copy_block(t, 0x554, third_option_block);
    for (int a = 0x5EA; a <= PagerTable::last_index; ++a)
        t.set(a, 0xFF);
    t.set(0x72B, 0xA0);
    t.set(0x72C, 0x05);
    copy_block(t, 0x5EA, charge_record);

    write_text_record(t, 0x701, 0x43, "FLASH ONLY");
    write_text_record(t, 0x716, 0x43, "DISCRETE BEEP");
    write_text_record(t, 0x785, 0x27, "KEY LOCK");
    write_text_record(t, 0x7AD, 0x26, "KEY LOCK ?");
    write_text_record(t, 0x799, 0x25, "KEY UNLOCK ?");
    write_text_record(t, 0x7C1, 0x22, "COMPLETELY SILENT?");

    t.set(0x72D, 0x7D);
    t.set(0x76C, 0x08);
    t.set(0x82A, 0x08);
    t.set(0x83D, 0x08);
    t.set(0x3C0, 0x08);
    t.set(0x76D, 0x04);
    t.set(0x76E, 0x50);
    t.set(0x76F, 0x5A);
    t.set(0x770, 0x64);
    t.set(0x771, 0x70);
    t.set(0x772, 0xFF);
    tbl_write_bits(t, 0x595, 0, 0, 1);
    tbl_write_bits(t, 0x595, 6, 0, 1);
    tbl_write_bits(t, 0x757, 1, 0, 1);
    tbl_write_bits(t, 0x7D5, 7, 1, 1);
    tbl_write_bits(t, 0x595, 3, 0, 1);
    tbl_write_bits(t, 0x32, 6, 0, 1);
    t.set(0x3C1, 0x08);
    t.set(0x3C2, 0xFF);
    t.set(0x3C3, 0xFF);
    tbl_write_bits(t, 0x33, 1, 1, 1);
    write_text_record(t, 0x72E, 0x43, "BEEPING");
    t.set(0x742, 0x00);
    t.set(0x800, 0x00);
    t.set(0x801, 0x00);

    // Bare characters, not a record: files and pagers are recognised by them.
    for (std::size_t i = 0; i < model_text.size(); ++i)
        t.set(model_text_address + static_cast<int>(i), static_cast<uint8_t>(model_text[i]));

    // This family (KIMBE): its battery thresholds, contrast and charger
    // behaviour replace the other family's values carried by the dumps.
    copy_block(t, 0x360, family_levels);
    t.set(0x3B2, 0x7A);
    t.set(0x3B3, 0x84);
    t.set(0x3B4, 0x8E);
    t.set(0x5FE, 0xFF);
    t.set(0x5FF, 0xFF);
    t.set(0x700, 0x00);
    t.set(0x715, 0xA4);
    t.set(0x72A, 0x67);
    tbl_write_bits(t, 0x757, 0, 1, 1);
    tbl_write_bits(t, 0x757, 3, 1, 1);

    copy_block(t, 0x600, melody_block);

    write_melody_row(t, 0x75A, 0xFC, 0xB8, melody_row_first);
    write_melody_row(t, 0x82B, 0xFC, 0xB8, melody_row_first);
    write_melody_row(t, 0x83E, 0xFC, 0xB8, melody_row_first);
    write_melody_row(t, 0x773, 0xF9, 0xB6, melody_row_second);
    t.set(0x3C4, 0x2B);

    // Start-up selects the first band, which brings in its synthesizer preset
    // and default frequency over the dump's values.
    apply_band_preset(t, 0);
    return t;
}

} // namespace meridia
