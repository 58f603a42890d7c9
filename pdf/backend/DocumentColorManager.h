#pragma once

#include "pdf/IPDFDocumentColorManager.h"
#include "pdf/backend/OutputColor.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <memory>
#include <string>

namespace pdf {
class Color;
class ColorSpace;
} // namespace pdf

namespace pdf::backend {

class Document;

// A document's colour manager: converts the program's colours for pages of its document and
// lists the Separation colour spaces its pages use. Made and owned by the document, which it
// refers to without owning; its scan runs once, in the constructor, or for a document that no
// other thread can see yet (the writer's output) when the separations are first asked for.
class DocumentColorManager : public pdf::IPDFDocumentColorManager
{
public:
    enum class eScan { Now, WhenAsked };

    // Keeps the document and scans its pages (under the document's named lock), or with
    // eScan::WhenAsked leaves the scan to the first separationColors() call, which takes only
    // the backend lock (so a caller holding the document's lock does not wait for itself).
    explicit DocumentColorManager(Document* document, eScan scan = eScan::Now);
    ~DocumentColorManager() override;

    // Collects the Separation spaces of every page's resources (inherited ones included), of
    // images and of forms, recursively; the last array found for a name wins. Damaged pages are
    // skipped with a warning.
    void scanForSeparationColorspaces();

    // One new colour space per separation name, in name order. A colour space the converter
    // cannot read (nested too deeply, referring to itself) is left out with a logged warning.
    std::list<std::shared_ptr<pdf::ColorSpace>> separationColors() const override;

    // The colour with its colour space written into this document as new indirect objects (on
    // every call); a null colour for a null or invalid colour, or a colour space this backend
    // cannot name. Throws the converter's std::runtime_error for values it cannot write.
    OutputColor colorFromPDFColor(std::shared_ptr<pdf::Color> color) const;
    // The colour back in the program's form (colour space read back, references resolved);
    // null for a null colour.
    std::shared_ptr<pdf::Color> pdfColorFromOutputColor(const OutputColor& color) const;
    // The colour space written into this document as a new indirect object.
    QPDFObjectHandle createColorspaceObject(std::shared_ptr<pdf::ColorSpace> colorSpace) const;

private:
    // Fills the separations; the caller holds the backend lock.
    void scanPages() const;

    Document* m_document;
    mutable bool m_scanned = false;
    mutable std::map<std::string, QPDFObjectHandle> m_separations;
};

} // namespace pdf::backend
