#pragma once
#include "pager_link.h"
#include "pager_transfers.h"
#include "core/messages.h"
#include "table/pager_table.h"

#include <QString>
#include <array>
#include <vector>

namespace meridia {

// The checksum the pager keeps over its prompt texts (0x100-0x343), stored
// high byte at 0xFF9 and low byte at 0xFFA.
inline constexpr int checksum_first = 0x100;
inline constexpr int checksum_last = 0x343;
uint16_t table_checksum(const uint8_t* table_bytes);
uint16_t table_checksum(const PagerTable& t);

// What the pager's model text says about it.
enum class PagerIdentity { Ok, Empty, ModelMismatch, VersionUnreadable, VersionTooOld };
struct IdentityCheck {
    PagerIdentity finding = PagerIdentity::Ok;
    QString text; // the model text as read (when printable)
};
IdentityCheck check_identity(const std::array<uint8_t, 12>& model_bytes);

// The firmware version record 0x7FA-0x7FD: v, v^0xAA, v^0x55, v^0x17.
// The message "Check Firmware" shows for it.
QString firmware_message(const std::array<uint8_t, 4>& record);

// The switches a user sets on the command line: a guarded write checks the
// pager's identity first and keeps its own contrast; with the password
// check as well, transfers ask for the pager's password first.
struct TransferOptions {
    bool pager_guard = false;
    bool password_check = false;
};

// The whole-table transfers: write (with the version record, checksum and
// update flag), read (identity check, checksum check, then the table is
// replaced), verify, and the firmware query, over the USB board. They speak
// to the user only through `messages` and never touch a widget.
class Transfers : public PagerTransfers {
public:
    Transfers(PagerLink& link, PagerTable& table, Messages& messages, TransferOptions options = {});

    void set_progress(ProgressSink* sink) override;

protected:
    Outcome write_table(int strt, int stp) override;
    Outcome read_table(int strt, int stp, std::vector<uint8_t>& bytes) override;
    Outcome verify_table(int strt, int stp, int transfer_op) override;
    Outcome verify_written_table(int strt, int stp) override;
    Outcome firmware() override;

private:
    Outcome prepare_as_written();
    Outcome identity_step(bool for_write);
    Outcome password_step();
    void progress(int maximum, int position, ProgressSink::Colour colour, const QString& status);

    PagerLink& link_;
    TransferOptions options_;
    ProgressSink* progress_ = nullptr;
};

} // namespace meridia
