#include "cli_link.h"
#include "cli_args.h"
#include "interrupt.h"
#include "trace.h"

#include "link/link_stack.h"
#include "link/lpt_link.h"
#include "link/pager_transfers.h"
#include "link/port_io.h"
#include "link/serial_errors.h"
#include "link/usb_link.h"
#include "sim/simulated_peers.h"

#include <QFile>
#include <QFileInfo>
#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <QSerialPortInfo>

namespace meridia::cli {

namespace {

// A map of one port, for probing each port on its own.
class SingleMap : public DeviceMap {
public:
    explicit SingleMap(DeviceMapEntry entry) : entry_(std::move(entry)) {}
    QList<DeviceMapEntry> entries() override { return {entry_}; }

private:
    DeviceMapEntry entry_;
};

QString canonical(const QString& path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? path : c;
}

QString describe(const QString& device)
{
    const QSerialPortInfo info(device);
    QStringList parts;
    if (!info.description().isEmpty())
        parts << info.description();
    if (!info.manufacturer().isEmpty())
        parts << info.manufacturer();
    if (!parts.isEmpty())
        return parts.join(QStringLiteral(", "));
    const QString where = canonical(device);
    if (where.startsWith(QLatin1String("/dev/pts/")) || where.startsWith(QLatin1String("/dev/pty")))
        return QStringLiteral("pseudo-terminal");
    return QStringLiteral("serial port");
}

} // namespace

PortChoice PortChoice::from(const QString& arg)
{
    PortChoice c;
    c.given = arg;
    if (arg.isEmpty())
        return c;
    c.com = com_number(arg);
    if (c.com > 0)
        return c;
#ifdef _WIN32
    c.path = arg;
#else
    // A name without a folder ("ttyUSB0", "pts/3") is a device under /dev,
    // unless it names something here.
    const bool bare = !arg.startsWith(QLatin1Char('/')) && (!arg.contains(QLatin1Char('/')) || !QFileInfo::exists(arg));
    c.path = bare ? QStringLiteral("/dev/") + arg : arg;
#endif
    return c;
}

bool PortChoice::matches(const DeviceMapEntry& entry) const
{
    if (any())
        return true;
    if (com > 0)
        return com_number(entry.port) == com;
    return entry.device == path || canonical(entry.device) == canonical(path);
}

LinkSession::LinkSession(const CliArgs& args, Clock& clock, Messages& messages, TraceLog* trace)
    : choice_(PortChoice::from(args.port)), clock_(clock), messages_(messages)
{
    LinkOptions options;
    if (!args.link.isEmpty())
        options.kind = link_kind_from(args.link).value_or(default_link_kind());
    if (!choice_.path.isEmpty())
        options.ports << choice_.path;
    if (!choice_.any())
        options.port_filter = [choice = choice_](const DeviceMapEntry& e) { return choice.matches(e); };
    options.parports = args.parports;
    options.bit_delay_us = args.bit_delay_us;
    options.transfer.pager_guard = args.pager_guard;
    options.transfer.password_check = args.password_check;
    options.stop_requested = &InterruptGuard::requested;
    if (trace)
        options.wrap_ports = [trace](PortFactory f) { return tracing_port_factory(std::move(f), *trace); };
    if (args.simulate) {
        peers_ = std::make_unique<SimulatedPeers>(SimulatedPeers::for_cable(options.kind == LinkKind::Lpt));
        options.virtual_board = peers_->board.get();
        options.virtual_eeprom = peers_->eeprom.get();
    }
    stack_ = std::make_unique<LinkStack>(std::move(options), clock, messages);
}

LinkSession::~LinkSession() = default;

QString LinkSession::port_misuse() const
{
#ifndef _WIN32
    // A file or a folder named by mistake would otherwise end in an ioctl
    // error from deep inside the serial layer.
    struct stat st {};
    if (!choice_.path.isEmpty() && ::stat(QFile::encodeName(choice_.path).constData(), &st) == 0 && !S_ISCHR(st.st_mode))
        return QStringLiteral("%1 is not a serial device").arg(choice_.path);
#endif
    return {};
}

QString LinkSession::port_problem()
{
    if (!stack_->usb() || choice_.any())
        return {};
    // A path is looked at on its own: listing every port of the system
    // only to find it is what the search does once anyway.
    if (!choice_.path.isEmpty()) {
        if (QFileInfo::exists(choice_.path))
            return {};
        return serial_error_text(choice_.path, SerialError::NotFound, device_access(choice_.path));
    }
    if (!stack_->device_map()->entries().isEmpty())
        return {};
    return QStringLiteral("%1 is not in the serial device map (\"meridia-cli ports\" lists it)").arg(choice_.given);
}

bool LinkSession::connect()
{
    const LinkStatus status = stack_->connect_at_startup();
    // The window keeps its "Pager" menu open for a cable it has not found;
    // a command has nothing to do without one.
    connected_ = stack_->usb() ? status.connected : stack_->lpt_link()->connected();
    // Without a port named, say where the board was looked for.
    if (!connected_ && stack_->usb() && choice_.any()) {
        QStringList tried;
        for (const DeviceMapEntry& e : stack_->usb_link()->searched_ports())
            tried << e.port + QLatin1Char(' ') + e.device;
        messages_.info(tried.isEmpty() ? QStringLiteral("No serial port in the device map; --port names one.")
                                       : QStringLiteral("Ports tried: ") + tried.join(QStringLiteral(", ")));
    }
    return connected_;
}

std::unique_ptr<PagerTransfers> LinkSession::make_transfers(PagerTable& table) { return stack_->make_transfers(table); }

void LinkSession::release()
{
    if (connected_)
        stack_->release();
    connected_ = false;
}

QList<PortRow> LinkSession::ports(bool probe) { return stack_->usb() ? serial_ports(probe) : parallel_ports(probe); }

QList<PortRow> LinkSession::serial_ports(bool probe)
{
    QList<PortRow> rows;
    for (const DeviceMapEntry& e : stack_->device_map()->entries()) {
        PortRow row{e.port, e.device, describe(e.device), {}, {}};
        // A port listed but closed to this user is the usual first hurdle
        // on Linux: say which group to join before anyone probes.
        if (const DeviceAccess a = device_access(e.device); a.exists && !a.accessible)
            row.access = serial_error_text(e.device, SerialError::Permission, a);
        if (probe) {
            RecordingMessages quiet;
            SingleMap one(e);
            UsbLink link(stack_->port_factory(), one, clock_, quiet);
            if (link.usb_connect()) {
                row.answer = QStringLiteral("board answers");
                link.release_at_exit();
            } else if (!link.open_problems().isEmpty()) {
                row.answer = link.open_problems().join(QLatin1Char(' '));
            } else {
                row.answer = QStringLiteral("no answer");
            }
        }
        rows << row;
    }
    return rows;
}

// The three places of a PC's parallel port, with the cable test on each
// that can be had.
QList<PortRow> LinkSession::parallel_ports(bool probe)
{
    QList<PortRow> rows;
    PortIO& io = *stack_->port_io();
    for (std::size_t i = 0; i < lpt_data_ports.size(); ++i) {
        const uint16_t port = lpt_data_ports[i];
        PortRow row{QStringLiteral("LPT%1").arg(i + 1), io.port_name(port),
                    QStringLiteral("parallel port 0x") + QString::number(port, 16).toUpper(),
                    {}, {}};
        if (!io.claim(port)) {
            const PortProblem p = io.problem();
            if (p.absent)
                continue;
            row.access = p.text;
            row.answer = p.text;
        } else {
            if (probe)
                row.answer = stack_->lpt_link()->lpt_cable_test(port) ? QStringLiteral("cable answers")
                                                                      : QStringLiteral("no cable");
            io.release(port);
        }
        rows << row;
    }
    return rows;
}

} // namespace meridia::cli
