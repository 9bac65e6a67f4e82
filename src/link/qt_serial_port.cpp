/*
 * Adapts QSerialPort to the SerialPort interface: open and set_9600_8n1 prepare the device, and
 * the byte calls return counts or the failed and no_data codes. Each call checks that the port is
 * open and not broken, so once the device fails every later call fails until close reports it.
 * error maps Qt's error codes onto SerialError.
 */
#include "qt_serial_port.h"

namespace meridia {

QtSerialPort::QtSerialPort(const QString& device) : device_(device)
{
    port_.setPortName(device);
}

bool QtSerialPort::open()
{
    // Clearing first keeps an error left from an earlier session from marking the reopened port
    // broken.
    port_.clearError();
    return port_.open(QIODevice::ReadWrite);
}

bool QtSerialPort::set_9600_8n1()
{
    // Every setter is tried: a pseudo-terminal refuses some line controls
    // but moves the bytes all the same.
    bool ok = port_.setBaudRate(QSerialPort::Baud9600);
    // Each setter runs before the &&, so one failure does not skip the rest.
    ok = port_.setDataBits(QSerialPort::Data8) && ok;
    ok = port_.setParity(QSerialPort::NoParity) && ok;
    ok = port_.setStopBits(QSerialPort::OneStop) && ok;
    ok = port_.setFlowControl(QSerialPort::NoFlowControl) && ok;
    return ok;
}

int QtSerialPort::close()
{
    const bool was_broken = port_.isOpen() && broken();
    port_.close();
    // failed comes back only when the port was open and already broken, so a caller still learns
    // of a lost device at close.
    return was_broken ? failed : 0;
}

// Only these mean the device itself is gone or failing; a refused setting
// (UnsupportedOperationError on a pty) or a time-out does not.
bool QtSerialPort::broken() const
{
    switch (port_.error()) {
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::DeviceNotFoundError:
        return true;
    default:
        return false;
    }
}

void QtSerialPort::pump()
{
    // A zero wait lets Qt take in bytes the driver already holds without blocking, so
    // bytesAvailable and read then see them.
    if (port_.isOpen() && !broken())
        port_.waitForReadyRead(0);
}

int QtSerialPort::flush()
{
    if (!port_.isOpen() || broken())
        return failed;
    return port_.clear(QSerialPort::AllDirections) ? 0 : failed;
}

int QtSerialPort::line_status()
{
    return port_.isOpen() && !broken() ? 0 : failed;
}

int QtSerialPort::write(const QByteArray& bytes)
{
    if (!port_.isOpen() || broken())
        return failed;
    const qint64 n = port_.write(bytes);
    if (n < 0)
        return failed;
    // Hand the bytes to the driver now rather than at the next event.
    port_.flush();
    return broken() ? failed : static_cast<int>(n);
}

int QtSerialPort::read(QByteArray& out, int count)
{
    if (!port_.isOpen() || broken())
        return failed;
    const QByteArray got = port_.read(count);
    out.append(got);
    // Fewer bytes than count, even none, is no error; the caller gets whatever had arrived.
    return static_cast<int>(got.size());
}

int QtSerialPort::bytes_waiting()
{
    pump();
    if (!port_.isOpen() || broken())
        return failed;
    return static_cast<int>(port_.bytesAvailable());
}

int QtSerialPort::read_byte()
{
    // The buffer is refilled only when empty; no_data means nothing has arrived yet, not a
    // failure.
    if (port_.bytesAvailable() == 0)
        pump();
    if (!port_.isOpen() || broken())
        return failed;
    char c = 0;
    return port_.getChar(&c) ? static_cast<uint8_t>(c) : no_data;
}

SerialError QtSerialPort::error() const
{
    switch (port_.error()) {
    case QSerialPort::NoError:
    case QSerialPort::TimeoutError:
        return SerialError::None;
    case QSerialPort::DeviceNotFoundError:
        return SerialError::NotFound;
    case QSerialPort::PermissionError:
        return SerialError::Permission;
    case QSerialPort::OpenError:
        return SerialError::Busy;
    case QSerialPort::NotOpenError:
        return SerialError::NotOpen;
    case QSerialPort::UnsupportedOperationError:
        return SerialError::Unsupported;
    default:
        return SerialError::Io;
    }
}

} // namespace meridia
