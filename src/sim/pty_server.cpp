/*
 * Connects a VirtualBoard to a pseudo-terminal. open creates the raw 9600-baud pty and a wake
 * pipe, then opens the board's host side. serve loops, writing each board byte that is due to the
 * master and waiting in ppoll for PC input, the next due byte, or a byte that stop puts in the
 * wake pipe. Board times are microseconds since open.
 */
#include "pty_server.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace meridia {

namespace {

int64_t steady_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool write_all(int fd, const uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // The master is non-blocking, so a full pty returns EAGAIN; waiting up to 100 ms for
            // room and trying again keeps the reply whole.
            if (errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 100);
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

PtyBoardServer::PtyBoardServer(VirtualBoard& board, bool realtime) : board_(board), realtime_(realtime)
{
    board_.set_paced(realtime_);
}

PtyBoardServer::~PtyBoardServer()
{
    close_pty();
    for (int& fd : wake_) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

bool PtyBoardServer::open(std::string* error)
{
    termios raw{};
    cfmakeraw(&raw);
    cfsetispeed(&raw, B9600);
    cfsetospeed(&raw, B9600);
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
        if (error)
            *error = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    // The wake pipe lets stop interrupt ppoll; it is non-blocking so that stop never blocks in a
    // signal handler when the pipe is full.
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        if (error)
            *error = std::string("pipe: ") + std::strerror(errno);
        close_pty();
        return false;
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    slave_path_ = name;
    epoch_ns_ = steady_ns();
    board_.host_open(now_us());
    return true;
}

int64_t PtyBoardServer::now_us() const
{
    return (steady_ns() - epoch_ns_) / 1000;
}

void PtyBoardServer::stop()
{
    if (wake_[1] >= 0) {
        const char c = 'x';
        // write is async-signal-safe; the byte only has to make the pipe readable.
        [[maybe_unused]] ssize_t n = ::write(wake_[1], &c, 1);
    }
}

void PtyBoardServer::close_pty()
{
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
    master_ = slave_ = -1;
}

void PtyBoardServer::serve()
{
    if (master_ < 0)
        return;
    uint8_t buffer[512];
    while (board_.attached()) {
        // Hand out whatever is due, then sleep until the next byte is or
        // the PC sends something.
        const int64_t now = now_us();
        std::size_t n;
        while ((n = board_.host_read(buffer, sizeof buffer, now)) > 0) {
            if (!write_all(master_, buffer, n))
                break;
        }
        timespec timeout{};
        timespec* wait = nullptr;
        // With no reply pending the wait is unbounded; otherwise it ends when the next byte falls
        // due, so 2,345,678 us ahead gives 2 s and 345,678,000 ns.
        if (const auto due = board_.next_due_us()) {
            const int64_t us = std::max<int64_t>(0, *due - now);
            timeout.tv_sec = static_cast<time_t>(us / 1'000'000);
            timeout.tv_nsec = static_cast<long>(us % 1'000'000) * 1000;
            wait = &timeout;
        }

        pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int ready = ::ppoll(fds, 2, wait, nullptr);
        // EINTR, as from a signal whose handler calls stop, just runs the loop again, where the
        // next ppoll then sees the wake pipe.
        if (ready < 0 && errno != EINTR)
            break;
        if (fds[1].revents & POLLIN)
            break;
        if (fds[0].revents & POLLIN) {
            const ssize_t got = ::read(master_, buffer, sizeof buffer);
            // A fresh time is taken because ppoll may have slept since now was read.
            if (got > 0)
                board_.host_write(buffer, static_cast<std::size_t>(got), now_us());
        }
    }
    close_pty();
}

} // namespace meridia
