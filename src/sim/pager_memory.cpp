#include "pager_memory.h"

#include "table/factory.h"

namespace meridia {

uint16_t pager_checksum(const PagerTable& memory)
{
    uint16_t sum = 0;
    for (int a = 0x100; a <= 0x343; ++a)
        sum = static_cast<uint16_t>(sum + memory.at(a));
    return sum;
}

void store_pager_checksum(PagerTable& memory)
{
    const uint16_t sum = pager_checksum(memory);
    memory.set(checksum_high, static_cast<uint8_t>(sum >> 8));
    memory.set(checksum_low, static_cast<uint8_t>(sum & 0xFF));
}

void store_version_record(PagerTable& memory, uint8_t version)
{
    memory.set(0x7FA, version);
    memory.set(0x7FB, version ^ 0xAA);
    memory.set(0x7FC, version ^ 0x55);
    memory.set(0x7FD, version ^ 0x17);
}

PagerTable fresh_pager_memory(uint8_t firmware_version)
{
    PagerTable memory = build_factory_table();
    store_version_record(memory, firmware_version);
    store_pager_checksum(memory);
    return memory;
}

} // namespace meridia
