/*
 * Gives path-string access to a RegistryStore. It splits each "ROOT\subkey" path with
 * split_registry_path, passes value names through value_name, and forwards to the store. Store
 * results come back as 1/0, as -1 for a key that cannot be opened, or as the caller's default. The
 * string, 32-bit and binary accessors share write_value and read_value and differ only in how they
 * encode and decode the data. EnumValues formats each type the way the single-value readers do.
 */
#include "support/registry_access.h"
#include "support/registry_text.h"

namespace meridia {

using namespace registry_text;

int clsRegistryAccess::CreateKey(const QString& path)
{
    const auto key = split_registry_path(path);
    // An unparseable path gives 0, just as a store refusal does.
    return key && store_.create_key(key->root, key->subkey) ? 1 : 0;
}

int clsRegistryAccess::KillKey(const QString& path)
{
    const auto key = split_registry_path(path);
    return key && store_.delete_key(key->root, key->subkey) ? 1 : 0;
}

bool clsRegistryAccess::KeyExists(const QString& path) const
{
    const auto key = split_registry_path(path);
    // Full access is requested, so a provider key that can only be read reports false even though
    // it exists.
    return key && store_.can_open(key->root, key->subkey, RegistryAccess::Full);
}

int clsRegistryAccess::EnumKeys(const QString& path, QStringList& names) const
{
    const auto key = split_registry_path(path);
    const auto found = key ? store_.subkeys(key->root, key->subkey) : std::nullopt;
    if (!found)
        return -1;
    // The caller's list is replaced only on success.
    names = *found;
    return static_cast<int>(names.size());
}

bool clsRegistryAccess::HaveSubkey(const QString& path) const
{
    QStringList names;
    // Both -1 (cannot open) and 0 (no subkeys) give false.
    return EnumKeys(path, names) > 0;
}

int clsRegistryAccess::write_value(const QString& path, const QString& name, uint32_t type,
                                   const QByteArray& data)
{
    const auto key = split_registry_path(path);
    // A zero in the name would end it early in the system's functions and
    // write a value of another name.
    if (!key || name.contains(QChar(0)))
        return 0;
    // A Read check only tests that the key exists; a missing key is created only when
    // create_missing_keys_ allows it. A read-only key passes this check, but set_value then
    // refuses it, giving 0.
    if (!store_.can_open(key->root, key->subkey, RegistryAccess::Read)) {
        if (!create_missing_keys_ || !store_.create_key(key->root, key->subkey))
            return 0;
    }
    return store_.set_value(key->root, key->subkey, RegistryValue{value_name(name), type, data}) ? 1 : 0;
}

std::optional<RegistryValue> clsRegistryAccess::read_value(const QString& path, const QString& name) const
{
    const auto key = split_registry_path(path);
    if (!key)
        return std::nullopt;
    return store_.value(key->root, key->subkey, value_name(name));
}

int clsRegistryAccess::WriteString(const QString& path, const QString& name, const QString& text)
{
    // toLocal8Bit adds no terminating zero to the stored bytes.
    return write_value(path, name, registry_type::string, text.toLocal8Bit());
}

QString clsRegistryAccess::ReadString(const QString& path, const QString& name,
                                      const QString& default_text) const
{
    const auto value = read_value(path, name);
    // A missing value and a value that read_string rejects both fall back to the default.
    const auto text = value ? read_string(*value) : std::nullopt;
    return text.value_or(default_text);
}

int clsRegistryAccess::WriteDWORD(const QString& path, const QString& name, uint32_t value)
{
    return write_value(path, name, registry_type::dword, dword_data(value));
}

uint32_t clsRegistryAccess::ReadDWORD(const QString& path, const QString& name, uint32_t default_value) const
{
    const auto value = read_value(path, name);
    const auto number = value ? read_dword(*value) : std::nullopt;
    return number.value_or(default_value);
}

int clsRegistryAccess::WriteBinary(const QString& path, const QString& name, const QString& hex)
{
    // The hex is parsed before write_value runs, so bad text returns 0 without creating the key.
    const auto bytes = parse_hex(hex);
    if (!bytes)
        return 0;
    return write_value(path, name, registry_type::binary, *bytes);
}

QString clsRegistryAccess::ReadBinary(const QString& path, const QString& name, const QString& default_hex) const
{
    const auto value = read_value(path, name);
    // Data of any type is shown as hex, not only binary values. The trailing space after the last
    // byte is trimmed, so {0x0A, 0xFF} reads as "0A FF".
    return value ? trim_spaces(BinToStr(value->data)) : default_hex;
}

int clsRegistryAccess::KillValue(const QString& path, const QString& name)
{
    const auto key = split_registry_path(path);
    return key && store_.delete_value(key->root, key->subkey, value_name(name)) ? 1 : 0;
}

bool clsRegistryAccess::ValueExists(const QString& path, const QString& name) const
{
    // Any value with this name counts, whatever its type.
    return read_value(path, name).has_value();
}

int clsRegistryAccess::EnumValues(const QString& path, QStringList& names, QStringList& values, int type) const
{
    const auto key = split_registry_path(path);
    // One snapshot serves names and data alike, so a live key (the device
    // map) cannot pair a name with data it no longer has.
    const auto found = key ? store_.values(key->root, key->subkey) : std::nullopt;
    if (!found)
        return -1;
    // The lists are cleared only after the key opened, so a failed call leaves the caller's lists
    // untouched.
    names.clear();
    values.clear();
    for (const auto& value : *found) {
        // The cast lets a non-negative int match the unsigned type codes; -1 skips the filter.
        if (type != -1 && static_cast<uint32_t>(type) != value.type)
            continue;
        names << trim_spaces(value.name);
        switch (value.type) {
        case registry_type::string:
            values << read_string(value).value_or(QString());
            break;
        case registry_type::dword:
            values << QString::number(read_dword(value).value_or(0));
            break;
        case registry_type::binary:
            values << trim_spaces(BinToStr(value.data));
            break;
        // Types with no text form still add an empty entry, so names and values stay paired by
        // index.
        default:
            values << QString();
            break;
        }
    }
    return static_cast<int>(names.size());
}

QByteArray clsRegistryAccess::StrToBin(const QString& hex)
{
    // Rejected text and empty text both give an empty array.
    return parse_hex(hex).value_or(QByteArray());
}

QString clsRegistryAccess::BinToStr(const QByteArray& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    QString text;
    text.reserve(bytes.size() * 3);
    // Each byte becomes three characters: 0x3C gives "3C ".
    for (const char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        text += QLatin1Char(digits[b >> 4]);
        text += QLatin1Char(digits[b & 0x0F]);
        text += QLatin1Char(' ');
    }
    return text;
}

bool clsRegistryAccess::isBinValid(const QString& hex)
{
    QString text = hex;
    text.remove(QLatin1Char(' '));
    text = text.toUpper();
    // Text that is empty or all spaces is rejected.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!QStringLiteral("0123456789ABCDEF ").contains(c))
            return false;
    }
    return true;
}

} // namespace meridia
