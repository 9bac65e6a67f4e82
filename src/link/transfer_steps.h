#pragma once
#include "core/messages.h"
#include "pager_link.h"
#include "pager_transfers.h"
#include "table/pager_table.h"
#include "transfers.h"

#include <optional>
#include <vector>

namespace meridia {

// Table places the transfers look at besides the model text and checksum.
inline constexpr int pager_password_address = 0x3B7; // 6 characters
inline constexpr int contrast_address = 0x369;       // low 4 bits
inline constexpr int update_flag_address = 0x3E0;
inline constexpr int version_record_address = 0x7FA; // 4 bytes

// The steps of a whole-table transfer that are the same over every link.
// Each returns false when the transfer ends there, with `transfer_failed`
// set and the user told why (by the link, for a failed read).

// Bytes start..end as the link read them; nothing when the read failed.
std::optional<std::vector<uint8_t>> read_pager_bytes(PagerLink& link, int start, int end);

// With `pager_guard` and `password_check` on: the pager's own password,
// asked for unless the pager has none.
bool password_step(PagerLink& link, Messages& messages, const TransferOptions& options, PagerTransfers& state);

// A guarded write keeps the pager's contrast, unless the user has moved the
// slider since the editors last loaded one.
bool take_pager_contrast(PagerLink& link, PagerTable& table, PagerTransfers& state);

// The pager's firmware version record goes into the table before a write,
// so that writing the table does not replace it with another pager's.
bool take_version_record(PagerLink& link, PagerTable& table, PagerTransfers& state);

// The checksum over the prompt texts, then the update flag that tells the
// pager a new table has arrived: in this order, the flag is not summed.
void seal_table(PagerTable& table);

// "Check Firmware": the version record, read and shown.
void show_firmware(PagerLink& link, Messages& messages, PagerTransfers& state);

} // namespace meridia
