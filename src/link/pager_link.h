#pragma once
#include "progress_sink.h"
#include "table/pager_table.h"

#include <cstdint>
#include <vector>

namespace meridia {

// What a whole-table transfer needs of a programmer link: block reads into
// a buffer indexed by table address, block writes from a table, and the
// progress display. The USB board and the parallel cable both offer it.
class PagerLink {
public:
    virtual ~PagerLink() = default;
    // Reads start..end (inclusive); the link has already told the user why
    // when it returns false.
    virtual bool read_range(int start, int end) = 0;
    virtual const std::vector<uint8_t>& read_buf() const = 0;
    virtual bool write_range(const PagerTable& source, int start, int end) = 0;
    virtual void set_progress(ProgressSink* sink) = 0;
};

} // namespace meridia
