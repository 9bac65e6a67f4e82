#pragma once
#include "core/messages.h"
#include "outcome.h"
#include "progress_sink.h"
#include "table/pager_table.h"

#include <QDateTime>
#include <cstdint>
#include <functional>
#include <vector>

namespace meridia {

// The whole-table transfers as the transfer dialog runs them, whichever
// link the program was built for: write, read, verify, the firmware query,
// and the flags and callbacks they share with the window. Each link's
// transfers say how a transfer went as an outcome; what the user is told
// and `transfer_failed` follow from it here, in `conclude`.
class PagerTransfers {
public:
    PagerTransfers(PagerTable& table, Messages& messages) : table_(table), messages_(messages) {}
    virtual ~PagerTransfers() = default;

    // The read replaced the table: the editors reload from it.
    std::function<void()> table_replaced;
    // A guarded write took the pager's contrast into the table.
    std::function<void()> contrast_taken;

    // Contrast the editors last loaded, and whether the user has moved the
    // slider since (then a guarded write keeps the table's contrast).
    int contrast_baseline = 0;
    bool contrast_changed = false;

    // Whether the last write, read, verify or firmware query failed or was
    // declined by the user. Set by `conclude` alone; the front ends read it
    // (a write is followed by its verify only when it is clear).
    bool transfer_failed = false;

    virtual void set_progress(ProgressSink* sink) = 0;

    // Each shows what its outcome says and returns it.
    Outcome tbl_writeall(int strt, int stp) { return conclude(write_table(strt, stp)); }
    // The table is replaced only after "Read success!" has been shown.
    Outcome tbl_readall(int strt, int stp);
    // `transfer_op` 2 (a verify on its own) asks for the password; after a
    // write it has been asked already.
    Outcome verify(int strt, int stp, int transfer_op) { return conclude(verify_table(strt, stp, transfer_op)); }
    Outcome check_firmware() { return conclude(firmware()); }
    // The pager kept before a write (pager_backup.cpp): read whole with a
    // read's checks, the table left as it is, and saved (as the table the
    // read would have made of it) in `folder` (made when missing) as
    // YYYYMMDD-HHMMSS-CAPCODE.tbl, `saved` its path. When the read fails or
    // the file cannot be written, the message says why and that the write
    // did not start, and `transfer_failed` is set: the caller writes nothing.
    virtual Outcome back_up(const QString& folder, const QDateTime& when, QString& saved);
    // Compares the pager with what a write of this table puts there (the
    // pager's version record, the checksum, the update flag, under the
    // guard its contrast), so that a write and then a verify of the same
    // table agree. Asks for the password as a verify on its own does.
    Outcome verify_as_written(int strt, int stp) { return conclude(verify_written_table(strt, stp)); }

    // What the last verify read from the pager, from `verified_from` on,
    // where the link reads the whole range (the board does; the cable
    // stops at the first difference and leaves it empty).
    std::vector<uint8_t> verified_bytes;
    int verified_from = 0;

    // The end of the transfer dialog and of each batch press: the link's
    // lines go to rest. The USB board has nothing to do here.
    virtual void link_idle() {}

protected:
    // The link's transfers. None of them shows the message of its outcome
    // or touches `transfer_failed`.
    virtual Outcome write_table(int strt, int stp) = 0;
    // On success, `bytes` holds what replaces the table from address 0 on.
    virtual Outcome read_table(int strt, int stp, std::vector<uint8_t>& bytes) = 0;
    virtual Outcome verify_table(int strt, int stp, int transfer_op) = 0;
    virtual Outcome firmware() = 0;
    virtual Outcome verify_written_table(int strt, int stp) = 0;

    PagerTable& table_;
    Messages& messages_;

private:
    Outcome conclude(Outcome outcome);
};

// The name a backup of `pager` taken at `when` goes by:
// YYYYMMDD-HHMMSS-CAPCODE.tbl, CAPCODE the first capcode of that table.
QString backup_file_name(const PagerTable& pager, const QDateTime& when);

} // namespace meridia
