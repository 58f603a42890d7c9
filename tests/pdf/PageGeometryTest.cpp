/*
 * Checks the page box arithmetic, the scoped mutex lock and the numeric values of the page sides.
 * The geometry tests give a fake page fixed boxes and a rotation, then compare whole rectangles
 * written as left, bottom, right, top. The lock tests check release at the end of a scope and
 * during an exception, and that locks exclude each other only on the same mutex.
 */
#include "pdf/PageGeometry.h"

#include "pdf/IPDFPage.h"
#include "pdf/NamedLock.h"
#include "pdf/PageSide.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

using pdf::ePageBoxType;
using Rect = pdf::RectTemplate<double>;

namespace {

// A page with fixed boxes and rotation.
class FakePage : public pdf::IPDFPage
{
public:
    // The initialiser order matters, because getBox() uses the enum value as an index. Bleed comes
    // before trim, and the fifth slot repeats the crop box.
    FakePage(int rotation, Rect media, Rect crop, Rect bleed, Rect trim)
        : m_rotation(rotation), m_boxes{media, crop, bleed, trim, crop}
    {
    }
    // For tests that don't care about bleed and trim: both equal the crop box.
    FakePage(int rotation, Rect media, Rect crop) : FakePage(rotation, media, crop, crop, crop) {}

    const pdf::IPDFDocument* document() const override { return nullptr; }
    pdf::IPDFDocument* document() override { return nullptr; }
    void preload() const override {}
    std::size_t pageIndex() const override { return 0; }
    Rect getBox(ePageBoxType type) const override { return m_boxes[static_cast<int>(type)]; }
    int getRotation() const override { return m_rotation; }
    double getRastersWeight() const override { return 0; }
    bool hasAnnotations() const override { return false; }

private:
    int m_rotation;
    std::array<Rect, 5> m_boxes;
};

} // namespace

TEST(PageGeometry, RotatedPageBoxTable)
{
    const Rect media{0, 0, 600, 800};
    struct Case
    {
        const char* label;
        FakePage page;
        ePageBoxType type;
        Rect expected;
    };
    // Boxes are turned within the media box. At 180 degrees {10, 20, 500, 700} becomes {600 - 500,
    // 800 - 700, 600 - 10, 800 - 20} = {100, 100, 590, 780}. The symmetric crop before it looks
    // the same turned or not, so it can't prove the turn by itself. A media box off the origin
    // keeps its lower left corner and swaps its sides. A box reaching outside the media is not
    // cut: left -10 becomes top 600 + 10 = 610.
    const Case cases[] = {
        {"rotation 0 keeps crop", FakePage(0, media, {10, 20, 500, 700}), ePageBoxType::CropBox, {10, 20, 500, 700}},
        {"90 media", FakePage(90, media, media), ePageBoxType::MediaBox, {0, 0, 800, 600}},
        {"90 crop", FakePage(90, media, {10, 20, 590, 780}), ePageBoxType::CropBox, {20, 10, 780, 590}},
        {"180 media", FakePage(180, media, media), ePageBoxType::MediaBox, media},
        {"180 symmetric crop", FakePage(180, media, {10, 20, 590, 780}), ePageBoxType::CropBox, {10, 20, 590, 780}},
        {"180 crop", FakePage(180, media, {10, 20, 500, 700}), ePageBoxType::CropBox, {100, 100, 590, 780}},
        {"270 crop", FakePage(270, media, {10, 20, 500, 700}), ePageBoxType::CropBox, {100, 10, 780, 500}},
        {"90 media off origin", FakePage(90, {50, 60, 650, 860}, {50, 60, 650, 860}), ePageBoxType::MediaBox, {50, 60, 850, 660}},
        {"90 box outside media", FakePage(90, media, {-10, 0, 600, 800}), ePageBoxType::CropBox, {0, 0, 800, 610}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(pdf::rotatedPageBox(c.page, c.type), c.expected);
    }
}

TEST(PageGeometry, EffectivePageBoxCutsTrimAndBleedToCrop)
{
    const Rect media{0, 0, 600, 800};
    struct Case
    {
        const char* label;
        FakePage page;
        Rect trim;
        Rect bleed;
    };
    // The page takes bleed before trim, but the expected values list trim first. Trim is cut to
    // the crop box: {100, 100, 550, 750} ends at 500 and 700. Bleed is cut likewise but never ends
    // up smaller than trim, so {50, 50, 550, 750} grows to {20, 20, 580, 780}. A trim box that
    // misses the crop box entirely stays as it is, and bleed then stretches to cover it, giving
    // {0, 0, 300, 300}.
    const Case cases[] = {
        {"all equal", FakePage(0, media, media), media, media},
        {"trim partly outside crop", FakePage(0, media, {0, 0, 500, 700}, {0, 0, 500, 700}, {100, 100, 550, 750}),
         {100, 100, 500, 700}, {0, 0, 500, 700}},
        {"bleed smaller than trim", FakePage(0, media, media, {50, 50, 550, 750}, {20, 20, 580, 780}),
         {20, 20, 580, 780}, {20, 20, 580, 780}},
        {"bleed beyond crop", FakePage(0, media, {10, 10, 590, 790}, {0, 0, 600, 800}, {20, 20, 580, 780}),
         {20, 20, 580, 780}, {10, 10, 590, 790}},
        {"trim disjoint from crop", FakePage(0, media, {0, 0, 100, 100}, {0, 0, 100, 100}, {200, 200, 300, 300}),
         {200, 200, 300, 300}, {0, 0, 300, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto boxes = pdf::effectivePageBox(c.page);
        EXPECT_EQ(boxes.first, c.trim);
        EXPECT_EQ(boxes.second, c.bleed);
    }
}

TEST(NamedLock, HoldsTheMutexForItsScope)
{
    std::mutex mutex;
    {
        auto owner = pdf::NamedLock::acquire(mutex, "test scope");
        EXPECT_EQ(owner->name(), "test scope");
        EXPECT_FALSE(mutex.try_lock());
    }
    // A successful try_lock() takes the mutex, so it must be unlocked before the next part can
    // acquire it.
    EXPECT_TRUE(mutex.try_lock());
    mutex.unlock();

    // Leaving by an exception must free the mutex as well, through the destruction of the owner
    // during unwinding.
    try {
        auto owner = pdf::NamedLock::acquire(mutex, "throwing scope");
        throw std::runtime_error("leave");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(mutex.try_lock());
    mutex.unlock();
    // Releasing null must be accepted without a crash; there is nothing to compare afterwards.
    pdf::NamedLock::release(nullptr);
}

TEST(NamedLock, SerialisesOneMutexButNotTwo)
{
    std::mutex shared;
    std::mutex other;
    std::atomic<int> inside{0};
    std::atomic<int> overlap{0};
    auto worker = [&] {
        for (int i = 0; i < 200; ++i) {
            // The owner lives until the end of the loop body, so the counter goes up and down
            // again while the lock is held. Without mutual exclusion the second thread could see a
            // count of 2.
            auto owner = pdf::NamedLock::acquire(shared, "worker");
            if (++inside > 1)
                ++overlap;
            // Giving up the time slice inside the locked region makes an overlap more likely to
            // show if the lock fails.
            std::this_thread::yield();
            --inside;
        }
    };
    std::thread a(worker), b(worker);
    a.join();
    b.join();
    EXPECT_EQ(overlap.load(), 0);

    // This thread keeps the first mutex while another thread locks the second one.
    auto held = pdf::NamedLock::acquire(shared, "held");
    std::thread c([&] { auto owner = pdf::NamedLock::acquire(other, "other document"); });
    c.join(); // would never end if locks on different mutexes waited for each other
}

TEST(PageSide, ValuesAreTheStoredNumbers)
{
    // Mark runs keep their side as a number; the four values are fixed.
    EXPECT_EQ(static_cast<int>(pdf::ePageSide::Left), 0);
    // The numbers run clockwise from the left side. Reordering or inserting a value would change
    // the meaning of numbers already kept.
    EXPECT_EQ(static_cast<int>(pdf::ePageSide::Top), 1);
    EXPECT_EQ(static_cast<int>(pdf::ePageSide::Right), 2);
    EXPECT_EQ(static_cast<int>(pdf::ePageSide::Bottom), 3);
}
