#pragma once
#include "core/messages.h"
#include "outcome.h"
#include "pager_link.h"
#include "pager_transfers.h"
#include "table/pager_table.h"
#include "transfers.h"

#include <vector>

namespace meridia {

// Table places the transfers look at besides the model text and checksum.
inline constexpr int pager_password_address = 0x3B7; // 6 characters
inline constexpr int contrast_address = 0x369;       // low 4 bits
inline constexpr int update_flag_address = 0x3E0;
inline constexpr int version_record_address = 0x7FA; // 4 bytes

// The steps of a whole-table transfer that are the same over every link.
// Each returns how it went; the transfer goes on while the outcome is ok,
// and otherwise ends with it.

// Bytes start..end into `bytes`, as the link read them.
Outcome read_pager_bytes(PagerLink& link, int start, int end, std::vector<uint8_t>& bytes);

// With `pager_guard` and `password_check` on: the pager's own password,
// asked for unless the pager has none.
Outcome password_step(PagerLink& link, Messages& messages, const TransferOptions& options);

// A guarded write keeps the pager's contrast, unless the user has moved the
// slider since the editors last loaded one.
Outcome take_pager_contrast(PagerLink& link, PagerTable& table, PagerTransfers& state);

// The pager's firmware version record goes into the table before a write
// over the board, so that writing the table does not replace it with
// another pager's.
Outcome take_version_record(PagerLink& link, PagerTable& table);

// The checksum over the prompt texts, then the update flag that tells the
// pager a new table has arrived: in this order, the flag is not summed.
void seal_table(PagerTable& table);

// "Check Firmware": the version record, read, and the text that shows it.
Outcome firmware_step(PagerLink& link);

} // namespace meridia
