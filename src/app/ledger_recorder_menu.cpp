// The recorder's items of the "Pager" menu: "Load Order..." and "Ledger...".
#include "codes_page.h"
#include "ledger_recorder.h"
#include "ledger_window.h"
#include "main_window.h"

#include "editors/batch_capcodes.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>

namespace meridia {

// The menu is looked up by its object name; if the window has no "mnuPager" menu, neither item is
// added, and load_order and show_ledger are then only reachable by calling them directly.
void LedgerRecorder::add_menu_items()
{
    auto* pager = window_.findChild<QMenu*>(QStringLiteral("mnuPager"));
    if (!pager)
        return;
    pager->addSeparator();
    QAction* order = pager->addAction(QStringLiteral("Load Order..."));
    order->setObjectName(QStringLiteral("mnuLoadOrder"));
    connect(order, &QAction::triggered, this, &LedgerRecorder::load_order);
    QAction* ledger = pager->addAction(QStringLiteral("Ledger..."));
    ledger->setObjectName(QStringLiteral("mnuLedger"));
    connect(ledger, &QAction::triggered, this, &LedgerRecorder::show_ledger);
}

void LedgerRecorder::load_order()
{
    // An empty path is a cancelled dialog and leaves the current order, its done set and the first
    // box untouched.
    const QString path = order_path();
    if (path.isEmpty())
        return;
    Messages& m = window_.messages();
    OrderParse parsed = meridia::load_order(path);
    if (!parsed.order) {
        m.warning(parsed.error);
        return;
    }
    const QList<qint64> capcodes = parsed.order->capcodes();
    // Every line must fit the first capcode box before a pager is written.
    if (const auto misfit = first_capcode_misfit(window_.state().table, {capcodes.begin(), capcodes.end()})) {
        // The warning names the file and the order line that does not fit, as path:line: problem,
        // and the current order stays in place.
        m.warning(QStringLiteral("%1:%2: %3")
                      .arg(path)
                      .arg(parsed.order->lines[qsizetype(misfit->index)].line)
                      .arg(misfit->problem));
        return;
    }
    // Without a session the status map stays empty, so no capcode counts as done or failed and
    // every line is reported as open.
    QHash<qint64, CapcodeStatus> status;
    if (session_) {
        QString error;
        status = ledger_->capcode_status(capcodes, &error);
        // A failed lookup returns before order_ is replaced, so the previous order and its done
        // set survive.
        if (!error.isEmpty()) {
            m.error(error);
            return;
        }
    }
    // The order is taken only after every check has passed, and done_ is rebuilt from the ledger
    // so nothing carries over from an earlier order.
    order_ = std::move(parsed.order);
    done_.clear();
    int failed = 0;
    // Failed capcodes are only counted and stay out of done_. With 10 lines, 3 done and 2 failed,
    // the message reads "10 capcodes, 3 done, 2 failed, 7 open".
    for (auto it = status.cbegin(); it != status.cend(); ++it) {
        if (it.value() == CapcodeStatus::Done)
            done_.insert(it.key());
        failed += it.value() == CapcodeStatus::Failed;
    }
    if (auto* auto1 = window_.control<QCheckBox>(QStringLiteral("optAuto1")))
        auto1->setChecked(true);
    // When next_open yields nothing, the first box keeps the value it had.
    if (const auto first = next_open(-1))
        put_capcode(*first);
    const qsizetype total = order_->lines.size();
    m.info(QStringLiteral("Order %1: %2 capcodes, %3 done, %4 failed, %5 open.\n"
                          "The batch mode writes them in their order, each once.")
               .arg(path)
               .arg(total)
               .arg(done_.size())
               .arg(failed)
               .arg(total - done_.size()));
}

void LedgerRecorder::show_ledger()
{
    // Shows the error kept from opening the ledger when there is one, otherwise a hint on the
    // --ledger option.
    if (!ledger_) {
        window_.messages().info(open_error_.isEmpty()
                                    ? QStringLiteral("No ledger is open: start Meridia Pro with --ledger FILE or "
                                                     "--ledger postgresql://...")
                                    : open_error_);
        return;
    }
    // The window is built once, parented to the main window, and connected once to recorded, so
    // each record refreshes it a single time. Later calls only refresh it and bring it to the
    // front.
    if (!ledger_window_) {
        ledger_window_ = new LedgerWindow(*ledger_, window_.messages(), &window_);
        // Copied at creation, so a later change to the recorder's export_path does not reach an
        // existing window.
        ledger_window_->export_path = export_path;
        connect(this, &LedgerRecorder::recorded, ledger_window_, &LedgerWindow::refresh);
    }
    ledger_window_->refresh();
    ledger_window_->show();
    ledger_window_->raise();
}

} // namespace meridia
