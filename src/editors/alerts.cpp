/*
 * Translates the list choices of the coded alert options into bytes and bits of the pager table
 * and back. Each store takes a list index, checks it against its list and returns without touching
 * the table when it is out of range; each load reads the same places and maps the stored value
 * back to an index. The footprint functions name the bytes and bits the matching store writes, and
 * the battery thresholds are checked as a rising triple after each store.
 */
#include "alerts.h"
#include "table/factory.h"

namespace meridia {

namespace {

constexpr int reminder_low = 0x3C4;
constexpr int reminder_high = 0x3C5;
constexpr int person_alert_address = 0x383;
constexpr int out_of_range_off_address = 0x596;
constexpr int out_of_range_off_bit = 4;
constexpr int out_of_range_period = 0x5D5;
constexpr int lockout_address = 0x3C;
constexpr int lockout_on_bit = 3;
constexpr int lockout_time_bit = 0;
constexpr int lockout_time_length = 2;
constexpr int lamp_address = 0x5C0;
constexpr int mail_alert_address = 0x3B;
constexpr int mail_alert_bit = 6;
constexpr int time_auto_update_marker = 0x47;
constexpr int key_lamp_marker = 0x3B0;

// Index check shared by the coded lists; the sequential lockout list holds plain strings and
// checks its bounds inline.
template <size_t N>
bool valid(const std::array<CodedItem, N>&, int index)
{
    return index >= 0 && static_cast<size_t>(index) < N;
}

} // namespace

void store_reminder(PagerTable& t, int index)
{
    if (!valid(reminder_items, index))
        return;
    // The item's value is split low byte first: 857 ("10 minutes") is 0x359, so 0x3C4 gets 0x59
    // and 0x3C5 gets 0x03.
    const int v = reminder_items[index].value;
    t.set(reminder_low, static_cast<uint8_t>(v & 0xFF));
    t.set(reminder_high, static_cast<uint8_t>(v >> 8));
}

std::optional<int> reminder_index(const PagerTable& t)
{
    return index_of_value(reminder_items, t.at(reminder_high) * 256 + t.at(reminder_low));
}

void store_person_alert(PagerTable& t, int index)
{
    if (valid(person_alert_items, index))
        t.set(person_alert_address, static_cast<uint8_t>(person_alert_items[index].value));
}

std::optional<int> person_alert_index(const PagerTable& t)
{
    return index_of_value(person_alert_items, t.at(person_alert_address));
}

void store_out_of_range(PagerTable& t, int index)
{
    if (!valid(out_of_range_items, index))
        return;
    // Disable only raises the off bit; its value of -1 is never written, and the period byte keeps
    // the last period.
    if (index == 0) {
        tbl_write_bits(t, out_of_range_off_address, out_of_range_off_bit, 1, 1);
        return;
    }
    tbl_write_bits(t, out_of_range_off_address, out_of_range_off_bit, 0, 1);
    t.set(out_of_range_period, static_cast<uint8_t>(out_of_range_items[index].value));
}

int out_of_range_index(const PagerTable& t)
{
    if (tbl_read_bits(t, out_of_range_off_address, out_of_range_off_bit, 1) == 1)
        return 0;
    return index_of_value(out_of_range_items, t.at(out_of_range_period)).value_or(3);
}

void store_sequential_lockout(PagerTable& t, int index)
{
    if (index < 0 || index >= static_cast<int>(sequential_lockout_items.size()))
        return;
    if (index == 0) {
        tbl_write_bits(t, lockout_address, lockout_on_bit, 0, 1);
        return;
    }
    tbl_write_bits(t, lockout_address, lockout_on_bit, 1, 1);
    // Entries 1 to 4 go into the two-bit field as 0 to 3; "120 seconds", index 3, stores 2, and
    // the load adds the 1 back.
    tbl_write_bits(t, lockout_address, lockout_time_bit, index - 1, lockout_time_length);
}

int sequential_lockout_index(const PagerTable& t)
{
    if (tbl_read_bits(t, lockout_address, lockout_on_bit, 1) == 0)
        return 0;
    return tbl_read_bits(t, lockout_address, lockout_time_bit, lockout_time_length) + 1;
}

void store_lamp(PagerTable& t, int index)
{
    if (valid(lamp_items, index))
        t.set(lamp_address, static_cast<uint8_t>(lamp_items[index].value));
}

std::optional<int> lamp_index(const PagerTable& t) { return index_of_value(lamp_items, t.at(lamp_address)); }

bool battery_levels_in_order(const PagerTable& t)
{
    const int low = t.at(battery_level_address);
    const int med = t.at(battery_level_address + 1);
    const int high = t.at(battery_level_address + 2);
    // Strict comparisons: two equal thresholds count as out of order.
    return low < med && med < high;
}

bool store_battery_level(PagerTable& t, int i, uint8_t value, Messages& messages)
{
    // An index outside 0-2 writes nothing and only reports the current order.
    if (i < 0 || i > 2)
        return battery_levels_in_order(t);
    // The value is stored before the check, so a choice that breaks the order stays in the table.
    t.set(battery_level_address + i, value);
    if (battery_levels_in_order(t))
        return true;
    messages.error(battery_order_warning);
    return false;
}

std::optional<int> battery_level_index(const PagerTable& t, int i)
{
    if (i < 0 || i > 2)
        return std::nullopt;
    const uint8_t v = t.at(battery_level_address + i);
    // The first entry of battery_levels holding the stored byte wins; a byte no entry holds gives
    // nullopt.
    for (size_t j = 0; j < battery_levels.size(); ++j)
        if (battery_levels[j].value == v)
            return static_cast<int>(j);
    return std::nullopt;
}

bool mail_alert_on(const PagerTable& t) { return tbl_read_bits(t, mail_alert_address, mail_alert_bit, 1) == 1; }

void set_mail_alert(PagerTable& t, bool on) { tbl_write_bits(t, mail_alert_address, mail_alert_bit, on ? 1 : 0, 1); }

void store_time_auto_update_marker(PagerTable& t, bool checked)
{
    // Writes the whole byte, as store_key_lamp_marker below does, so any other bits of that byte
    // are cleared.
    t.set(time_auto_update_marker, checked ? 0x40 : 0x00);
}

void store_key_lamp_marker(PagerTable& t, bool checked) { t.set(key_lamp_marker, checked ? 0x10 : 0x20); }

Footprint reminder_footprint() { return Footprint().bytes(reminder_low, 1).bytes(reminder_high, 1); }

Footprint person_alert_footprint() { return Footprint().bytes(person_alert_address, 1); }

Footprint out_of_range_footprint()
{
    return Footprint().bits(out_of_range_off_address, out_of_range_off_bit, 1).bytes(out_of_range_period, 1);
}

Footprint sequential_lockout_footprint()
{
    return Footprint()
        .bits(lockout_address, lockout_on_bit, 1)
        .bits(lockout_address, lockout_time_bit, lockout_time_length);
}

Footprint lamp_footprint() { return Footprint().bytes(lamp_address, 1); }

Footprint battery_level_footprint(int i)
{
    // Same range as store_battery_level: outside 0-2 the footprint is empty, matching a store that
    // writes nothing.
    if (i < 0 || i > 2)
        return {};
    return Footprint().bytes(battery_level_address + i, 1);
}

Footprint mail_alert_switch_footprint() { return Footprint().bits(mail_alert_address, mail_alert_bit, 1); }

} // namespace meridia
