#pragma once
#include <QElapsedTimer>
#include <cstdint>
#include <functional>

class QIODevice;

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
};

// Sleeps in the event loop: window events keep being processed, and the
// wait ends as soon as `ready` holds after any event (such as data arriving
// on a port), so no time is spent spinning.
class RealClock : public Clock {
public:
    RealClock();
    int64_t now_ms() const override;
    bool wait_ms(int64_t ms, const std::function<bool()>& ready = {}) override;

    // Optional device whose readyRead should wake a waiting call at once.
    void set_wake_source(QIODevice* device) { wake_source_ = device; }

private:
    QElapsedTimer timer_;
    QIODevice* wake_source_ = nullptr;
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
