#include "transfer_dialog.h"
#include "codes_page.h"
#include "ledger_recorder.h"
#include "main_window.h"

#include "link/pager_transfers.h"
#include "table/pager_table.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace meridia {

TransferDialog::TransferDialog(MainWindow& window, PagerTransfers& transfers)
    : QDialog(&window), window_(window), transfers_(recorded_transfers(window, transfers, this))
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Pager Program"));
    setFixedSize(460, 150);

    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("PB1"));
    bar_->setGeometry(16, 16, 428, 24);
    bar_->setTextVisible(false);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("Label1"));
    status_->setGeometry(16, 48, 428, 22);

    auto1_ = new QLabel(QStringLiteral(" 1st capcode : "), this);
    auto1_->setObjectName(QStringLiteral("lblAuto1"));
    auto1_->setGeometry(16, 76, 300, 22);
    auto1_->setVisible(false);

    write_ = new QPushButton(QStringLiteral("Write"), this);
    write_->setObjectName(QStringLiteral("cmdWrite"));
    write_->setGeometry(248, 108, 90, 28);
    write_->setVisible(false);
    connect(write_, &QPushButton::clicked, this, &TransferDialog::batch_write);

    exit_ = new QPushButton(QStringLiteral("Exit"), this);
    exit_->setObjectName(QStringLiteral("cmdExit"));
    exit_->setGeometry(354, 108, 90, 28);
    exit_->setVisible(false);
    connect(exit_, &QPushButton::clicked, this, &QDialog::accept);
}

void TransferDialog::setup(int maximum, int position, Colour colour, const QString& status)
{
    bar_->setMaximum(std::max(1, maximum));
    set_position(position);
    QPalette p = bar_->palette();
    p.setColor(QPalette::Highlight, colour == Colour::Purple ? QColor(128, 0, 128) : palette().color(QPalette::Highlight));
    bar_->setPalette(p);
    status_->setText(status);
    QCoreApplication::processEvents(); // let the dialog show it before the first block goes out
}

void TransferDialog::set_position(int position)
{
    // The position runs one block past the maximum at the end.
    bar_->setValue(std::clamp(position, bar_->minimum(), bar_->maximum()));
}

int TransferDialog::exec()
{
    QTimer::singleShot(0, this, [this] {
        if (!activate())
            accept();
    });
    return QDialog::exec();
}

template <typename F>
void TransferDialog::transfer(F&& run)
{
    window_.set_transfer_running(true);
    run();
    window_.set_transfer_running(false);
}

// A pager cut off in the middle of a write keeps half a table: the dialog
// and the window stay until the transfer has ended.
void TransferDialog::reject()
{
    if (!window_.state().transfer_running)
        QDialog::reject();
}

void TransferDialog::closeEvent(QCloseEvent* event)
{
    if (window_.state().transfer_running)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

bool TransferDialog::activate()
{
    AppState& s = window_.state();
    switch (s.transfer_op) {
    case 0:
        transfer([this] { transfers_.tbl_readall(0, PagerTable::last_index); });
        return false;
    case 2:
        transfer([this] { transfers_.verify(0, PagerTable::last_index, 2); });
        return false;
    default:
        break;
    }
    if (!window_.options().pager_guard && !window_.write_mode()) {
        window_.messages().warning(QStringLiteral("Modify Mode can not write! Please check!"));
        return false;
    }
    auto1_->setVisible(s.batch_mode);
    if (s.batch_mode) {
        write_->setVisible(true);
        exit_->setVisible(true);
        return true;
    }
    transfer([this] { write_and_verify(); });
    finish_transfer();
    return false;
}

void TransferDialog::batch_write()
{
    write_->setEnabled(false);
    exit_->setEnabled(false);
    window_.setEnabled(false);
    auto1_->setText(QStringLiteral(" 1st capcode : ") + window_.control<QLineEdit>(QStringLiteral("txtAddr_0"))->text());

    transfer([this] { write_and_verify(); });
    finish_transfer();
    if (!transfers_.transfer_failed && window_.state().batch_mode) {
        // The increase is the user's step (they asked for it); what the
        // write itself put into the table is not.
        EditStep step(window_, QStringLiteral("Cap #01 Increase"));
        next_batch_capcode(window_);
    }

    write_->setEnabled(true);
    exit_->setEnabled(true);
    bar_->setValue(0);
    status_->clear();
    transfers_.link_idle();
    window_.setEnabled(true);
}

// With "Back Up Pager Before Write" on, the pager's own table is kept
// before anything is written over it; without that copy nothing is written.
void TransferDialog::write_and_verify()
{
    if (window_.state().backup_before_write) {
        QString saved;
        if (!transfers_.back_up(window_.backup_folder(), QDateTime::currentDateTime(), saved).ok())
            return;
        window_.show_backup(saved);
    }
    transfers_.tbl_writeall(0, PagerTable::last_index);
    if (!transfers_.transfer_failed)
        transfers_.verify(0, PagerTable::last_index, 1);
}

// The write put the checksum and update flag (and, over the board, the
// pager's version record) into the table: the editors show the table as it
// now stands.
void TransferDialog::finish_transfer() { window_.reload_controls(); }

} // namespace meridia
