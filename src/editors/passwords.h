#pragma once
#include "core/messages.h"
#include "footprint.h"
#include "table/pager_table.h"

#include <QString>

namespace meridia {

// The two passwords the pager keeps.
//
// "Password(4 Dec)" (txtPass), for writing and for programming on the
// pager itself: one digit a byte, thousands at 0x36F down to units at
// 0x36C. The box stores while it is typed in.
//
// "R/W Password" (txtPass1), asked for when the pager is read: six
// single-byte characters from 0x3B7. "418503" is the pager's "no password"
// and is the one value shown in clear.

inline const QString pass_not_decimal_message = QStringLiteral("Please insert a decimal numeric!");
inline const QString pass_out_of_range_message = QStringLiteral("Please insert a number between 0000 to 9999");
inline const QString pass1_too_short_message = QStringLiteral("Please input 6 Charcter!");
inline const QString no_rw_password = QStringLiteral("418503");
inline constexpr int pass_length = 4;
inline constexpr int pass1_length = 6;

// The box text: the decimal value of each digit byte, thousands first. A
// byte above 9 shows in full, so the text can be longer than four.
QString read_pass(const PagerTable& t);

// A key was released in txtPass holding `text`. An empty box stores
// nothing. A refused text (warning shown) stores nothing and returns false:
// the caller reloads the box and keeps the focus in it. Otherwise the digits
// typed so far are stored right-aligned, missing leading digits as 0.
bool pass_key_up(PagerTable& t, const QString& text, Messages& messages);

QString read_pass1(const PagerTable& t);
inline bool pass1_shown_in_clear(const QString& stored) { return stored == no_rw_password; }

// txtPass1 was left holding `text`. Fewer than six characters is refused
// with the message and stores nothing. Characters outside the single-byte
// code page are stored as "?".
bool store_pass1(PagerTable& t, const QString& text, Messages& messages);

Footprint pass_footprint();
Footprint pass1_footprint();

} // namespace meridia
