#pragma once
#include "command_run.h"
#include "ledger_run.h"

#include "editors/capcode_rows.h"
#include "ledger/order_file.h"

#include <QSet>

namespace meridia::cli {

class Journal;

// What a batch does around each pager when it keeps a ledger or follows an
// order: which capcode the pager gets (reserved in the ledger, passing over
// those another bench holds, by the batch increase's own rules or by the
// order's next line), and its record afterwards.
class BatchPlan {
public:
    BatchPlan(const CommandRun& run, LedgerRun& ledger, const Order* order, const Journal* journal);

    // Before a pager: puts its capcode into the table and the rows and
    // reserves it. false ends the batch (`status` says how).
    bool next_pager(PagerTable& table, CapcodeRows& rows, int& status);
    // The pager will not be written after all (the journal refused it).
    void give_back();
    // After the pager's write and verify. false ends the batch after this
    // pager: the ledger went away meanwhile.
    bool pager_done(const PagerTable& table, bool ok, int& status);
    // Every line of the order is written: said once, and the batch ends
    // before it asks for another pager.
    bool finished();
    // A batch without an order increases the first capcode itself.
    bool increases() const { return order_ == nullptr; }

private:
    std::optional<qint64> next_order_capcode(qint64 after) const;
    bool pick_order_capcode(PagerTable& table, CapcodeRows& rows, int& status);
    bool reserve_from_table(PagerTable& table, CapcodeRows& rows, int& status);
    bool put(PagerTable& table, CapcodeRows& rows, qint64 capcode, int& status) const;

    const CommandRun& run_;
    LedgerRun& ledger_;
    const Order* order_;
    const Journal* journal_;
    QSet<qint64> done_;               // capcodes of the order no longer open
    bool said_complete_ = false;
    std::optional<qint64> current_;   // the pager's capcode, reserved when there is a ledger
};

// Every line of the order must fit the table's first capcode before any
// pager is written: "FILE:LINE: why" for the first that does not.
QString order_misfit(const Order& order, const PagerTable& table);

} // namespace meridia::cli
