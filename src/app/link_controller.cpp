#include "link_controller.h"
#include "main_window.h"
#include "music_page.h"
#include "transfer_dialog.h"

#include "link/link_stack.h"
#include "link/lpt_link.h"
#include "link/pager_transfers.h"
#include "link/usb_link.h"
#include "sim/simulated_peers.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <optional>

namespace meridia {

LinkController::LinkController(MainWindow& window, bool simulate) : QObject(&window), window_(window)
{
    const AppOptions& o = window.options();
    LinkOptions options;
    options.kind = o.link;
    options.ports = o.ports;
    options.parports = o.parports;
    options.bit_delay_us = o.bit_delay_us;
    options.transfer.pager_guard = o.pager_guard;
    options.transfer.password_check = o.password_check;
    if (simulate) {
        peers_ = std::make_unique<SimulatedPeers>(SimulatedPeers::for_cable(o.link == LinkKind::Lpt));
        options.virtual_board = peers_->board.get();
        options.virtual_eeprom = peers_->eeprom.get();
    }
    stack_ = std::make_unique<LinkStack>(options, window.clock(), window.messages());
    transfers_ = stack_->make_transfers(window.state().table);
    if (UsbLink* usb = stack_->usb_link()) {
        usb->set_watch_enabled = [this](bool on) { set_watch_enabled(on); };
        usb->show_status = [this](const LinkStatus& s) { show_status(s); };
    }

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(1000);
    connect(timer1_, &QTimer::timeout, this, &LinkController::board_watch_tick);

    if (simulate)
        show_simulated(o.link == LinkKind::Lpt);

    transfers_->table_replaced = [this] { window_.reload_new_table(); };
    // The melody preview and the board watch never run at once.
    window_.music().on_preview = [this](bool playing) { set_watch_enabled(!playing); };
    transfers_->contrast_taken = [this] {
        window_.state().contrast_baseline = transfers_->contrast_baseline;
        window_.reload_controls();
    };
}

LinkController::~LinkController() = default;

// Beside the system's own status texts, which stay as they are for a real
// board: a user must never take the simulated pager for one on the bench.
void LinkController::show_simulated(bool cable)
{
    QLabel* status = window_.control<QLabel>(QStringLiteral("lblMsg"));
    if (!status)
        return;
    auto* label = new QLabel(cable ? QStringLiteral("Simulated pager on the cable") : QStringLiteral("Virtual board"),
                             status->parentWidget());
    label->setObjectName(QStringLiteral("lblSimulated"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // At the right end of the status line, clear of the backup's word.
    label->setGeometry(status->parentWidget()->width() - 210, status->y(), 200, status->height());
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xA0));
    label->setPalette(p);
}

VirtualBoard* LinkController::virtual_board() { return peers_ ? peers_->board.get() : nullptr; }
EepromModel* LinkController::virtual_eeprom() { return peers_ ? peers_->eeprom.get() : nullptr; }
UsbLink* LinkController::usb_link() { return stack_->usb_link(); }
LptLink* LinkController::lpt_link() { return stack_->lpt_link(); }

void LinkController::connect_at_startup()
{
    // The cable's watch keeps its lines at rest from the start.
    if (!stack_->usb())
        timer1_->start();
    if (!search_behind) {
        search();
        return;
    }
    // The window shows at once; the ports are looked at once its event
    // loop runs, and the waits of the search keep it responsive.
    searching_ = true;
    show_status(LinkStatus::searching());
    QTimer::singleShot(0, this, &LinkController::search);
}

void LinkController::search()
{
    searching_ = true;
    const LinkStatus status = stack_->connect_at_startup();
    searching_ = false;
    // The window was closed while the search waited: the board it found
    // gets its release all the same.
    if (released_) {
        stack_->release();
        return;
    }
    show_status(status);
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
    // The watch never runs inside itself or the start-up search: a connect
    // attempt waits for the board.
    if (ticking_ || searching_)
        return;
    ticking_ = true;
    timer1_->stop();
    stack_->board_watch();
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
    // A read that replaces the table is one step the user can take back.
    std::optional<EditStep> step;
    if (window_.state().transfer_op == 0)
        step.emplace(window_, QStringLiteral("Read"));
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
    window_.set_transfer_running(true);
    transfers_->check_firmware();
    window_.set_transfer_running(false);
    if (was_on)
        timer1_->start();
}

void LinkController::release()
{
    timer1_->stop();
    released_ = true;
    stack_->release();
}

} // namespace meridia
