#include "recording_transfers.h"
#include "ledger_recorder.h"

namespace meridia {

void RecordingTransfers::tbl_writeall(int strt, int stp)
{
    writing_ = false;
    if (!recorder_.before_write(dialog_)) {
        transfer_failed = true;
        return;
    }
    inner_.tbl_writeall(strt, stp);
    transfer_failed = inner_.transfer_failed;
    if (transfer_failed)
        recorder_.after_write(false);
    else
        writing_ = true;
}

void RecordingTransfers::tbl_readall(int strt, int stp)
{
    if (!recorder_.ready_for_transfer()) {
        transfer_failed = true;
        return;
    }
    recorder_.begin_transfer();
    inner_.tbl_readall(strt, stp);
    transfer_failed = inner_.transfer_failed;
    // A failed read leaves the table as it was: it says nothing of the pager.
    recorder_.record(LedgerOperation::Read, !transfer_failed, !transfer_failed);
}

void RecordingTransfers::verify(int strt, int stp, int transfer_op)
{
    if (!writing_) {
        if (!recorder_.ready_for_transfer()) {
            transfer_failed = true;
            return;
        }
        recorder_.begin_transfer();
    }
    inner_.verify(strt, stp, transfer_op);
    transfer_failed = inner_.transfer_failed;
    if (writing_) {
        writing_ = false;
        recorder_.after_write(!transfer_failed);
    } else {
        recorder_.record(LedgerOperation::Verify, true, !transfer_failed);
    }
}

void RecordingTransfers::check_firmware()
{
    if (!recorder_.ready_for_transfer()) {
        transfer_failed = true;
        return;
    }
    recorder_.begin_transfer();
    inner_.check_firmware();
    transfer_failed = inner_.transfer_failed;
    recorder_.record(LedgerOperation::Firmware, false, !transfer_failed);
}

} // namespace meridia
