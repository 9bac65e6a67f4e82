/*
 * Translates between the pager table's bit fields and the state of the check boxes and lists bound
 * to them, addressed by each control's FieldTag. load_check and load_list turn a field into a
 * check state or list index and throw LoadError when the control has no way to show the stored
 * value; store_check and store_list write a control's state back. Three fields are handled apart
 * from the plain bit copy: the message-type bits paired with a companion enable bit, the
 * prompt-control list whose entries shift with list_offset, and the alert volume, clamped in the
 * table as it loads, which is why load_list takes a mutable table.
 */
#include "generic_binding.h"
#include "capcode_codec.h"

#include <string>

namespace meridia {

namespace {

constexpr int prompt_control_address = 0x32;
constexpr int prompt_control_bit = 4;
constexpr int alert_volume_address = 0x76D;
constexpr int alert_volume_last = 4; // "5=Max": entries 0 to 4

bool is_prompt_control(const FieldTag& tag)
{
    return tag.address == prompt_control_address && tag.bit == prompt_control_bit;
}

// Formats the field for a load error, address in hex after "&H": address 0x32, bit 4, value 3
// gives "&H32 bit 4 holds 3".
std::string where(const FieldTag& tag, int value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "&H%X bit %d holds %d", tag.address, tag.bit, value);
    return buf;
}

} // namespace

// Only the two Type addresses of slots 0 and 8 have a companion, each the Companion address of the
// same slot; every other address gives -1.
int three_state_companion(int address)
{
    // The capcode rows' message types: slots 0-7 in one byte, 8-15 in another.
    for (int k : {0, 8})
        if (address == capcode_bit(CapcodeOption::Type, k).address)
            return capcode_bit(CapcodeOption::Companion, k).address;
    return -1;
}

// A byte of 9 is written back as 4; bytes 0 to 4 stay as they are.
int clamp_alert_volume(PagerTable& t)
{
    if (t.at(alert_volume_address) > alert_volume_last)
        t.set(alert_volume_address, alert_volume_last);
    return t.at(alert_volume_address);
}

int load_check(const PagerTable& t, const FieldTag& tag)
{
    const int v = tbl_read_bits(t, tag.address, tag.bit, tag.length);
    switch (tag.kind) {
    // Any nonzero field reads as checked.
    case FieldKind::Chk:
        return v ? 1 : 0;
    // Inverted sense: a stored 0 is checked.
    case FieldKind::ChkN:
        return v == 0 ? 1 : 0;
    // Passed through as 0, 1 or 2, where 2 is the greyed state; a larger value cannot be shown.
    case FieldKind::ChkSource:
        if (v > 2)
            throw LoadError("Invalid property value (" + where(tag, v) + ")");
        return v;
    default:
        throw LoadError("not a check box field");
    }
}

void store_check(PagerTable& t, const FieldTag& tag, int value)
{
    // Only a value of exactly 1 counts as checked, so a greyed 2 given to a Chk field stores 0; an
    // out-of-range ChkSource value stores 0; any other kind writes nothing.
    switch (tag.kind) {
    case FieldKind::Chk:
        tbl_write_bits(t, tag.address, tag.bit, value == 1 ? 1 : 0, tag.length);
        break;
    case FieldKind::ChkN:
        tbl_write_bits(t, tag.address, tag.bit, value == 1 ? 0 : 1, tag.length);
        break;
    case FieldKind::ChkSource:
        tbl_write_bits(t, tag.address, tag.bit, value >= 0 && value <= 2 ? value : 0, tag.length);
        break;
    default:
        break;
    }
}

PromptControlList prompt_control_list(const PagerTable& t)
{
    // With "Forward" present the stored value is the index; without it the offset is 1, so a
    // stored 2 shows index 1, "Auto Cap." in both lists.
    if (tbl_read_bits(t, 0x596, 3, 1) == 1)
        return {{"Forward", "Backward", "Auto Cap.", "Disable"}, 0};
    return {{"Backward", "Auto Cap.", "Disable"}, 1};
}

int load_list(PagerTable& t, const FieldTag& tag, int item_count, int list_offset)
{
    int index;
    const int companion = three_state_companion(tag.address);
    // The companion pairing applies only to one-bit fields; a companion bit of 0 shows entry 2
    // whatever the type bit holds, otherwise the type bit gives entry 0 or 1.
    if (companion >= 0 && tag.length == 1) {
        index = tbl_read_bits(t, companion, tag.bit, 1) == 0 ? 2 : tbl_read_bits(t, tag.address, tag.bit, 1);
    } else if (tag.address == alert_volume_address) {
        index = clamp_alert_volume(t);
    } else if (is_prompt_control(tag)) {
        // With offset 1, a stored 0 ("Forward") becomes -1 and fails the range check below.
        index = tbl_read_bits(t, tag.address, tag.bit, tag.length) - list_offset;
    } else {
        index = tbl_read_bits(t, tag.address, tag.bit, tag.length);
    }
    if (index < 0 || index >= item_count)
        throw LoadError("Invalid property value (" + where(tag, index) + ")");
    return index;
}

void store_list(PagerTable& t, const FieldTag& tag, int list_index, int chk43_value)
{
    // A negative index, a list with nothing picked, leaves the table as it is.
    if (list_index < 0)
        return;
    const int companion = three_state_companion(tag.address);
    if (companion >= 0 && tag.length == 1) {
        // Group is "companion off"; Personal and Mail drop keep it on.
        const int bit = list_index == 2 ? 0 : list_index;
        tbl_write_bits(t, tag.address, tag.bit, bit, 1);
        tbl_write_bits(t, companion, tag.bit, list_index == 2 ? 0 : 1, 1);
        return;
    }
    if (is_prompt_control(tag)) {
        // The stored value is the list index plus chk43_value.
        tbl_write_bits(t, tag.address, tag.bit, list_index + chk43_value, tag.length);
        return;
    }
    tbl_write_bits(t, tag.address, tag.bit, list_index, tag.length);
}

} // namespace meridia
