#pragma once
#include <QElapsedTimer>
#include <QIODevice>
#include <QPointer>
#include <cstdint>
#include <functional>

namespace meridia {

// Time for every wait of the program. The real clock keeps the window alive
// while it waits; the virtual one lets tests run the 300 ms pauses of a
// transfer in no time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t now_ms() const = 0;
    // Waits until `ms` have passed, or earlier when `ready` (if given) turns
    // true. Returns true when `ready` ended the wait.
    virtual bool wait_ms(int64_t ms, const std::function<bool()>& ready = {}) = 0;
    // The device the coming waits watch, when it is one that announces its
    // data with events (a system serial port); null when there is none or
    // it makes no events. A clock that sleeps may use it to wake on those
    // events instead of looking every few milliseconds.
    virtual void set_wake_source(QIODevice*) {}
};

// Sleeps in the event loop: window events keep being processed, and the
// wait ends as soon as `ready` holds after any event (such as data arriving
// on a port), so no time is spent spinning. Unless `ready` ends it, a wait
// lasts at least as long as asked: the board counts on its pauses being whole.
class RealClock : public Clock {
public:
    RealClock();
    int64_t now_ms() const override;
    bool wait_ms(int64_t ms, const std::function<bool()>& ready = {}) override;

    // With a wake source `ready` is looked at after each event the loop
    // handles, and only then; without one also every 2 ms, for sources
    // that make no events (a simulated board in this process). The clock
    // forgets a source that is destroyed.
    void set_wake_source(QIODevice* device) override { wake_source_ = device; }
    QIODevice* wake_source() const { return wake_source_.data(); }

private:
    QElapsedTimer timer_;
    QPointer<QIODevice> wake_source_;
};

// Virtual time for tests: a wait advances the clock instead of sleeping.
// `on_advance` lets a simulated peer act on the time that passed.
class VirtualClock : public Clock {
public:
    int64_t now_ms() const override { return now_; }
    bool wait_ms(int64_t ms, const std::function<bool()>& ready = {}) override;
    void advance(int64_t ms);

    std::function<void(int64_t now)> on_advance;
    int64_t step_ms = 1; // granularity at which `ready` is polled

private:
    int64_t now_ = 0;
};

} // namespace meridia
