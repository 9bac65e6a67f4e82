#pragma once
#include "capcode_codec.h"
#include "core/messages.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace meridia {

// The behaviour of the capcode rows of the "Freq. && Codes" tab. Each rule
// takes the table and the rows the window holds, changes them, and returns
// what the window shows; the window applies a view with its click handlers
// suppressed. The generic store of a bound row control (the bit of "En",
// "Pri", "Manual", the message type) runs before the rule that follows it.
//
// Loading never changes a capcode: read_CapLen only reports the pair
// lengths and the row layout that goes with them. The stores of a length
// change run only when the user picks the other length in a pair list.

inline const QString capcode_short_tooltip =
    QStringLiteral("Please input Capcode( 7 Dec digits between 1 and 2031615 ).");
inline const QString capcode_long_tooltip =
    QStringLiteral("Please input Capcode( 10 Dec digits between 1 and 4291000000 ).");

enum class MessageType { Personal = 0, MailDrop = 1, Group = 2 }; // list order of cboCtl(7 + k)

MessageType message_type(const PagerTable& t, int k);
void set_message_type(PagerTable& t, int k, MessageType type);

// Layout of the rows for the current pair lengths.
struct PairLengthView {
    PairLengths long_pair{}; // cboCapLen(i): "Long" when true, else "Short"
    // Row k's Label1, txtAddr, Text1, Label2 and its "En", message type,
    // "Pri" and "Manual" controls. The odd row of a long pair is hidden, and
    // with it cboCapSht(i).
    std::array<bool, capcode_slot_count> row_visible{};
    std::array<QString, capcode_slot_count> tooltip; // Label1(k)
    // cboCtl(8), the type of "Cap #02": hidden while "Filter to Maildrop"
    // fixes it to "Personal", and with the rest of its row while pair 0 is long.
    bool cap2_type_visible = true;
};

PairLengthView pair_length_view(const PagerTable& t, const PairLengths& pairs);

// The pair lengths the table holds (the long flag of each even slot) and
// their layout. The caller takes view.long_pair into its rows and reloads the
// boxes with read_dftaddr under it.
PairLengthView read_CapLen(const PagerTable& t);

// The user picked `to_long` in cboCapLen(i). Picking the length the pair
// already shows changes nothing. Otherwise:
// - to "Short": both long flags are cleared; the odd box becomes "1234567"
//   and is stored, and so is the even box unless it holds a short capcode.
// - both: the even box is stored under the new pairing (see store_capcode),
//   its message type, "Pri" and "Manual" bits are copied to the odd slot when
//   the pair is now long, and the boxes are reloaded.
struct PairLengthChange {
    bool changed = false;
    // Became long: source prompt box 33 + 2i is copied into box 34 + 2i and
    // txtUser(2i) into txtUser(2i + 1), each stored by its editor.
    bool copy_prompt_and_melody = false;
    // When changed, the window then re-runs the even row's click handlers of
    // the other editors (cboMailAlert(2i), chkSource(2i + 33),
    // cboMusicType(2i)) and reloads every control with init_ctl.
    PairLengthView view;
};

PairLengthChange change_pair_length(PagerTable& t, CapcodeRows& rows, int i, bool to_long);

// The frame mask, rebuilt from the capcodes whose "En" bit is set, and the
// rows the capcode count field (bits 4-7 of 0x3E: the last usable slot)
// leaves usable. Rows beyond it lose their "En" bit.
struct FrameView {
    uint16_t mask = 0;
    QString caption; // lblFrame, four upper-case hexadecimal digits
    // Label1, txtAddr, Label2, the message type and "En" of row k. A disabled
    // row's "En" box is also unchecked.
    std::array<bool, capcode_slot_count> row_enabled{};
};

// The mask is written to 0x92/0x93 and its seven copies at +4j. The number a
// slot counts with is the table's: a box left holding a rejected entry does
// not move a bit, and the odd slot of a long pair counts with the pair's
// number.
FrameView set_frame(PagerTable& t);
inline constexpr int frame_mask_address = 0x92;
// The frame mask the table holds, as the "Frame" box shows it ("0100").
QString stored_frame_caption(const PagerTable& t);
// The mask as "Frame" shows it; its copies are shown by no box.
Footprint frame_footprint();

// Leaving capcode box k with `typed` in it: checks the number, shows the
// message for a bad one and stores a good one. rows.text holds the boxes
// afterwards: reloaded from the table, except that an "Invalid Capcode!"
// entry stays in its box.
struct CapcodeEntry {
    bool refocus = false;     // the focus goes back to the box
    bool field_error = false; // set field_error: the next transfer command does nothing
    std::optional<FrameView> frame;
    // Source prompt mode "Auto Cap.": source prompt box 33 + k gets this
    // text, centred and stored by the prompt editor.
    std::optional<QString> auto_cap_prompt;
};

CapcodeEntry enter_capcode(PagerTable& t, CapcodeRows& rows, int k, const QString& typed, Messages& messages);

// Row k's lblAlert and cboMailAlert: shown only for a mail-drop capcode
// while "Mail Alert" is on. Row 0 never shows them: slot 0 has no mail-drop
// alert entry. The odd row of a long pair follows its even row.
struct AlertRowVisibility {
    int row;
    bool visible;
};

// After the message type of row k was stored: a long pair's odd slot gets
// the same type and companion bits. The caller then applies the alert rows
// and reloads the alert lists (read_MailAlert).
std::vector<AlertRowVisibility> message_type_clicked(PagerTable& t, const PairLengths& pairs, int k);

// After "En" of row k was stored. A long pair is stored again from its box
// so that a set "En" bit reaches the odd slot; then set_frame.
FrameView en_clicked(PagerTable& t, const CapcodeRows& rows, int k);

// After "Pri" or "Manual" of row k was stored: a long pair's odd slot gets
// the same bit.
void priority_clicked(PagerTable& t, const PairLengths& pairs, int k);
void manual_clicked(PagerTable& t, const PairLengths& pairs, int k);

// After "Filter to Maildrop" (0x757 bit 7, inverted) was stored.
struct FilterToMaildropEffect {
    bool cap2_type_visible = true;
    // Set when the option was checked: "Cap #02" was set to "Personal" (the
    // window shows that in cboCtl(8)); apply these alert rows, then
    // read_MailAlert.
    std::optional<std::vector<AlertRowVisibility>> cap2_alert_rows;
};

bool filter_to_maildrop(const PagerTable& t);
FilterToMaildropEffect filter_to_maildrop_clicked(PagerTable& t, const PairLengths& pairs, Messages& messages);

// "1st Capcode Auto Increase": after each pager of a batch, the capcode in
// box `index` goes up by one, is stored, and the frame mask follows it so
// the next pager listens in the frame of its own capcode. nullopt, with a
// message and nothing changed, when the next number cannot be stored.
std::optional<FrameView> set_capcode(PagerTable& t, CapcodeRows& rows, int index, Messages& messages);

} // namespace meridia
