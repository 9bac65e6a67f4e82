#pragma once
#include "capcode_rows.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace meridia {

// What a record of a transfer says of a table: the first capcode, every
// capcode whose "En" bit is set (a long pair once, in slot order), and the
// frequency in the table's 100 Hz units.
struct PagerSummary {
    std::optional<int64_t> first_capcode;
    std::vector<int64_t> capcodes;
    int64_t frequency = 0;
};

PagerSummary pager_summary(const PagerTable& t);

// Puts `value` into capcode box `index` the way the batch increase puts its
// next number there: stored, the boxes reloaded, the frame mask following
// it. nullopt, with the table unchanged, when the number cannot be stored
// in that box; `problem` then says why.
std::optional<FrameView> set_capcode_to(PagerTable& t, CapcodeRows& rows, int index, int64_t value,
                                        QString* problem = nullptr);

// The first of `capcodes` (an order's, in its order) that cannot be put
// into the first box of `t` by set_capcode_to: its index and why. nullopt
// when every one fits.
struct CapcodeMisfit {
    size_t index;
    QString problem;
};
std::optional<CapcodeMisfit> first_capcode_misfit(const PagerTable& t, const std::vector<int64_t>& capcodes);

} // namespace meridia
