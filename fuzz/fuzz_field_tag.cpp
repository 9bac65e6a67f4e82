// A control's tag text, any bytes: what parse_field_tag accepts must be a
// bit group inside one byte of the table, which the bit primitives then
// read and write without complaint.
#include "fuzz_support.h"
#include "table/field_tag.h"
#include "table/pager_table.h"

#include <string_view>

using namespace meridia;

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto tag = parse_field_tag(text);
    if (!tag)
        return 0;
    FUZZ_CHECK(tag->address >= 0 && tag->address <= PagerTable::last_index);
    FUZZ_CHECK(tag->bit >= 0 && tag->bit <= 7);
    FUZZ_CHECK(tag->length >= 1 && tag->bit + tag->length <= 8);

    PagerTable t;
    t.fill(0xA5);
    const int all = (1 << tag->length) - 1;
    tbl_write_bits(t, tag->address, tag->bit, all, tag->length);
    FUZZ_CHECK(tbl_read_bits(t, tag->address, tag->bit, tag->length) == all);
    tbl_write_bits(t, tag->address, tag->bit, 0, tag->length);
    FUZZ_CHECK(tbl_read_bits(t, tag->address, tag->bit, tag->length) == 0);
    // Only the field's own bits moved.
    const uint8_t outside = uint8_t(~(all << tag->bit));
    FUZZ_CHECK((t.at(tag->address) & outside) == (0xA5 & outside));
    return 0;
}
