#pragma once
#include "command_run.h"

#include "ledger/ledger_session.h"

#include <memory>

namespace meridia::cli {

// How long a command waits for a ledger that went away to take the record
// of a pager already programmed, before it reports it as not recorded.
inline constexpr int64_t ledger_record_wait_ms = 60 * 1000;

// The ledger of one transfer command (--ledger L). It is opened before the
// board is touched, so that no transfer starts without it; each record
// keeps the last message of its transfer, the one the user
// was shown. Without --ledger it records nothing.
class LedgerRun {
public:
    explicit LedgerRun(const CommandRun& run);
    ~LedgerRun();

    // Opens --ledger when given. false, with the message shown and `status`
    // set, when it cannot be opened.
    bool open(int& status);
    bool active() const { return session_ != nullptr; }
    LedgerSession& session() { return *session_; }
    // A transfer begins: its result is the next message.
    void start_transfer() { run_.messages.forget_shown(); }

    // The record of a transfer. `table`: what it read, compared or wrote;
    // null when there is none (a failed read, the firmware query).
    TransferRecord record_of(LedgerOperation op, const PagerTable* table, bool ok) const;
    // A read, verify or firmware query. false (status set) when the record
    // could not be made.
    bool record(LedgerOperation op, const PagerTable* table, bool ok, int& status);

    // A single write: its first capcode is reserved before anything is
    // sent, and a capcode the ledger has as written is refused unless
    // --allow-repeat.
    bool reserve_single(const PagerTable& t, int& status);
    // The end of a write whose capcode is reserved: the record and the
    // reservation's end. false when the ledger had gone away: the command
    // then waited for it and made the record late, or said what is not
    // recorded (status set).
    bool finish_write(qint64 capcode, TransferRecord r, int& status);
    // The end of the single write reserved by reserve_single.
    bool finish_single(const PagerTable& t, bool ok, int& status);
    // Gives a reservation back when the write is not made after all.
    void give_back(qint64 capcode);
    // A reservation made for a batch's pager, given back should the
    // command end before its write.
    void holding(qint64 capcode) { reserved_ = capcode; }

private:
    bool wait_for_ledger(int& status);
    void show_notes(const QStringList& notes) const;

    const CommandRun& run_;
    std::unique_ptr<Ledger> ledger_;
    std::unique_ptr<LedgerSession> session_;
    std::optional<qint64> reserved_;
};

} // namespace meridia::cli
