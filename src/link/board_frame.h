#pragma once
#include <QByteArray>
#include <cstdint>

namespace meridia {

// Frames of the USB programmer board, both directions:
//   "Tavrendose", generation digit, command letter, L, L payload bytes,
//   16-bit checksum (high byte first) over generation digit to payload end.
namespace frame {

inline constexpr char magic[] = "Tavrendose";
inline constexpr int magic_size = 10;
inline constexpr int header_size = 13;        // magic, generation, command, L
inline constexpr uint8_t gen_command = 0x35;  // '5': probe, start, release
inline constexpr uint8_t gen_block = 0x36;    // '6': block reads and writes
inline constexpr uint8_t cmd_read = 'R';
inline constexpr uint8_t cmd_set = 'S';
inline constexpr int max_block = 128;         // data bytes a block frame carries at most

inline constexpr int probe_size = 18;
inline constexpr int probe_reply_size = 17;
inline constexpr int command_size = 17;
inline constexpr int ack_size = 16;
inline constexpr int read_request_size = 19;
constexpr int write_request_size(int n) { return n + 18; }
constexpr int read_reply_size(int n) { return n + 15; }

// 16-bit sum of bytes 10 to `last` inclusive.
uint16_t sum(const QByteArray& bytes, int last);

// The three address bytes: address >> 13, bits 8-12, bits 0-7.
QByteArray address_bytes(int address);

// A request frame with the plain sum, as the PC always sends them.
QByteArray build(uint8_t generation, uint8_t command, const QByteArray& payload);

QByteArray probe();
// Start ("s" with the parameter) or release ("r", parameter 0).
QByteArray board_command(bool release, uint8_t parameter);
QByteArray write_block(int address, const uint8_t* data, int n);
QByteArray read_block(int address, int n);

// The two acknowledgements the board sends, byte for byte. The block one
// ends 00 8D: its plain sum 0x90 minus 3.
const QByteArray& command_ack();
const QByteArray& write_ack();

// The probe reply: plain sum over bytes 10-14 at 15-16, then header
// magic 35 52 02. Its two payload bytes mean nothing to the PC.
bool probe_reply_ok(const QByteArray& reply);
// A read reply for n bytes: its sum over bytes 10 to n+12, minus 3, at
// n+13 and n+14. The 13 header bytes are not looked at.
bool read_reply_ok(const QByteArray& reply, int n);

} // namespace frame
} // namespace meridia
