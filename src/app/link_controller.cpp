#include "link_controller.h"
#include "main_window.h"
#include "music_page.h"
#include "transfer_dialog.h"

#include "link/device_map.h"
#include "link/lpt_link.h"
#include "link/lpt_timing.h"
#include "link/lpt_transfers.h"
#include "link/port_factory.h"
#include "link/port_io.h"
#include "link/port_io_cable.h"
#include "link/registry_device_map.h"
#include "link/transfers.h"
#include "link/usb_link.h"
#include "link/usb_pager_link.h"
#include "sim/eeprom_model.h"
#include "sim/pager_memory.h"
#include "sim/virtual_board.h"
#include "support/memory_registry_store.h"
#include "support/registry_access.h"
#ifdef _WIN32
#include "support/win32_registry_store.h"
#endif

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace meridia {

LinkController::LinkController(MainWindow& window, bool simulate) : QObject(&window), window_(window)
{
    if (window.state().link_mode == QLatin1String("LPT"))
        make_lpt_link(simulate);
    else
        make_usb_link(simulate);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(1000);
    connect(timer1_, &QTimer::timeout, this, &LinkController::board_watch_tick);

    transfers_->table_replaced = [this] { window_.reload_new_table(); };
    // The melody preview and the board watch never run at once.
    window_.music().on_preview = [this](bool playing) { set_watch_enabled(!playing); };
    transfers_->contrast_taken = [this] {
        window_.state().contrast_baseline = transfers_->contrast_baseline;
        window_.reload_controls();
    };
}

LinkController::~LinkController() = default;

namespace {

TransferOptions transfer_options(const AppOptions& o)
{
    TransferOptions options;
    options.pager_guard = o.pager_guard;
    options.password_check = o.password_check;
    return options;
}

} // namespace

void LinkController::make_usb_link(bool simulate)
{
    if (simulate)
        board_ = std::make_unique<VirtualBoard>();
    // The link finds the board through the registry's serial device map.
#ifdef _WIN32
    static Win32RegistryStore system_registry;
    registry_ = std::make_unique<clsRegistryAccess>(system_registry);
#else
    ports_ = std::make_unique<SystemDeviceMap>(window_.options().ports, board_.get());
    store_ = std::make_unique<MemoryRegistryStore>();
    serve_device_map(*store_, *ports_);
    registry_ = std::make_unique<clsRegistryAccess>(*store_);
#endif
    map_ = std::make_unique<RegistryDeviceMap>(*registry_);
    link_ = std::make_unique<UsbLink>(system_port_factory(board_.get(), window_.clock()), *map_, window_.clock(),
                                      window_.messages());
    pager_link_ = std::make_unique<UsbPagerLink>(*link_);
    transfers_ = std::make_unique<Transfers>(*pager_link_, window_.state().table, window_.messages(),
                                             transfer_options(window_.options()));
    link_->set_watch_enabled = [this](bool on) { set_watch_enabled(on); };
    link_->show_status = [this](const LinkStatus& s) { show_status(s); };
}

// The cable on the machine's parallel ports; with `simulate`, on a port of
// a simulated PC leading to a pager's EEPROM that holds a fresh table.
void LinkController::make_lpt_link(bool simulate)
{
    const int delay = window_.options().bit_delay_us > 0 ? window_.options().bit_delay_us : default_bit_delay_us;
    line_timing_ = std::make_unique<SteadyLineTiming>(delay);
    if (simulate) {
        eeprom_ = std::make_unique<EepromModel>();
        const PagerTable pager = fresh_pager_memory();
        std::copy_n(pager.bytes().begin(), EepromModel::size, eeprom_->memory.begin());
        LineTiming* timing = line_timing_.get();
        port_io_ = std::make_unique<CablePortIO>(eeprom_.get(), [timing] { return timing->now_us(); });
    } else {
        port_io_ = make_system_port_io(window_.options().parports);
    }
    lpt_ = std::make_unique<LptLink>(*port_io_, *line_timing_, window_.clock(), window_.messages());
    transfers_ = std::make_unique<LptTransfers>(*lpt_, window_.state().table, window_.messages(),
                                                transfer_options(window_.options()));
}

void LinkController::connect_at_startup()
{
    if (lpt()) {
        // The watch keeps the cable's lines at rest from the start. A cable
        // not found now is looked for again by the next transfer, so the
        // "Pager" menu stays open.
        timer1_->start();
        lpt_->connect_at_startup();
        for (const QString& problem : lpt_->open_problems())
            window_.messages().warning(problem);
        show_status(LinkStatus::of(true));
        return;
    }
    show_status(LinkStatus::of(link_->connect_at_startup()));
    // A port that could not be opened deserves a reason, not only "not responding".
    for (const QString& problem : link_->open_problems())
        window_.messages().warning(problem);
}

void LinkController::set_watch_enabled(bool on)
{
    if (on)
        timer1_->start();
    else
        timer1_->stop();
}

void LinkController::board_watch_tick()
{
    // The watch never runs inside itself: a connect attempt waits for the board.
    if (ticking_)
        return;
    ticking_ = true;
    timer1_->stop();
    if (lpt())
        lpt_->board_watch();
    else
        link_->board_watch();
    timer1_->start();
    ticking_ = false;
}

void LinkController::show_status(const LinkStatus& status)
{
    if (auto* label = window_.control<QLabel>(QStringLiteral("lblMsg"))) {
        label->setText(status.text);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, QColor::fromRgb(status.text_rgb));
        label->setPalette(p);
    }
    if (auto* pager = window_.findChild<QMenu*>(QStringLiteral("mnuPager")))
        pager->setEnabled(status.pager_menu_enabled);
    if (auto* firmware = window_.findChild<QAction*>(QStringLiteral("mnuFirmware")))
        firmware->setEnabled(status.connected);
}

void LinkController::before_transfer()
{
    AppState& s = window_.state();
    transfers_->contrast_baseline = s.contrast_baseline;
    transfers_->contrast_changed = s.contrast_changed;
}

void LinkController::after_transfer() { window_.state().contrast_baseline = transfers_->contrast_baseline; }

void LinkController::run_transfer_dialog()
{
    before_transfer();
    TransferDialog dialog(window_, *transfers_);
    transfers_->set_progress(&dialog);
    if (show_dialog)
        show_dialog(dialog);
    else
        dialog.exec();
    transfers_->set_progress(nullptr);
    // The dialog's unload puts the cable's lines to rest.
    transfers_->link_idle();
    after_transfer();
}

void LinkController::check_firmware()
{
    const bool was_on = timer1_->isActive();
    timer1_->stop();
    transfers_->check_firmware();
    if (was_on)
        timer1_->start();
}

void LinkController::release()
{
    timer1_->stop();
    if (link_)
        link_->release_at_exit();
}

} // namespace meridia
