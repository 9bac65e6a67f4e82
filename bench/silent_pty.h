#pragma once
// A serial port with nothing attached, as most desktop PCs have one: a
// pseudo-terminal whose far side stays open and never reads or writes, so
// a probe sent to it goes out and no reply ever comes.
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace meridia::bench {

class SilentPty {
public:
    SilentPty()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0)
            return;
        if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
            close(master_);
            master_ = -1;
            return;
        }
        if (const char* name = ptsname(master_))
            path_ = name;
    }
    ~SilentPty()
    {
        if (master_ >= 0)
            close(master_);
    }
    SilentPty(const SilentPty&) = delete;
    SilentPty& operator=(const SilentPty&) = delete;

    bool ok() const { return master_ >= 0 && !path_.empty(); }
    const std::string& path() const { return path_; }

private:
    int master_ = -1;
    std::string path_;
};

} // namespace meridia::bench
