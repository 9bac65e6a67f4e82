#pragma once
#include "table/field_tag.h"
#include "table/pager_table.h"

#include <stdexcept>
#include <string_view>
#include <vector>

namespace meridia {

// The table holds a value that its control cannot show. Loading stops there;
// the caller tells the user.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Check box state as the load gives it: 0 unchecked, 1 checked, 2 greyed
// (a source-prompt enable byte of 2).
int load_check(const PagerTable& t, const FieldTag& tag);
void store_check(PagerTable& t, const FieldTag& tag, int value);

// The "Prompt Control" list (0x32 bits 4-5) has no "Forward" entry unless
// "Multiple Source Prompt" is on (0x596 bit 3 = 1); the missing first entry
// shifts every index by one.
struct PromptControlList {
    std::vector<std::string_view> items;
    int list_offset;
};
PromptControlList prompt_control_list(const PagerTable& t);

// List index a bound list shows for its field, with the special addresses:
// 0x32 bits 4-5 (list_offset), the three-state message-type bits of
// 0x37/0x38 with their companions in 0x385/0x384, and the alert volume
// 0x76D, whose load clamps the byte to 4 in the table itself.
// `item_count` is the number of entries of the list; an index it cannot
// show is a LoadError.
int load_list(PagerTable& t, const FieldTag& tag, int item_count, int list_offset);

// The alert volume's load: a byte above the list's last entry is lowered
// to it in the table itself. Returns the byte, now an entry of the list.
int clamp_alert_volume(PagerTable& t);

// Stores a list index; `chk43_value` is the Value of "Multiple Source
// Prompt" (only 0x32 bits 4-5 use it).
void store_list(PagerTable& t, const FieldTag& tag, int list_index, int chk43_value);

// The companion enable byte of a three-state message-type byte, or -1.
int three_state_companion(int address);

} // namespace meridia
