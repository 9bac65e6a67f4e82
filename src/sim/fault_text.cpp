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
    {"slow", FaultKind::Slow},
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

bool parse_count(std::string_view text, int64_t& out)
{
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && out >= 0;
}

} // namespace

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
            int64_t number = 0;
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
            } else if (key == "after" || key == "times" || key == "ms" || key == "count") {
                if (!parse_count(value, number) || number > 1'000'000) {
                    fail(error, "bad number in \"" + std::string(part) + "\"");
                    return std::nullopt;
                }
                if (key == "after")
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
    return fault;
}

} // namespace meridia
