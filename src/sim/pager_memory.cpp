/*
 * Builds and edits the pager memory the simulator serves. fresh_pager_memory starts from the
 * factory table and adds a version record and checksum, the store_ functions change one field in
 * place, and load_pager_image takes a whole image from a file instead.
 */
#include "pager_memory.h"

#include "table/factory.h"

#include <QFile>

namespace meridia {

namespace {

constexpr int version_record_address = 0x7FA;
constexpr int pager_password_address = 0x3B7;

bool store_text(PagerTable& memory, int address, std::size_t size, std::string_view text, const char* what,
                std::string* error)
{
    // The length is checked before any byte is written, so a refused text leaves the memory
    // unchanged.
    if (text.size() != size) {
        if (error)
            *error = std::string(what) + " must be " + std::to_string(size) + " characters, not " +
                     std::to_string(text.size());
        return false;
    }
    for (std::size_t i = 0; i < size; ++i)
        memory.set(address + static_cast<int>(i), static_cast<uint8_t>(text[i]));
    return true;
}

} // namespace

uint16_t pager_checksum(const PagerTable& memory)
{
    uint16_t sum = 0;
    // Each byte is added with wrap-around modulo 65536: 0x244 bytes all 0xFF would sum to 0x241BC,
    // kept as 0x41BC.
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
    memory.set(version_record_address, version);
    // Each following byte is the version XORed with a fixed mask; for version 0x3C the record
    // reads 3C 96 69 2B.
    memory.set(version_record_address + 1, version ^ 0xAA);
    memory.set(version_record_address + 2, version ^ 0x55);
    memory.set(version_record_address + 3, version ^ 0x17);
}

bool store_model_text(PagerTable& memory, std::string_view text, std::string* error)
{
    return store_text(memory, model_text_address, pager_model_text_size, text, "the model text", error);
}

bool store_pager_password(PagerTable& memory, std::string_view text, std::string* error)
{
    return store_text(memory, pager_password_address, pager_password_size, text, "the password", error);
}

std::optional<PagerTable> load_pager_image(const QString& path, std::string* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = "cannot read " + path.toStdString() + ": " + file.errorString().toStdString();
        return std::nullopt;
    }
    // Asking for one byte more than the table tells a longer file from one of exactly the right
    // size without reading all of it.
    const QByteArray bytes = file.read(PagerTable::size + 1);
    if (bytes.size() != PagerTable::size) {
        if (error)
            *error = path.toStdString() + " is not a 4096-byte table" +
                     (bytes.size() > PagerTable::size ? std::string(" (it is longer)")
                                                      : " (it has " + std::to_string(bytes.size()) + " bytes)");
        return std::nullopt;
    }
    PagerTable memory;
    for (int i = 0; i < PagerTable::size; ++i)
        memory.set(i, static_cast<uint8_t>(bytes[i]));
    return memory;
}

PagerTable fresh_pager_memory(uint8_t firmware_version)
{
    PagerTable memory = build_factory_table();
    // The version record at 0x7FA lies outside the summed range, so it does not change the
    // checksum stored next.
    store_version_record(memory, firmware_version);
    store_pager_checksum(memory);
    return memory;
}

} // namespace meridia
