#pragma once
#include <QByteArray>
#include <QString>

class QIODevice;

namespace meridia {

// Why a port operation failed, as far as the port can tell.
enum class SerialError {
    None,
    NotFound,     // no such device (unplugged, wrong path)
    Permission,   // the user may not open it, or another program holds its lock
    Busy,         // already open
    Io,           // the device failed or went away while open
    NotOpen,
    Unsupported,
};

// One serial port, opened and closed per operation. Results follow the
// serial library the link was first written for: a count or a byte when
// all is well, a negative number when the port failed, so that the link
// can tell "nothing yet" from "the board is gone".
class SerialPort {
public:
    static constexpr int no_data = -1; // read_byte: nothing waiting
    static constexpr int failed = -2;  // the port reported an error

    virtual ~SerialPort() = default;
    // The device whose readyRead and error events announce this port's
    // data, for a clock that sleeps until they come; none for a port that
    // makes no events (a simulated board in this process).
    virtual QIODevice* wake_device() { return nullptr; }

    virtual QString device() const = 0;
    virtual bool open() = 0;
    // 9600 baud, 8 data bits, no parity, 1 stop bit, no flow control.
    virtual bool set_9600_8n1() = 0;
    // Negative when the port had failed before it was closed.
    virtual int close() = 0;
    // Discards what waits to be read and what waits to be sent.
    virtual int flush() = 0;
    // Non-negative while the port is open and well.
    virtual int line_status() = 0;
    // Bytes accepted for sending.
    virtual int write(const QByteArray& bytes) = 0;
    // Up to `count` bytes that have arrived, appended to `out`; their number.
    virtual int read(QByteArray& out, int count) = 0;
    virtual int bytes_waiting() = 0;
    // 0-255, no_data, or failed.
    virtual int read_byte() = 0;

    virtual SerialError error() const = 0;
    virtual QString error_string() const = 0;
};

} // namespace meridia
