#include "link_stack.h"
#include "lpt_link.h"
#include "lpt_timing.h"
#include "lpt_transfers.h"
#include "port_io.h"
#include "port_io_cable.h"
#include "registry_device_map.h"
#include "usb_pager_link.h"

#include "support/memory_registry_store.h"
#include "support/registry_access.h"
#ifdef _WIN32
#include "support/win32_registry_store.h"
#endif

#ifndef MERIDIA_DEFAULT_LINK
#define MERIDIA_DEFAULT_LINK "USB"
#endif

namespace meridia {

LinkKind default_link_kind() { return link_kind_from(QStringLiteral(MERIDIA_DEFAULT_LINK)).value_or(LinkKind::Usb); }

std::optional<LinkKind> link_kind_from(const QString& text)
{
    if (text.compare(QLatin1String("usb"), Qt::CaseInsensitive) == 0)
        return LinkKind::Usb;
    if (text.compare(QLatin1String("lpt"), Qt::CaseInsensitive) == 0)
        return LinkKind::Lpt;
    return std::nullopt;
}

QString link_mode_text(LinkKind kind) { return kind == LinkKind::Lpt ? QStringLiteral("LPT") : QStringLiteral("USB"); }

// The link's map narrowed to the ports a filter accepts.
class LinkStack::FilteredMap : public DeviceMap {
public:
    FilteredMap(DeviceMap& all, std::function<bool(const DeviceMapEntry&)> accept)
        : all_(all), accept_(std::move(accept))
    {
    }
    QList<DeviceMapEntry> entries() override
    {
        QList<DeviceMapEntry> out;
        for (const DeviceMapEntry& e : all_.entries())
            if (accept_(e))
                out << e;
        return out;
    }
    bool still_attached(const DeviceMapEntry& entry) override
    {
        return accept_(entry) && all_.still_attached(entry);
    }

private:
    DeviceMap& all_;
    std::function<bool(const DeviceMapEntry&)> accept_;
};

LinkStack::LinkStack(LinkOptions options, Clock& clock, Messages& messages)
    : options_(std::move(options)), clock_(clock), messages_(messages)
{
    if (usb())
        make_usb();
    else
        make_lpt();
}

LinkStack::~LinkStack() = default;

void LinkStack::make_usb()
{
    factory_ = system_port_factory(options_.virtual_board, clock_);
    if (options_.wrap_ports)
        factory_ = options_.wrap_ports(factory_);
    // The link finds the board through the registry's serial device map;
    // where there is no registry, the key is served from the attached ports.
#ifdef _WIN32
    static Win32RegistryStore system_registry;
    registry_ = std::make_unique<clsRegistryAccess>(system_registry);
    map_ = std::make_unique<RegistryDeviceMap>(*registry_);
#else
    system_ = std::make_unique<SystemDeviceMap>(options_.ports, options_.virtual_board);
    store_ = std::make_unique<MemoryRegistryStore>();
    serve_device_map(*store_, *system_);
    registry_ = std::make_unique<clsRegistryAccess>(*store_);
    map_ = std::make_unique<RegistryDeviceMap>(*registry_, system_.get());
#endif
    if (options_.port_filter)
        chosen_ = std::make_unique<FilteredMap>(*map_, options_.port_filter);
    usb_ = std::make_unique<UsbLink>(factory_, *device_map(), clock_, messages_);
    usb_->preferred_devices = options_.ports;
    usb_->stop_requested = options_.stop_requested;
    usb_pager_ = std::make_unique<UsbPagerLink>(*usb_);
}

// The cable on the machine's parallel ports; with a simulated EEPROM, on a
// port of a simulated PC that leads to it.
void LinkStack::make_lpt()
{
    const int delay = options_.bit_delay_us > 0 ? options_.bit_delay_us : default_bit_delay_us;
    timing_ = std::make_unique<SteadyLineTiming>(delay);
    if (options_.virtual_eeprom) {
        LineTiming* timing = timing_.get();
        port_io_ = std::make_unique<CablePortIO>(options_.virtual_eeprom, [timing] { return timing->now_us(); });
    } else {
        port_io_ = make_system_port_io(options_.parports);
    }
    lpt_ = std::make_unique<LptLink>(*port_io_, *timing_, clock_, messages_);
    lpt_->stop_requested = options_.stop_requested;
}

LinkStatus LinkStack::connect_at_startup()
{
    if (!usb()) {
        // A cable not found now is looked for again by the next transfer,
        // so the "Pager" menu stays open.
        lpt_->connect_at_startup();
        for (const QString& problem : lpt_->open_problems())
            messages_.warning(problem);
        return LinkStatus::of(true);
    }
    const bool connected = usb_->connect_at_startup();
    // A port that could not be opened deserves a reason, not only "not
    // responding"; once the board answered elsewhere it is nobody's concern
    // (a modem's port held by its own program, say).
    if (!connected)
        for (const QString& problem : usb_->open_problems())
            messages_.warning(problem);
    return LinkStatus::of(connected);
}

LinkStatus LinkStack::board_watch()
{
    if (usb())
        return usb_->board_watch();
    lpt_->board_watch();
    return LinkStatus::of(true);
}

void LinkStack::release()
{
    if (usb_)
        usb_->release_at_exit();
    else if (lpt_->connected())
        lpt_->lpt_idle();
}

std::unique_ptr<PagerTransfers> LinkStack::make_transfers(PagerTable& table) const
{
    if (usb_)
        return std::make_unique<Transfers>(*usb_pager_, table, messages_, options_.transfer);
    return std::make_unique<LptTransfers>(*lpt_, table, messages_, options_.transfer);
}

} // namespace meridia
