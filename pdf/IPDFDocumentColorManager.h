#pragma once

#include <list>
#include <memory>

namespace pdf {

class ColorSpace;

// A document's colour manager: made with the document and owned by it.
class IPDFDocumentColorManager
{
public:
    virtual ~IPDFDocumentColorManager() = default;

    // The spot colours the document's pages use, one new Separation colour space per name,
    // ordered by the names' bytes. Reflects the pages at the time the document was loaded.
    virtual std::list<std::shared_ptr<pdf::ColorSpace>> separationColors() const = 0;
};

} // namespace pdf
