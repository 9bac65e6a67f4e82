#pragma once
#include "outcome.h"
#include "progress_sink.h"
#include "table/pager_table.h"

#include <cstdint>
#include <vector>

namespace meridia {

// What a whole-table transfer needs of a programmer link: block reads into
// a buffer indexed by table address, block writes from a table, and the
// progress display. The USB board and the parallel cable both offer it.
// A failed block carries the link's own message ("Read Time Out!", "Write
// error!", ...) for the transfer to show; the link shows none itself.
class PagerLink {
public:
    virtual ~PagerLink() = default;
    // Reads start..end (inclusive).
    virtual Outcome read_range(int start, int end) = 0;
    virtual const std::vector<uint8_t>& read_buf() const = 0;
    virtual Outcome write_range(const PagerTable& source, int start, int end) = 0;
    virtual void set_progress(ProgressSink* sink) = 0;
};

} // namespace meridia
