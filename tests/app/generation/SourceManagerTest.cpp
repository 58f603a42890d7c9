/*
 * Drives the source cache through replaced hooks, so that time, file opening, rendering and limits
 * are under the test's control. A lookup by path opens a file or returns the cached entry and
 * marks it as used; clearUsed and releaseUnused then decide what is dropped by mark, age and
 * preview bytes. Permanent entries are keyed by document and page and outlive that eviction. The
 * last tests cover the file limit during a run and use of one cache from two threads.
 */
#include "app/generation/SourceManager.h"

#include "GenerationTestSupport.h"
#include "app/generation/PdfServices.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFLibrary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using pdf::SourceManager;

namespace {

// A cache with a hand-driven clock whose files are one-page PDFs and whose previews are grey
// images of a chosen size.
struct CacheFixture
{
    // The hooks capture this and read the members when they are called, so the fixture has to stay
    // where it is for as long as the cache may call them.
    CacheFixture(QSize previewSize = {300, 300}, std::int64_t budget = 1 << 30, double expiry = 30)
    {
        generationtest::startServices();
        const QByteArray pdf = generationtest::makePdf({{100, 100}});
        SourceManager::Hooks hooks;
        hooks.now = [this] { return now; };
        // The cache opens and renders outside its own lock, on either thread.
        hooks.open = [this, pdf](const QString& path, bool jpeg) {
            {
                std::lock_guard<std::mutex> lock(hookMutex);
                opened.push_back({path, jpeg});
            }
            // The bytes are the same for each path; just the document's name differs, so no test
            // file has to exist on disk.
            return PdfServices::instance().library()->loadDocument(pdf, path.toStdString());
        };
        hooks.render = [this](const std::shared_ptr<pdf::IPDFPage>&, bool alpha) {
            // The two values the tests read back are atomic, so they can be set before the lock is
            // taken.
            ++renders;
            lastAlpha = alpha;
            std::lock_guard<std::mutex> lock(hookMutex);
            QImage image(preview, QImage::Format_Grayscale8);
            image.fill(128);
            return image;
        };
        // The constructor's parameters have the same names as the members, so this-> is needed to
        // read the member at call time and not a parameter that is gone by then.
        hooks.budget = [this] { return this->budget; };
        hooks.expirySeconds = [this] { return this->expiry; };
        hooks.mipmapMinPixels = [] { return 64; };
        preview = previewSize;
        this->budget = budget;
        this->expiry = expiry;
        cache = std::make_shared<SourceManager>(hooks);
    }

    // Fractions are kept to the millisecond, and a negative value turns the clock back: -1 becomes
    // -1000 ms.
    void advance(double seconds) { now += std::chrono::milliseconds(std::int64_t(seconds * 1000)); }

    std::chrono::steady_clock::time_point now{};
    QSize preview;
    std::int64_t budget;
    double expiry;
    std::atomic<int> renders{0};
    std::atomic<bool> lastAlpha{false};
    std::mutex hookMutex;
    std::vector<std::pair<QString, bool>> opened;
    std::shared_ptr<SourceManager> cache;
};

} // namespace

TEST(SourceManager, OpensFilesByTheirSuffix)
{
    CacheFixture fixture;
    struct Case
    {
        QString path;
        std::string outcome;  // "pdf", "jpeg" or the error
    };
    const std::vector<Case> cases = {
        {"/x/a.pdf", "pdf"},
        {"/x/b.AI", "pdf"},
        {"/x/c.JPG", "jpeg"},
        {"/x/d.jpeg", "jpeg"},
        {"/x/e.png", "Unsupported file format: '/x/e.png'"},
        {"/x/noSuffix", "Unsupported file format: '/x/noSuffix'"},
        {QString::fromUtf8("/x/f\u00fc.Tif"), "Unsupported file format: '/x/f\u00fc.Tif'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The cache lives on through the loop, so the record of opened files is emptied to count
        // this case's calls alone.
        fixture.opened.clear();
        const std::string error = generationtest::errorOf([&] { fixture.cache->source(c.path); });
        if (c.outcome == "pdf" || c.outcome == "jpeg") {
            EXPECT_EQ(error, "no error");
            ASSERT_EQ(fixture.opened.size(), 1u);
            // The flag handed to the open hook tells JPEG files from PDF ones; .AI files take the
            // PDF way, and the suffix is matched without regard to case.
            EXPECT_EQ(fixture.opened[0].second, c.outcome == "jpeg");
            EXPECT_TRUE(fixture.cache->contains(c.path));
        } else {
            EXPECT_EQ(error, c.outcome);
            // An unsupported suffix has to fail before the open hook is called and must leave no
            // entry behind.
            EXPECT_TRUE(fixture.opened.empty());
            EXPECT_FALSE(fixture.cache->contains(c.path));
        }
    }
}

TEST(SourceManager, OneEntryPerFileAndHitsKeepTheirAge)
{
    CacheFixture fixture;
    const auto first = fixture.cache->source("/x/a.pdf");
    // 40 seconds is past the fixture's default expiry of 30, so the entry is already too old when
    // the second lookup hits it.
    fixture.advance(40);
    const auto second = fixture.cache->source("/x/a.pdf");
    EXPECT_EQ(first, second);
    EXPECT_EQ(fixture.opened.size(), 1u);
    EXPECT_EQ(fixture.cache->find("/x/a.pdf"), first);
    EXPECT_EQ(fixture.cache->find("/x/other.pdf"), nullptr);
    // The hit did not make it younger: unmarked, it has expired.
    fixture.cache->clearUsed();
    // The lookups marked the entry as used, which would protect it; with the mark cleared, its age
    // of 40 seconds counts from the first opening.
    fixture.cache->releaseUnused();
    EXPECT_FALSE(fixture.cache->contains("/x/a.pdf"));
    // Held by its caller, it still works.
    EXPECT_EQ(first->document()->pageCount(), 1u);
    EXPECT_EQ(first->image().size(), QSize(300, 300));
}

TEST(SourceManager, ScaledImagesAreHalvedFromTheBase)
{
    struct Case
    {
        QSize base;
        double scale;
        QSize expected;
    };
    // The step from half to quarter size lies between 0.34 and 1/3. Halving stops while the
    // shorter side is still above the 64 pixels of the hook: 1024 x 512 ends at 256 x 128, as 128
    // x 64 would reach the limit, and 300 ends at 75, as the next would be 37. Zero and negative
    // scales give the base image.
    const std::vector<Case> cases = {
        {{1024, 512}, 1.0, {1024, 512}}, {{1024, 512}, 0.75, {1024, 512}}, {{1024, 512}, 0.5, {512, 256}},
        {{1024, 512}, 0.34, {512, 256}}, {{1024, 512}, 1.0 / 3, {256, 128}}, {{1024, 512}, 0.25, {256, 128}},
        {{1024, 512}, 0.01, {256, 128}}, {{1024, 512}, 0, {1024, 512}},  {{1024, 512}, -2, {1024, 512}},
        {{300, 300}, 0.5, {150, 150}},   {{300, 300}, 0.25, {75, 75}},   {{300, 300}, 0.001, {75, 75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.base.width()) + " at " + std::to_string(c.scale));
        CacheFixture fixture(c.base);
        const auto entry = fixture.cache->source("/x/a.pdf");
        EXPECT_EQ(entry->scaledImage(c.scale).size(), c.expected);
        // Smaller levels are derived from the one rendered base, so the page is not rendered again
        // for them.
        EXPECT_EQ(fixture.renders, 1);
        EXPECT_TRUE(fixture.lastAlpha);
    }
    // The cache counts every level's bytes.
    CacheFixture fixture({300, 300});
    const auto entry = fixture.cache->source("/x/a.pdf");
    // One request for a small scale builds the levels on the way down too: 300, 150 and 75 pixels.
    entry->scaledImage(0.1);
    EXPECT_EQ(fixture.cache->previewBytes(), entry->scaledImage(1).sizeInBytes() + entry->scaledImage(0.5).sizeInBytes()
                                                 + entry->scaledImage(0.25).sizeInBytes());
    EXPECT_EQ(fixture.renders, 1);
}

TEST(SourceManager, EvictionDropsTheOldestUnmarkedWhileOverBudget)
{
    // Previews of 60 bytes; budget 100.
    CacheFixture fixture({60, 1}, 100, 30);
    // Opens a.pdf at time 0 and keeps its document for the permanent entry below; the first pass
    // of the loop is then a hit.
    const auto document = fixture.cache->source("/x/a.pdf")->document();
    for (const char* path : {"/x/a.pdf", "/x/b.pdf", "/x/c.pdf"}) {
        fixture.cache->source(path)->image();
        fixture.advance(2);
    }
    fixture.advance(-1);  // ages 5, 3 and 1 seconds
    fixture.cache->clearUsed();
    // 180 bytes are held against a budget of 100. Dropping a.pdf leaves 120, still too many;
    // dropping b.pdf leaves 60, so c.pdf stays. None has reached the expiry of 30 seconds.
    fixture.cache->releaseUnused();
    EXPECT_FALSE(fixture.cache->contains("/x/a.pdf"));
    EXPECT_FALSE(fixture.cache->contains("/x/b.pdf"));
    EXPECT_TRUE(fixture.cache->contains("/x/c.pdf"));
    EXPECT_EQ(fixture.cache->previewBytes(), 60);

    const auto permanent = fixture.cache->permanentSource(document, 0);
    permanent->image();
    EXPECT_FALSE(fixture.lastAlpha);  // artwork pages render opaque
    // The preview of the permanent entry counts as well: 60 for c.pdf and 60 for this page.
    EXPECT_EQ(fixture.cache->previewBytes(), 120);

    // Expired unmarked entries go under budget too; marked and permanent ones stay.
    fixture.advance(100);
    fixture.cache->source("/x/d.pdf");
    fixture.cache->clearUsed();
    // This hit sets the mark again after clearUsed, while c.pdf is left unmarked at an age of 101
    // seconds.
    fixture.cache->source("/x/d.pdf");
    fixture.cache->releaseUnused();
    EXPECT_FALSE(fixture.cache->contains("/x/c.pdf"));
    EXPECT_TRUE(fixture.cache->contains("/x/d.pdf"));
    // What remains is d.pdf and the permanent page.
    EXPECT_EQ(fixture.cache->entryCount(), 2u);
}

TEST(SourceManager, PermanentEntriesBelongToTheirDocument)
{
    CacheFixture fixture;
    const QByteArray pdf = generationtest::makePdf({{100, 100}, {50, 50}});
    const auto library = PdfServices::instance().library();
    const auto one = library->loadDocument(pdf, "one");
    const auto two = library->loadDocument(pdf, "two");

    // Both documents are loaded from the same bytes, so the entries can be told apart by document
    // identity but not by content. Page 1 is the 50 x 50 one.
    const auto a = fixture.cache->permanentSource(one, 1);
    EXPECT_EQ(fixture.cache->permanentSource(one, 1), a);
    EXPECT_NE(fixture.cache->permanentSource(one, 0), a);
    const auto b = fixture.cache->permanentSource(two, 1);
    EXPECT_NE(b, a);
    EXPECT_EQ(b->document(), two);
    EXPECT_EQ(a->size(), QSizeF(50, 50));

    // remove drops only the entry it is given.
    fixture.cache->remove(a);
    const auto again = fixture.cache->permanentSource(one, 1);
    EXPECT_NE(again, a);
    // The entry a is no longer cached, though its document and page match those of the new one.
    // Removing it again must not take the new entry away.
    fixture.cache->remove(a);
    EXPECT_EQ(fixture.cache->permanentSource(one, 1), again);
    fixture.cache->remove(nullptr);
    // Removing null changes nothing. The three entries are pages 0 and 1 of the first document and
    // page 1 of the second.
    EXPECT_EQ(fixture.cache->entryCount(), 3u);
}

TEST(SourceManager, RunsKeepAtMost64Files)
{
    CacheFixture fixture({10, 10});
    const auto artwork = fixture.cache->permanentSource(fixture.cache->source("/x/keep.pdf")->document(), 0);
    std::vector<std::shared_ptr<pdf::ISourceProvider>> held;
    {
        // The file limit holds for as long as this object lives, hence the inner block.
        auto run = fixture.cache->beginRun();
        for (int i = 0; i < 100; ++i) {
            held.push_back(fixture.cache->source(QStringLiteral("/x/%1.pdf").arg(i)));
            held.back()->image();
            // A file used on every row stays.
            fixture.cache->source("/x/keep.pdf");
        }
        // The 64 files are keep.pdf and 63 numbered ones; the permanent artwork entry comes on top
        // and is not counted against the limit.
        EXPECT_EQ(fixture.cache->entryCount(), 64u + 1u);
        EXPECT_TRUE(fixture.cache->contains("/x/keep.pdf"));
        EXPECT_TRUE(fixture.cache->contains("/x/99.pdf"));
        EXPECT_FALSE(fixture.cache->contains("/x/0.pdf"));
        // The preview of keep.pdf was not asked for, nor that of the artwork, so 63 of the entries
        // hold an image.
        EXPECT_EQ(fixture.cache->previewBytes(), 63 * held.back()->image().sizeInBytes());
    }
    // Evicted entries stay valid for their holders.
    EXPECT_EQ(held.front()->document()->pageCount(), 1u);
    EXPECT_EQ(held.front()->image().size(), QSize(10, 10));
    // Outside a run the cache grows again.
    fixture.cache->source("/x/more.pdf");
    EXPECT_EQ(fixture.cache->entryCount(), 66u);
    EXPECT_EQ(artwork, fixture.cache->permanentSource(artwork->document(), 0));
}

// The editor thread paints and evicts while the generation thread looks files up and renders.
// Meant for a ThreadSanitizer build (STUBCRAFT_SANITIZE=thread); plain builds check the result.
TEST(SourceManager, TwoThreadsShareTheCache)
{
    // A 128 x 128 grey preview takes 16384 bytes, so about twelve fit the budget and eviction is
    // frequent. The clock is not moved here, so entries do not expire and both threads can read it
    // without a lock.
    CacheFixture fixture({128, 128}, 200000, 0.5);
    const auto artwork = fixture.cache->permanentSource(fixture.cache->source("/x/art.pdf")->document(), 0);
    std::atomic<bool> failed{false};
    std::thread worker([&] {
        try {
            auto run = fixture.cache->beginRun();
            for (int i = 0; i < 400; ++i) {
                // 80 different files exceed the run's limit of 64, so this thread evicts as well
                // while the other one does.
                const auto entry = fixture.cache->source(QStringLiteral("/x/%1.pdf").arg(i % 80));
                if (entry->scaledImage(i % 2 ? 0.5 : 1).isNull() || !entry->document())
                    failed = true;
                fixture.cache->find(QStringLiteral("/x/%1.pdf").arg(i % 7));
            }
        } catch (...) {
            failed = true;
        }
    });
    for (int i = 0; i < 400; ++i) {
        fixture.cache->clearUsed();
        artwork->scaledImage(0.25);
        fixture.cache->source(QStringLiteral("/x/%1.pdf").arg(i % 5))->image();
        fixture.cache->releaseUnused();
        if (i % 50 == 0)
            fixture.cache->remove(fixture.cache->find("/x/3.pdf"));
    }
    worker.join();
    EXPECT_FALSE(failed);
    // The artwork entry must have outlived both kinds of eviction and the removals.
    EXPECT_TRUE(fixture.cache->contains(SourceManager::permanentKey(*artwork->document(), 0)));
}
