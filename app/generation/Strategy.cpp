/*
 * Derives preview sizes, cache expiry and cache budget once from dpi and memory; 2 GiB, for
 * example, gives a budget near 205 MiB.
 */
#include "app/generation/Strategy.h"

#include "app/runtime/SystemInfo.h"

#include <algorithm>

Strategy::Strategy(const sSystemInfo& info)
{
    if (info.dpiX >= 144.0 || info.dpiY >= 144.0) {
        previewMinPixels = 512;
        previewMaxPixels = 4096;
    }
    if (double(info.memory) / 1048576.0 >= 8192.0)
        cacheExpiry = 60.0;
    cacheBudget = std::min<std::int64_t>(std::int64_t(double(info.memory) * 0.1), std::int64_t(536870912));
}
