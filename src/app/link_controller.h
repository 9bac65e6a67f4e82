#pragma once
#include <QObject>
#include <functional>
#include <memory>

class QTimer;

namespace meridia {

class EepromModel;
class LinkStack;
class LptLink;
class MainWindow;
class PagerTransfers;
class UsbLink;
class VirtualBoard;
struct LinkStatus;
struct SimulatedPeers;
class TransferDialog;

// The window's side of the programmer link: the board looked for at
// start-up, the board watch (`Timer1`, once a second) with its status line
// and "Pager" menu, the transfer dialog, "Check Firmware" and the release
// at exit. The link is the one the window's options chose (USB board or
// parallel cable); with `simulate` a virtual board, or for the cable a
// simulated pager's EEPROM, is at its far end.
class LinkController : public QObject {
    Q_OBJECT
public:
    LinkController(MainWindow& window, bool simulate);
    ~LinkController() override;

    // Looks for the board now, or (with `search_behind`) once the window's
    // event loop runs, saying meanwhile that it is looking.
    void connect_at_startup();
    bool search_behind = false;
    bool searching() const { return searching_; }

    void board_watch_tick();          // Timer1
    void set_watch_enabled(bool on);
    void run_transfer_dialog();       // for the window's transfer_op
    void check_firmware();
    void release();

    // How the dialog is shown: modally by default; tests drive it directly.
    std::function<void(TransferDialog&)> show_dialog;

    VirtualBoard* virtual_board();
    EepromModel* virtual_eeprom();
    UsbLink* usb_link();
    LptLink* lpt_link();
    LinkStack& stack() { return *stack_; }
    PagerTransfers& transfers() { return *transfers_; }
    QTimer* timer() { return timer1_; }

private:
    void search();
    void show_simulated(bool cable);
    void show_status(const LinkStatus& status);
    void before_transfer();
    void after_transfer();

    MainWindow& window_;
    std::unique_ptr<SimulatedPeers> peers_;
    std::unique_ptr<LinkStack> stack_;
    std::unique_ptr<PagerTransfers> transfers_;
    QTimer* timer1_;
    bool ticking_ = false;
    bool searching_ = false;
    bool released_ = false;
};

} // namespace meridia
