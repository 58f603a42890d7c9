/*
 * Runs the writer's public calls. Drawing calls check that a page is open and pass their
 * parameters to PageBuilder; endPage takes the finished content from the builder and gives it to
 * Private::appendPage, where pages built by a PageRecorder also arrive through appendRecordedPage.
 * The builder, the shared objects and the forms all work on the one QPDF created in the
 * constructor. Private::finish ends the run, and after it the calls that need the document throw.
 */
#include "pdf/backend/OStream.h"

#include "pdf/IPDFBitmap.h"
#include "pdf/backend/Document.h"
#include "pdf/backend/DocumentColorManager.h"
#include "pdf/backend/FormPages.h"
#include "pdf/backend/OStreamPrivate.h"
#include "pdf/backend/OutputObjects.h"
#include "pdf/backend/PageBuilder.h"
#include "pdf/backend/PageContentStore.h"
#include "pdf/backend/PageRecorder.h"
#include "pdf/backend/SourcePageForms.h"
#include "pdf/backend/StreamedOutput.h"
#include "toolbox/error/Error.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <qpdf/QPDF.hh>

#include <mutex>

namespace pdf::backend {

namespace {

// Compared exactly, so "memory" in lower case would be a file name.
const char* const memoryTarget = "MEMORY";

} // namespace

OStream::OStream(const std::string& name) : d(std::make_unique<Private>())
{
    d->name = name;
    d->output = std::make_shared<Document>();
    d->pdf = d->output->getDocument();
    d->colors = d->output->colorManager();
    d->contents = std::make_shared<PageContentStore>();
    d->forms = std::make_unique<SourcePageForms>(*d->pdf, d->contents);
    d->objects = std::make_unique<OutputObjects>(d->pdf);
    // Whether streamed is set is what later tells the two targets apart: beginFormPages,
    // appendPage and finish all test it.
    if (name != memoryTarget)
        d->streamed = std::make_unique<StreamedOutput>(d->pdf);
    d->pageType = QPDFObjectHandle::newName("/Page");
    // Gives 0, 90, 180 and 270 as ready-made integer objects.
    for (int i = 0; i < 4; ++i)
        d->rotations[i] = QPDFObjectHandle::newInteger(i * 90);
    d->black = OutputColor(QPDFObjectHandle::newName("/DeviceGray"), {0.0f});
    // Comes last, because the builder is given the whole Private, with the members above already
    // filled in.
    d->builder = std::make_unique<PageBuilder>(*d);
}

OStream::~OStream() = default;

// A page left open is an error and is not closed silently, since its content reaches the output
// only through endPage.
void OStream::beginPage(const RectTemplate<double>& mediaBox, eRotation rotation)
{
    d->requireDocument();
    if (d->builder->open())
        throw toolbox::error::exception("Calling OStream::beginPage() without closing previous "
                                        "page with endPage() call.");
    d->builder->begin(mediaBox, rotation);
}

void OStream::setPageBox(ePageBoxType type, const RectTemplate<double>& box)
{
    d->requireDocument();
    if (!d->builder->open())
        throw toolbox::error::exception(
            "Calling OStream::setPageBox() without prior beginPage() call.");
    d->builder->setBox(type, box);
}

// The pattern of the drawing calls: requirePage throws before the builder is touched, and its
// argument goes into the message, as in "Calling OStream::addLine() without prior beginPage()
// call."
void OStream::addPageFreeform(const OStreamPageParamsEx& p)
{
    d->requirePage("addPageFreeform");
    d->builder->addPageFreeform(p);
}

void OStream::addLine(const OStreamLineParams& p)
{
    d->requirePage("addLine");
    d->builder->addLine(p);
}

void OStream::addRect(const OStreamRectParams& p)
{
    d->requirePage("addRect");
    d->builder->addRect(p);
}

void OStream::addPath(const OStreamPathParams& p)
{
    d->requirePage("addPath");
    d->builder->addPath(p);
}

void OStream::addShapes(const OStreamShapesParams& p)
{
    d->requirePage("addShapes");
    d->builder->addShapes(p);
}

void OStream::addRects(const OStreamRectsParams& p)
{
    d->requirePage("addRects");
    d->builder->addRects(p);
}

void OStream::addBitmap(const OStreamBitmapParams& p)
{
    d->requirePage("addBitmap");
    // A null bitmap is skipped quietly, but only after the page check, so outside a page it still
    // throws.
    if (!p.bitmap)
        return;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(100);
    if (!writer.write(p.bitmap->getImage()))
        throw toolbox::error::exception("Cannot encode a bitmap as JPEG: " +
                                        writer.errorString().toStdString());
    buffer.close();

    OStreamBitmapStreamParams params;
    params.jpegData = jpeg;
    params.transform = p.transform;
    // A bitmap has no file name, so error messages show this word instead.
    params.name = "bitmap";
    addJPEG(params);
}

void OStream::addJPEG(const OStreamBitmapStreamParams& p)
{
    d->requirePage("addJPEG");
    d->builder->addJPEG(p);
}

void OStream::endPage()
{
    d->requireDocument();
    if (!d->builder->open())
        throw toolbox::error::exception(
            "Calling OStream::endPage() without starting page with beginPage() first.");
    std::vector<unsigned char> content;
    bool hasContent = false;
    d->builder->finish(content, hasContent, d->deflater);
    d->appendPage(d->builder->page->dictionary, hasContent ? &content : nullptr, d->builder->page->standIns);
    // The page is dropped only after appendPage has returned; if finish or appendPage throws, it
    // is still open.
    d->builder->page.reset();
}

std::shared_ptr<IPDFDocument> OStream::beginFormPages()
{
    d->requireDocument();
    // Forms go straight to a file's temporary part; a document in memory keeps real pages.
    if (!d->streamed)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    // One FormPages object serves the whole run: calling this again after endFormPages returns the
    // same one.
    if (!d->formPages)
        d->formPages = std::make_shared<FormPages>(d.get());
    d->pagesAsForms = true;
    return d->formPages;
}

void OStream::endFormPages()
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    // Only the route of later pages changes; formPages is kept for another beginFormPages.
    d->pagesAsForms = false;
}

std::shared_ptr<IPDFOStream> OStream::createPageRecorder()
{
    d->requireDocument();
    return std::make_shared<PageRecorder>(*this, *d);
}

void OStream::appendRecordedPage(IPDFOStream& recorder)
{
    d->requireDocument();
    auto* own = dynamic_cast<PageRecorder*>(&recorder);
    // The cast gives null for a recorder of another class. One made by another writer is refused
    // too, as its page was built on that writer's Private.
    if (!own || own->writer != this)
        throw toolbox::error::exception("The page recorder belongs to another writer.");
    if (!own->finished || !own->builder.open())
        throw toolbox::error::exception("The page recorder holds no finished page.");
    if (d->builder->open())
        throw toolbox::error::exception("Calling OStream::appendRecordedPage() while a page is open.");
    d->appendPage(own->builder.page->dictionary, own->hasContent ? &own->content : nullptr,
                  own->builder.page->standIns);
    // Clearing the page and the flag marks the recorder as used, so appending it again without a
    // new page throws. They are cleared last, so a failed append leaves the recorded page in
    // place.
    own->builder.page.reset();
    own->finished = false;
}

std::shared_ptr<IPDFDocument> OStream::finalizeAndReturnDocument()
{
    std::size_t pageCount = 0;
    // finish returns a document only for "MEMORY"; pageCount then stays 0 and is not used.
    const std::shared_ptr<QPDF> document = d->finish(pageCount);
    // A result in memory is the written document itself: it holds copies of everything it took
    // from the sources, and its page content stays in the store's temporary file.
    if (document)
        return std::make_shared<Document>(document);
    // The written file, read as far as its page count says; its pages are read when first asked
    // for.
    auto written = QPDF::create();
    // Set before processFile, which may already warn while it parses the file.
    written->setSuppressWarnings(true);
    try {
        written->processFile(d->name.c_str());
    } catch (const std::exception& e) {
        throw toolbox::error::exception("Failed to save file '" + d->name + "': " + e.what());
    }
    return std::make_shared<Document>(written, pageCount);
}

void OStream::finalize()
{
    std::size_t pageCount = 0;
    // The returned pointer is dropped, so for "MEMORY" this just ends the writer.
    d->finish(pageCount);
}

std::shared_ptr<Document> OStream::outputDocument() const
{
    return d->output;
}

std::shared_ptr<DocumentColorManager> OStream::colorManager() const
{
    return d->colors;
}

} // namespace pdf::backend
