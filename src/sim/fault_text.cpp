#include "fault_text.h"

#include <charconv>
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
    if (text.empty() || ec != std::errc() || ptr != end || out < 0)
        return std::nullopt;
    return out;
}

std::optional<BoardFault> parse_fault(std::string_view text, std::string* error)
{
    BoardFault fault;
    bool first = true;
    while (true) {
        const std::size_t colon = text.find(':');
        const std::string_view part = text.substr(0, colon);
        if (first) {
            bool known = false;
            for (const auto& [name, kind] : kinds) {
                if (part == name) {
                    fault.kind = kind;
                    known = true;
                }
            }
            if (!known && !fail(error, "unknown fault \"" + std::string(part) + "\""))
                return std::nullopt;
            first = false;
        } else {
            const std::size_t eq = part.find('=');
            const std::string_view key = part.substr(0, eq);
            const std::string_view value = eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1);
            if (key == "on") {
                bool known = false;
                for (const auto& [name, kind] : requests) {
                    if (value == name) {
                        fault.on = kind;
                        known = true;
                    }
                }
                if (!known && !fail(error, "unknown request \"" + std::string(value) + "\""))
                    return std::nullopt;
            } else if (key == "after" || key == "times" || key == "ms" || key == "count" || key == "addr") {
                const auto parsed = parse_number(value);
                if (!parsed || *parsed > 1'000'000) {
                    fail(error, "bad number in \"" + std::string(part) + "\"");
                    return std::nullopt;
                }
                const int64_t number = *parsed;
                if (key == "addr")
                    fault.address = static_cast<int>(number);
                else if (key == "after")
                    fault.after = static_cast<int>(number);
                else if (key == "times")
                    fault.times = static_cast<int>(number);
                else if (key == "ms")
                    fault.delay_ms = number;
                else
                    fault.count = static_cast<int>(number);
            } else {
                fail(error, "unknown setting \"" + std::string(part) + "\"");
                return std::nullopt;
            }
        }
        if (colon == std::string_view::npos)
            break;
        text.remove_prefix(colon + 1);
    }
    // A stuck byte is one place in the pager's memory, and only block
    // writes can run into it.
    if (fault.kind == FaultKind::Stuck) {
        if (fault.address < 0 || fault.address >= PagerTable::size) {
            fail(error, "stuck needs addr=0x000 to 0xFFF");
            return std::nullopt;
        }
        if (fault.on && *fault.on != RequestKind::WriteBlock) {
            fail(error, "a stuck byte only affects writes");
            return std::nullopt;
        }
    } else if (fault.address >= 0) {
        fail(error, "addr belongs to stuck only");
        return std::nullopt;
    }
    return fault;
}

} // namespace meridia
