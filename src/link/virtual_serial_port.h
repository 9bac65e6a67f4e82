#pragma once
#include "core/clock.h"
#include "serial_port.h"
#include "link/board_wire.h"

namespace meridia {

// The serial port of a simulated board in this process. Time comes from
// the link's clock, so under a virtual clock a reply shows up exactly when
// its last byte would have crossed a 9600-baud line.
class VirtualSerialPort : public SerialPort {
public:
    VirtualSerialPort(BoardWire& wire, Clock& clock, QString device);
    ~VirtualSerialPort() override;

    QString device() const override { return device_; }
    bool open() override;
    bool set_9600_8n1() override;
    int close() override;
    int flush() override;
    int line_status() override;
    int write(const QByteArray& bytes) override;
    int read(QByteArray& out, int count) override;
    int bytes_waiting() override;
    int read_byte() override;
    SerialError error() const override { return error_; }
    QString error_string() const override;

private:
    int64_t now_us() const { return clock_.now_ms() * 1000; }
    // False (with the error set) when the port is closed or the board has
    // left the bus under it.
    bool usable();

    BoardWire& wire_;
    Clock& clock_;
    QString device_;
    bool open_ = false;
    int attachment_ = 0;
    SerialError error_ = SerialError::None;
};

} // namespace meridia
