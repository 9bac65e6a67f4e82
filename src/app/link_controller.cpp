#include "link_controller.h"
#include "main_window.h"
#include "music_page.h"
#include "transfer_dialog.h"

#include "link/device_map.h"
#include "link/port_factory.h"
#include "link/registry_device_map.h"
#include "link/transfers.h"
#include "link/usb_link.h"
#include "link/usb_pager_link.h"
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
    if (simulate)
        board_ = std::make_unique<VirtualBoard>();
    // The link finds the board through the registry's serial device map.
#ifdef _WIN32
    static Win32RegistryStore system_registry;
    registry_ = std::make_unique<clsRegistryAccess>(system_registry);
#else
    ports_ = std::make_unique<SystemDeviceMap>(window.options().ports, board_.get());
    store_ = std::make_unique<MemoryRegistryStore>();
    serve_device_map(*store_, *ports_);
    registry_ = std::make_unique<clsRegistryAccess>(*store_);
#endif
    map_ = std::make_unique<RegistryDeviceMap>(*registry_);
    link_ = std::make_unique<UsbLink>(system_port_factory(board_.get(), window.clock()), *map_, window.clock(),
                                      window.messages());
    pager_link_ = std::make_unique<UsbPagerLink>(*link_);
    TransferOptions options;
    options.pager_guard = window.options().pager_guard;
    options.password_check = window.options().password_check;
    transfers_ = std::make_unique<Transfers>(*pager_link_, window.state().table, window.messages(), options);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(1000);
    connect(timer1_, &QTimer::timeout, this, &LinkController::board_watch_tick);

    link_->set_watch_enabled = [this](bool on) { set_watch_enabled(on); };
    link_->show_status = [this](const LinkStatus& s) { show_status(s); };
    transfers_->table_replaced = [this] { window_.reload_new_table(); };
    // The melody preview and the board watch never run at once.
    window_.music().on_preview = [this](bool playing) { set_watch_enabled(!playing); };
    transfers_->contrast_taken = [this] {
        window_.state().contrast_baseline = transfers_->contrast_baseline;
        window_.reload_controls();
    };
}

LinkController::~LinkController() = default;

void LinkController::connect_at_startup()
{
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
    link_->release_at_exit();
}

} // namespace meridia
