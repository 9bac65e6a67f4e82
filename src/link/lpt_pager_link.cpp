#include "lpt_pager_link.h"

#include <algorithm>
#include <string>

namespace meridia {

namespace {

const QString write_error = QStringLiteral("Write error!");
const QString read_error = QStringLiteral("Read error!");
const QString verify_error = QStringLiteral("Verify Error!");
const QString verify_success = QStringLiteral("Verify Success!");

void check_reach(int start, int end)
{
    if (start <= end && (start < 0 || end > eeprom_last))
        throw TableError("range beyond the EEPROM: " + std::to_string(start) + " to " + std::to_string(end));
}

} // namespace

void LptPagerLink::position(int value)
{
    if (progress_)
        progress_->set_position(value);
}

Outcome LptPagerLink::read_range(int start, int end)
{
    check_reach(start, end);
    read_buf_.assign(static_cast<std::size_t>(std::max(end + 1, 0)), 0);
    for (int a = start; a <= end; ++a) {
        const auto value = link_.lpt_read_byte(a);
        if (!value)
            return Outcome::failed(read_error);
        read_buf_[static_cast<std::size_t>(a)] = *value;
    }
    return Outcome::succeeded();
}

Outcome LptPagerLink::write_range(const PagerTable& source, int start, int end)
{
    check_reach(start, end);
    if (start > end)
        return Outcome::succeeded();
    auto fail = [this] {
        link_.lpt_idle();
        return Outcome::failed(write_error);
    };
    for (int i = start; i <= end; ++i) {
        if (i == start || i % eeprom_page == 0) {
            // STOP starts the page's write; the device is deaf until it is done.
            if (i != start) {
                link_.lpt_stop();
                if (link_.stop()) {
                    link_.wait_write_cycle();
                    link_.lpt_idle();
                    return Outcome::interrupted();
                }
                link_.clock().wait_ms(eeprom_write_ms);
            }
            const bool addressed = link_.address_for_write(i);
            if (i % eeprom_page == 0)
                position(i);
            if (!addressed)
                return fail();
        }
        if (!link_.lpt_send_byte(source.at(i)))
            return fail();
    }
    link_.lpt_stop();
    // Whatever follows (the verify reads at once) finds the last page done.
    if (!link_.wait_write_cycle())
        return fail();
    return Outcome::succeeded();
}

Outcome LptPagerLink::read_pages(int start, int end, std::vector<uint8_t>& into,
                                 const std::function<int(int)>& to_position)
{
    check_reach(start, end);
    if (start > end)
        return Outcome::succeeded();
    if (static_cast<int>(into.size()) <= end)
        into.resize(static_cast<std::size_t>(end + 1), 0);
    for (int i = start; i <= end; ++i) {
        // The last run ended without acknowledge: the bus can stop here.
        if (i != start && i % eeprom_page == 0 && link_.stop()) {
            link_.lpt_stop();
            link_.lpt_idle();
            return Outcome::interrupted();
        }
        if ((i == start || i % eeprom_page == 0) && !link_.address_for_read(i)) {
            link_.lpt_idle();
            return Outcome::failed(read_error);
        }
        // The device is told to stop at the end of every run, so that the
        // next run's START finds the data line free.
        const bool run_ends = i == end || (i + 1) % eeprom_page == 0;
        into[static_cast<std::size_t>(i)] = link_.lpt_recv_byte(run_ends);
        if ((i + 1) % eeprom_page == 0)
            position(to_position ? to_position(i) : i);
    }
    link_.lpt_stop();
    return Outcome::succeeded();
}

Outcome LptPagerLink::compare_range(const PagerTable& table, int start, int end)
{
    check_reach(start, end);
    if (start > end)
        return Outcome::succeeded(verify_success);
    if (!link_.address_for_read(start)) {
        link_.lpt_idle();
        return Outcome::failed(read_error);
    }
    Outcome result = Outcome::succeeded(verify_success);
    for (int i = start; i <= end; ++i) {
        if (i != start && i % eeprom_page == 0 && link_.stop()) {
            // The device is sending byte i: take it without acknowledge to end its read.
            link_.lpt_recv_byte(true);
            result = Outcome::interrupted();
            break;
        }
        const bool last = i == end;
        const uint8_t value = link_.lpt_recv_byte(last);
        if (i % eeprom_page == 0)
            position(i);
        if (value != table.at(i)) {
            // The byte was acknowledged, so the device is sending the next:
            // one more without acknowledge ends its read.
            if (!last)
                link_.lpt_recv_byte(true);
            result = Outcome::failed(verify_error);
            break;
        }
    }
    link_.lpt_stop();
    link_.lpt_idle();
    return result;
}

} // namespace meridia
