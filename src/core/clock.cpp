#include "clock.h"

#include <QEventLoop>
#include <QIODevice>
#include <QTimer>

namespace meridia {

RealClock::RealClock() { timer_.start(); }

int64_t RealClock::now_ms() const { return timer_.elapsed(); }

bool RealClock::wait_ms(int64_t ms, const std::function<bool()>& ready)
{
    if (ready && ready())
        return true;
    if (ms <= 0)
        return false;

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);

    bool woke = false;
    QMetaObject::Connection wake;
    if (wake_source_ && ready) {
        wake = QObject::connect(wake_source_, &QIODevice::readyRead, &loop, [&] {
            if (ready()) {
                woke = true;
                loop.quit();
            }
        });
    }
    // Sources without a wake signal (a simulated board in the same process)
    // are looked at every few milliseconds; the loop sleeps in between.
    QTimer poll;
    if (ready && !wake_source_) {
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (ready()) {
                woke = true;
                loop.quit();
            }
        });
        poll.start(2);
    }
    deadline.start(static_cast<int>(ms));
    loop.exec();
    if (wake)
        QObject::disconnect(wake);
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
