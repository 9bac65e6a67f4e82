/*
 * Wraps another PagerTransfers and records each transfer in the ledger through LedgerRecorder.
 * Every transfer first asks the recorder whether it may start. A write is recorded either at once,
 * when it fails, or by the verify that follows it; writing_ carries this state from the one call
 * to the next. Each outcome is returned with its message cleared.
 */
#include "recording_transfers.h"
#include "ledger_recorder.h"

namespace meridia {

namespace {

// The wrapped transfer has told the user already.
Outcome said(Outcome outcome)
{
    outcome.message.clear();
    return outcome;
}

} // namespace

Outcome RecordingTransfers::write_table(int strt, int stp)
{
    // Cleared first, so that a refused or failed write leaves no earlier write for the next verify
    // to close.
    writing_ = false;
    if (!recorder_.before_write(dialog_))
        return Outcome::failed();
    const Outcome outcome = inner_.tbl_writeall(strt, stp);
    // A failed write gets no verify, so it is recorded here; otherwise the next verify records it.
    if (inner_.transfer_failed)
        recorder_.after_write(false);
    else
        writing_ = true;
    return said(outcome);
}

// The wrapped read replaces the table itself; nothing comes back to put in.
Outcome RecordingTransfers::read_table(int strt, int stp, std::vector<uint8_t>&)
{
    if (!recorder_.ready_for_transfer())
        return Outcome::failed();
    recorder_.begin_transfer();
    const Outcome outcome = inner_.tbl_readall(strt, stp);
    const bool ok = !inner_.transfer_failed;
    // A failed read leaves the table as it was: it says nothing of the pager.
    recorder_.record(LedgerOperation::Read, ok, ok);
    return said(outcome);
}

Outcome RecordingTransfers::verified(Outcome outcome)
{
    if (writing_) {
        writing_ = false;
        recorder_.after_write(!inner_.transfer_failed);
    } else {
        recorder_.record(LedgerOperation::Verify, true, !inner_.transfer_failed);
    }
    return said(outcome);
}

Outcome RecordingTransfers::verify_table(int strt, int stp, int transfer_op)
{
    // A verify that follows a write belongs to that write's transfer, so it neither asks the
    // recorder nor begins a new transfer.
    if (!writing_) {
        if (!recorder_.ready_for_transfer())
            return Outcome::failed();
        recorder_.begin_transfer();
    }
    return verified(inner_.verify(strt, stp, transfer_op));
}

Outcome RecordingTransfers::verify_written_table(int strt, int stp)
{
    if (!recorder_.ready_for_transfer())
        return Outcome::failed();
    recorder_.begin_transfer();
    return verified(inner_.verify_as_written(strt, stp));
}

Outcome RecordingTransfers::firmware()
{
    if (!recorder_.ready_for_transfer())
        return Outcome::failed();
    recorder_.begin_transfer();
    const Outcome outcome = inner_.check_firmware();
    recorder_.record(LedgerOperation::Firmware, false, !inner_.transfer_failed);
    return said(outcome);
}

} // namespace meridia
