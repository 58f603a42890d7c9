#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

// Timed phases of the plain benchmark executables, each with the peak resident size it reached
// (read from /proc, so Linux only).
namespace benchsupport {

// A size line of /proc/self/status in KiB ("VmHWM:", the peak since the last reset, or "VmRSS:").
inline long statusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::strlen(key)));
    return -1;
}

inline long peakRssKiB()
{
    return statusKiB("VmHWM:");
}

inline long rssKiB()
{
    return statusKiB("VmRSS:");
}

// Starts a new peak at the current resident size.
inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The highest peak any finished phase saw.
inline long processPeakKiB = 0;

// Prints its time and peak resident size when it ends.
struct Phase
{
    using Clock = std::chrono::steady_clock;

    explicit Phase(const char* name)
        : name(name)
    {
        resetPeak();
        startRss = rssKiB();
    }
    ~Phase()
    {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const long peak = peakRssKiB();
        processPeakKiB = std::max(processPeakKiB, peak);
        std::printf("%-28s %10.1f ms   peak RSS %8.1f MiB (at start %8.1f MiB)\n", name, ms, peak / 1024.0,
                    startRss / 1024.0);
        std::fflush(stdout);
    }
    Phase(const Phase&) = delete;
    Phase& operator=(const Phase&) = delete;

    double seconds() const { return std::chrono::duration<double>(Clock::now() - start).count(); }

    const char* name;
    long startRss = 0;
    Clock::time_point start = Clock::now();
};

} // namespace benchsupport
