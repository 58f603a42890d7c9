#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <sys/resource.h>

// Timed phases of the plain benchmark executables, each with the processor time of all its
// threads (steadier than the wall time on a shared machine) and the peak resident size it
// reached (read from /proc, so Linux only).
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

// User and system time of the whole process so far.
inline double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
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
        std::printf("%-28s %10.1f ms   peak RSS %8.1f MiB (at start %8.1f MiB)   cpu %.0f ms\n", name, ms,
                    peak / 1024.0, startRss / 1024.0, processCpuMs() - startCpu);
        std::fflush(stdout);
    }
    Phase(const Phase&) = delete;
    Phase& operator=(const Phase&) = delete;

    double seconds() const { return std::chrono::duration<double>(Clock::now() - start).count(); }

    const char* name;
    long startRss = 0;
    double startCpu = processCpuMs();
    Clock::time_point start = Clock::now();
};

} // namespace benchsupport
