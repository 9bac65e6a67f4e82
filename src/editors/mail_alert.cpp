/*
 * Reads and writes the mail-drop alert of capcode slots from mail_alert_first_slot up to
 * capcode_slot_count - 1: one bitmap bit per slot starting at 0x386 and one length byte per slot
 * at length_base + k. Slot k's bit sits in byte (k - 1) / 8 at bit (k - 1) % 8, so slot 9 is bit 0
 * of 0x387. When is_long_row marks slot k as the even half of a long pair, stores write slot k + 1
 * the same way and the switch rows show both rows alike.
 */
#include "mail_alert.h"
#include "alerts.h"
#include "capcode_rows.h"

namespace meridia {

namespace {

constexpr int bitmap_address = 0x386;
constexpr int length_base = 0x373;

bool valid_slot(int k) { return k >= mail_alert_first_slot && k < capcode_slot_count; }

void set_bit(PagerTable& t, int k, bool on)
{
    tbl_write_bits(t, bitmap_address + (k - 1) / 8, (k - 1) % 8, on ? 1 : 0, 1);
}

bool is_mail_drop(const PagerTable& t, int k) { return message_type(t, k) == MessageType::MailDrop; }

} // namespace

bool mail_alert_bit(const PagerTable& t, int k)
{
    return valid_slot(k) && tbl_read_bits(t, bitmap_address + (k - 1) / 8, (k - 1) % 8, 1) == 1;
}

void store_mail_alert(PagerTable& t, const PairLengths& pairs, int k, int index)
{
    // An invalid slot or index writes nothing.
    if (!valid_slot(k) || index < 0 || index >= static_cast<int>(mail_alert_items.size()))
        return;
    // The odd slot of a pair exists up to slot 15, so k + 1 stays in range.
    const bool both = is_long_row(pairs, k);
    // "Disable" clears the bit only; the length byte keeps its old value.
    if (index == 0) {
        set_bit(t, k, false);
        if (both)
            set_bit(t, k + 1, false);
        return;
    }
    // The length is written before the bit is set, e.g. "16 sec" stores 16.
    const auto length = static_cast<uint8_t>(mail_alert_items[index].value);
    t.set(length_base + k, length);
    set_bit(t, k, true);
    if (both) {
        t.set(length_base + k + 1, length);
        set_bit(t, k + 1, true);
    }
}

std::optional<int> mail_alert_index(const PagerTable& t, int k)
{
    if (!valid_slot(k))
        return std::nullopt;
    // A clear bit shows "Disable" whatever the length byte holds.
    if (!mail_alert_bit(t, k))
        return 0;
    return index_of_value(mail_alert_items, t.at(length_base + k));
}

Footprint mail_alert_footprint(int k)
{
    if (!valid_slot(k))
        return {};
    return Footprint().bits(bitmap_address + (k - 1) / 8, (k - 1) % 8, 1).bytes(length_base + k, 1);
}

MailAlertRows mail_alert_switch_rows(const PagerTable& t, const PairLengths& pairs)
{
    MailAlertRows rows{};
    if (!mail_alert_on(t))
        return rows;
    // Rows below the first slot stay false.
    for (int k = mail_alert_first_slot; k < capcode_slot_count; ++k) {
        rows[k] = is_mail_drop(t, k);
        if (is_long_row(pairs, k)) {
            // The odd row copies its even row, and ++k skips it, so the odd slot's own message
            // type is not consulted.
            rows[k + 1] = rows[k];
            ++k;
        }
    }
    return rows;
}

MailAlertRows mail_alert_loaded_rows(const PagerTable& t)
{
    MailAlertRows rows{};
    if (!mail_alert_on(t))
        return rows;
    // No pairing here: each row follows its own message type.
    for (int k = mail_alert_first_slot; k < capcode_slot_count; ++k)
        rows[k] = is_mail_drop(t, k);
    return rows;
}

} // namespace meridia
