#pragma once
#include "link/progress_sink.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace meridia {

class MainWindow;
class PagerTransfers;

// "Pager Program": the modal dialog a transfer runs in. It shows the
// progress of the block transfers and, in batch mode, stays open with its
// "Write" and "Exit" buttons for one pager after another.
class TransferDialog : public QDialog, public ProgressSink {
    Q_OBJECT
public:
    TransferDialog(MainWindow& window, PagerTransfers& transfers);

    // What opening the dialog does for the window's `transfer_op`; returns
    // true when the dialog stays open for batch presses.
    bool activate();
    // One press of "Write" in batch mode: write, verify, next capcode.
    void batch_write();

    void setup(int maximum, int position, Colour colour, const QString& status) override;
    void set_position(int position) override;

    int exec() override;
    // Escape and the close button wait for a running transfer to end.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void finish_transfer();
    void write_and_verify(); // the pager backed up first when the user asked for it
    // Runs one transfer with the window marked busy.
    template <typename F>
    void transfer(F&& run);

    MainWindow& window_;
    PagerTransfers& transfers_;
    QProgressBar* bar_;
    QLabel* status_;
    QLabel* auto1_;
    QPushButton* write_;
    QPushButton* exit_;
};

} // namespace meridia
