#pragma once
#include "core/clock.h"
#include "core/messages.h"
#include "device_map.h"
#include "port_factory.h"
#include "transfers.h"
#include "usb_link.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace meridia {

class BoardWire;
class EepromBus;
class LineTiming;
class LptLink;
class MemoryRegistryStore;
class PagerLink;
class PagerTransfers;
class PortIO;
class clsRegistryAccess;

// The two ways to reach a pager. Both are in every build; the build option
// only picks the one a program uses when the user names none.
enum class LinkKind { Usb, Lpt };

LinkKind default_link_kind();
// "usb" or "lpt", in any case; nothing for anything else.
std::optional<LinkKind> link_kind_from(const QString& text);
// The link mode as the window tests it: "USB" or "LPT".
QString link_mode_text(LinkKind kind);

// Everything a front end decides about its link.
struct LinkOptions {
    LinkKind kind = default_link_kind();
    // Serial ports the user named: added to the device map (pseudo-terminals
    // are not listed by the system) and tried first when the board is looked for.
    QStringList ports;
    // When set, only the ports it accepts are in the link's device map
    // (a command line naming one port means that port).
    std::function<bool(const DeviceMapEntry&)> port_filter;
    // The cable's port devices for 0x378, 0x278 and 0x3BC, in order.
    QStringList parports;
    int bit_delay_us = 0; // 0 keeps the cable's default
    TransferOptions transfer;
    // A simulated peer in this process: a programmer board on the device
    // map (USB), or a pager's EEPROM at the cable's end (LPT).
    BoardWire* virtual_board = nullptr;
    EepromBus* virtual_eeprom = nullptr;
    // Asked between blocks (pages on the cable): true ends a transfer
    // there, cleanly, e.g. on Ctrl+C.
    std::function<bool()> stop_requested;
    // Wraps the serial ports the link opens (a trace of every byte).
    std::function<PortFactory(PortFactory)> wrap_ports;
};

// The programmer link of one program, assembled in one place for the window
// and the command line: the device map and the registry key the USB board
// is found through, or the parallel port and line timing of the cable, the
// link itself and the transfers over it.
class LinkStack {
public:
    LinkStack(LinkOptions options, Clock& clock, Messages& messages);
    ~LinkStack();
    LinkStack(const LinkStack&) = delete;
    LinkStack& operator=(const LinkStack&) = delete;

    LinkKind kind() const { return options_.kind; }
    bool usb() const { return options_.kind == LinkKind::Usb; }
    const LinkOptions& options() const { return options_; }

    // The start-up search: the board (or the cable) looked for once, the
    // user told when none answers and why a port could not be opened.
    // Returns what the window shows next.
    LinkStatus connect_at_startup();
    // One tick of the board watch.
    LinkStatus board_watch();
    // The release the board gets when the program ends.
    void release();

    // Transfers over this link into `table`, with the user's switches.
    std::unique_ptr<PagerTransfers> make_transfers(PagerTable& table) const;

    UsbLink* usb_link() { return usb_.get(); }
    LptLink* lpt_link() { return lpt_.get(); }
    // The parallel ports the cable is looked for on (null for the USB board).
    PortIO* port_io() { return port_io_.get(); }
    // The serial device map as the link reads it (empty for the cable).
    DeviceMap* device_map() { return chosen_ ? chosen_.get() : map_.get(); }
    // Serial ports for a single probe each, outside the link's own search.
    const PortFactory& port_factory() const { return factory_; }
    Clock& clock() { return clock_; }
    Messages& messages() { return messages_; }

private:
    class FilteredMap;
    void make_usb();
    void make_lpt();

    LinkOptions options_;
    Clock& clock_;
    Messages& messages_;
    PortFactory factory_;
    // USB
    std::unique_ptr<DeviceMap> system_;
    std::unique_ptr<MemoryRegistryStore> store_;
    std::unique_ptr<clsRegistryAccess> registry_;
    std::unique_ptr<DeviceMap> map_;
    std::unique_ptr<DeviceMap> chosen_;
    std::unique_ptr<UsbLink> usb_;
    std::unique_ptr<PagerLink> usb_pager_;
    // LPT
    std::unique_ptr<LineTiming> timing_;
    std::unique_ptr<PortIO> port_io_;
    std::unique_ptr<LptLink> lpt_;
};

} // namespace meridia
