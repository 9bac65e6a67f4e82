#pragma once
#include <QObject>
#include <functional>
#include <memory>

class QTimer;

namespace meridia {

class DeviceMap;
class EepromModel;
class LineTiming;
class LptLink;
class MemoryRegistryStore;
class clsRegistryAccess;
class MainWindow;
class PagerTransfers;
class PortIO;
class UsbLink;
class UsbPagerLink;
class VirtualBoard;
struct LinkStatus;

// The window's side of the programmer link: the board found at start-up,
// the board watch (`Timer1`, once a second) with its status line and
// "Pager" menu, the transfer dialog, "Check Firmware" and the release at
// exit. With `simulate` a virtual board is plugged into the device map.
// The LPT build does the same for the parallel-port cable; `simulate` then
// leads the cable to a simulated pager's EEPROM.
class TransferDialog;

class LinkController : public QObject {
    Q_OBJECT
public:
    LinkController(MainWindow& window, bool simulate);
    ~LinkController() override;

    void connect_at_startup();
    void board_watch_tick();          // Timer1
    void set_watch_enabled(bool on);
    void run_transfer_dialog();       // for the window's transfer_op
    void check_firmware();
    void release();

    // How the dialog is shown: modally by default; tests drive it directly.
    std::function<void(TransferDialog&)> show_dialog;

    VirtualBoard* virtual_board() { return board_.get(); }
    EepromModel* virtual_eeprom() { return eeprom_.get(); }
    UsbLink* usb_link() { return link_.get(); }   // USB build
    LptLink* lpt_link() { return lpt_.get(); }    // LPT build
    PagerTransfers& transfers() { return *transfers_; }
    QTimer* timer() { return timer1_; }

private:
    void show_status(const LinkStatus& status);
    void before_transfer();
    void after_transfer();
    void make_usb_link(bool simulate);
    void make_lpt_link(bool simulate);
    bool lpt() const { return lpt_ != nullptr; }

    MainWindow& window_;
    std::unique_ptr<VirtualBoard> board_;
    std::unique_ptr<DeviceMap> ports_;            // what is attached now
    std::unique_ptr<MemoryRegistryStore> store_;  // serves the registry key on systems without one
    std::unique_ptr<clsRegistryAccess> registry_;
    std::unique_ptr<DeviceMap> map_;              // the key, as the link reads it
    std::unique_ptr<UsbLink> link_;
    std::unique_ptr<UsbPagerLink> pager_link_;
    std::unique_ptr<EepromModel> eeprom_;
    std::unique_ptr<LineTiming> line_timing_;
    std::unique_ptr<PortIO> port_io_;
    std::unique_ptr<LptLink> lpt_;
    std::unique_ptr<PagerTransfers> transfers_;
    QTimer* timer1_;
    bool ticking_ = false;
};

} // namespace meridia
