/*
 * Holds the steps that the writer's public calls share. convert turns the program's colours into
 * output colours, appendPage sends a finished page down one of three routes (a form, a page of the
 * streamed file, or a page of the document in memory), and finish closes the run and releases what
 * is tied to the document. While output is set the run goes on; finish clears it, and
 * requireDocument tests it.
 */
#include "pdf/backend/OStreamPrivate.h"

#include "pdf/Color.h"
#include "pdf/ColorSpace.h"
#include "pdf/ColorSpaceInfo.h"
#include "pdf/backend/Document.h"
#include "pdf/backend/DocumentColorManager.h"
#include "pdf/backend/FormPages.h"
#include "pdf/backend/OutputObjects.h"
#include "pdf/backend/PageBuilder.h"
#include "pdf/backend/PageContentStore.h"
#include "pdf/backend/SourcePageForms.h"
#include "toolbox/error/Error.h"

namespace pdf::backend {

OStream::Private::Private() = default;

OStream::Private::~Private() = default;

void OStream::Private::requireDocument() const
{
    if (!output)
        throw toolbox::error::exception(
            "The writer has finished its document; no further calls are possible.");
}

RectTemplate<double> OStream::Private::boxOf(QPDFObjectHandle array)
{
    double v[4] = {0, 0, 0, 0};
    // Missing entries stay 0 and entries after the fourth are ignored: [0 0 595] gives 0, 0, 595,
    // 0.
    for (int i = 0; i < 4 && i < array.getArrayNItems(); ++i)
        v[i] = array.getArrayItem(i).getNumericValue();
    return {v[0], v[1], v[2], v[3]};
}

// The compressed form of no data at all. A vector without bytes would not do, since it is not a
// complete deflate stream.
std::vector<unsigned char> OStream::Private::emptyContent()
{
    Deflater deflater;
    std::vector<unsigned char> out;
    deflater.compressInto("", 0, out);
    return out;
}

// The content arrives already compressed, and null means that the page has none. The lock is the
// one that beginFormPages and endFormPages take, so the route cannot change halfway through a
// page.
void OStream::Private::appendPage(QPDFObjectHandle dictionary, const std::vector<unsigned char>* content,
                                  const StreamedOutput::StandIns& standIns)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Pages that name the same resources share one dictionary. Resources naming forms of the
    // file are the page's own (a sheet's differ from every other's) and are written with it.
    if (standIns.empty())
        dictionary.replaceKey("/Resources", objects->sharedResources(dictionary.getKey("/Resources")));
    // beginFormPages sets this flag only when streamed and formPages exist, so neither is checked
    // here.
    if (pagesAsForms) {
        const RectTemplate<double> box = boxOf(dictionary.getKey("/MediaBox"));
        QPDFObjectHandle form = QPDFObjectHandle::newDictionary();
        form.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        form.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        // With the media box as its bounding box the form keeps the page's own coordinates.
        form.replaceKey("/BBox", dictionary.getKey("/MediaBox"));
        form.replaceKey("/Resources", dictionary.getKey("/Resources"));
        static const std::vector<unsigned char> empty = emptyContent();
        formPages->add(box, streamed->addForm(form, content ? *content : empty, standIns));
        return;
    }
    if (streamed) {
        streamed->addPage(dictionary, content, standIns);
        return;
    }
    try {
        // Made indirect first, so that the handle still refers to the page in the document when
        // /Contents is set on it below. The false appends the page at the end.
        dictionary = pdf->makeIndirectObject(dictionary);
        pdf->addPage(dictionary, false);
    } catch (const std::exception&) {
        throw toolbox::error::exception("Failed to create new page with "
                                        "CPDF_Document::CreateNewPage().");
    }
    if (content)
        dictionary.replaceKey("/Contents", PageContentStore::newCompressedStream(contents, *pdf, *content));
}

OutputColor OStream::Private::convert(const std::shared_ptr<Color>& color)
{
    if (!color)
        return OutputColor::null();
    const std::shared_ptr<ColorSpace> space = color->colorSpace();
    // A colour without a colour space has no component count to check and is left to the colour
    // manager.
    if (!space)
        return colors->colorFromPDFColor(color);
    const auto info = space->info();
    const int expected = info->componentCount();
    // Checked before a case is chosen, so it covers device colours too: four components in
    // DeviceRGB throw, as that space needs 3.
    if (static_cast<int>(color->components().size()) != expected)
        throw toolbox::error::exception(
            "A colour has " + std::to_string(color->components().size()) +
            " components where its colour space needs " + std::to_string(expected) + ".");
    // Device colours are written with their operators alone and name no resource, so
    // they need no colour-space object in the output.
    switch (info->type()) {
    case eColorSpaceType::DeviceGray:
        return OutputColor(QPDFObjectHandle::newName("/DeviceGray"), color->components());
    case eColorSpaceType::DeviceRGB:
        return OutputColor(QPDFObjectHandle::newName("/DeviceRGB"), color->components());
    case eColorSpaceType::DeviceCMYK:
        return OutputColor(QPDFObjectHandle::newName("/DeviceCMYK"), color->components());
    default:
        // Written once per value and reused by every later colour of that space.
        return OutputColor(objects->colorSpace(space), color->components());
    }
}

void OStream::Private::requirePage(const char* operation) const
{
    // Asked first, so that a finished writer reports that it has finished and not that a page is
    // missing.
    requireDocument();
    if (!builder->open())
        throw toolbox::error::exception(std::string("Calling OStream::") + operation +
                                        "() without prior beginPage() call.");
}

std::shared_ptr<QPDF> OStream::Private::finish(std::size_t& pageCount)
{
    requireDocument();
    if (builder->open())
        throw toolbox::error::exception("Calling OStream::finalizeAndReturnDocument() with "
                                        "active page in construction, call endPage() first.");
    // Has to run before save, while the document can still take additions.
    forms->writeOptionalContent();
    std::shared_ptr<QPDF> kept;
    if (streamed) {
        // If saving throws, none of the resets below run and output stays set.
        streamed->save(name);
        pageCount = streamed->pageCount();
    } else {
        // Takes a second reference, which keeps the document alive through pdf.reset() below.
        kept = pdf;
    }
    // forms was built on a plain reference to the QPDF, so it goes before pdf does.
    forms.reset();
    objects.reset();
    contents.reset();
    streamed.reset();
    colors.reset();
    output.reset();
    pdf.reset();
    return kept;
}

} // namespace pdf::backend
