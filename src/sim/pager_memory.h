#pragma once
#include "table/pager_table.h"

#include <cstdint>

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

} // namespace meridia
