#pragma once
#include "serial_port.h"

#include <QSerialPort>

namespace meridia {

// A system serial port (or a pseudo-terminal's slave path) through
// QSerialPort. Data arrive while the event loop runs, which every wait of
// the link's clock lets happen; the counting calls also look at the port
// once themselves, so a caller without an event loop sees fresh data too.
class QtSerialPort : public SerialPort {
public:
    explicit QtSerialPort(const QString& device);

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
    SerialError error() const override;
    QString error_string() const override { return port_.errorString(); }

    // The device itself: its readyRead and error events are what a
    // sleeping clock wakes on (Clock::set_wake_source); the link hands it
    // over while the port is open and takes it back before closing.
    QSerialPort& port() { return port_; }
    QIODevice* wake_device() override { return &port_; }

private:
    bool broken() const;
    void pump();

    QString device_;
    QSerialPort port_;
};

} // namespace meridia
