#pragma once
#include "ledger/ledger_session.h"
#include "ledger/message_tap.h"
#include "ledger/order_file.h"
#include "link/pager_transfers.h"

#include <QObject>
#include <QSet>
#include <functional>
#include <memory>

class QWidget;

namespace meridia {

class MainWindow;
class LedgerWindow;
class RecordingTransfers;

// The window's ledger (--ledger L) and its order ("Pager", "Load Order..."):
// it records every transfer the window makes, reserves the first capcode of
// each pager before it is written (passing over, in batch mode, those
// another bench holds), and puts the order's next capcode into the first
// box. It adds "Load Order..." and "Ledger..." to the "Pager" menu. The
// transfer dialog reaches it through recorded_transfers() and
// next_batch_capcode().
class LedgerRecorder : public QObject {
    Q_OBJECT
public:
    LedgerRecorder(MainWindow& window, MessageTap& tap);
    ~LedgerRecorder() override;

    // Opens the ledger. "" when it is open; otherwise the message, which
    // is also shown, and every transfer is refused until the program is
    // started with a ledger that opens.
    QString open(const QString& location, LedgerOptions options = {});
    bool has_ledger() const { return session_ != nullptr; }
    Ledger* ledger() { return ledger_.get(); }
    const std::optional<Order>& order() const { return order_; }

    // File dialogs, injectable for tests.
    std::function<QString()> order_path;
    std::function<QString(const QString& suggested)> export_path;

    void load_order();   // "Load Order..."
    void show_ledger();  // "Ledger..."
    LedgerWindow* ledger_window() { return ledger_window_; }

    // What the transfer dialog runs its transfers through.
    PagerTransfers& wrap(PagerTransfers& inner, QWidget* dialog);

    // The steps of RecordingTransfers. No transfer is made while the
    // ledger could not be opened or holds back the record of an earlier one.
    bool ready_for_transfer();
    bool before_write(QWidget* dialog);
    void after_write(bool ok);
    void record(LedgerOperation op, bool with_table, bool ok);
    void begin_transfer() { tap_.clear(); }
    // After a batch pager was written: the order's next capcode, or the
    // batch increase.
    void next_batch_capcode();

signals:
    void recorded();

private:
    std::optional<qint64> reserve_batch(qint64 first, QWidget* dialog);
    std::optional<qint64> reserve_single(qint64 first);
    std::optional<qint64> next_open(qint64 after) const;
    bool put_capcode(qint64 capcode);
    TransferRecord record_of(LedgerOperation op, bool with_table, bool ok) const;
    void keep_or_say(const QString& error, const QString& what);
    void take_over_firmware();
    void add_menu_items();

    MainWindow& window_;
    MessageTap& tap_;
    QString open_error_;
    std::unique_ptr<Ledger> ledger_;
    std::unique_ptr<LedgerSession> session_;
    std::unique_ptr<RecordingTransfers> wrapper_;
    std::optional<Order> order_;
    QSet<qint64> done_;
    std::optional<qint64> current_;
    bool stopped_ = false; // the ledger went away during this dialog's batch
    LedgerWindow* ledger_window_ = nullptr;
};

// The transfers a transfer dialog of `window` runs: recorded when the
// window has a ledger or an order, else `inner` itself.
PagerTransfers& recorded_transfers(MainWindow& window, PagerTransfers& inner, QWidget* dialog);

// After a batch pager of `window` was written and verified: the next
// capcode of its order, or the batch increase.
void next_batch_capcode(MainWindow& window);

} // namespace meridia
