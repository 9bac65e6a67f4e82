/*
 * A SerialPort over a BoardWire, with wire time in microseconds taken from the clock's
 * milliseconds. Every operation but open and error_string first calls usable(), so a closed port
 * or a board replugged under it fails at once. wake_device() arms a single-shot timer for the
 * wire's next host arrival, and write() and flush() re-arm it. When it fires, the Announcer emits
 * readyRead, which wakes a clock waiting in the event loop.
 */
#include "virtual_serial_port.h"

#include <QAbstractEventDispatcher>

#include <algorithm>

namespace meridia {

VirtualSerialPort::VirtualSerialPort(BoardWire& wire, Clock& clock, QString device)
    : wire_(wire), clock_(clock), device_(std::move(device))
{
}

QIODevice* VirtualSerialPort::wake_device()
{
    // Without an event loop nobody would hear it (tests on virtual time).
    if (!QAbstractEventDispatcher::instance())
        return nullptr;
    // Created once. Later calls only re-arm the timer through expect_next().
    if (!announcer_) {
        announcer_ = std::make_unique<Announcer>();
        arrival_ = std::make_unique<QTimer>();
        arrival_->setSingleShot(true);
        arrival_->setTimerType(Qt::PreciseTimer);
        QObject::connect(arrival_.get(), &QTimer::timeout, announcer_.get(), [this] {
            announcer_->announce();
            // A board gone from the bus is announced once.
            if (wire_.attached())
                expect_next();
        });
    }
    expect_next();
    return announcer_.get();
}

void VirtualSerialPort::expect_next()
{
    if (!arrival_)
        return;
    if (!wire_.attached()) {
        // A detached board fires at once, so a waiting clock learns of the loss without delay.
        arrival_->start(0);
        return;
    }
    const int64_t now = now_us();
    const auto next = wire_.host_next_arrival_us(now);
    if (!next) {
        arrival_->stop();
        return;
    }
    // The gap is rounded up to whole milliseconds so the timer never fires before the byte is
    // there. For example, 1500 µs ahead gives 2 ms. The clamp keeps the value within int.
    arrival_->start(static_cast<int>(std::min<int64_t>((*next - now + 999) / 1000, 1 << 30)));
}

VirtualSerialPort::~VirtualSerialPort()
{
    if (open_)
        close();
}

bool VirtualSerialPort::open()
{
    if (open_) {
        error_ = SerialError::Busy;
        return false;
    }
    if (!wire_.attached()) {
        error_ = SerialError::NotFound;
        return false;
    }
    if (!wire_.host_open(now_us())) {
        error_ = SerialError::Busy;
        return false;
    }
    open_ = true;
    // Remembers which attachment this open belongs to. An unplug and replug between calls leaves
    // the wire attached again but still makes usable() fail with Io.
    attachment_ = wire_.attach_count();
    error_ = SerialError::None;
    return true;
}

bool VirtualSerialPort::set_9600_8n1()
{
    return usable();
}

bool VirtualSerialPort::usable()
{
    if (!open_) {
        error_ = SerialError::NotOpen;
        return false;
    }
    if (!wire_.attached() || wire_.attach_count() != attachment_) {
        error_ = SerialError::Io;
        return false;
    }
    return true;
}

int VirtualSerialPort::close()
{
    if (!open_)
        return 0;
    const bool ok = usable();
    // The wire is told of the close only while the same attachment still holds. open_ is cleared
    // either way, and a lost board makes close() return failed.
    if (ok)
        wire_.host_close(now_us());
    open_ = false;
    return ok ? 0 : failed;
}

int VirtualSerialPort::flush()
{
    if (!usable())
        return failed;
    wire_.host_flush(now_us());
    expect_next();
    return 0;
}

int VirtualSerialPort::line_status()
{
    return usable() ? 0 : failed;
}

int VirtualSerialPort::write(const QByteArray& bytes)
{
    if (!usable())
        return failed;
    wire_.host_write(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()),
                     now_us());
    expect_next();
    return static_cast<int>(bytes.size());
}

int VirtualSerialPort::read(QByteArray& out, int count)
{
    if (!usable())
        return failed;
    if (count <= 0)
        return 0;
    QByteArray got(count, '\0');
    const auto n = wire_.host_read(reinterpret_cast<uint8_t*>(got.data()), static_cast<std::size_t>(count), now_us());
    // host_read may hand back fewer bytes than asked. Only those are appended, and their count is
    // returned, 0 when nothing has arrived.
    out.append(got.left(static_cast<qsizetype>(n)));
    return static_cast<int>(n);
}

int VirtualSerialPort::bytes_waiting()
{
    if (!usable())
        return failed;
    return static_cast<int>(wire_.host_waiting(now_us()));
}

int VirtualSerialPort::read_byte()
{
    if (!usable())
        return failed;
    uint8_t b = 0;
    // An empty line gives no_data, which read_byte's callers keep apart from failed.
    return wire_.host_read(&b, 1, now_us()) == 1 ? b : no_data;
}

QString VirtualSerialPort::error_string() const
{
    switch (error_) {
    case SerialError::None: return {};
    case SerialError::NotFound: return QStringLiteral("The virtual board is not attached");
    case SerialError::Busy: return QStringLiteral("The virtual board's port is already open");
    case SerialError::NotOpen: return QStringLiteral("The port is not open");
    case SerialError::Io: return QStringLiteral("The virtual board was unplugged");
    default: return QStringLiteral("Unsupported operation");
    }
}

} // namespace meridia
