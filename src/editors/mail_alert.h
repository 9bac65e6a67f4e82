#pragma once
#include "capcode_codec.h"
#include "coded_list.h"

#include <array>
#include <optional>

namespace meridia {

// The mail-drop alert of capcode slots 1-15 (rows "Cap #02" to "Cap #16"):
// a bitmap at 0x386-0x387 says which slots alert, and byte 0x373 + k holds
// slot k's alert length. Slot 0 has neither, so cboMailAlert(0) stores
// nothing. A long pair is one capcode to the pager: its even row's choice
// is written for the odd slot too.
inline constexpr std::array<CodedItem, 4> mail_alert_items = {{
    {"Disable", -1}, {"Beep", 0}, {"1 sec", 1}, {"16 sec", 16},
}};
inline constexpr int mail_alert_first_slot = 1;

bool mail_alert_bit(const PagerTable& t, int k);

// cboMailAlert(k) picked `index`.
void store_mail_alert(PagerTable& t, const PairLengths& pairs, int k, int index);

// What cboMailAlert(k) shows; nullopt (list unchanged) for an alerting slot
// whose length byte is none of 0, 1 and 16.
std::optional<int> mail_alert_index(const PagerTable& t, int k);
// Slot k's bit of the bitmap and its length byte; nothing for slot 0.
Footprint mail_alert_footprint(int k);

// Which rows show lblAlert(k) and cboMailAlert(k); index 0 is always false.
using MailAlertRows = std::array<bool, capcode_slot_count>;

// After "Mail Alert" was switched: the mail-drop rows while it is on (the
// odd row of a long pair follows its even row), none while it is off.
MailAlertRows mail_alert_switch_rows(const PagerTable& t, const PairLengths& pairs);

// As the table is loaded, each row by its own message type.
MailAlertRows mail_alert_loaded_rows(const PagerTable& t);

} // namespace meridia
