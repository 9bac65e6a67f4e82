// Whatever comes back up the serial line, fed to the link's receive paths:
// probe replies, acknowledgements and read replies of any length and
// content, right or wrong, early, late or never, in pieces, with a port
// that may fail under the link at any moment. The input scripts the
// board's side of the line, one reply per request, and picks what the
// program does (connect, block reads and writes, board commands, the board
// watch, the whole-table transfers) on virtual time.
//
// Besides surviving, the program must keep its word: a failed block
// operation tells the user one of the link's messages, a succeeding one
// tells nothing; the port is closed after every operation; the connection
// status agrees with com_port; a read that does not succeed leaves the table
// as it was, and one that does leaves exactly the pager's bytes in it.
#include "fuzz_support.h"

#include "core/clock.h"
#include "core/messages.h"
#include "link/board_frame.h"
#include "link/device_map.h"
#include "link/transfers.h"
#include "link/usb_link.h"
#include "link/usb_pager_link.h"
#include "table/factory.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <memory>

using namespace meridia;

namespace {

constexpr int64_t never = std::numeric_limits<int64_t>::max();

// The far end of the line: the bytes on their way to the PC, each with the
// time it arrives, and the moment the port fails (a pulled cable).
class Line {
public:
    Line(fuzz::Input& in, Clock& clock) : in_(in), clock_(clock) {}

    // The PC sent a request: the input says what comes back, and when.
    void answer(const QByteArray& request)
    {
        const uint8_t mode = in_.byte();
        QByteArray reply;
        switch (mode & 0x03) {
        case 0:
            reply = good_reply(request);
            break;
        case 1:
            reply = in_.bytes(size_t(in_.below(400)));
            break;
        case 2:
            break; // silence
        case 3:
            reply = good_reply(request);
            if (!reply.isEmpty()) {
                for (int edits = in_.byte() % 4 + 1; edits > 0; --edits) {
                    const int at = in_.below(int(reply.size()));
                    switch (in_.byte() % 3) {
                    case 0: reply[at] = char(reply[at] ^ char(in_.byte() | 1)); break;
                    case 1: reply.truncate(at); break;
                    default: reply.insert(at, char(in_.byte())); break;
                    }
                    if (reply.isEmpty())
                        break;
                }
            }
            break;
        }
        if (mode & 0x80)
            reply.prepend(in_.bytes(size_t(in_.byte() % 8)));

        // Mostly prompt, sometimes near or past a time-out (500, 2000 or
        // 5300 ms), the rest of the pieces following after gaps.
        int64_t at = clock_.now_ms();
        switch ((mode >> 2) & 0x03) {
        case 0: at += in_.byte() % 32; break;
        case 1: at += in_.word() % 6000; break;
        case 2: at += 480 + in_.byte() % 64; break;
        default: at += 1950 + in_.byte() % 100 + (in_.byte() & 1) * 3300; break;
        }
        const int pieces = 1 + (mode >> 4 & 0x03);
        qsizetype from = 0;
        for (int p = 0; p < pieces && from < reply.size(); ++p) {
            const qsizetype to = p + 1 == pieces ? reply.size() : from + in_.below(int(reply.size() - from) + 1);
            for (qsizetype i = from; i < to; ++i)
                pending_.push_back({uint8_t(reply[i]), at});
            from = to;
            at += in_.byte() % 64;
        }
        if (mode & 0x40)
            fails_at_ = std::min(fails_at_, clock_.now_ms() + in_.word() % 6000);
    }

    bool failed() const { return clock_.now_ms() >= fails_at_; }
    void unplug_now() { fails_at_ = std::min(fails_at_, clock_.now_ms()); }
    void replug() { fails_at_ = never; pending_.clear(); }

    int waiting() const
    {
        int n = 0;
        while (n < int(pending_.size()) && pending_[size_t(n)].due_ms <= clock_.now_ms())
            ++n;
        return n;
    }
    int take(QByteArray& out, int count)
    {
        const int n = std::min(count, waiting());
        for (int i = 0; i < n; ++i) {
            out.append(char(pending_.front().value));
            pending_.pop_front();
        }
        return n;
    }
    void drop_arrived()
    {
        while (!pending_.empty() && pending_.front().due_ms <= clock_.now_ms())
            pending_.pop_front();
    }
    void drop_all() { pending_.clear(); }
    fuzz::Input& input() { return in_; }

private:
    // What a well-behaved board would send back, the data of a read reply
    // taken from the input.
    QByteArray good_reply(const QByteArray& request)
    {
        if (request.size() < frame::header_size)
            return {};
        const uint8_t gen = uint8_t(request[10]);
        const uint8_t cmd = uint8_t(request[11]);
        if (gen == frame::gen_command && cmd == frame::cmd_read)
            return frame::build(frame::gen_command, frame::cmd_read, in_.bytes(2).leftJustified(2, '\0'));
        if (gen == frame::gen_command)
            return frame::command_ack();
        if (gen == frame::gen_block && cmd == frame::cmd_set)
            return frame::write_ack();
        if (gen == frame::gen_block && request.size() >= frame::read_request_size) {
            const int n = uint8_t(request[16]);
            QByteArray reply(frame::magic, frame::magic_size);
            reply.append(char(frame::gen_block));
            reply.append(char(frame::cmd_read));
            reply.append(char(n));
            reply.append(in_.bytes(size_t(n)).leftJustified(n, char(0x20)));
            // The block sum minus 3, the board's quirk.
            const uint16_t sum = uint16_t(frame::sum(reply, int(reply.size()) - 1) - 3);
            reply.append(char(sum >> 8));
            reply.append(char(sum & 0xFF));
            return reply;
        }
        return {};
    }

    struct Byte {
        uint8_t value;
        int64_t due_ms;
    };
    fuzz::Input& in_;
    Clock& clock_;
    std::deque<Byte> pending_;
    int64_t fails_at_ = never;
};

class LinePort : public SerialPort {
public:
    LinePort(Line& line, QString device) : line_(line), device_(std::move(device)) {}

    QString device() const override { return device_; }
    bool open() override
    {
        // Now and then the port is held by someone else.
        if (line_.failed() || line_.input().byte() == 0xFF) {
            error_ = SerialError::Busy;
            return false;
        }
        open_ = true;
        return true;
    }
    bool set_9600_8n1() override { return usable(); }
    int close() override
    {
        const bool was_ok = usable();
        open_ = false;
        line_.drop_all(); // a closed port hears nothing
        return was_ok ? 0 : failed;
    }
    int flush() override
    {
        if (!usable())
            return failed;
        line_.drop_arrived();
        return 0;
    }
    int line_status() override { return usable() ? 0 : failed; }
    int write(const QByteArray& bytes) override
    {
        if (!usable())
            return failed;
        line_.answer(bytes);
        return int(bytes.size());
    }
    int read(QByteArray& out, int count) override { return usable() ? line_.take(out, count) : failed; }
    int bytes_waiting() override { return usable() ? line_.waiting() : failed; }
    int read_byte() override
    {
        if (!usable())
            return failed;
        QByteArray b;
        return line_.take(b, 1) == 1 ? uint8_t(b[0]) : no_data;
    }
    SerialError error() const override { return error_; }
    QString error_string() const override { return QStringLiteral("fuzzed port"); }

private:
    bool usable()
    {
        if (!open_) {
            error_ = SerialError::NotOpen;
            return false;
        }
        if (line_.failed()) {
            error_ = SerialError::Io;
            return false;
        }
        return true;
    }

    Line& line_;
    QString device_;
    bool open_ = false;
    SerialError error_ = SerialError::None;
};

class LineMap : public DeviceMap {
public:
    QList<DeviceMapEntry> entries() override { return list; }
    QList<DeviceMapEntry> list;
};

const QStringList& port_names()
{
    static const QStringList names{"COM1", "COM3", "COM12", "COM0", "COMX", "com7", "COM32767", "COM99999", "LPT1", ""};
    return names;
}

QList<DeviceMapEntry> map_from(fuzz::Input& in)
{
    QList<DeviceMapEntry> list;
    for (int n = in.byte() % 4; n > 0; --n) {
        const int i = in.below(int(port_names().size()));
        list.append({QStringLiteral("/dev/fuzz%1").arg(i), port_names()[i]});
    }
    return list;
}

bool known_message(const QString& text)
{
    static const QStringList exact{
        "The Programmed Board is not responding!", "Programmer Initial Error !", "Write error!", "Read error!",
        "Read Time Out!", "Read success!", "CheckSum Error!", "Verify Success!", "Verify Error!",
        "The program data is empty ! ", "The program data is empty ! \r\nAre you sure overwrite it?",
        "This pager is not KIMBE !", "The programmed version is error !",
        "The programmed version is error !\r\nAre you sure overwrite it?", "Please input password !",
        "Read Password error in the pager!", "The version is old version !"};
    return exact.contains(text) || text.startsWith(QLatin1String("The programmed version can not be less than 5.15 ! It is version "))
           || text.startsWith(QLatin1String("The version is "));
}

bool range_message(const QString& text)
{
    return text == QLatin1String("Write error!") || text == QLatin1String("Read error!")
           || text == QLatin1String("Read Time Out!");
}

// A range in the table, or now and then an empty one (start past end).
std::pair<int, int> range_from(fuzz::Input& in)
{
    const int start = in.word() % PagerTable::size;
    int end = start + in.word() % 300 - 20;
    end = std::min(end, PagerTable::last_index);
    return {start, end};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // MERIDIA_FUZZ_VERBOSE=1 tells what each operation came to, for
    // checking a hand-made input.
    static const bool verbose = qEnvironmentVariableIntValue("MERIDIA_FUZZ_VERBOSE") != 0;
    fuzz::Input in(data, size);
    VirtualClock clock;
    RecordingMessages messages;
    Line line(in, clock);
    LineMap map;
    map.list = map_from(in);

    UsbLink link([&](const QString& device) { return std::make_unique<LinePort>(line, device); }, map, clock,
                 messages);
    link.show_status = [&](const LinkStatus& s) {
        FUZZ_CHECK(s == LinkStatus::of(s.connected));
        FUZZ_CHECK(s.connected == (link.com_port() > 0));
    };
    UsbPagerLink pager_link(link);

    TransferOptions options;
    options.pager_guard = in.byte() & 1;
    options.password_check = in.byte() & 1;
    PagerTable table = build_factory_table();
    Transfers transfers(pager_link, table, messages, options);
    for (int i = 0; i < 4; ++i) {
        messages.yes_answers << bool(in.byte() & 1);
        messages.password_answers << QString::fromLatin1(in.bytes(6));
    }

    for (int ops = 0; ops < 8 && !in.empty(); ++ops) {
        const qsizetype said = messages.log.size();
        const PagerTable before = table;
        auto new_messages = [&] { return messages.log.size() - said; };

        switch (in.byte() % 12) {
        case 0:
            if (in.byte() & 1)
                link.connect_at_startup();
            else
                link.usb_connect();
            break;
        case 1: {
            const auto [start, end] = range_from(in);
            const Outcome read = link.usb_read_range(start, end);
            if (start <= end)
                FUZZ_CHECK(int(link.read_buf().size()) == end + 1);
            // The link says what went wrong and leaves the showing to the transfer.
            FUZZ_CHECK(new_messages() == 0);
            if (read.ok()) {
                FUZZ_CHECK(read.message.isEmpty());
                for (int a = 0; a < std::min(start, int(link.read_buf().size())); ++a)
                    FUZZ_CHECK(link.read_buf()[size_t(a)] == 0);
            } else {
                FUZZ_CHECK(read.kind == Outcome::Kind::Failed && range_message(read.message));
            }
            break;
        }
        case 2: {
            const auto [start, end] = range_from(in);
            const Outcome written = link.usb_write_range(table, start, end);
            FUZZ_CHECK(new_messages() == 0);
            FUZZ_CHECK(written.ok() ? written.message.isEmpty()
                                    : written.kind == Outcome::Kind::Failed && range_message(written.message));
            break;
        }
        case 3: {
            const bool ok = link.usb_board_cmd(in.byte(), in.byte() & 1);
            FUZZ_CHECK(ok ? new_messages() == 0 : messages.last() == QLatin1String("Programmer Initial Error !"));
            break;
        }
        case 4: {
            const LinkStatus status = link.board_watch();
            // After a look at the map the board is either known on a port
            // the map lists, or not known at all.
            const bool listed = std::any_of(map.list.begin(), map.list.end(), [&](const DeviceMapEntry& e) {
                return com_number(e.port) == link.com_port();
            });
            FUZZ_CHECK(status.connected ? listed : link.com_port() == -1);
            break;
        }
        case 5:
            map.list = map_from(in);
            line.replug();
            break;
        case 6:
            line.unplug_now();
            break;
        case 7: {
            transfers.tbl_readall(0, PagerTable::last_index);
            const bool read = messages.texts().mid(said).contains(QStringLiteral("Read success!"));
            if (read) {
                FUZZ_CHECK(!transfers.transfer_failed);
                FUZZ_CHECK(std::equal(table.bytes().begin(), table.bytes().end(), link.read_buf().begin()));
                const uint16_t sum = table_checksum(table);
                FUZZ_CHECK(table.at(checksum_high) == sum >> 8 && table.at(checksum_low) == (sum & 0xFF));
            } else {
                FUZZ_CHECK(table == before);
            }
            break;
        }
        case 8:
            transfers.tbl_writeall(0, PagerTable::last_index);
            if (!transfers.transfer_failed)
                transfers.verify(0, PagerTable::last_index, 1);
            break;
        case 9: {
            transfers.verify(0, PagerTable::last_index, 2);
            FUZZ_CHECK(table == before);
            if (messages.last() == QLatin1String("Verify Success!") && new_messages() > 0)
                FUZZ_CHECK(std::equal(table.bytes().begin(), table.bytes().end(), link.read_buf().begin()));
            break;
        }
        case 10:
            transfers.check_firmware();
            FUZZ_CHECK(table == before);
            break;
        default:
            link.release_at_exit();
            break;
        }
        FUZZ_CHECK(!link.port_open());
        if (verbose) {
            std::fprintf(stderr, "op done at %lld ms, com_port %d:", static_cast<long long>(clock.now_ms()), link.com_port());
            for (qsizetype i = said; i < messages.log.size(); ++i)
                std::fprintf(stderr, " [%s]", qPrintable(messages.log[i].text));
            std::fprintf(stderr, "\n");
        }
        for (qsizetype i = said; i < messages.log.size(); ++i)
            FUZZ_CHECK(known_message(messages.log[i].text));
        FUZZ_CHECK(link.com_port() == -1 || link.com_port() > 0);
    }
    return 0;
}
