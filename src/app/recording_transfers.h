#pragma once
#include "link/pager_transfers.h"

class QWidget;

namespace meridia {

class LedgerRecorder;

// The transfers of one transfer dialog, recorded: a write is made only
// once its first capcode is reserved, and recorded after its verify (or at
// once when it fails, since then no verify follows); reads, verifies and
// the firmware query are recorded as they end.
class RecordingTransfers : public PagerTransfers {
public:
    RecordingTransfers(PagerTransfers& inner, LedgerRecorder& recorder, QWidget* dialog)
        : inner_(inner), recorder_(recorder), dialog_(dialog)
    {
    }

    void set_progress(ProgressSink* sink) override { inner_.set_progress(sink); }
    void tbl_writeall(int strt, int stp) override;
    void tbl_readall(int strt, int stp) override;
    void verify(int strt, int stp, int transfer_op) override;
    void check_firmware() override;
    void link_idle() override { inner_.link_idle(); }

private:
    PagerTransfers& inner_;
    LedgerRecorder& recorder_;
    QWidget* dialog_;
    bool writing_ = false; // a write went through; its verify ends it
};

} // namespace meridia
