/*
 * Records pager transfers in a ledger that other benches share. LedgerRecorder lives as a child of
 * the main window: open sets up a Ledger and its LedgerSession, and wrap hands the transfer dialog
 * a RecordingTransfers built around the real transfers and this recorder. A write goes through
 * before_write, which reserves a capcode and sets current_, then after_write, which consumes
 * current_ and records the result; other operations go through record. A record the ledger refuses
 * stays kept in the session, and each later transfer first has to flush it.
 */
#include "ledger_recorder.h"
#include "edit_step.h"
#include "codes_page.h"
#include "ledger_window.h"
#include "link_controller.h"
#include "main_window.h"
#include "recording_transfers.h"

#include "editors/batch_capcodes.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace meridia {

LedgerRecorder::LedgerRecorder(MainWindow& window, MessageTap& tap) : QObject(&window), window_(window), tap_(tap)
{
    setObjectName(QStringLiteral("ledgerRecorder"));
    // The file choices are held in replaceable functions; by default they are file dialogs
    // starting at the application path.
    order_path = [this] {
        return QFileDialog::getOpenFileName(&window_, QStringLiteral("Load Order"), window_.state().app_path,
                                            QStringLiteral("Orders (*.txt *.csv);;All files (*)"));
    };
    export_path = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(&window_, QStringLiteral("Export Ledger"), suggested,
                                            QStringLiteral("CSV files (*.csv)"));
    };
    add_menu_items();
    take_over_firmware();
}

// A record the ledger never took is at least told about, on the way out.
LedgerRecorder::~LedgerRecorder()
{
    // The destructor makes one last flush. If the ledger still refuses, each kept line goes to the
    // console with the ledger's name.
    if (session_ && session_->has_kept() && !session_->flush(window_.clock(), 0).isEmpty())
        for (const QString& line : session_->kept_text())
            qWarning("meridia-pro: not recorded in the ledger %s: %s", qPrintable(ledger_->name()), qPrintable(line));
}

// "Check Firmware" runs outside the transfer dialog: the recorder runs it
// itself, so that the query is recorded with its message.
void LedgerRecorder::take_over_firmware()
{
    auto* firmware = window_.findChild<QAction*>(QStringLiteral("mnuFirmware"));
    // Without the firmware action, the menu keeps its own handling.
    if (!firmware)
        return;
    // Every connection from the action to the window is cut, so only the recorder's handler runs
    // the query.
    disconnect(firmware, &QAction::triggered, &window_, nullptr);
    connect(firmware, &QAction::triggered, this, [this] {
        LinkController* link = window_.link();
        if (!link || !ready_for_transfer())
            return;
        begin_transfer();
        link->check_firmware();
        // The query is recorded without the table, and it counts as successful unless the link
        // flagged a failed transfer.
        record(LedgerOperation::Firmware, false, !link->transfers().transfer_failed);
    });
}

QString LedgerRecorder::open(const QString& location, LedgerOptions options)
{
    auto ledger = std::make_unique<Ledger>(std::move(options));
    // On failure the error is kept in open_error_, so ready_for_transfer refuses every later
    // transfer with it; the current ledger and session stay as they were.
    if (const QString e = ledger->open(location); !e.isEmpty()) {
        open_error_ = e;
        window_.messages().error(e + QStringLiteral("\nNo transfer is made without the ledger."));
        return e;
    }
    ledger_ = std::move(ledger);
    session_ = std::make_unique<LedgerSession>(*ledger_, default_bench());
    return {};
}

PagerTransfers& LedgerRecorder::wrap(PagerTransfers& inner, QWidget* dialog)
{
    // Each dialog starts unstopped. Without a session, an open error or an order, there is nothing
    // to record or reserve, so the inner transfers are used as they are.
    stopped_ = false;
    if (!session_ && open_error_.isEmpty() && !order_)
        return inner;
    wrapper_ = std::make_unique<RecordingTransfers>(inner, window_.state().table, window_.messages(), *this, dialog);
    return *wrapper_;
}

bool LedgerRecorder::ready_for_transfer()
{
    Messages& m = window_.messages();
    // The checks run in order: an open error refuses, no session lets the transfer go, a stopped
    // batch refuses, and a kept record must reach the ledger first.
    if (!open_error_.isEmpty()) {
        m.error(open_error_ + QStringLiteral("\nNo transfer is made without the ledger."));
        return false;
    }
    if (!session_)
        return true;
    if (stopped_) {
        m.warning(QStringLiteral("The batch has stopped: the ledger %1 went away during the last pager.\n"
                                 "Close this window and start the batch again.")
                      .arg(ledger_->name()));
        return false;
    }
    if (session_->has_kept()) {
        if (const QString e = session_->flush(window_.clock(), 0); !e.isEmpty()) {
            m.error(e + QStringLiteral("\nThe record of an earlier transfer is kept: no transfer is made until the "
                                       "ledger takes it."));
            return false;
        }
        // recorded is emitted once the kept record reaches the ledger.
        emit recorded();
    }
    return true;
}

bool LedgerRecorder::before_write(QWidget* dialog)
{
    if (!ready_for_transfer())
        return false;
    const bool batch = window_.state().batch_mode;
    std::optional<qint64> first;
    // In batch mode with an order, the first capcode is the order's first open line; otherwise it
    // is the table's first decoded capcode.
    if (order_ && batch)
        first = next_open(-1);
    else if (const auto table_first = decode_capcodes(window_.state().table)[0])
        first = *table_first;
    if (order_ && batch && !first) {
        window_.messages().info(QStringLiteral("The order %1 is complete: all %2 capcodes are written.")
                                    .arg(order_->path)
                                    .arg(order_->lines.size()));
        return false;
    }
    if (!first) {
        window_.messages().warning(QStringLiteral("The table has no first capcode to reserve."));
        return false;
    }
    // With a session the capcode is reserved. Without one, an order's capcode is only put in the
    // first box, and with neither the table's capcode is used as it is.
    std::optional<qint64> capcode = first;
    if (session_)
        capcode = batch ? reserve_batch(*first, dialog) : reserve_single(*first);
    else if (order_ && batch && !put_capcode(*first))
        return false;
    if (!capcode)
        return false;
    // current_ is set only once every check has passed, and after_write consumes it.
    current_ = capcode;
    begin_transfer();
    return true;
}

std::optional<qint64> LedgerRecorder::reserve_batch(qint64 first, QWidget* dialog)
{
    std::optional<qint64> at = first;
    CodesPage& codes = window_.codes();
    PagerTable& table = window_.state().table;
    // Past a capcode another bench holds by the order's next line, or by
    // the batch increase itself (its encodings, limits and frame mask).
    const std::function<std::optional<qint64>()> advance =
        order_ ? std::function<std::optional<qint64>()>([&] { return at = next_open(*at); })
               : std::function<std::optional<qint64>()>([&]() -> std::optional<qint64> {
                     // The increase ends the search with nullopt when the first capcode comes out
                     // undecodable or unchanged.
                     const auto before = decode_capcodes(table)[0];
                     codes.increase_capcode(0);
                     const auto after = decode_capcodes(table)[0];
                     if (!after || after == before)
                         return std::nullopt;
                     return qint64(*after);
                 });
    // reserve_first_free takes advance to move past held capcodes. The lambdas hold locals by
    // reference, so they serve only during this call.
    const LedgerSession::Pick pick = session_->reserve_first_free(first, advance);
    // Passed capcodes that were already written go into done_, so next_open skips them later.
    for (const Reservation& r : pick.passed)
        if (r.written)
            done_.insert(r.capcode);
    if (!pick.error.isEmpty()) {
        window_.messages().error(pick.error + QStringLiteral("\nNo pager is written without its reservation."));
        return std::nullopt;
    }
    if (!pick.capcode) {
        if (order_)
            window_.messages().info(
                QStringLiteral("No capcode of the order %1 is open: other benches are writing the rest.").arg(order_->path));
        return std::nullopt;
    }
    if (order_ && !put_capcode(*pick.capcode)) {
        // A capcode that cannot be put in the first box is released again rather than left
        // reserved.
        session_->ledger().release(*pick.capcode, session_->holder());
        return std::nullopt;
    }
    if (!pick.notes.isEmpty()) {
        QString text = pick.notes.join(QLatin1Char('\n'));
        // When the batch moved on from the first capcode, the notes end by naming the capcode it
        // goes on with.
        if (*pick.capcode != first)
            text += QStringLiteral("\nThe batch goes on with capcode %1.").arg(*pick.capcode);
        window_.messages().info(text);
    }
    // The dialog's lblAuto1 label, when there is one, shows the first box's text.
    if (auto* label = dialog ? dialog->findChild<QLabel*>(QStringLiteral("lblAuto1")) : nullptr)
        label->setText(QStringLiteral(" 1st capcode : ") +
                       window_.control<QLineEdit>(QStringLiteral("txtAddr_0"))->text());
    return pick.capcode;
}

std::optional<qint64> LedgerRecorder::reserve_single(qint64 first)
{
    Messages& m = window_.messages();
    // The first try passes false. Only a capcode that is taken and already written is offered
    // again, and a yes repeats the reservation with true.
    Reservation r = session_->reserve_single(first, false);
    if (r.status == Reservation::Status::Taken && r.written &&
        m.ask_yes_no(taken_text(r) + QStringLiteral(".\nWrite it again?")))
        r = session_->reserve_single(first, true);
    if (!r.released_note.isEmpty())
        m.info(r.released_note);
    switch (r.status) {
    case Reservation::Status::Reserved:
        return first;
    case Reservation::Status::Failed:
        m.error(r.error + QStringLiteral("\nNo pager is written without its reservation."));
        break;
    case Reservation::Status::Taken:
        // The user was already asked about a taken capcode that was written, so only an unwritten
        // one gets a warning.
        if (!r.written)
            m.warning(taken_text(r) + QLatin1Char('.'));
        break;
    }
    return std::nullopt;
}

void LedgerRecorder::after_write(bool ok)
{
    // Without a capcode reserved by before_write there is nothing to finish. Clearing current_
    // makes a second call do nothing.
    if (!current_)
        return;
    const qint64 capcode = *current_;
    current_.reset();
    if (ok && order_)
        done_.insert(capcode);
    if (!session_)
        return;
    TransferRecord r = record_of(LedgerOperation::Write, true, ok);
    if (const OrderLine* line = order_ ? order_->find(capcode) : nullptr)
        r.label = line->label;
    const QString e = session_->finish_write(capcode, r);
    for (const QString& note : session_->take_notes())
        window_.messages().warning(note);
    const bool lost = session_->take_lost();
    // Only a batch stops on a failed or lost record; a single write leaves stopped_ false.
    if (!e.isEmpty() || lost)
        stopped_ = window_.state().batch_mode;
    if (!e.isEmpty()) {
        // A refused record is kept, and no recorded signal goes out. ready_for_transfer blocks
        // every transfer until a flush succeeds.
        keep_or_say(e, QStringLiteral("capcode %1").arg(capcode));
        return;
    }
    if (lost && stopped_)
        window_.messages().warning(QStringLiteral("The ledger %1 went away while capcode %2 was written; its record "
                                                  "is made now. The batch stops after this pager.")
                                       .arg(ledger_->name())
                                       .arg(capcode));
    emit recorded();
}

void LedgerRecorder::record(LedgerOperation op, bool with_table, bool ok)
{
    if (!session_)
        return;
    if (const QString e = session_->record(record_of(op, with_table, ok)); !e.isEmpty()) {
        keep_or_say(e, operation_name(op));
        return;
    }
    emit recorded();
}

void LedgerRecorder::keep_or_say(const QString& error, const QString& what)
{
    window_.messages().error(error + QStringLiteral("\nThe record of the %1 is kept and made when the ledger is back; "
                                                    "no transfer is made until then.")
                                         .arg(what));
}

TransferRecord LedgerRecorder::record_of(LedgerOperation op, bool with_table, bool ok) const
{
    TransferRecord r;
    r.time = QDateTime::currentDateTimeUtc();
    // record_of reads session_ without checking it, so its callers reach it only with a session.
    r.bench = session_->holder().bench;
    r.operation = op;
    r.ok = ok;
    // The result is the tap's last message, with done or failed passed according to the outcome.
    r.result = tap_.last(ok ? QStringLiteral("done") : QStringLiteral("failed"));
    if (!with_table)
        return r;
    const PagerTable& t = window_.state().table;
    const PagerSummary summary = pager_summary(t);
    r.first_capcode = summary.first_capcode;
    r.capcodes = QList<qint64>(summary.capcodes.begin(), summary.capcodes.end());
    r.frequency = summary.frequency;
    take_table(r, t);
    return r;
}

std::optional<qint64> LedgerRecorder::next_open(qint64 after) const
{
    return order_->next_open(done_, after);
}

bool LedgerRecorder::put_capcode(qint64 capcode)
{
    // The order's capcode in the first box is a step the user can take back
    // (inside a batch press, part of that press's step).
    EditStep step(window_, QStringLiteral("Cap #01"));
    QString problem;
    // set_capcode_to writes the capcode to row 0. If it refuses, its problem text is shown and
    // nothing is reloaded.
    if (!set_capcode_to(window_.state().table, window_.codes().rows(), 0, capcode, &problem)) {
        window_.messages().warning(problem);
        return false;
    }
    // The frame is set before the boxes are reloaded from the table.
    window_.codes().set_frame();
    window_.codes().read_dftaddr();
    return true;
}

void LedgerRecorder::next_batch_capcode()
{
    if (!order_) {
        window_.codes().increase_capcode(0);
        return;
    }
    if (const auto next = next_open(-1))
        put_capcode(*next);
    else
        window_.messages().info(QStringLiteral("The order %1 is complete: all %2 capcodes are written.")
                                    .arg(order_->path)
                                    .arg(order_->lines.size()));
}

PagerTransfers& recorded_transfers(MainWindow& window, PagerTransfers& inner, QWidget* dialog)
{
    // findChild searches all descendants of the window; without a recorder the inner transfers go
    // unwrapped.
    auto* recorder = window.findChild<LedgerRecorder*>();
    return recorder ? recorder->wrap(inner, dialog) : inner;
}

void next_batch_capcode(MainWindow& window)
{
    // Without a recorder, the batch increases the first capcode.
    if (auto* recorder = window.findChild<LedgerRecorder*>())
        recorder->next_batch_capcode();
    else
        window.codes().increase_capcode(0);
}

} // namespace meridia
