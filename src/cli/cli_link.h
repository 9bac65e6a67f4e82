#pragma once
#include "core/clock.h"
#include "core/messages.h"
#include "link/device_map.h"
#include "link/port_factory.h"

#include <QList>
#include <QString>
#include <memory>

namespace meridia {
class LinkStack;
class PagerTransfers;
class PagerTable;
struct SimulatedPeers;
} // namespace meridia

namespace meridia::cli {

class TraceLog;
struct CliArgs;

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
    QString name;   // "COM3", or "LPT1" for the cable's ports
    QString device;
    QString description;
    QString answer; // with --probe: whether a board answers, or why the port cannot be opened
    QString access; // why this user may not open the port, when that is so
};

// The programmer link as the window sets it up, from the command line's
// link options: the USB board on the system's serial ports (limited to the
// chosen port when one is named) or the parallel cable, with a simulated
// peer in this process under --simulate.
class LinkSession {
public:
    LinkSession(const CliArgs& args, Clock& clock, Messages& messages, TraceLog* trace = nullptr);
    ~LinkSession();

    // Why the chosen port is of no use before anything is sent to it: it
    // does not exist, or the map has no such number. "" when it is there.
    QString port_problem();
    // The chosen port is something that cannot be a serial port at all
    // (a file, a folder): a mistake in the command, "" when it is not.
    QString port_misuse() const;
    // Finds the board (or the cable) as the window does at start-up,
    // reporting one that does not answer and every port that could not
    // be opened.
    bool connect();
    std::unique_ptr<PagerTransfers> make_transfers(PagerTable& table);
    // The release command the window sends when it closes.
    void release();

    QList<PortRow> ports(bool probe);

private:
    QList<PortRow> serial_ports(bool probe);
    QList<PortRow> parallel_ports(bool probe);

    PortChoice choice_;
    Clock& clock_;
    Messages& messages_;
    std::unique_ptr<SimulatedPeers> peers_;
    std::unique_ptr<LinkStack> stack_;
    bool connected_ = false;
};

} // namespace meridia::cli
