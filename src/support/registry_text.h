#pragma once
#include "support/registry_store.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// How the registry class turns value data into text and back; shared by its
// members and by its script export and import.
namespace meridia::registry_text {

// ReadString gives its default for strings longer than this (the bytes
// before the terminating zero), a limit the class has always had; exports
// still write such strings whole.
inline constexpr int read_string_max = 254;

// ASCII hex digits only: other scripts' digits are no hex in a registry file.
bool is_hex_digit(QChar c);

// Removes spaces, and only spaces, at both ends.
QString trim_spaces(const QString& text);

// Bytes of hex text, spaces ignored; "00" is a zero byte. nullopt for an odd
// digit count or anything but hex digits, rather than a guess. Empty text
// gives no bytes.
std::optional<QByteArray> parse_hex(const QString& hex);

// The text of string data: up to the first zero byte, which ends the string
// whether the writer stored a terminator or not.
QString string_text(const QByteArray& data);
// The same with spaces at either end removed, as ReadString gives it.
QString string_from_data(const QByteArray& data);

// ReadString's reading of a value: strings of at most read_string_max bytes.
std::optional<QString> read_string(const RegistryValue& value);

// A 32-bit value, stored least significant byte first as the registry does.
std::optional<uint32_t> read_dword(const RegistryValue& value);
QByteArray dword_data(uint32_t value);

// "@" is the default value, whose registry name is empty.
QString value_name(const QString& name);

} // namespace meridia::registry_text
