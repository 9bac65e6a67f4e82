/*
 * Reports each transfer through conclude, which sets transfer_failed and shows any message; a
 * successful, non-empty read also overwrites the shared table and then calls table_replaced.
 */
#include "pager_transfers.h"

#include <algorithm>

namespace meridia {

Outcome PagerTransfers::conclude(Outcome outcome)
{
    transfer_failed = outcome.fails_transfer();
    if (!outcome.message.isEmpty())
        messages_.info(outcome.message, outcome.icon);
    return outcome;
}

Outcome PagerTransfers::tbl_readall(int strt, int stp)
{
    std::vector<uint8_t> bytes;
    const Outcome outcome = conclude(read_table(strt, stp, bytes));
    if (outcome.ok() && !bytes.empty()) {
        // Only the first PagerTable::size bytes are taken; a shorter read leaves the rest of the
        // table as it was.
        std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), PagerTable::size), table_.bytes().begin());
        if (table_replaced)
            table_replaced();
    }
    return outcome;
}

} // namespace meridia
