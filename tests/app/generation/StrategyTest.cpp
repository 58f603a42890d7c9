/*
 * Feeds made-up screen resolutions and memory sizes to the strategy and checks the preview and
 * cache limits it derives.
 */
#include "app/generation/Strategy.h"

#include "app/runtime/SystemInfo.h"

#include <gtest/gtest.h>

TEST(Strategy, LimitsFollowScreenAndMemory)
{
    struct Case
    {
        const char* what;
        double dpiX;
        double dpiY;
        std::int64_t mebibytes;
        int minPixels;
        int maxPixels;
        double expiry;
        std::int64_t budget;
    };
    // The budget is a tenth of the memory, rounded down and capped at 512 MiB: 4 GiB gives
    // 429496729, while a tenth of 8 GiB would be 858993459 and is cut to 536870912. One axis at
    // 144 dpi is enough for the larger pixel limits; 143.9 on both is not.
    const std::vector<Case> cases = {
        {"standard screen, 4 GiB", 96, 96, 4096, 256, 2048, 30, 429496729},
        {"retina by x, 8 GiB", 144, 72, 8192, 512, 4096, 60, 536870912},
        {"retina by y, 16 GiB", 100, 220, 16384, 512, 4096, 60, 536870912},
        {"just below 144 dpi and 8 GiB", 143.9, 143.9, 8191, 256, 2048, 30, 536870912},
        {"1 GiB", 96, 96, 1024, 256, 2048, 30, 107374182},
        {"no memory known", 0, 0, 0, 256, 2048, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sSystemInfo info(QList<sSystemInfo::sScreen>{});
        // Overwriting the fields makes the result depend on the table row and not on the machine
        // that runs the test.
        info.dpiX = c.dpiX;
        info.dpiY = c.dpiY;
        info.memory = c.mebibytes * 1048576;
        const Strategy strategy(info);
        EXPECT_EQ(strategy.previewMinPixels, c.minPixels);
        EXPECT_EQ(strategy.previewMaxPixels, c.maxPixels);
        EXPECT_EQ(strategy.mipmapMinPixels, 64);
        EXPECT_EQ(strategy.cacheExpiry, c.expiry);
        EXPECT_EQ(strategy.cacheBudget, c.budget);
    }
}
