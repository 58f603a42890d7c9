#pragma once

#include <QImage>

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

namespace Poppler {
class Page;
}

namespace pdf::backend {

class Page;

// The one-page copies through which a document's pages are rasterised with Poppler. A copy
// holds the page's content, its resources and group, the page's MediaBox and nothing else (no
// CropBox, rotation or annotations), with the source's optional-content properties; it is made
// in memory from the qpdf object model under the document's backend lock and opened once with
// Poppler.
//
// The most recently used copies are kept, at most `maxCount` of them and, beyond the newest,
// at most `maxBytes` of copied PDF. A copy evicted while it renders lives until that render
// ends. Each copy has its own lock: two threads render pages of one document at once, and the
// same page one after the other.
class PageCopyCache
{
public:
    static constexpr std::size_t defaultMaxCount = 8;
    static constexpr std::size_t defaultMaxBytes = std::size_t(256) << 20;

    explicit PageCopyCache(std::size_t maxCount = defaultMaxCount,
                           std::size_t maxBytes = defaultMaxBytes);
    ~PageCopyCache();
    PageCopyCache(const PageCopyCache&) = delete;
    PageCopyCache& operator=(const PageCopyCache&) = delete;

    // Calls `render` with the Poppler page of the copy of `page`, made on first use, while
    // holding the copy's lock. Throws toolbox::error::exception
    // "Page with index = <i>can not be loaded." when the copy cannot be made or opened.
    void withPage(const Page& page, const std::function<void(Poppler::Page&)>& render);

    // What Poppler's renderToImage gives for the copy of `page` with these arguments (rotation
    // in degrees). The page editor redraws the same view whenever an element moves, so each copy
    // keeps its few latest renders (at most `maxRendersPerCopy`, `maxRenderBytes` together) and
    // hands out a shared copy of an equal one. Throws as withPage.
    QImage render(const Page& page, double xResolution, double yResolution, int x, int y, int width,
                  int height, int rotation);
    static constexpr std::size_t maxRendersPerCopy = 2;
    static constexpr std::size_t maxRenderBytes = std::size_t(64) << 20;

    // The number of copies kept.
    std::size_t size() const;
    // Releases every copy that is not rendering now.
    void clear();

private:
    struct Entry;
    // Runs `use` on the entry of `page`, its copy made and opened, under the entry's lock.
    void withEntry(const Page& page, const std::function<void(Entry&)>& use);
    // Removes the least recently used entries beyond the bounds; the newest always stays.
    void evict();

    std::size_t m_maxCount;
    std::size_t m_maxBytes;
    mutable std::mutex m_mutex;
    // Most recently used first.
    std::list<std::shared_ptr<Entry>> m_entries;
};

} // namespace pdf::backend
