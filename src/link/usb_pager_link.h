#pragma once
#include "pager_link.h"
#include "usb_link.h"

namespace meridia {

// The USB board as a transfer sees it: every range in blocks of 128 bytes.
class UsbPagerLink : public PagerLink {
public:
    explicit UsbPagerLink(UsbLink& link) : link_(link) {}
    Outcome read_range(int start, int end) override { return link_.usb_read_range(start, end, 128); }
    const std::vector<uint8_t>& read_buf() const override { return link_.read_buf(); }
    Outcome write_range(const PagerTable& source, int start, int end) override
    {
        return link_.usb_write_range(source, start, end, 128);
    }
    void set_progress(ProgressSink* sink) override { link_.progress = sink; }

private:
    UsbLink& link_;
};

} // namespace meridia
