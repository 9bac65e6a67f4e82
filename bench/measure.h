#pragma once
// The clocks the benchmarks read: wall time, the CPU time of this process
// and of the children it waited for, and the median of several rounds.
#include <algorithm>
#include <ctime>
#include <sys/resource.h>
#include <sys/time.h>

namespace meridia::bench {

inline double now_ms()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

inline double cpu_seconds(const rusage& u) { return seconds(u.ru_utime) + seconds(u.ru_stime); }

inline double cpu_seconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return cpu_seconds(u);
}

inline double child_cpu_seconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return cpu_seconds(u);
}

// The middle of a set of measurements (the mean of the two middle ones
// for an even count). Rounds taken while other work shares the cores
// scatter upwards; the median keeps the odd slow one from counting.
template <typename List>
double median(List values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace meridia::bench
