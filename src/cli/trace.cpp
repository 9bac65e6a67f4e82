/*
 * Writes a trace file and wraps a serial port and a clock so that everything passing through them
 * is logged. TraceLog holds received bytes in a pending buffer and writes those of one millisecond
 * as one line. Each sent block, note or time-out first writes out the pending bytes, so lines keep
 * their true order. TracingSerialPort and TracingClock forward every call to the object they wrap
 * and report to the TraceLog they reference, which must outlive them. tracing_port_factory wraps
 * each port a factory makes.
 */
#include "trace.h"

#include <QDateTime>

namespace meridia::cli {

namespace {

// Uppercase hex with a space between bytes: 0x1b 0x02 becomes "1B 02".
QString hex_bytes(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

} // namespace

QString TraceLog::open(const QString& path)
{
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return file_.errorString();
    // Times in the file are relative to this moment.
    start_ms_ = clock_.now_ms();
    file_.write("# meridia-cli trace, started " + QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() +
                "\n# milliseconds since the start; \"->\" sent to the board, \"<-\" received from it\n");
    file_.flush();
    return {};
}

void TraceLog::line(int64_t at_ms, const QString& text)
{
    // Without an open file, nothing is written, so the wrappers still work.
    if (!file_.isOpen())
        return;
    // The time is right-aligned in eight places.
    file_.write(QStringLiteral("%1 ms  %2\n").arg(at_ms - start_ms_, 8).arg(text).toUtf8());
    file_.flush();
}

void TraceLog::flush_received()
{
    if (pending_.isEmpty())
        return;
    line(pending_at_, QStringLiteral("<- ") + hex_bytes(pending_));
    pending_.clear();
    pending_at_ = -1;
}

void TraceLog::sent(const QByteArray& bytes)
{
    flush_received();
    line(clock_.now_ms(), QStringLiteral("-> ") + hex_bytes(bytes));
}

// Bytes are read one at a time while the link looks for the start of a
// reply; those of the same millisecond share a line.
void TraceLog::received(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    const int64_t now = clock_.now_ms();
    // A byte from a later millisecond first writes out the pending line: bytes at 5, 5 and 6 ms
    // give two lines.
    if (!pending_.isEmpty() && now != pending_at_)
        flush_received();
    if (pending_.isEmpty())
        pending_at_ = now;
    pending_ += bytes;
}

void TraceLog::note(const QString& text)
{
    flush_received();
    line(clock_.now_ms(), text);
}

void TraceLog::time_out(int64_t waited_ms)
{
    note(QStringLiteral("TIME-OUT: nothing more after %1 ms").arg(waited_ms));
}

bool TracingSerialPort::open()
{
    const bool ok = port_->open();
    log_.note(ok ? QStringLiteral("open %1").arg(device())
                 : QStringLiteral("open %1 failed: %2").arg(device(), port_->error_string()));
    return ok;
}

int TracingSerialPort::close()
{
    const int result = port_->close();
    log_.note(QStringLiteral("close %1").arg(device()));
    return result;
}

// A flush drops what has come in unread; the trace says how much.
int TracingSerialPort::flush()
{
    // Counted before the flush, which discards those bytes.
    const int unread = port_->bytes_waiting();
    const int result = port_->flush();
    if (result < 0)
        log_.note(QStringLiteral("flush failed"));
    else if (unread > 0)
        log_.note(QStringLiteral("flush: %1 bytes came in unread and are dropped").arg(unread));
    else
        log_.note(QStringLiteral("flush"));
    return result;
}

int TracingSerialPort::write(const QByteArray& bytes)
{
    const int result = port_->write(bytes);
    if (result < 0)
        log_.note(QStringLiteral("write failed: %1").arg(port_->error_string()));
    else
        log_.sent(bytes.left(result));
    return result;
}

int TracingSerialPort::read(QByteArray& out, int count)
{
    const qsizetype before = out.size();
    const int result = port_->read(out, count);
    if (result < 0)
        log_.note(QStringLiteral("read failed: %1").arg(port_->error_string()));
    else
        log_.received(out.mid(before));
    return result;
}

int TracingSerialPort::read_byte()
{
    const int b = port_->read_byte();
    if (b >= 0)
        log_.received(QByteArray(1, char(b)));
    else if (b == SerialPort::failed)
        log_.note(QStringLiteral("read failed: %1").arg(port_->error_string()));
    return b;
}

PortFactory tracing_port_factory(PortFactory factory, TraceLog& log)
{
    // The log is captured by reference; a factory that returns no port still returns none.
    return [factory = std::move(factory), &log](const QString& device) -> std::unique_ptr<SerialPort> {
        auto port = factory(device);
        if (!port)
            return nullptr;
        return std::make_unique<TracingSerialPort>(std::move(port), log);
    };
}

bool TracingClock::wait_ms(int64_t ms, const std::function<bool()>& ready)
{
    const bool woke = clock_.wait_ms(ms, ready);
    // Only a wait with a readiness test that did not wake counts as a time-out.
    if (ready && !woke)
        log_.time_out(ms);
    return woke;
}

} // namespace meridia::cli
