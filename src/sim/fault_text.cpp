/*
 * Turns a fault written as text into a BoardFault. parse_fault cuts the text at colons. The first
 * part must name a kind from the kinds table, each later part fills one field through
 * take_setting, and check_place finally checks addr against the kind. The first refusal ends the
 * parse, with its reason left in error when one is given.
 */
#include "fault_text.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <utility>

namespace meridia {

namespace {

constexpr std::pair<std::string_view, FaultKind> kinds[] = {
    {"no-answer", FaultKind::NoAnswer},         {"lose-bytes", FaultKind::LoseBytes},
    {"noise", FaultKind::Noise},
    {"bad-checksum", FaultKind::BadChecksum},   {"plain-checksum", FaultKind::PlainChecksum},
    {"wrong-ack", FaultKind::WrongAck},         {"unplug", FaultKind::Unplug},
    {"slow", FaultKind::Slow},                  {"stuck", FaultKind::Stuck},
};

constexpr std::pair<std::string_view, RequestKind> requests[] = {
    {"probe", RequestKind::Probe},      {"start", RequestKind::Start},    {"release", RequestKind::Release},
    {"write", RequestKind::WriteBlock}, {"read", RequestKind::ReadBlock},
};

bool fail(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
    return false;
}

// The kind named by the first part of a fault.
bool take_kind(std::string_view part, BoardFault& fault, std::string* error)
{
    for (const auto& [name, kind] : kinds) {
        if (part == name) {
            fault.kind = kind;
            return true;
        }
    }
    return fail(error, "unknown fault \"" + std::string(part) + "\"");
}

// One "key=value" part after the kind.
bool take_setting(std::string_view part, BoardFault& fault, std::string* error)
{
    const std::size_t eq = part.find('=');
    const std::string_view key = part.substr(0, eq);
    // Without '=' the whole part is the key and the value is empty, which no request name or
    // number accepts, so "times" alone is refused.
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1);
    if (key == "on") {
        for (const auto& [name, kind] : requests) {
            if (value == name) {
                fault.on = kind;
                return true;
            }
        }
        return fail(error, "unknown request \"" + std::string(value) + "\"");
    }
    // Pointers and names match by position, so addr, the fourth name, writes fault.address; ms has
    // no slot here and is handled apart.
    int* const numbers[] = {&fault.after, &fault.times, &fault.count, &fault.address};
    constexpr std::string_view number_keys[] = {"after", "times", "count", "addr"};
    const auto* named = std::find(std::begin(number_keys), std::end(number_keys), key);
    if (named == std::end(number_keys) && key != "ms")
        return fail(error, "unknown setting \"" + std::string(part) + "\"");
    const auto parsed = parse_number(value);
    // The bound keeps the cast to int below in range; a setting given twice keeps its last value.
    if (!parsed || *parsed > 1'000'000)
        return fail(error, "bad number in \"" + std::string(part) + "\"");
    if (key == "ms")
        fault.delay_ms = *parsed;
    else
        *numbers[named - std::begin(number_keys)] = static_cast<int>(*parsed);
    return true;
}

// A stuck byte is one place in the pager's memory, and only block writes
// can run into it; no other fault has a place.
bool check_place(const BoardFault& fault, std::string* error)
{
    if (fault.kind != FaultKind::Stuck)
        return fault.address < 0 || fail(error, "addr belongs to stuck only");
    if (fault.address < 0 || fault.address >= PagerTable::size)
        return fail(error, "stuck needs addr=0x000 to 0xFFF");
    if (fault.on && *fault.on != RequestKind::WriteBlock)
        return fail(error, "a stuck byte only affects writes");
    return true;
}

} // namespace

std::optional<int64_t> parse_number(std::string_view text)
{
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    int64_t out = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out, base);
    // from_chars accepts a leading minus for a signed type, so out < 0 is what refuses "-5" and
    // "0x-5"; ptr != end refuses trailing text such as "12ms", and "0x" alone, read as decimal,
    // stops after the 0.
    if (text.empty() || ec != std::errc() || ptr != end || out < 0)
        return std::nullopt;
    return out;
}

std::optional<BoardFault> parse_fault(std::string_view text, std::string* error)
{
    BoardFault fault;
    const std::size_t colon = text.find(':');
    if (!take_kind(text.substr(0, colon), fault, error))
        return std::nullopt;
    // For "unplug:on=read:after=2", colon is 6; the first pass drops 7 characters and takes
    // "on=read", the second takes "after=2" and finds no colon, ending the loop. A trailing colon
    // leaves an empty part, which take_setting refuses.
    for (std::size_t at = colon; at != std::string_view::npos;) {
        text.remove_prefix(at + 1);
        at = text.find(':');
        if (!take_setting(text.substr(0, at), fault, error))
            return std::nullopt;
    }
    if (!check_place(fault, error))
        return std::nullopt;
    return fault;
}

} // namespace meridia
