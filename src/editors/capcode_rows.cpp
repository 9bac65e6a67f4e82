/*
 * Carries out the capcode grid's editing events against the table and against the window state
 * held in CapcodeRows. Entry, batch increase and the option clicks store through the codec. On
 * success they reread the box texts with read_dftaddr and recompute the frame mask with set_frame,
 * so the boxes show what the table decodes to. Pair lengths live in long_pair as window state.
 * Whenever a pair shows "Long", the even slot's Type, Companion, Priority and Manual bits are
 * mirrored to the odd slot. Messages go through the caller's Messages object, and the returned
 * views tell the window what to update.
 */
#include "capcode_rows.h"
#include "alerts.h"

#include <stdexcept>
#include <string>

namespace meridia {

namespace {

// Put into the boxes of a split pair so both slots receive a storable short number.
const QString placeholder_capcode = QStringLiteral("1234567");

// The frame mask is written eight times, 4 bytes apart, starting at frame_mask_address.
constexpr int frame_mask_copies = 8;

// A long pair keeps both slots' row bits equal, so the pager treats the two
// words as one capcode.
void mirror_to_odd_slot(PagerTable& t, CapcodeOption option, int k)
{
    set_capcode_flag(t, option, k + 1, capcode_flag(t, option, k));
}

std::vector<AlertRowVisibility> alert_rows(const PagerTable& t, const PairLengths& pairs, int k)
{
    // Slot k's row shows only when the mail alert is on and the slot is a mail drop, and row 0
    // never shows. For a long row the hidden odd slot gets the same answer.
    const bool show = mail_alert_on(t) && message_type(t, k) == MessageType::MailDrop;
    std::vector<AlertRowVisibility> rows;
    rows.push_back({k, k != 0 && show});
    if (is_long_row(pairs, k))
        rows.push_back({k + 1, show});
    return rows;
}

bool holds_short_capcode(const QString& text)
{
    // Uses the same parsing and rounding as the store, so "1234567" counts while a ten-digit
    // number or "" does not.
    const auto v = capcode_number(text);
    return v && *v >= 1 && *v < short_capcode_limit;
}

} // namespace

MessageType message_type(const PagerTable& t, int k)
{
    // The Companion bit wins: when it is clear the slot is a group whatever Type says. Personal is
    // Companion 1 with Type 0, and mail drop has both set.
    if (!capcode_flag(t, CapcodeOption::Companion, k))
        return MessageType::Group;
    return capcode_flag(t, CapcodeOption::Type, k) ? MessageType::MailDrop : MessageType::Personal;
}

void set_message_type(PagerTable& t, int k, MessageType type)
{
    set_capcode_flag(t, CapcodeOption::Type, k, type == MessageType::MailDrop);
    set_capcode_flag(t, CapcodeOption::Companion, k, type != MessageType::Group);
}

// Reads the bit behind the "Filter to Maildrop" check box (&H757,7); the result is true when that
// bit is 0.
bool filter_to_maildrop(const PagerTable& t) { return tbl_read_bits(t, 0x757, 7, 1) == 0; }

PairLengthView pair_length_view(const PagerTable& t, const PairLengths& pairs)
{
    PairLengthView view;
    view.long_pair = pairs;
    for (int k = 0; k < capcode_slot_count; ++k) {
        const bool long_pair = pairs[k / 2];
        // The odd row of a long pair is hidden because both slots show one number; even rows are
        // always visible.
        view.row_visible[k] = k % 2 == 0 || !long_pair;
        view.tooltip[k] = is_long_row(pairs, k) ? capcode_long_tooltip : capcode_short_tooltip;
    }
    // Capcode 2's type list also stays hidden while filter-to-maildrop holds, matching
    // filter_to_maildrop_clicked.
    view.cap2_type_visible = view.row_visible[1] && !filter_to_maildrop(t);
    return view;
}

PairLengthView read_CapLen(const PagerTable& t)
{
    PairLengths pairs{};
    for (int i = 0; i < capcode_pair_count; ++i)
        pairs[i] = has_long_flag(t, 2 * i);
    return pair_length_view(t, pairs);
}

PairLengthChange change_pair_length(PagerTable& t, CapcodeRows& rows, int i, bool to_long)
{
    if (i < 0 || i >= capcode_pair_count)
        throw std::out_of_range("capcode pair " + std::to_string(i));
    PairLengthChange change;
    // Choosing the length already shown changes nothing and leaves changed false.
    if (rows.long_pair[i] == to_long) {
        change.view = pair_length_view(t, rows.long_pair);
        return change;
    }
    const int even = 2 * i;
    const int odd = even + 1;
    // Updated before any store so txt_to_tbl sees the new length; after a split both slots are
    // short rows.
    rows.long_pair[i] = to_long;
    if (!to_long) {
        for (int k : {even, odd})
            clear_long_flag(t, k);
        // An empty box (a slot with nothing to show) is no short capcode
        // either, so a split pair always leaves two storable numbers.
        if (!holds_short_capcode(rows.text[even]))
            rows.text[even] = placeholder_capcode;
        // The odd slot always gets the placeholder, since a ten-digit number belonged to both
        // slots. The placeholder is stored as a short capcode straight away.
        rows.text[odd] = placeholder_capcode;
        txt_to_tbl(t, odd, rows.text[odd], rows.long_pair);
    }
    // For a pair turned long, a short number in the even box stays a short word and clears the odd
    // slot's "En" bit, while a long number is written across both slots. After a split this stores
    // the even box's short number.
    txt_to_tbl(t, even, rows.text[even], rows.long_pair);
    // These calls mirror bits only when the pair is now long; after a split they leave the odd
    // slot's bits as they were.
    message_type_clicked(t, rows.long_pair, even);
    priority_clicked(t, rows.long_pair, even);
    manual_clicked(t, rows.long_pair, even);
    // Rereads the boxes so the even box shows ten digits once the pair is long.
    rows.text = read_dftaddr(t, rows.long_pair);

    change.changed = true;
    change.copy_prompt_and_melody = to_long;
    change.view = pair_length_view(t, rows.long_pair);
    return change;
}

static QString frame_caption(uint16_t mask) { return QStringLiteral("%1").arg(mask, 4, 16, QLatin1Char('0')).toUpper(); }

FrameView set_frame(PagerTable& t)
{
    // Bits 4-7 of 0x3E give the highest usable slot. Rows above it are disabled and their "En" bit
    // cleared, so they drop out of the mask.
    const int last_usable = tbl_read_bits(t, 0x3E, 4, 4);
    const auto values = decode_capcodes(t);
    FrameView view;
    for (int k = 0; k < capcode_slot_count; ++k) {
        view.row_enabled[k] = k <= last_usable;
        if (!view.row_enabled[k]) {
            set_capcode_flag(t, CapcodeOption::Enable, k, false);
            continue;
        }
        if (capcode_flag(t, CapcodeOption::Enable, k) && values[k]) {
            // The frame is the number divided by 16, taken mod 128 and then mod 16. Capcode
            // 1234567 gives 77160, then 104, then frame 8: mask bit 0x0100 and caption "0100". An
            // enabled odd slot of a long pair decodes to the pair's number and so sets the same
            // bit.
            const int frame = int(*values[k] / 16 % 128 % 16);
            view.mask |= uint16_t(1u << frame);
        }
    }
    for (int j = 0; j < frame_mask_copies; ++j) {
        // Each copy goes high byte first, the order stored_frame_caption reads back.
        t.set(frame_mask_address + 4 * j, uint8_t(view.mask >> 8));
        t.set(frame_mask_address + 4 * j + 1, uint8_t(view.mask & 0xFF));
    }
    view.caption = frame_caption(view.mask);
    return view;
}

QString stored_frame_caption(const PagerTable& t) { return frame_caption(uint16_t(t.read_be(frame_mask_address, 2))); }

Footprint frame_footprint() { return Footprint().bytes(frame_mask_address, 2); }

CapcodeEntry enter_capcode(PagerTable& t, CapcodeRows& rows, int k, const QString& typed, Messages& messages)
{
    CapcodeEntry entry;
    rows.text.at(k) = typed;
    const auto number = capcode_number(typed);
    if (!number) {
        messages.info(QStringLiteral("Please insert a numeric!"));
        rows.text = read_dftaddr(t, rows.long_pair);
        entry.refocus = true;
        return entry;
    }

    // Only the even row of a pair showing "Long" accepts numbers up to 4291000000; every other row
    // stops at the short limit.
    const int64_t max = is_long_row(rows.long_pair, k) ? long_capcode_limit : short_capcode_limit;
    CapcodeStore stored = CapcodeStore::Ignored;
    // An out-of-range number is reported and the boxes reverted. Control then falls through with
    // nothing stored, so the frame and prompt below come from the table's unchanged capcodes.
    if (*number <= 0 || *number > double(max)) {
        messages.info(QStringLiteral("Please insert a number between 1 to ") + QString::number(max));
        rows.text = read_dftaddr(t, rows.long_pair);
        entry.refocus = true;
    } else {
        stored = store_capcode(t, k, int64_t(*number), rows.long_pair);
    }

    // The rejected number stays in the box for the user to correct; it must
    // not reach the source prompt either, since the table keeps the old one.
    if (stored == CapcodeStore::Invalid) {
        entry.field_error = true;
        messages.info(QStringLiteral("Invalid Capcode!"));
        entry.refocus = true;
        return entry;
    }
    rows.text = read_dftaddr(t, rows.long_pair);
    entry.frame = set_frame(t);

    constexpr int auto_cap_mode = 2;
    // When bits 4-5 of 0x32, the "Prompt Control" list, hold 2, the slot's new text becomes its
    // proposed source prompt, e.g. "<1234567>".
    if (tbl_read_bits(t, 0x32, 4, 2) == auto_cap_mode)
        entry.auto_cap_prompt = QLatin1Char('<') + rows.text[k] + QLatin1Char('>');
    return entry;
}

std::vector<AlertRowVisibility> message_type_clicked(PagerTable& t, const PairLengths& pairs, int k)
{
    if (is_long_row(pairs, k)) {
        mirror_to_odd_slot(t, CapcodeOption::Type, k);
        mirror_to_odd_slot(t, CapcodeOption::Companion, k);
    }
    return alert_rows(t, pairs, k);
}

FrameView en_clicked(PagerTable& t, const CapcodeRows& rows, int k)
{
    if (is_long_row(rows.long_pair, k))
        txt_to_tbl(t, k, rows.text[k], rows.long_pair);
    return set_frame(t);
}

void priority_clicked(PagerTable& t, const PairLengths& pairs, int k)
{
    if (is_long_row(pairs, k))
        mirror_to_odd_slot(t, CapcodeOption::Priority, k);
}

void manual_clicked(PagerTable& t, const PairLengths& pairs, int k)
{
    if (is_long_row(pairs, k))
        mirror_to_odd_slot(t, CapcodeOption::Manual, k);
}

FilterToMaildropEffect filter_to_maildrop_clicked(PagerTable& t, const PairLengths& pairs, Messages& messages)
{
    constexpr int cap2 = 1;
    FilterToMaildropEffect effect;
    // Capcode 2 is slot 1, an odd slot, so message_type_clicked mirrors nothing and only
    // recomputes its alert rows.
    if (filter_to_maildrop(t)) {
        set_message_type(t, cap2, MessageType::Personal);
        effect.cap2_alert_rows = message_type_clicked(t, pairs, cap2);
        effect.cap2_type_visible = false;
        messages.info(QStringLiteral("Capcode 2 Message Type will be set to Personal!"));
    } else {
        effect.cap2_type_visible = pair_length_view(t, pairs).cap2_type_visible;
    }
    return effect;
}

std::optional<FrameView> set_capcode(PagerTable& t, CapcodeRows& rows, int index, Messages& messages)
{
    const int64_t limit = is_long_row(rows.long_pair, index) ? long_capcode_limit : short_capcode_limit;
    const auto number = capcode_number(rows.text.at(index));
    if (!number) {
        messages.info(QStringLiteral("Please insert a numeric!"));
        return std::nullopt;
    }
    // A number at or above the limit cannot be increased. "2031614" in a short row passes this
    // check, but its successor 2031615 is refused by store_capcode below.
    if (*number >= double(limit)) {
        messages.warning(QStringLiteral("Capcode 1 > %1 so can not be increase!").arg(limit));
        return std::nullopt;
    }
    // Below the limit there are still numbers no encoding covers (the short
    // limit itself, and the gap before the first long capcode); writing the
    // next pager with the unchanged capcode would give two pagers one address.
    const int64_t next = *number < 0 ? 0 : int64_t(*number) + 1;
    if (store_capcode(t, index, next, rows.long_pair) != CapcodeStore::Stored) {
        messages.info(QStringLiteral("Invalid Capcode!"));
        return std::nullopt;
    }
    rows.text = read_dftaddr(t, rows.long_pair);
    return set_frame(t);
}

} // namespace meridia
