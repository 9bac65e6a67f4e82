#include "clock.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace meridia {

namespace {

// QTimer takes whole milliseconds in an int.
int timer_ms(int64_t ms)
{
    return static_cast<int>(std::clamp<int64_t>(ms, 1, std::numeric_limits<int>::max()));
}

} // namespace

RealClock::RealClock() { timer_.start(); }

int64_t RealClock::now_ms() const { return timer_.elapsed(); }

bool RealClock::wait_ms(int64_t ms, const std::function<bool()>& ready)
{
    if (ready && ready())
        return true;
    if (ms <= 0)
        return false;

    const int64_t end_ns = timer_.nsecsElapsed() + ms * 1'000'000;
    QEventLoop loop;
    bool woke = false;
    auto look = [&] {
        if (!woke && ready && ready()) {
            woke = true;
            loop.quit();
        }
    };

    // Every event the loop handles (the port's data, its errors, a window
    // event) ends with the loop about to sleep again: the moment to look.
    bool after_events = false;
    if (ready) {
        if (auto* dispatcher = QAbstractEventDispatcher::instance())
            after_events = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, look);
    }
    QTimer poll;
    if (ready && (!wake_source_ || !after_events)) {
        QObject::connect(&poll, &QTimer::timeout, &loop, look);
        poll.start(2);
    }

    // A coarse timer may fire up to 5 % early, which would cut a 300 ms
    // pause short; a precise one still counts in whole milliseconds, so the
    // deadline is checked against the nanosecond clock and re-armed.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        const int64_t left_ns = end_ns - timer_.nsecsElapsed();
        if (left_ns > 0)
            deadline.start(timer_ms((left_ns + 999'999) / 1'000'000));
        else
            loop.quit();
    });
    deadline.start(timer_ms(ms));
    loop.exec();
    return woke;
}

bool VirtualClock::wait_ms(int64_t ms, const std::function<bool()>& ready)
{
    const int64_t end = now_ + ms;
    while (true) {
        if (ready && ready())
            return true;
        if (now_ >= end)
            return false;
        advance(std::min(step_ms, end - now_));
    }
}

void VirtualClock::advance(int64_t ms)
{
    now_ += ms;
    if (on_advance)
        on_advance(now_);
}

} // namespace meridia
