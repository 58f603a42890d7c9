#include "barcodes/Mutex.h"

#include "barcodes/generators/Code93Generator.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace BarcodesLib;

TEST(Mutex, OneProcessWideLockForEveryThread)
{
    std::vector<Mutex*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = getGlobalMutex(); });
    for (auto& t : threads)
        t.join();
    for (Mutex* m : seen)
        EXPECT_EQ(m, getGlobalMutex());
}

TEST(Mutex, LockerReleasesOnEveryPath)
{
    try {
        MutexLocker lock(getGlobalMutex());
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error&) {
    }
    // Not recursive: this would deadlock if the lock had been kept.
    MutexLocker again(getGlobalMutex());
}

TEST(Mutex, ConcurrentEncodesGiveTheSameRows)
{
    Code93Generator reference;
    reference.setMainText("PARALLEL 93");
    const BarcodeData expected = reference.make();
    ASSERT_EQ(expected.error, 0);

    std::vector<std::thread> threads;
    std::vector<char> same(6, 0);  // not vector<bool>: each thread writes its own byte
    for (size_t i = 0; i < same.size(); ++i) {
        threads.emplace_back([&same, &expected, i] {
            Code93Generator g;
            g.setMainText("PARALLEL 93");
            bool ok = true;
            for (int n = 0; n < 50; ++n)
                ok = ok && g.make().lines == expected.lines;
            same[i] = ok;
        });
    }
    for (auto& t : threads)
        t.join();
    for (char ok : same)
        EXPECT_TRUE(ok);
}
