#pragma once

// Timing helpers shared by the per-frame benchmarks.

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

#ifdef __linux__
#include <sched.h>
#include <time.h>
#endif

namespace pavexa::bench {

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double worst(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

// Processor time of the whole process in milliseconds: on a shared machine this is what one
// core spends on a frame, whatever else runs. Wall time where that is not available.
inline double processMs() {
#ifdef __linux__
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
#else
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.nsecsElapsed() / 1e6;
#endif
}

// Keeps the whole process on the core it runs on, so the painter's helper threads share it.
inline void pinToOneCore() {
#ifdef __linux__
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof(one), &one);
#endif
}

}  // namespace pavexa::bench
