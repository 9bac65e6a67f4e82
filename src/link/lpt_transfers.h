#pragma once
#include "core/messages.h"
#include "lpt_link.h"
#include "lpt_pager_link.h"
#include "pager_transfers.h"
#include "table/pager_table.h"
#include "transfers.h"

#include <vector>

namespace meridia {

// The whole-table transfers over the parallel-port cable. The pager's
// EEPROM holds 2048 bytes, so every range is cut at 0x7FF: the model text,
// password, contrast, version record and checksum range all lie below it,
// and table bytes from 0x800 on are neither sent nor replaced. The checksum
// the pager keeps at 0xFF9/0xFFA is out of the cable's reach: a write still
// forms it in the table, and a read makes sure of what it got by reading
// the EEPROM twice and by the model text it finds.
class LptTransfers : public PagerTransfers {
public:
    LptTransfers(LptLink& link, PagerTable& table, Messages& messages, TransferOptions options = {});

    void set_progress(ProgressSink* sink) override;
    void link_idle() override { link_.lpt_idle(); }

    LptPagerLink& pager_link() { return pager_; }

protected:
    Outcome write_table(int strt, int stp) override;
    Outcome read_table(int strt, int stp, std::vector<uint8_t>& bytes) override;
    Outcome verify_table(int strt, int stp, int transfer_op) override;
    Outcome verify_written_table(int strt, int stp) override;
    Outcome firmware() override;

private:
    Outcome prepare_as_written();
    Outcome cable_step();
    Outcome guard_identity(bool for_write);
    void progress(int maximum, int position, ProgressSink::Colour colour, const QString& status);

    LptLink& link_;
    LptPagerLink pager_;
    TransferOptions options_;
    ProgressSink* progress_ = nullptr;
};

} // namespace meridia
