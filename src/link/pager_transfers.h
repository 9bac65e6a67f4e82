#pragma once
#include "progress_sink.h"

#include <functional>

namespace meridia {

// The whole-table transfers as the transfer dialog runs them, whichever
// link the program was built for: write, read, verify, the firmware query,
// and the flags and callbacks they share with the window.
class PagerTransfers {
public:
    virtual ~PagerTransfers() = default;

    // The read replaced the table: the editors reload from it.
    std::function<void()> table_replaced;
    // A guarded write took the pager's contrast into the table.
    std::function<void()> contrast_taken;

    // Contrast the editors last loaded, and whether the user has moved the
    // slider since (then a guarded write keeps the table's contrast).
    int contrast_baseline = 0;
    bool contrast_changed = false;

    bool transfer_failed = false;

    virtual void set_progress(ProgressSink* sink) = 0;
    virtual void tbl_writeall(int strt, int stp) = 0;
    virtual void tbl_readall(int strt, int stp) = 0;
    // `transfer_op` 2 (a verify on its own) asks for the password; after a
    // write it has been asked already.
    virtual void verify(int strt, int stp, int transfer_op) = 0;
    virtual void check_firmware() = 0;
    // The end of the transfer dialog and of each batch press: the link's
    // lines go to rest. The USB board has nothing to do here.
    virtual void link_idle() {}
};

} // namespace meridia
