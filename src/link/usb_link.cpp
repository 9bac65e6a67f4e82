/*
 * Drives the USB programmer board through one SerialPort, opened from the factory for each
 * operation. The COM number is resolved to a device through the device map, or through the board
 * found by the search. A command or block is written, and the Clock then waits with predicates
 * that poll the port. The port becomes the clock's wake source while it is open and stops being
 * one before it closes. When the port itself fails, port_lost forgets the board and shows it as
 * disconnected. A bad or missing reply only closes the port and reports an error.
 */
#include "usb_link.h"
#include "serial_errors.h"
#include "usb_board_waits.h"

#include <algorithm>
#include <string>

namespace meridia {

using namespace usb_waits;

namespace {

const QString initial_error = QStringLiteral("Programmer Initial Error !");
const QString write_error = QStringLiteral("Write error!");
const QString read_error = QStringLiteral("Read error!");
const QString read_time_out = QStringLiteral("Read Time Out!");
const QString writing_now = QStringLiteral("Writing Now.......");

// A system port announces its data and its failures with events, so the
// clock can sleep until one comes instead of looking every 2 ms; a
// simulated board in this process makes none.
void wake_on_port(Clock& clock, SerialPort* port) { clock.set_wake_source(port ? port->wake_device() : nullptr); }

} // namespace

LinkStatus LinkStatus::of(bool connected)
{
    // Disconnected text is shown in red. The pager menu is enabled only while the board is
    // connected.
    LinkStatus s;
    s.connected = connected;
    s.text = QString::fromLatin1(connected ? status_connected_text : status_disconnected_text);
    s.text_rgb = connected ? 0x000000 : 0xFF0000;
    s.pager_menu_enabled = connected;
    return s;
}

LinkStatus LinkStatus::searching()
{
    LinkStatus s;
    s.text = QString::fromLatin1(status_searching_text);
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
    // Without a port object, the link counts as closed without asking the port anything.
    return port_ && port_->line_status() >= 0;
}

int UsbLink::close_port()
{
    if (!port_)
        return 0;
    // The clock stops waking on the device before it is closed and destroyed.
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
    // A reversed range such as 5..4 is empty and is never an error. Only a non-empty range outside
    // 0..last_index throws.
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
            // Drains every waiting byte on each poll. The loop ends at the first byte equal to
            // magic[0], which is consumed, and a caller must account for it.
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
        // The predicate ends the wait on Ready or Failed. Otherwise the full time passes and the
        // result stays TimedOut.
        return result != Wait::TimedOut;
    });
    return result;
}

bool UsbLink::open_device(const QString& device, std::unique_ptr<SerialPort>& port)
{
    // An empty device name comes from a COM number found neither at the board nor in the map.
    if (device.isEmpty() || !factory_)
        return false;
    port = factory_(device);
    if (!port)
        return false;
    if (!port->open()) {
        const SerialError error = port->error();
        // Each failed open adds one message to open_problems_. The device's access is looked up
        // only for a permission refusal, the one case whose text uses it. A failure to set the
        // line settings adds no message.
        open_problems_ << serial_error_text(device, error,
                                            error == SerialError::Permission ? device_access(device) : DeviceAccess{},
                                            port->error_string());
        port->close();
        port.reset();
        return false;
    }
    if (!port->set_9600_8n1()) {
        port->close();
        port.reset();
        return false;
    }
    return true;
}

bool UsbLink::usb_open_port(int port)
{
    close_port();
    // The board's own port is opened where the search found it; another
    // number takes a look at the map.
    QString device;
    // The remembered board device is used only when the board's port name still carries this
    // number. Otherwise the first map entry with that COM number is taken.
    if (port == com_port_ && com_number(board_.port) == port) {
        device = board_.device;
    } else {
        for (const auto& entry : map_.entries()) {
            if (com_number(entry.port) == port) {
                device = entry.device;
                break;
            }
        }
    }
    if (!open_device(device, port_))
        return false;
    wake_on_port(clock_, port_.get());
    return true;
}

bool UsbLink::usb_board_cmd(uint8_t parameter, bool release)
{
    // Each step runs only if the ones before it succeeded. The reply is seeded with the magic byte
    // that wait_for_magic consumed, so it can be compared with the whole acknowledgement.
    bool ok = port_open() || usb_open_port(com_port_);
    ok = ok && port_->flush() >= 0 && port_->write(frame::board_command(release, parameter)) >= 0;
    ok = ok && wait_for_magic(command_wait_ms) == Wait::Ready;
    ok = ok && wait_for_bytes(frame::ack_size - 1, command_wait_ms) == Wait::Ready;
    QByteArray reply(1, frame::magic[0]);
    ok = ok && port_->read(reply, frame::ack_size - 1) == frame::ack_size - 1 && reply == frame::command_ack();
    // The port is closed on success and failure alike. A command never leaves it open.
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
    // The current port count becomes the baseline, so the watch can notice a port that appears
    // later. A com_port_ of -1 marks the board as unknown.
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
    // Example: with a block of 16, start 0x7F8 and end 0x7FF, the only block sends 8 bytes.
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
        // A missing or wrong acknowledgement closes the port but keeps the board, because the port
        // itself did not fail.
        if (w == Wait::TimedOut || ack != frame::write_ack()) {
            close_port();
            return Outcome::failed(write_error);
        }
        start += n;
        if (progress)
            progress->set_position(start);
        // A stop request is honoured only between blocks. The last block finishes without asking.
        if (start <= end && stop_requested && stop_requested()) {
            close_port();
            return Outcome::interrupted();
        }
    }
    // A negative close means the port had failed, so the board is forgotten even though every
    // block was acknowledged.
    if (close_port() < 0)
        return port_lost(Op::Write);
    return Outcome::succeeded();
}

Outcome UsbLink::usb_read_range(int start, int end, int block_size)
{
    check_range(start, end);
    // The buffer is indexed by table address. Bytes before `start` stay zero, and an empty range
    // still leaves end + 1 zeros.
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
        // The pause comes before the wait. Each block costs at least read_pause_ms even when the
        // reply is already there.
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
        // The reply's header is skipped, and its n data bytes go to their own addresses.
        std::copy_n(reinterpret_cast<const uint8_t*>(reply.constData()) + frame::header_size, n,
                    read_buf_.begin() + start);
        start += block;
        // The position is moved only for a read from address 0, the one that set up the progress
        // bar.
        if (from_zero && progress)
            progress->set_position(start);
        if (start <= end && stop_requested && stop_requested()) {
            close_port();
            return Outcome::interrupted();
        }
    }
    if (close_port() < 0)
        return port_lost(Op::Read);
    return Outcome::succeeded();
}

void UsbLink::release_at_exit()
{
    // The release command is sent only while a board is known, because port_lost sets com_port_ to
    // -1. usb_board_cmd closes the port itself, and the close that follows covers the case with no
    // board.
    if (com_port_ > 0)
        usb_board_cmd(1, true);
    close_port();
}

} // namespace meridia
