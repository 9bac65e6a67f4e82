#include "cli_link.h"
#include "trace.h"

#include "link/registry_device_map.h"
#include "link/serial_errors.h"
#include "link/usb_link.h"
#include "link/usb_pager_link.h"
#include "support/memory_registry_store.h"
#include "support/registry_access.h"
#ifdef _WIN32
#include "support/win32_registry_store.h"
#endif

#include <QFileInfo>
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

class LinkSession::ChosenMap : public DeviceMap {
public:
    ChosenMap(DeviceMap& all, const PortChoice& choice) : all_(all), choice_(choice) {}
    QList<DeviceMapEntry> entries() override
    {
        QList<DeviceMapEntry> out;
        for (const DeviceMapEntry& e : all_.entries())
            if (choice_.matches(e))
                out << e;
        return out;
    }

private:
    DeviceMap& all_;
    PortChoice choice_;
};

LinkSession::LinkSession(const PortChoice& choice, Clock& clock, Messages& messages, TraceLog* trace)
    : choice_(choice), clock_(clock), messages_(messages)
{
    factory_ = system_port_factory(nullptr, clock_);
    if (trace)
        factory_ = tracing_port_factory(factory_, *trace);
#ifdef _WIN32
    static Win32RegistryStore system_registry;
    registry_ = std::make_unique<clsRegistryAccess>(system_registry);
#else
    QStringList extra;
    if (!choice_.path.isEmpty())
        extra << choice_.path;
    system_ = std::make_unique<SystemDeviceMap>(extra);
    store_ = std::make_unique<MemoryRegistryStore>();
    serve_device_map(*store_, *system_);
    registry_ = std::make_unique<clsRegistryAccess>(*store_);
#endif
    map_ = std::make_unique<RegistryDeviceMap>(*registry_);
    chosen_ = std::make_unique<ChosenMap>(*map_, choice_);
    link_ = std::make_unique<UsbLink>(factory_, *chosen_, clock_, messages_);
    pager_link_ = std::make_unique<UsbPagerLink>(*link_);
}

LinkSession::~LinkSession() = default;

QString LinkSession::port_problem()
{
    if (choice_.any() || !chosen_->entries().isEmpty())
        return {};
    if (!choice_.path.isEmpty())
        return serial_error_text(choice_.path, SerialError::NotFound, device_access(choice_.path));
    return QStringLiteral("%1 is not in the serial device map (\"meridia-cli ports\" lists it)").arg(choice_.given);
}

bool LinkSession::connect()
{
    connected_ = link_->connect_at_startup();
    // A port that could not be opened deserves a reason, not only "not responding".
    for (const QString& problem : link_->open_problems())
        messages_.warning(problem);
    return connected_;
}

PagerLink& LinkSession::pager_link() { return *pager_link_; }

void LinkSession::release()
{
    if (connected_)
        link_->release_at_exit();
    connected_ = false;
}

QList<PortRow> LinkSession::ports(bool probe)
{
    QList<PortRow> rows;
    for (const DeviceMapEntry& e : chosen_->entries()) {
        PortRow row{com_number(e.port), e.device, describe(e.device), {}, {}};
        // A port listed but closed to this user is the usual first hurdle
        // on Linux: say which group to join before anyone probes.
        if (const DeviceAccess a = device_access(e.device); a.exists && !a.accessible)
            row.access = serial_error_text(e.device, SerialError::Permission, a);
        if (probe) {
            RecordingMessages quiet;
            SingleMap one(e);
            UsbLink link(factory_, one, clock_, quiet);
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

} // namespace meridia::cli
