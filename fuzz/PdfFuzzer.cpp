#include "PdfFuzzSupport.h"

#include "pdf/Color.h"
#include "pdf/ColorSpace.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFDocumentColorManager.h"
#include "pdf/IPDFOStream.h"
#include "pdf/IPDFPage.h"
#include "pdf/PdfMetaTypes.h"
#include "pdf/ScanStats.h"
#include "pdf/backend/Document.h"
#include "pdf/backend/Library.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

// A PDF from bytes goes through what opening and placing an artwork does: page count, boxes,
// rotation, annotations, raster weight, the page scan, metadata, the separation colours, and
// page 1 placed into a new output document, which must open again. Anything may throw; nothing
// may crash or hang.

namespace {

constexpr std::size_t kPagesLooked = 3;

// The bytes of a new document showing the page twice.
QByteArray place(const std::shared_ptr<pdf::IPDFPage>& page)
{
    auto writer = pdf::backend::Library().createOStream("MEMORY");
    writer->beginPage({0, 0, 300, 400}, pdf::eRotation::Rotate0);
    pdf::OStreamPageParams params;
    params.page = page;
    params.targetRect = {10, 10, 290, 390};
    params.sourceRect = page->getBox(pdf::ePageBoxType::TrimBox);
    params.rotation = 90;
    params.flipFlags = 1;
    writer->addPage(params);
    pdf::OStreamImageParams image;
    image.page = page;
    image.targetRect = {0, 0, 300, 50};
    image.tile = true;
    writer->addImage(image);
    writer->endPage();
    auto output = writer->finalizeAndReturnDocument();
    auto* document = dynamic_cast<pdf::backend::Document*>(output.get());
    if (!document)
        __builtin_trap();
    return document->saveToBytes();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startPdfFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    std::shared_ptr<pdf::IPDFDocument> document;
    try {
        document = pdf::backend::Library().loadDocument(bytes, "fuzz.pdf");
    } catch (const std::exception&) {
        return 0;
    }
    if (!document)
        __builtin_trap();

    const std::size_t pages = std::min(document->pageCount(), kPagesLooked);
    for (std::size_t i = 0; i < pages; ++i) {
        try {
            auto page = document->page(i);
            page->preload();
            for (int box = 0; box <= 4; ++box)
                (void)page->getBox(static_cast<pdf::ePageBoxType>(box));
            const int rotation = page->getRotation();
            if (rotation != 0 && rotation != 90 && rotation != 180 && rotation != 270)
                __builtin_trap();
            (void)page->hasAnnotations();
            (void)page->getRastersWeight();
        } catch (const std::exception&) {
        }
    }

    try {
        (void)document->scanNextNPages(static_cast<int>(kPagesLooked));
        (void)document->scanStats();
    } catch (const std::exception&) {
    }
    try {
        std::vector<std::uint8_t> xmp;
        document->readXMPData(xmp);
        (void)document->pdfStandard();
        (void)document->getValueFromInfoDictionary("Title");
    } catch (const std::exception&) {
    }
    try {
        for (const auto& space : document->getColorManager()->separationColors()) {
            (void)space->info()->separationName();
            // A spot colour of the artwork is kept in the project as its colour record.
            const auto color = std::make_shared<pdf::Color>(space, std::vector<float>{1});
            const QString text = pdf::Color::asQString(color);
            const auto back = pdf::Color::fromQString(text);
            if (!back->isValid() || pdf::Color::asQString(back) != text)
                __builtin_trap();
        }
    } catch (const std::exception&) {
    }
    if (document->pageCount() > 0) {
        QByteArray written;
        try {
            written = place(document->page(0));
        } catch (const std::exception&) {
            return 0;
        }
        // What the writer made must open again.
        try {
            auto again = pdf::backend::Library().loadDocument(written, "out.pdf");
            if (again->pageCount() != 1)
                __builtin_trap();
            (void)again->page(0)->getRastersWeight();
        } catch (const std::exception&) {
            __builtin_trap();
        }
    }
    return 0;
}
