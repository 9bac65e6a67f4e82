#pragma once
#include "link/pager_transfers.h"

class QWidget;

namespace meridia {

class LedgerRecorder;

// The transfers of one transfer dialog, recorded: a write is made only
// once its first capcode is reserved, and recorded after its verify (or at
// once when it fails, since then no verify follows); reads, verifies and
// the firmware query are recorded as they end. The transfers it wraps show
// their own messages and replace the table themselves; this layer passes
// their outcomes on without saying them again.
class RecordingTransfers : public PagerTransfers {
public:
    RecordingTransfers(PagerTransfers& inner, PagerTable& table, Messages& messages, LedgerRecorder& recorder,
                       QWidget* dialog)
        : PagerTransfers(table, messages), inner_(inner), recorder_(recorder), dialog_(dialog)
    {
    }

    void set_progress(ProgressSink* sink) override { inner_.set_progress(sink); }
    void link_idle() override { inner_.link_idle(); }
    // The copy of the pager before a write is no transfer of its own: it
    // neither replaces the table nor goes into the ledger.
    Outcome back_up(const QString& folder, const QDateTime& when, QString& saved) override
    {
        const Outcome outcome = inner_.back_up(folder, when, saved);
        transfer_failed = inner_.transfer_failed;
        return outcome;
    }

protected:
    Outcome write_table(int strt, int stp) override;
    Outcome read_table(int strt, int stp, std::vector<uint8_t>& bytes) override;
    Outcome verify_table(int strt, int stp, int transfer_op) override;
    Outcome verify_written_table(int strt, int stp) override;
    Outcome firmware() override;

private:
    Outcome verified(Outcome outcome);

    PagerTransfers& inner_;
    LedgerRecorder& recorder_;
    QWidget* dialog_;
    bool writing_ = false; // a write went through; its verify ends it
};

} // namespace meridia
