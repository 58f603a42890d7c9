#pragma once

#include "pdf/SizeTemplate.h"

#include <memory>
#include <string>

class QByteArray;
class QImage;

namespace pdf {

class IPDFBitmap;
class IPDFDocument;
class IPDFDrawingContext;
class IPDFOStream;

// The factory of the PDF backend. Every call returns a new object; nothing is cached.
class IPDFLibrary
{
public:
    virtual ~IPDFLibrary() = default;

    virtual std::string getName() const = 0;
    // Called once before any other operation of the PDF layer.
    virtual void initialize() = 0;
    // Called once at shut-down, after every object made by the library was released.
    virtual void finalize() = 0;
    // A writer for the file `name`; "MEMORY" keeps the result in memory only.
    virtual std::shared_ptr<IPDFOStream> createOStream(const std::string& name) const = 0;
    virtual std::shared_ptr<IPDFDrawingContext> createDrawingContext(const SizeTemplate<int>& size,
                                                                     bool alpha) const = 0;
    // A bitmap holding a copy of `image`.
    virtual std::shared_ptr<IPDFBitmap> createBitmap(const QImage& image) const = 0;
    // A new empty document.
    virtual std::shared_ptr<IPDFDocument> createDocument() const = 0;
    // Opens the PDF at `path` (UTF-8). Throws std::runtime_error "Can't open file <path>" when
    // the file cannot be opened, toolbox::error::exception when it cannot be loaded.
    virtual std::shared_ptr<IPDFDocument> loadDocument(const std::string& path) const = 0;
    // Opens a PDF held in memory; `name` stands for the file name in the document and messages.
    virtual std::shared_ptr<IPDFDocument> loadDocument(const QByteArray& bytes,
                                                       const std::string& name) const = 0;
};

} // namespace pdf
