#pragma once
#include "link/board_wire.h"
#include "table/pager_table.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace meridia {

// What the board made of a request frame.
enum class RequestKind { Probe, Start, Release, WriteBlock, ReadBlock, Unknown };

struct BoardRequest {
    RequestKind kind = RequestKind::Unknown;
    int address = -1;      // block requests
    int count = 0;         // data bytes of a block request
    uint8_t parameter = 0; // start and release commands
    bool checksum_ok = false;
    std::vector<uint8_t> bytes;
    int64_t at_us = 0;     // when its last byte reached the board
};

// Ways the board can misbehave, each aimed at some requests.
enum class FaultKind {
    NoAnswer,      // the request is ignored: nothing done, nothing sent
    LoseBytes,     // `count` bytes vanish from the reply, after its header
    Noise,         // `count` bytes of line noise go out ahead of the reply
    BadChecksum,   // the reply's last byte is off by one bit
    PlainChecksum, // generation-6 replies carry the plain sum, not the sum minus 3
    WrongAck,      // an acknowledgement carries NAK (0x15) instead of ACK, sum adjusted
    Unplug,        // the board leaves the USB bus on this request
    Slow,          // the reply starts `delay_ms` later
    Stuck,         // the EEPROM byte at `address` keeps its value through block writes,
                   // which are acknowledged all the same: only a verify finds out
};

struct BoardFault {
    FaultKind kind = FaultKind::NoAnswer;
    std::optional<RequestKind> on = std::nullopt; // every well-formed request when empty
    int after = 0;                 // matching requests served normally first
    int times = -1;                // matching requests affected; -1 for all that follow
    int64_t delay_ms = 0;          // Slow
    int count = 1;                 // LoseBytes, Noise
    int address = -1;              // Stuck; its after and times count the writes that reach it
};

// The USB programmer board with a pager on it, as the PC sees it through
// its serial port: it parses request frames, answers the probe, start and
// release commands and the 128-byte block reads and writes against a
// 4096-byte pager memory, and sends its replies at the pace of a 9600-baud
// line (10 bits a byte), so a full transfer costs what it costs on the wire.
class VirtualBoard : public BoardWire {
public:
    static constexpr int baud = 9600;
    static constexpr int bits_per_byte = 10;
    static constexpr uint8_t probe_info[2] = {0x00, 0x06}; // the two bytes the PC never reads

    explicit VirtualBoard(const PagerTable& memory);
    VirtualBoard();

    PagerTable& memory() { return memory_; }
    const PagerTable& memory() const { return memory_; }

    void add_fault(const BoardFault& fault) { faults_.push_back({fault, 0}); }
    void clear_faults() { faults_.clear(); }
    // An EEPROM byte that no longer takes a write.
    void stick_byte(int address) { add_fault({.kind = FaultKind::Stuck, .address = address}); }
    // Extra time between a request's last byte and the reply's first.
    void set_reply_delay_ms(int64_t ms) { reply_delay_us_ = ms * 1000; }
    // Off: bytes take no line time (a pseudo-terminal without --realtime).
    void set_paced(bool paced) { paced_ = paced; }

    void unplug();
    void plug();

    bool started() const { return started_; }
    uint8_t start_parameter() const { return start_parameter_; }
    bool host_port_open() const { return host_open_; }
    // The requests served, oldest first: at least the last `kept_requests`.
    static constexpr std::size_t kept_requests = 512;
    const std::vector<BoardRequest>& requests() const { return requests_; }
    void clear_requests() { requests_.clear(); }
    // Told of every request frame as it completes, before it is answered.
    std::function<void(const BoardRequest&)> on_request;

    // Line time of `bytes` bytes at 9600 baud, 0 when not paced.
    int64_t line_time_us(int64_t bytes) const;
    // When the next reply byte is due; nothing when none is on the way.
    std::optional<int64_t> next_due_us() const;
    std::optional<int64_t> host_next_arrival_us(int64_t now_us) const override;

    bool attached() const override { return attached_; }
    int attach_count() const override { return attach_count_; }
    bool host_open(int64_t now_us) override;
    void host_close(int64_t now_us) override;
    void host_write(const uint8_t* data, std::size_t size, int64_t now_us) override;
    std::size_t host_waiting(int64_t now_us) override;
    std::size_t host_read(uint8_t* out, std::size_t max, int64_t now_us) override;
    void host_flush(int64_t now_us) override;

private:
    struct ActiveFault {
        BoardFault fault;
        int seen = 0;
    };
    struct OutByte {
        uint8_t value;
        int64_t due_us;
    };

    // The faults striking one request, and what they add up to.
    struct Strike {
        std::vector<FaultKind> kinds;
        int64_t delay_us = 0;
        int lose = 0;  // reply bytes lost
        int noise = 0; // bytes of noise before the reply
        bool has(FaultKind k) const;
    };

    static bool due(ActiveFault& f);
    void receive(uint8_t byte, int64_t at_us);
    void handle(const std::vector<uint8_t>& frame, int64_t at_us);
    Strike strike_on(const BoardRequest& request);
    static void spoil(std::vector<uint8_t>& reply, const Strike& strike);
    std::vector<uint8_t> answer(BoardRequest& request);
    void send(std::vector<uint8_t> reply, int64_t ready_us);

    PagerTable memory_;
    std::vector<ActiveFault> faults_;
    std::vector<BoardRequest> requests_;
    std::vector<uint8_t> frame_;        // request bytes gathered so far
    std::deque<OutByte> out_;
    int64_t rx_free_us_ = 0;            // when the PC's last byte finishes arriving
    int64_t tx_free_us_ = 0;            // when the board's last byte finishes going out
    int64_t reply_delay_us_ = 0;
    bool paced_ = true;
    bool attached_ = true;
    int attach_count_ = 1;
    bool host_open_ = false;
    bool started_ = false;
    uint8_t start_parameter_ = 0;
};

} // namespace meridia
