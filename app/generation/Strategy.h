#pragma once

#include <cstdint>

struct sSystemInfo;

// Rendering and caching limits of the machine, derived once from its screens and memory.
class Strategy
{
public:
    explicit Strategy(const sSystemInfo& info);

    // Bounds of a preview's shorter and longer side in pixels; doubled on a screen of 144 dpi
    // or more.
    int previewMinPixels = 256;
    int previewMaxPixels = 2048;
    // Halved previews stop above this many pixels per side.
    int mipmapMinPixels = 64;
    // Seconds an unused cache entry is kept; 60 with 8 GiB of memory or more.
    double cacheExpiry = 30.0;
    // Preview bytes the cache keeps: a tenth of the memory, at most 512 MiB.
    std::int64_t cacheBudget = 0;
};
