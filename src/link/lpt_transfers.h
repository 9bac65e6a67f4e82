#pragma once
#include "core/messages.h"
#include "lpt_link.h"
#include "lpt_pager_link.h"
#include "pager_transfers.h"
#include "table/pager_table.h"
#include "transfers.h"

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
    void tbl_writeall(int strt, int stp) override;
    void tbl_readall(int strt, int stp) override;
    void verify(int strt, int stp, int transfer_op) override;
    void check_firmware() override;
    void link_idle() override { link_.lpt_idle(); }

    LptPagerLink& pager_link() { return pager_; }

private:
    bool guard_identity(bool for_write);
    void progress(int maximum, int position, ProgressSink::Colour colour, const QString& status);

    LptLink& link_;
    LptPagerLink pager_;
    PagerTable& table_;
    Messages& messages_;
    TransferOptions options_;
    ProgressSink* progress_ = nullptr;
};

} // namespace meridia
