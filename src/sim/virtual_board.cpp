#include "virtual_board.h"
#include "pager_memory.h"

#include <algorithm>
#include <cstring>

namespace meridia {

namespace {

constexpr char magic[] = "Tavrendose";
constexpr std::size_t magic_size = 10;
constexpr std::size_t header_size = 13;
constexpr uint8_t gen_command = 0x35;
constexpr uint8_t gen_block = 0x36;
constexpr uint8_t ack = 0x06;
constexpr uint8_t nak = 0x15;

uint16_t sum_of(const std::vector<uint8_t>& frame, std::size_t first, std::size_t last)
{
    uint16_t sum = 0;
    for (std::size_t i = first; i <= last; ++i)
        sum = static_cast<uint16_t>(sum + frame[i]);
    return sum;
}

// The board's replies: the generation-6 ones carry their sum minus 3, a
// quirk of its firmware that the PC checks for.
std::vector<uint8_t> reply_frame(uint8_t generation, uint8_t command, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> f(magic, magic + magic_size);
    f.push_back(generation);
    f.push_back(command);
    f.push_back(static_cast<uint8_t>(payload.size()));
    f.insert(f.end(), payload.begin(), payload.end());
    uint16_t sum = sum_of(f, magic_size, f.size() - 1);
    if (generation == gen_block)
        sum = static_cast<uint16_t>(sum - 3);
    f.push_back(static_cast<uint8_t>(sum >> 8));
    f.push_back(static_cast<uint8_t>(sum & 0xFF));
    return f;
}

void set_sum(std::vector<uint8_t>& f, bool minus_three)
{
    uint16_t sum = sum_of(f, magic_size, f.size() - 3);
    if (minus_three)
        sum = static_cast<uint16_t>(sum - 3);
    f[f.size() - 2] = static_cast<uint8_t>(sum >> 8);
    f[f.size() - 1] = static_cast<uint8_t>(sum & 0xFF);
}

bool is_ack(const std::vector<uint8_t>& f)
{
    return f.size() == header_size + 3 && f[12] == 1 && f[13] == ack;
}

// A whole frame as the board reads it: its kind, its sum, and the address
// and count of a block.
BoardRequest decode_request(const std::vector<uint8_t>& frame, int64_t at_us)
{
    BoardRequest request;
    request.bytes = frame;
    request.at_us = at_us;
    const std::size_t n = frame.size();
    const uint16_t sum = sum_of(frame, magic_size, n - 3);
    request.checksum_ok = frame[n - 2] == (sum >> 8) && frame[n - 1] == (sum & 0xFF);

    const uint8_t gen = frame[10];
    const uint8_t cmd = frame[11];
    const int length = frame[12];
    if (gen == gen_command && cmd == 'R' && length == 3) {
        request.kind = RequestKind::Probe;
    } else if (gen == gen_command && cmd == 'S' && length == 2 && (frame[13] == 's' || frame[13] == 'r')) {
        request.kind = frame[13] == 's' ? RequestKind::Start : RequestKind::Release;
        request.parameter = frame[14];
    } else if (gen == gen_block && cmd == 'S' && length >= 4) {
        request.kind = RequestKind::WriteBlock;
        request.address = (frame[13] << 13) | ((frame[14] & 0x1F) << 8) | frame[15];
        request.count = length - 3;
    } else if (gen == gen_block && cmd == 'R' && length == 4) {
        request.kind = RequestKind::ReadBlock;
        request.address = (frame[13] << 13) | ((frame[14] & 0x1F) << 8) | frame[15];
        request.count = frame[16];
    }
    return request;
}

} // namespace

VirtualBoard::VirtualBoard(const PagerTable& memory) : memory_(memory) {}

VirtualBoard::VirtualBoard() : memory_(fresh_pager_memory()) {}

int64_t VirtualBoard::line_time_us(int64_t bytes) const
{
    if (!paced_)
        return 0;
    return bytes * bits_per_byte * 1'000'000 / baud;
}

std::optional<int64_t> VirtualBoard::next_due_us() const
{
    if (out_.empty())
        return std::nullopt;
    return out_.front().due_us;
}

std::optional<int64_t> VirtualBoard::host_next_arrival_us(int64_t now_us) const
{
    for (const OutByte& b : out_)
        if (b.due_us > now_us)
            return b.due_us;
    return std::nullopt;
}

void VirtualBoard::unplug()
{
    attached_ = false;
    host_open_ = false;
    started_ = false;
    out_.clear();
    frame_.clear();
}

void VirtualBoard::plug()
{
    if (!attached_) {
        ++attach_count_;
        // The bytes that were on the line went with the cable: a board
        // plugged in again starts on an idle line, not behind the rest of
        // a frame it never got.
        rx_free_us_ = 0;
        tx_free_us_ = 0;
    }
    attached_ = true;
}

bool VirtualBoard::host_open(int64_t)
{
    if (!attached_ || host_open_)
        return false;
    host_open_ = true;
    return true;
}

// A closed port hears nothing: whatever the board still sends is lost.
void VirtualBoard::host_close(int64_t)
{
    host_open_ = false;
    out_.clear();
}

void VirtualBoard::host_write(const uint8_t* data, std::size_t size, int64_t now_us)
{
    if (!attached_ || !host_open_)
        return;
    const int64_t start = std::max(now_us, rx_free_us_);
    for (std::size_t i = 0; i < size && attached_; ++i)
        receive(data[i], start + line_time_us(static_cast<int64_t>(i) + 1));
    rx_free_us_ = start + line_time_us(static_cast<int64_t>(size));
}

std::size_t VirtualBoard::host_waiting(int64_t now_us)
{
    if (!attached_ || !host_open_)
        return 0;
    std::size_t n = 0;
    while (n < out_.size() && out_[n].due_us <= now_us)
        ++n;
    return n;
}

std::size_t VirtualBoard::host_read(uint8_t* out, std::size_t max, int64_t now_us)
{
    const std::size_t n = std::min(max, host_waiting(now_us));
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = out_.front().value;
        out_.pop_front();
    }
    return n;
}

void VirtualBoard::host_flush(int64_t now_us)
{
    while (!out_.empty() && out_.front().due_us <= now_us)
        out_.pop_front();
}

// Bytes that cannot begin a frame are dropped until the magic lines up
// again, as the board's receiver does after line noise.
void VirtualBoard::receive(uint8_t byte, int64_t at_us)
{
    frame_.push_back(byte);
    while (!frame_.empty()) {
        const std::size_t checked = std::min(frame_.size(), magic_size);
        if (std::memcmp(frame_.data(), magic, checked) == 0)
            break;
        frame_.erase(frame_.begin());
    }
    if (frame_.size() < header_size)
        return;
    const std::size_t total = header_size + frame_[12] + 2;
    if (frame_.size() < total)
        return;
    std::vector<uint8_t> frame;
    frame.swap(frame_);
    handle(frame, at_us);
}

void VirtualBoard::handle(const std::vector<uint8_t>& frame, int64_t at_us)
{
    BoardRequest request = decode_request(frame, at_us);
    requests_.push_back(request);
    // A board that serves a batch all day keeps only the recent requests;
    // dropping half at a time keeps the cost of it flat.
    if (requests_.size() >= 2 * kept_requests)
        requests_.erase(requests_.begin(), requests_.end() - static_cast<std::ptrdiff_t>(kept_requests));
    if (on_request)
        on_request(request);
    // A frame that fails its sum, or that the board does not know, is
    // dropped without a word; the PC finds out by its time-out.
    if (!request.checksum_ok || request.kind == RequestKind::Unknown)
        return;

    const Strike strike = strike_on(request);
    if (strike.has(FaultKind::Unplug)) {
        unplug();
        return;
    }
    if (strike.has(FaultKind::NoAnswer))
        return;
    std::vector<uint8_t> reply = answer(request);
    if (reply.empty())
        return;
    spoil(reply, strike);
    send(std::move(reply), at_us + strike.delay_us);
}

bool VirtualBoard::Strike::has(FaultKind k) const
{
    return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
}

// The faults that strike this request, each counting it.
VirtualBoard::Strike VirtualBoard::strike_on(const BoardRequest& request)
{
    Strike strike;
    strike.delay_us = reply_delay_us_;
    for (auto& f : faults_) {
        // A stuck byte is the EEPROM's matter, not the request's: the
        // write itself sees to it.
        if (f.fault.kind == FaultKind::Stuck || (f.fault.on && *f.fault.on != request.kind))
            continue;
        if (!due(f))
            continue;
        strike.kinds.push_back(f.fault.kind);
        if (f.fault.kind == FaultKind::Slow)
            strike.delay_us += f.fault.delay_ms * 1000;
        if (f.fault.kind == FaultKind::LoseBytes)
            strike.lose += f.fault.count;
        if (f.fault.kind == FaultKind::Noise)
            strike.noise += f.fault.count;
    }
    return strike;
}

// The reply as the striking faults garble it.
void VirtualBoard::spoil(std::vector<uint8_t>& reply, const Strike& strike)
{
    if (strike.has(FaultKind::PlainChecksum) && reply[10] == gen_block)
        set_sum(reply, false);
    if (strike.has(FaultKind::WrongAck) && is_ack(reply)) {
        reply[13] = nak;
        set_sum(reply, reply[10] == gen_block);
    }
    if (strike.has(FaultKind::BadChecksum))
        reply.back() ^= 0x01;
    if (strike.lose > 0) {
        const std::size_t from = std::min(reply.size(), std::max(reply.size() / 2, header_size));
        const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(strike.lose), reply.size() - from);
        reply.erase(reply.begin() + static_cast<std::ptrdiff_t>(from),
                    reply.begin() + static_cast<std::ptrdiff_t>(from + count));
    }
    for (int i = 0; i < strike.noise; ++i)
        reply.insert(reply.begin(), static_cast<uint8_t>(i % 2 ? 0xFF : 0x00));
}

// Counts one more request the fault is aimed at; whether it strikes this one.
bool VirtualBoard::due(ActiveFault& f)
{
    const int index = f.seen++;
    return index >= f.fault.after && (f.fault.times < 0 || index < f.fault.after + f.fault.times);
}

std::vector<uint8_t> VirtualBoard::answer(BoardRequest& r)
{
    switch (r.kind) {
    case RequestKind::Probe:
        return reply_frame(gen_command, 'R', {probe_info[0], probe_info[1]});
    case RequestKind::Start:
        started_ = true;
        start_parameter_ = r.parameter;
        return reply_frame(gen_command, 'S', {ack});
    case RequestKind::Release:
        started_ = false;
        return reply_frame(gen_command, 'S', {ack});
    case RequestKind::WriteBlock:
        // Nothing past the pager's memory is written, and nothing is acknowledged.
        if (r.count < 1 || r.count > 128 || r.address + r.count > PagerTable::size)
            return {};
        for (int i = 0; i < r.count; ++i) {
            const int address = r.address + i;
            bool stuck = false;
            for (auto& f : faults_) {
                if (f.fault.kind == FaultKind::Stuck && f.fault.address == address && due(f))
                    stuck = true;
            }
            if (!stuck)
                memory_.set(address, r.bytes[16 + static_cast<std::size_t>(i)]);
        }
        return reply_frame(gen_block, 'S', {ack});
    case RequestKind::ReadBlock: {
        if (r.count < 1 || r.count > 128 || r.address + r.count > PagerTable::size)
            return {};
        std::vector<uint8_t> data;
        for (int i = 0; i < r.count; ++i)
            data.push_back(memory_.at(r.address + i));
        return reply_frame(gen_block, 'R', data);
    }
    case RequestKind::Unknown:
        break;
    }
    return {};
}

void VirtualBoard::send(std::vector<uint8_t> reply, int64_t ready_us)
{
    const int64_t start = std::max(ready_us, tx_free_us_);
    for (std::size_t i = 0; i < reply.size(); ++i)
        out_.push_back({reply[i], start + line_time_us(static_cast<int64_t>(i) + 1)});
    tx_free_us_ = start + line_time_us(static_cast<int64_t>(reply.size()));
}

} // namespace meridia
