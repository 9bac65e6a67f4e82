#pragma once
#include "table/pager_table.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace meridia {

// A pager as it leaves the factory: the factory image with a consistent
// table checksum and a firmware version record, so that every check a
// transfer makes on a pager passes against it.
PagerTable fresh_pager_memory(uint8_t firmware_version = 0x3C);

// Sum of 0x100-0x343 (the prompt texts), the checksum the pager keeps at
// 0xFF9 (high byte) and 0xFFA (low byte).
uint16_t pager_checksum(const PagerTable& memory);
void store_pager_checksum(PagerTable& memory);

// Version byte v at 0x7FA followed by v^0xAA, v^0x55, v^0x17.
void store_version_record(PagerTable& memory, uint8_t version);

// The pager's own texts, one byte a character, in full: 12 characters of
// model text at 0x7E0 ("KIMBE V06.00"), 6 of R/W password at 0x3B7. A text
// of another length is refused with the reason, and the memory is left as
// it was. Neither lies in the checksum range.
inline constexpr int pager_model_text_size = 12;
inline constexpr int pager_password_size = 6;
bool store_model_text(PagerTable& memory, std::string_view text, std::string* error = nullptr);
bool store_pager_password(PagerTable& memory, std::string_view text, std::string* error = nullptr);

// A pager memory from a table file, byte for byte, checksum and all, so
// that a pager that fails the transfers' checks can be played as well. The
// file must hold exactly the 4096 bytes.
std::optional<PagerTable> load_pager_image(const QString& path, std::string* error = nullptr);

} // namespace meridia
