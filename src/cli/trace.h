#pragma once
#include "core/clock.h"
#include "link/port_factory.h"
#include "link/serial_port.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

namespace meridia::cli {

// The --trace file: every byte the program sends to the board and every
// byte it takes from it, in hexadecimal, with the milliseconds since the
// trace began; the waits that ran out and the messages shown are marked
// in between. Each line is flushed as it is written, so a trace survives
// a program that is stopped in the middle of a transfer.
class TraceLog {
public:
    explicit TraceLog(Clock& clock) : clock_(clock) {}
    // Opens (and empties) the file; the reason when it cannot.
    QString open(const QString& path);

    void sent(const QByteArray& bytes);
    void received(const QByteArray& bytes);
    void note(const QString& text);
    void time_out(int64_t waited_ms);

private:
    void flush_received();
    void line(int64_t at_ms, const QString& text);

    Clock& clock_;
    QFile file_;
    int64_t start_ms_ = 0;
    QByteArray pending_;      // received bytes not yet written out
    int64_t pending_at_ = -1; // when the first of them came
};

// A serial port that tells the trace what passes through it.
class TracingSerialPort : public SerialPort {
public:
    TracingSerialPort(std::unique_ptr<SerialPort> port, TraceLog& log) : port_(std::move(port)), log_(log) {}

    QString device() const override { return port_->device(); }
    bool open() override;
    bool set_9600_8n1() override { return port_->set_9600_8n1(); }
    int close() override;
    int flush() override;
    int line_status() override { return port_->line_status(); }
    int write(const QByteArray& bytes) override;
    int read(QByteArray& out, int count) override;
    int bytes_waiting() override { return port_->bytes_waiting(); }
    int read_byte() override;
    SerialError error() const override { return port_->error(); }
    QString error_string() const override { return port_->error_string(); }

private:
    std::unique_ptr<SerialPort> port_;
    TraceLog& log_;
};

PortFactory tracing_port_factory(PortFactory factory, TraceLog& log);

// The link's clock, noting in the trace every wait for the board that ran
// out. A wait with a readiness test is a wait for the board; one without
// is a pause the protocol asks for and not a time-out.
class TracingClock : public Clock {
public:
    TracingClock(Clock& clock, TraceLog& log) : clock_(clock), log_(log) {}
    int64_t now_ms() const override { return clock_.now_ms(); }
    bool wait_ms(int64_t ms, const std::function<bool()>& ready = {}) override;
    void set_wake_source(QIODevice* device) override { clock_.set_wake_source(device); }

private:
    Clock& clock_;
    TraceLog& log_;
};

} // namespace meridia::cli
