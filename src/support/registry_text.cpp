/*
 * Helpers that turn registry value bytes into text and numbers and back, used by the registry
 * class's readers and by its script export and import. String data are cut at the first zero byte
 * before any trimming, and DWORDs are read and written least significant byte first, so read_dword
 * on a value holding dword_data(x) gives x back.
 */
#include "support/registry_text.h"

namespace meridia::registry_text {

bool is_hex_digit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
}

QString trim_spaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

std::optional<QByteArray> parse_hex(const QString& hex)
{
    QString digits = hex;
    digits.remove(QLatin1Char(' '));
    digits = digits.trimmed();
    // The count is checked after spaces are removed, so "0 A" is two digits and gives the single
    // byte 0x0A, while "ABC" is refused.
    if (digits.size() % 2 != 0)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(digits.size() / 2);
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        if (!is_hex_digit(digits[i]) || !is_hex_digit(digits[i + 1]))
            return std::nullopt;
        bytes.append(static_cast<char>(digits.mid(i, 2).toUInt(nullptr, 16)));
    }
    return bytes;
}

QString string_text(const QByteArray& data)
{
    const qsizetype end = data.indexOf('\0');
    return QString::fromLocal8Bit(end < 0 ? data : data.left(end));
}

QString string_from_data(const QByteArray& data)
{
    return trim_spaces(string_text(data));
}

std::optional<QString> read_string(const RegistryValue& value)
{
    if (value.type != registry_type::string && value.type != registry_type::expand_string)
        return std::nullopt;
    const qsizetype end = value.data.indexOf('\0');
    // The limit counts only bytes before the first zero, so a 254-byte string stored with its
    // terminator still passes, and a 255-byte one gives nullopt.
    if ((end < 0 ? value.data.size() : end) > read_string_max)
        return std::nullopt;
    return string_from_data(value.data);
}

std::optional<uint32_t> read_dword(const RegistryValue& value)
{
    if (value.type != registry_type::dword || value.data.size() != 4)
        return std::nullopt;
    uint32_t result = 0;
    // Builds from byte 3 down to byte 0: data 78 56 34 12 gives 0x12345678.
    for (int i = 3; i >= 0; --i)
        result = (result << 8) | static_cast<uint8_t>(value.data[i]);
    return result;
}

QByteArray dword_data(uint32_t value)
{
    QByteArray data(4, '\0');
    for (int i = 0; i < 4; ++i)
        data[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return data;
}

QString value_name(const QString& name)
{
    return name == QLatin1String("@") ? QString() : name;
}

} // namespace meridia::registry_text
