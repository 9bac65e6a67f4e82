#include "usb_link.h"
#include "serial_errors.h"

#include <algorithm>
#include <string>

namespace meridia {

namespace {

const QString not_responding = QStringLiteral("The Programmed Board is not responding!");
const QString initial_error = QStringLiteral("Programmer Initial Error !");
const QString write_error = QStringLiteral("Write error!");
const QString read_error = QStringLiteral("Read error!");
const QString read_time_out = QStringLiteral("Read Time Out!");
const QString writing_now = QStringLiteral("Writing Now.......");

// The board answers a probe or command within this, or not at all.
constexpr int64_t command_wait_ms = 500;
// Programming the pager's EEPROM makes the board slow to acknowledge.
constexpr int64_t write_ack_wait_ms = 2000;
// Each block read pauses this long before it starts waiting for the reply,
// so a reply has 300 + 5000 ms in all; a whole table pays 32 pauses.
constexpr int64_t read_pause_ms = 300;
constexpr int64_t read_reply_wait_ms = 5000;

// A system port announces its data and its failures with events, so the
// clock can sleep until one comes instead of looking every 2 ms; a
// simulated board in this process makes none.
void wake_on_port(Clock& clock, SerialPort* port) { clock.set_wake_source(port ? port->wake_device() : nullptr); }

} // namespace

LinkStatus LinkStatus::of(bool connected)
{
    LinkStatus s;
    s.connected = connected;
    s.text = QString::fromLatin1(connected ? status_connected_text : status_disconnected_text);
    s.text_rgb = connected ? 0x000000 : 0xFF0000;
    s.pager_menu_enabled = connected;
    return s;
}

UsbLink::UsbLink(PortFactory factory, DeviceMap& map, Clock& clock, Messages& messages)
    : factory_(std::move(factory)), map_(map), clock_(clock), messages_(messages)
{
}

UsbLink::~UsbLink()
{
    close_port();
}

bool UsbLink::port_open() const
{
    return port_ && port_->line_status() >= 0;
}

int UsbLink::close_port()
{
    if (!port_)
        return 0;
    wake_on_port(clock_, nullptr);
    const int result = port_->close();
    port_.reset();
    return result;
}

void UsbLink::watch(bool enabled)
{
    if (set_watch_enabled)
        set_watch_enabled(enabled);
}

void UsbLink::show(const LinkStatus& status)
{
    if (show_status)
        show_status(status);
}

void UsbLink::check_range(int start, int end)
{
    if (start <= end && (start < 0 || end > PagerTable::last_index))
        throw TableError("range outside the table: " + std::to_string(start) + " to " + std::to_string(end));
}

// Bytes in front of the board's "T" are line noise or the tail of an
// earlier reply, and are dropped as they come.
UsbLink::Wait UsbLink::wait_for_magic(int64_t ms)
{
    Wait result = Wait::TimedOut;
    clock_.wait_ms(ms, [&] {
        while (true) {
            const int b = port_->read_byte();
            if (b == SerialPort::no_data)
                return false;
            if (b < 0) {
                result = Wait::Failed;
                return true;
            }
            if (b == frame::magic[0]) {
                result = Wait::Ready;
                return true;
            }
        }
    });
    return result;
}

UsbLink::Wait UsbLink::wait_for_bytes(int count, int64_t ms)
{
    Wait result = Wait::TimedOut;
    clock_.wait_ms(ms, [&] {
        const int waiting = port_->bytes_waiting();
        if (waiting < 0)
            result = Wait::Failed;
        else if (waiting >= count)
            result = Wait::Ready;
        return result != Wait::TimedOut;
    });
    return result;
}

bool UsbLink::usb_open_port(int port)
{
    close_port();
    QString device;
    for (const auto& entry : map_.entries()) {
        if (com_number(entry.port) == port) {
            device = entry.device;
            break;
        }
    }
    if (device.isEmpty() || !factory_)
        return false;
    port_ = factory_(device);
    if (!port_)
        return false;
    if (!port_->open()) {
        const SerialError error = port_->error();
        open_problems_ << serial_error_text(device, error,
                                            error == SerialError::Permission ? device_access(device) : DeviceAccess{},
                                            port_->error_string());
        close_port();
        return false;
    }
    if (!port_->set_9600_8n1()) {
        close_port();
        return false;
    }
    wake_on_port(clock_, port_.get());
    return true;
}

bool UsbLink::probe()
{
    if (port_->flush() < 0 || port_->write(frame::probe()) < 0)
        return false;
    if (wait_for_magic(command_wait_ms) != Wait::Ready)
        return false;
    if (wait_for_bytes(frame::probe_reply_size - 1, command_wait_ms) != Wait::Ready)
        return false;
    QByteArray reply(1, frame::magic[0]);
    if (port_->read(reply, frame::probe_reply_size - 1) != frame::probe_reply_size - 1)
        return false;
    return frame::probe_reply_ok(reply);
}

bool UsbLink::usb_connect()
{
    if (startup_connect_)
        watch(false);
    open_problems_.clear();
    const QList<DeviceMapEntry> entries = map_.entries();
    for (const auto& entry : entries) {
        const int number = com_number(entry.port);
        if (number == 0)
            continue;
        com_port_ = number;
        if (!usb_open_port(number))
            continue;
        if (probe()) {
            usb_board_cmd(1, false);
            close_port();
            known_port_count_ = static_cast<int>(entries.size());
            if (startup_connect_)
                watch(true);
            return true;
        }
        close_port();
    }
    if (startup_connect_)
        messages_.warning(not_responding);
    com_port_ = -1;
    if (startup_connect_)
        watch(true);
    return false;
}

bool UsbLink::connect_at_startup()
{
    startup_connect_ = true;
    const bool connected = usb_connect();
    startup_connect_ = false;
    return connected;
}

bool UsbLink::usb_board_cmd(uint8_t parameter, bool release)
{
    bool ok = port_open() || usb_open_port(com_port_);
    ok = ok && port_->flush() >= 0 && port_->write(frame::board_command(release, parameter)) >= 0;
    ok = ok && wait_for_magic(command_wait_ms) == Wait::Ready;
    ok = ok && wait_for_bytes(frame::ack_size - 1, command_wait_ms) == Wait::Ready;
    QByteArray reply(1, frame::magic[0]);
    ok = ok && port_->read(reply, frame::ack_size - 1) == frame::ack_size - 1 && reply == frame::command_ack();
    close_port();
    if (!ok)
        messages_.info(initial_error);
    return ok;
}

bool UsbLink::open_for_range()
{
    if (!port_open() && !usb_open_port(com_port_))
        return false;
    return port_->flush() >= 0;
}

// The board's port has failed under us: most likely it was pulled. The
// link forgets the board; the watch finds it again when a port appears.
// The disconnected status shows at once, the message when the transfer ends.
Outcome UsbLink::port_lost(Op op)
{
    close_port();
    known_port_count_ = static_cast<int>(map_.entries().size());
    com_port_ = -1;
    show(LinkStatus::of(false));
    return Outcome::failed(op == Op::Write ? write_error : read_error);
}

Outcome UsbLink::usb_write_range(const PagerTable& source, int start, int end, int block_size)
{
    check_range(start, end);
    if (start > end)
        return Outcome::succeeded();
    const int block = std::clamp(block_size, 1, frame::max_block);
    if (!open_for_range())
        return port_lost(Op::Write);
    if (progress)
        progress->setup(end - 16, start, ProgressSink::Colour::Highlight, writing_now);

    while (start <= end) {
        const int n = start + block - 1 <= end ? block : end - start + 1;
        if (port_->write(frame::write_block(start, source.bytes().data() + start, n)) < 0)
            return port_lost(Op::Write);
        const Wait w = wait_for_bytes(frame::ack_size, write_ack_wait_ms);
        if (w == Wait::Failed)
            return port_lost(Op::Write);
        QByteArray ack;
        if (w == Wait::Ready && port_->read(ack, frame::ack_size) < 0)
            return port_lost(Op::Write);
        if (w == Wait::TimedOut || ack != frame::write_ack()) {
            close_port();
            return Outcome::failed(write_error);
        }
        start += n;
        if (progress)
            progress->set_position(start);
    }
    if (close_port() < 0)
        return port_lost(Op::Write);
    return Outcome::succeeded();
}

Outcome UsbLink::usb_read_range(int start, int end, int block_size)
{
    check_range(start, end);
    read_buf_.assign(static_cast<std::size_t>(std::max(end + 1, 0)), 0);
    if (start > end)
        return Outcome::succeeded();
    const bool from_zero = start == 0;
    const int block = std::clamp(block_size, 1, frame::max_block);
    if (!open_for_range())
        return port_lost(Op::Read);

    while (start <= end) {
        const int n = std::min(block, end - start + 1);
        if (port_->write(frame::read_block(start, n)) < 0)
            return port_lost(Op::Read);
        delay_ms(read_pause_ms);
        const Wait w = wait_for_bytes(frame::read_reply_size(n), read_reply_wait_ms);
        if (w == Wait::Failed)
            return port_lost(Op::Read);
        if (w == Wait::TimedOut) {
            close_port();
            return Outcome::failed(read_time_out);
        }
        QByteArray reply;
        if (port_->read(reply, frame::read_reply_size(n)) < 0)
            return port_lost(Op::Read);
        if (!frame::read_reply_ok(reply, n)) {
            close_port();
            return Outcome::failed(read_error);
        }
        std::copy_n(reinterpret_cast<const uint8_t*>(reply.constData()) + frame::header_size, n,
                    read_buf_.begin() + start);
        start += block;
        if (from_zero && progress)
            progress->set_position(start);
    }
    if (close_port() < 0)
        return port_lost(Op::Read);
    return Outcome::succeeded();
}

LinkStatus UsbLink::board_watch()
{
    const QList<DeviceMapEntry> entries = map_.entries();
    const int count = static_cast<int>(entries.size());
    bool connected;
    if (known_port_count_ < count && com_port_ < 0) {
        connected = usb_connect();
    } else {
        connected = std::any_of(entries.begin(), entries.end(),
                                [&](const DeviceMapEntry& e) { return com_number(e.port) == com_port_; });
    }
    if (!connected)
        com_port_ = -1;
    const LinkStatus status = LinkStatus::of(connected);
    show(status);
    known_port_count_ = count;
    return status;
}

void UsbLink::release_at_exit()
{
    if (com_port_ > 0)
        usb_board_cmd(1, true);
    close_port();
}

} // namespace meridia
