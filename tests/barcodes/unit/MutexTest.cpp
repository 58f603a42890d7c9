#include "barcodes/IMainText.h"
#include "barcodes/Mutex.h"

#include "barcodes/GeneratorsFactory.h"
#include "barcodes/IGenerator.h"
#include "barcodes/ZintBridge.h"
#include "barcodes/generators/Code93Generator.h"

#include "../common/FixedMeasurement.h"
#include "../common/RecordingCanvas.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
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

// Every encode enters libzint only under the process-wide lock: while this thread holds it, no
// encode on another thread can finish. Each generator of the factory is drawn with its initial
// settings, which all encode through libzint.
TEST(Mutex, EncodesWaitForTheProcessWideLock)
{
    struct Case
    {
        std::string name;
        std::function<bool()> encode;  // true when it produced something
    };
    std::vector<Case> cases{
        {"Code 93 placeholder row", [] {
             Code93Generator g;
             g.setMainText("");
             return !g.make().lines.empty();
         }},
        {"add-on", [] { return !makeAddonBarcodeData("12").lines.empty(); }},
    };
    static const GeneratorsFactory factory;
    for (const Generator& record : factory.all()) {
        cases.push_back({record.id, [id = record.id] {
                             const auto generator = factory.create(id);
                             // The vCard generator starts without data.
                             auto* text = dynamic_cast<IMainText*>(generator.get());
                             if (text && text->mainText().empty())
                                 text->setMainText("Sample");
                             const barcodestest::FixedMeasurement measurement;
                             barcodestest::RecordingCanvas canvas;
                             generator->draw(&canvas, &measurement, {0, 0});
                             return !canvas.rects.empty();
                         }});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> done{false};
        bool produced = false;
        getGlobalMutex()->Lock();
        std::thread worker([&] {
            produced = c.encode();
            done = true;
        });
        // An encode that bypassed the lock would finish well within this wait.
        const bool finishedWhileLocked = testsupport::waitUntil([&] { return done.load(); }, 200);
        getGlobalMutex()->Unlock();
        worker.join();
        EXPECT_FALSE(finishedWhileLocked);
        EXPECT_TRUE(done.load());
        EXPECT_TRUE(produced);
    }
}
