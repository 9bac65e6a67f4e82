#pragma once
#include "core/clock.h"
#include "serial_port.h"
#include "link/board_wire.h"

#include <QIODevice>
#include <QTimer>
#include <memory>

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
    // Announces each byte as it arrives, as a system port's events do, so
    // that a clock sleeping in the event loop wakes for it.
    QIODevice* wake_device() override;

private:
    int64_t now_us() const { return clock_.now_ms() * 1000; }
    // Sets the announcement for the next byte on the line, or at once when
    // the board has left the bus.
    void expect_next();
    // False (with the error set) when the port is closed or the board has
    // left the bus under it.
    bool usable();

    BoardWire& wire_;
    Clock& clock_;
    QString device_;
    bool open_ = false;
    int attachment_ = 0;
    SerialError error_ = SerialError::None;

    // A device that never holds data itself: only its readyRead matters.
    class Announcer : public QIODevice {
    public:
        Announcer() { QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
        void announce() { emit readyRead(); }

    protected:
        qint64 readData(char*, qint64) override { return 0; }
        qint64 writeData(const char*, qint64) override { return -1; }
    };
    std::unique_ptr<Announcer> announcer_;
    std::unique_ptr<QTimer> arrival_;
};

} // namespace meridia
