#pragma once

#include "pdf/IPDFLibrary.h"

namespace pdf::backend {

// The factory of the qpdf backend. No state; every call returns a new object.
class Library : public pdf::IPDFLibrary
{
public:
    Library();
    ~Library() override;

    // "qpdf"
    std::string getName() const override;
    // qpdf needs no global set-up or tear-down; both do nothing.
    void initialize() override;
    void finalize() override;
    std::shared_ptr<IPDFOStream> createOStream(const std::string& name) const override;
    std::shared_ptr<IPDFDrawingContext> createDrawingContext(const SizeTemplate<int>& size,
                                                             bool alpha) const override;
    std::shared_ptr<IPDFBitmap> createBitmap(const QImage& image) const override;
    std::shared_ptr<IPDFDocument> createDocument() const override;
    std::shared_ptr<IPDFDocument> loadDocument(const std::string& path) const override;
    std::shared_ptr<IPDFDocument> loadDocument(const QByteArray& bytes,
                                               const std::string& name) const override;
};

} // namespace pdf::backend
