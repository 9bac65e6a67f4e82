#pragma once
// A bench for the USB link: virtual boards on numbered ports of a device
// map the test controls, on virtual time, with recorded messages, status
// and progress.
#include "core/clock.h"
#include "core/messages.h"
#include "link/device_map.h"
#include "outcome_text.h"
#include "recorded_progress.h"
#include "link/usb_link.h"
#include "link/virtual_serial_port.h"
#include "sim/virtual_board.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace meridia::test {

// A port of the bench: listed while its board is attached, or always when
// `listed` says so (a port that stays in the map but cannot be opened).
struct BenchPort {
    QString device;
    QString port; // device map data, "COM3"
    std::unique_ptr<VirtualBoard> board;
    bool always_listed = false;
};

class BenchMap : public DeviceMap {
public:
    explicit BenchMap(const std::vector<BenchPort>& ports) : ports_(ports) {}
    QList<DeviceMapEntry> entries() override
    {
        ++listings;
        QList<DeviceMapEntry> list;
        for (const auto& p : ports_)
            if (p.always_listed || p.board->attached())
                list.append({p.device, p.port});
        return list;
    }

    // Like the system's map: one port is looked at without listing them all.
    bool still_attached(const DeviceMapEntry& entry) override
    {
        for (const auto& p : ports_)
            if (p.device == entry.device && p.port == entry.port)
                return p.always_listed || p.board->attached();
        return false;
    }
    int listings = 0; // full looks at the map, each a walk over the system's ports on a real machine

private:
    const std::vector<BenchPort>& ports_;
};

struct Bench {
    VirtualClock clock;
    RecordingMessages messages;
    std::vector<BenchPort> ports;
    BenchMap map{ports};
    RecordedProgress progress;
    QList<bool> watch_switches;
    QList<LinkStatus> statuses;
    int ports_made = 0;
    UsbLink link;

    Bench()
        : link(
              [this](const QString& device) -> std::unique_ptr<SerialPort> {
                  for (auto& p : ports) {
                      if (p.device == device) {
                          ++ports_made;
                          return std::make_unique<VirtualSerialPort>(*p.board, clock, device);
                      }
                  }
                  return nullptr;
              },
              map, clock, messages)
    {
        link.progress = &progress;
        link.set_watch_enabled = [this](bool on) { watch_switches.append(on); };
        link.show_status = [this](const LinkStatus& s) { statuses.append(s); };
    }

    VirtualBoard& add_board(const QString& port, const QString& device = {})
    {
        ports.push_back({device.isEmpty() ? QStringLiteral("/dev/tty") + port : device, port,
                         std::make_unique<VirtualBoard>(), false});
        return *ports.back().board;
    }

    // Some other serial device: it never answers a probe.
    VirtualBoard& add_silent_port(const QString& port)
    {
        VirtualBoard& b = add_board(port);
        b.add_fault({.kind = FaultKind::NoAnswer});
        return b;
    }

    bool connect()
    {
        const bool ok = link.usb_connect();
        messages.clear();
        statuses.clear();
        return ok;
    }
};

using Blocks = QList<std::pair<int, int>>; // (address, count) of each block request

inline Blocks blocks_of(const VirtualBoard& b, RequestKind kind)
{
    Blocks out;
    for (const auto& r : b.requests())
        if (r.kind == kind)
            out.append({r.address, r.count});
    return out;
}

inline int count_of(const VirtualBoard& b, RequestKind kind)
{
    return int(blocks_of(b, kind).size());
}

// A table unlike the pager's factory contents, so every block shows.
inline PagerTable pattern_table()
{
    PagerTable t;
    for (int a = 0; a < PagerTable::size; ++a)
        t.set(a, uint8_t((a * 7 + (a >> 8)) & 0xFF));
    return t;
}

inline QByteArray bytes_of(const std::vector<uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

} // namespace meridia::test
