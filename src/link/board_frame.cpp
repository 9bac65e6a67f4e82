/*
 * Builds the PC's request frames for the programmer board and checks the board's replies. Every
 * request goes through build: magic, generation, command, a one-byte payload length, the payload,
 * then the sum of bytes 10 onward, high byte first. Block requests put the three address bytes
 * from address_bytes before their data or length. Replies are checked by size first, then by sum.
 */
#include "board_frame.h"

namespace meridia::frame {

uint16_t sum(const QByteArray& bytes, int last)
{
    uint16_t s = 0;
    // Starts after the 10 magic bytes; the 16-bit total wraps modulo 65536.
    for (int i = magic_size; i <= last; ++i)
        s = static_cast<uint16_t>(s + static_cast<uint8_t>(bytes[i]));
    return s;
}

QByteArray address_bytes(int address)
{
    QByteArray a(3, '\0');
    // For 0x7E0 this gives 00 07 E0: bits 13 and up, bits 8-12, bits 0-7.
    a[0] = static_cast<char>((address >> 13) & 0xFF);
    a[1] = static_cast<char>((address >> 8) & 0x1F);
    a[2] = static_cast<char>(address & 0xFF);
    return a;
}

QByteArray build(uint8_t generation, uint8_t command, const QByteArray& payload)
{
    QByteArray f(magic, magic_size);
    f.append(static_cast<char>(generation));
    f.append(static_cast<char>(command));
    f.append(static_cast<char>(payload.size()));
    f.append(payload);
    // For the probe: 0x35 + 0x52 + 3 = 0x8A, sent as 00 8A after the 16 other bytes, 18 in all.
    const uint16_t s = sum(f, static_cast<int>(f.size()) - 1);
    f.append(static_cast<char>(s >> 8));
    f.append(static_cast<char>(s & 0xFF));
    return f;
}

QByteArray probe()
{
    return build(gen_command, cmd_read, QByteArray(3, '\0'));
}

QByteArray board_command(bool release, uint8_t parameter)
{
    QByteArray payload;
    payload.append(release ? 'r' : 's');
    payload.append(static_cast<char>(release ? 0 : parameter));
    return build(gen_command, cmd_set, payload);
}

QByteArray write_block(int address, const uint8_t* data, int n)
{
    QByteArray payload = address_bytes(address);
    payload.append(reinterpret_cast<const char*>(data), n);
    // A full block carries 3 + 128 payload bytes, which still fits the one length byte.
    return build(gen_block, cmd_set, payload);
}

QByteArray read_block(int address, int n)
{
    QByteArray payload = address_bytes(address);
    payload.append(static_cast<char>(n));
    return build(gen_block, cmd_read, payload);
}

const QByteArray& command_ack()
{
    static const QByteArray ack = QByteArray(magic, magic_size) + QByteArray::fromHex("35530106008F");
    return ack;
}

const QByteArray& write_ack()
{
    static const QByteArray ack = QByteArray(magic, magic_size) + QByteArray::fromHex("36530106008D");
    return ack;
}

namespace {
bool sum_at(const QByteArray& f, int at, uint16_t s)
{
    return static_cast<uint8_t>(f[at]) == (s >> 8) && static_cast<uint8_t>(f[at + 1]) == (s & 0xFF);
}
} // namespace

bool probe_reply_ok(const QByteArray& reply)
{
    if (reply.size() != probe_reply_size || !sum_at(reply, 15, sum(reply, 14)))
        return false;
    return reply.left(header_size) == QByteArray(magic, magic_size) + QByteArray::fromHex("355202");
}

bool read_reply_ok(const QByteArray& reply, int n)
{
    if (reply.size() != read_reply_size(n))
        return false;
    // The cast makes a sum below 3 wrap to the top of the 16-bit range rather than go negative.
    return sum_at(reply, n + 13, static_cast<uint16_t>(sum(reply, n + 12) - 3));
}

} // namespace meridia::frame
