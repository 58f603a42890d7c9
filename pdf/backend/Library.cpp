/*
 * Puts the qpdf backend behind the IPDFLibrary interface: the create and load calls construct the
 * concrete class and hand it back as a shared pointer to its interface, so a caller needs to know
 * only the interfaces. Documents differ just in the Document constructor chosen: new, from a path
 * or from bytes.
 */
#include "pdf/backend/Library.h"

#include "pdf/PDFBitmapQt.h"
#include "pdf/backend/Document.h"
#include "pdf/backend/DrawingContext.h"
#include "pdf/backend/OStream.h"

namespace pdf::backend {

Library::Library() = default;

Library::~Library() = default;

std::string Library::getName() const
{
    return "qpdf";
}

void Library::initialize() {}

void Library::finalize() {}

// The name is also the target: OStream keeps the result in memory for exactly "MEMORY" and
// otherwise takes it as the file to write.
std::shared_ptr<IPDFOStream> Library::createOStream(const std::string& name) const
{
    return std::make_shared<OStream>(name);
}

std::shared_ptr<IPDFDrawingContext> Library::createDrawingContext(const SizeTemplate<int>& size,
                                                                  bool alpha) const
{
    return std::make_shared<DrawingContext>(size, alpha);
}

std::shared_ptr<IPDFBitmap> Library::createBitmap(const QImage& image) const
{
    return std::make_shared<PDFBitmapQt>(image);
}

std::shared_ptr<IPDFDocument> Library::createDocument() const
{
    return std::make_shared<Document>();
}

std::shared_ptr<IPDFDocument> Library::loadDocument(const std::string& path) const
{
    return std::make_shared<Document>(path);
}

std::shared_ptr<IPDFDocument> Library::loadDocument(const QByteArray& bytes,
                                                    const std::string& name) const
{
    return std::make_shared<Document>(bytes, name);
}

} // namespace pdf::backend
