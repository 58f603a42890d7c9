#pragma once

#include <cstdint>
#include <list>

namespace pdf {

// What the page scan of a document found, in scan order (see IPDFDocument::scanNextNPages).
struct ScanStats
{
    struct Entry
    {
        std::uint64_t pageIndex = 0; // the index the page reported when it was scanned
        std::uint64_t position = 0;  // the scan position at which it was recorded
        bool operator==(const Entry& o) const
        {
            return pageIndex == o.pageIndex && position == o.position;
        }
    };

    // Pages whose own dictionary has at least one annotation.
    std::list<Entry> withAnnotations;
    // Pages whose trim box has the reference page's proportions but another size.
    std::list<Entry> sameProportions;
    // Pages whose trim box has other proportions.
    std::list<Entry> otherProportions;
};

} // namespace pdf
