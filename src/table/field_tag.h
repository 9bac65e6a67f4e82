#pragma once
#include <optional>
#include <string_view>

namespace meridia {

enum class FieldKind { Chk, ChkN, Cbo, ChkSource, Lng, Other };

// A control's binding to a bit group of the table, written as the text
// "&H758,7,1,chk": hexadecimal address, bit, bit count and kind, optionally
// followed by more elements that the binding ignores.
struct FieldTag {
    int address = 0;
    int bit = 0;
    int length = 0;
    FieldKind kind = FieldKind::Other;

    bool operator==(const FieldTag&) const = default;
};

// nullopt when the text is not a binding: fewer than four elements, or an
// element that is not a number of its kind, or a field outside its byte or
// outside the table.
std::optional<FieldTag> parse_field_tag(std::string_view text);

FieldKind field_kind_from(std::string_view name);

} // namespace meridia
