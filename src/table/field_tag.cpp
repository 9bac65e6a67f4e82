/*
 * Turns binding text such as "&H758,7,1,chk" into a FieldTag. The text is split on commas, and the
 * first three elements are read as a hexadecimal address, a decimal bit and a decimal length, each
 * trimmed of spaces. The fourth element names the kind. Any failure gives nullopt rather than an
 * exception.
 */
#include "field_tag.h"
#include "pager_table.h"

#include <charconv>
#include <string>
#include <vector>

namespace meridia {

namespace {

// Empty elements are kept: "a,,b" gives three parts and "" gives one empty part, so every comma
// counts toward the element total.
std::vector<std::string_view> split(std::string_view s, char sep)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t pos = s.find(sep, start);
        parts.push_back(s.substr(start, pos == std::string_view::npos ? pos : pos - start));
        if (pos == std::string_view::npos)
            return parts;
        start = pos + 1;
    }
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// A leading '-' parses but fails the v < 0 test, and eight hex digits past int's range fail
// through from_chars' range error.
std::optional<int> parse_int(std::string_view s, int base)
{
    s = trim(s);
    if (s.empty() || s.size() > 8)
        return std::nullopt;
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (ec != std::errc{} || end != s.data() + s.size() || v < 0)
        return std::nullopt;
    return v;
}

} // namespace

FieldKind field_kind_from(std::string_view name)
{
    if (name == "chk") return FieldKind::Chk;
    if (name == "chkN") return FieldKind::ChkN;
    if (name == "cbo") return FieldKind::Cbo;
    if (name == "chkSource") return FieldKind::ChkSource;
    if (name == "Lng") return FieldKind::Lng;
    return FieldKind::Other;
}

std::optional<FieldTag> parse_field_tag(std::string_view text)
{
    const auto parts = split(text, ',');
    if (parts.size() < 4)
        return std::nullopt;

    std::string_view addr = trim(parts[0]);
    if (addr.size() < 3 || addr[0] != '&' || (addr[1] != 'H' && addr[1] != 'h'))
        return std::nullopt;
    const auto address = parse_int(addr.substr(2), 16);
    const auto bit = parse_int(parts[1], 10);
    const auto length = parse_int(parts[2], 10);
    if (!address || !bit || !length)
        return std::nullopt;
    // Bit 7 with length 1 sums to 8, the last fit; bit 6 with length 3 reaches 9 and is refused.
    if (*address > PagerTable::last_index || *bit > 7 || *length < 1 || *bit + *length > 8)
        return std::nullopt;

    FieldTag tag;
    tag.address = *address;
    tag.bit = *bit;
    tag.length = *length;
    // The kind element is not trimmed, so " chk" becomes Other; an unknown name never fails the
    // parse.
    tag.kind = field_kind_from(parts[3]);
    return tag;
}

} // namespace meridia
