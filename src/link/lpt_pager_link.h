#pragma once
#include "lpt_link.h"
#include "pager_link.h"
#include "table/pager_table.h"

#include <functional>
#include <vector>

namespace meridia {

// The cable as the transfers use it. Every address handed in must lie in
// the EEPROM (0x000-0x7FF): anything above would wrap onto the lower half,
// so it throws TableError before a line moves.
class LptPagerLink : public PagerLink {
public:
    explicit LptPagerLink(LptLink& link) : link_(link) {}

    // A few bytes (password, contrast, model text, version record): one
    // random read each, failing with "Read error!" at the first the device
    // does not answer.
    Outcome read_range(int start, int end) override;
    const std::vector<uint8_t>& read_buf() const override { return read_buf_; }
    // Page by page: each page is addressed once its predecessor has had its
    // write time, its bytes go out acknowledged one by one, and the write
    // returns once the last page is programmed. Fails with "Write error!"
    // when the device stops acknowledging.
    Outcome write_range(const PagerTable& source, int start, int end) override;
    void set_progress(ProgressSink* sink) override { progress_ = sink; }

    // Sequential read into `into` (indexed by address, grown as needed), in
    // runs of one page: each run is addressed anew and its last byte is not
    // acknowledged. `position` turns the address that ends a run into the
    // progress position. Fails with "Read error!" when the device does not
    // answer.
    Outcome read_pages(int start, int end, std::vector<uint8_t>& into, const std::function<int(int)>& position = {});

    // Compares the EEPROM with `table` over start..end in one sequential
    // read, stopping at the first difference: "Verify Success!", "Verify
    // Error!", or "Read error!" when the device does not answer.
    Outcome compare_range(const PagerTable& table, int start, int end);

    LptLink& link() { return link_; }

private:
    void position(int value);

    LptLink& link_;
    std::vector<uint8_t> read_buf_;
    ProgressSink* progress_ = nullptr;
};

} // namespace meridia
