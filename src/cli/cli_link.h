#pragma once
#include "core/clock.h"
#include "core/messages.h"
#include "link/device_map.h"
#include "link/port_factory.h"

#include <QList>
#include <QString>
#include <memory>

namespace meridia {
class MemoryRegistryStore;
class clsRegistryAccess;
class UsbLink;
class UsbPagerLink;
class PagerLink;
} // namespace meridia

namespace meridia::cli {

class TraceLog;

// The port a --port argument names: "COM3" by its number in the device
// map, anything else as a device path; a bare name ("ttyUSB0", "pts/3")
// is looked for under /dev.
struct PortChoice {
    QString given;
    QString path;
    int com = 0;

    static PortChoice from(const QString& arg);
    bool any() const { return given.isEmpty(); }
    bool matches(const DeviceMapEntry& entry) const;
};

// One line of "ports".
struct PortRow {
    int number = 0;
    QString device;
    QString description;
    QString answer; // with --probe: whether a board answers, or why the port cannot be opened
    QString access; // why this user may not open the port, when that is so
};

// The programmer link as the window sets it up: the system's serial ports
// (with a --port path added, since pseudo-terminals are not listed), read
// through the registry's serial device map like the link reads it, and the
// USB link over them; limited to the chosen port when one is named.
class LinkSession {
public:
    LinkSession(const PortChoice& choice, Clock& clock, Messages& messages, TraceLog* trace = nullptr);
    ~LinkSession();

    // Why the chosen port is of no use before anything is sent to it: it
    // does not exist, or the map has no such number. "" when it is there.
    QString port_problem();
    // Finds the board as the window does at start-up, reporting a board
    // that does not answer and every port that could not be opened.
    bool connect();
    PagerLink& pager_link();
    // The release command the window sends when it closes.
    void release();

    QList<PortRow> ports(bool probe);

private:
    class ChosenMap;

    PortChoice choice_;
    Clock& clock_;
    Messages& messages_;
    PortFactory factory_;
    std::unique_ptr<DeviceMap> system_;
    std::unique_ptr<MemoryRegistryStore> store_;
    std::unique_ptr<clsRegistryAccess> registry_;
    std::unique_ptr<DeviceMap> map_;
    std::unique_ptr<DeviceMap> chosen_;
    std::unique_ptr<UsbLink> link_;
    std::unique_ptr<UsbPagerLink> pager_link_;
    bool connected_ = false;
};

} // namespace meridia::cli
