#include "pdf/backend/OStream.h"

#include "pdf/Color.h"
#include "pdf/ColorSpace.h"
#include "pdf/ColorSpaceInfo.h"
#include "pdf/IPDFBitmap.h"
#include "pdf/IPDFPage.h"
#include "pdf/backend/ContentStreamWriter.h"
#include "pdf/backend/Document.h"
#include "pdf/backend/DocumentColorManager.h"
#include "pdf/backend/Image.h"
#include "pdf/backend/OutputObjects.h"
#include "pdf/backend/PageContentGenerator.h"
#include "pdf/backend/PageContentStore.h"
#include "pdf/backend/PlacedForm.h"
#include "pdf/backend/SourcePageForms.h"
#include "pdf/backend/StreamedOutput.h"
#include "toolbox/error/Error.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <qpdf/QPDF.hh>

#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

namespace pdf::backend {

namespace {

const char* const memoryTarget = "MEMORY";

void requireFinite(std::initializer_list<double> values, const char* what)
{
    for (const double v : values)
        if (!std::isfinite(v))
            throw toolbox::error::exception(std::string(what) + " holds a number that is not finite.");
}

void requireFinite(const Transform2D& m, const char* what)
{
    requireFinite({m.a, m.b, m.c, m.d, m.e, m.f}, what);
}

PathPoint point(double x, double y, PathPoint::eType type)
{
    PathPoint p;
    p.x = x;
    p.y = y;
    p.type = type;
    return p;
}

} // namespace

struct OStream::Private
{
    struct OpenPage
    {
        QPDFObjectHandle dictionary;
        std::vector<std::unique_ptr<PageObject>> objects;
    };

    std::string name;
    std::shared_ptr<Document> output;
    std::shared_ptr<QPDF> pdf;
    std::shared_ptr<DocumentColorManager> colors;
    std::optional<OpenPage> page;
    std::unique_ptr<SourcePageForms> forms;
    std::unique_ptr<OutputObjects> objects;
    // Pages of a file run go to the file as they end; pages of a run in memory stay in the
    // document with their content in the store, which also holds placed pages' content.
    std::unique_ptr<StreamedOutput> streamed;
    std::shared_ptr<PageContentStore> contents;
    OutputColor black;
    // Direct values many page dictionaries hold; never changed once shared.
    QPDFObjectHandle pageType;
    QPDFObjectHandle rotations[4];
    RectTemplate<double> lastMediaBox;
    QPDFObjectHandle lastMediaBoxArray;

    void requireDocument() const
    {
        if (!output)
            throw toolbox::error::exception(
                "The writer has finished its document; no further calls are possible.");
    }

    OpenPage& requirePage(const char* operation)
    {
        requireDocument();
        if (!page)
            throw toolbox::error::exception(std::string("Calling OStream::") + operation +
                                            "() without prior beginPage() call.");
        return *page;
    }

    // The colour written into the output; null for a null colour.
    OutputColor convert(const std::shared_ptr<Color>& color)
    {
        if (!color)
            return OutputColor::null();
        const std::shared_ptr<ColorSpace> space = color->colorSpace();
        if (!space)
            return colors->colorFromPDFColor(color);
        const auto info = space->info();
        const int expected = info->componentCount();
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

    std::unique_ptr<PathObject> newPath()
    {
        auto path = std::make_unique<PathObject>();
        path->state.fill = black;
        path->state.stroke = black;
        return path;
    }
};

OStream::OStream(const std::string& name) : d(std::make_unique<Private>())
{
    d->name = name;
    d->output = std::make_shared<Document>();
    d->pdf = d->output->getDocument();
    d->colors = d->output->colorManager();
    d->contents = std::make_shared<PageContentStore>();
    d->forms = std::make_unique<SourcePageForms>(*d->pdf, d->contents);
    d->objects = std::make_unique<OutputObjects>(d->pdf);
    if (name != memoryTarget)
        d->streamed = std::make_unique<StreamedOutput>(d->pdf);
    d->pageType = QPDFObjectHandle::newName("/Page");
    for (int i = 0; i < 4; ++i)
        d->rotations[i] = QPDFObjectHandle::newInteger(i * 90);
    d->black = OutputColor(QPDFObjectHandle::newName("/DeviceGray"), {0.0f});
}

OStream::~OStream() = default;

void OStream::beginPage(const RectTemplate<double>& mediaBox, eRotation rotation)
{
    d->requireDocument();
    if (d->page)
        throw toolbox::error::exception("Calling OStream::beginPage() without closing previous "
                                        "page with endPage() call.");
    requireFinite({mediaBox.left, mediaBox.bottom, mediaBox.right, mediaBox.top}, "A media box");

    const int rotate = static_cast<int>(rotation);
    if (!d->lastMediaBoxArray.isInitialized() || !(d->lastMediaBox == mediaBox)) {
        d->lastMediaBox = mediaBox;
        d->lastMediaBoxArray = ContentStreamWriter::boxArray(mediaBox);
    }
    QPDFObjectHandle dictionary = QPDFObjectHandle::newDictionary();
    dictionary.replaceKey("/Type", d->pageType);
    dictionary.replaceKey("/MediaBox", d->lastMediaBoxArray);
    dictionary.replaceKey("/Rotate", rotate % 90 == 0 && rotate >= 0 && rotate < 360
                                         ? d->rotations[rotate / 90]
                                         : QPDFObjectHandle::newInteger(rotate));
    dictionary.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
    try {
        if (!d->streamed) {
            dictionary = d->pdf->makeIndirectObject(dictionary);
            d->pdf->addPage(dictionary, false);
        }
    } catch (const std::exception&) {
        throw toolbox::error::exception("Failed to create new page with "
                                        "CPDF_Document::CreateNewPage().");
    }
    d->page = Private::OpenPage{dictionary, {}};
}

void OStream::setPageBox(ePageBoxType type, const RectTemplate<double>& box)
{
    d->requireDocument();
    if (!d->page)
        throw toolbox::error::exception(
            "Calling OStream::setPageBox() without prior beginPage() call.");
    const char* key = pageBoxKey(type);
    if (!key)
        throw toolbox::error::exception("Passed box type is not supported by Library.");
    requireFinite({box.left, box.bottom, box.right, box.top}, "A page box");
    d->page->dictionary.replaceKey(std::string("/") + key, ContentStreamWriter::boxArray(box));
}

void OStream::addPageFreeform(const OStreamPageParamsEx& p)
{
    Private::OpenPage& page = d->requirePage("addPageFreeform");
    if (!p.page)
        return;
    requireFinite(p.transform, "The placement of a page");
    for (const auto& corner : p.clipPolygon)
        requireFinite({corner.x, corner.y}, "The clip polygon of a placed page");
    if (p.clipPolygon.size() < 3)
        return;

    auto form = std::make_unique<PlacedForm>();
    form->form = d->forms->formForPage(*p.page);
    form->matrix = p.transform;
    ClipPath clip;
    clip.evenOdd = true;
    for (std::size_t i = 0; i < p.clipPolygon.size(); ++i)
        clip.points.push_back(point(p.clipPolygon[i].x, p.clipPolygon[i].y,
                                    i == 0 ? PathPoint::eType::Move : PathPoint::eType::Line));
    clip.points.back().closeFigure = true;
    form->state.clipPaths.push_back(std::move(clip));
    page.objects.push_back(std::move(form));
}

void OStream::addLine(const OStreamLineParams& p)
{
    Private::OpenPage& page = d->requirePage("addLine");
    if (!p.color)
        return;
    requireFinite({p.from.x, p.from.y, p.to.x, p.to.y, p.width, p.dashPhase}, "A line");
    for (const float v : p.dashArray)
        requireFinite({v}, "The dash array of a line");
    OutputColor color = d->convert(p.color);
    if (color.isNull())
        return;

    auto path = d->newPath();
    path->points = {point(p.from.x, p.from.y, PathPoint::eType::Move),
                    point(p.to.x, p.to.y, PathPoint::eType::Line)};
    path->stroke = true;
    path->state.stroke = color;
    path->state.lineWidth = static_cast<float>(p.width);
    path->state.dashArray = p.dashArray;
    path->state.dashPhase = static_cast<float>(p.dashPhase);
    page.objects.push_back(std::move(path));
}

void OStream::addRect(const OStreamRectParams& p)
{
    Private::OpenPage& page = d->requirePage("addRect");
    requireFinite({p.rect.left, p.rect.bottom, p.rect.right, p.rect.top, p.strokeWidth},
                  "A rectangle");
    OutputColor stroke = d->convert(p.strokeColor);
    OutputColor fill = d->convert(p.fillColor);
    if (stroke.isNull() && fill.isNull())
        return;

    const RectTemplate<double>& r = p.rect;
    auto path = std::make_unique<PathObject>();
    path->points = {point(r.left, r.bottom, PathPoint::eType::Move),
                    point(r.right, r.bottom, PathPoint::eType::Line),
                    point(r.right, r.top, PathPoint::eType::Line),
                    point(r.left, r.top, PathPoint::eType::Line)};
    path->points.back().closeFigure = true;
    path->fill = fill.isNull() ? PathObject::eFill::None : PathObject::eFill::EvenOdd;
    path->stroke = !stroke.isNull();
    path->state.lineWidth = static_cast<float>(p.strokeWidth);
    path->state.fill = fill;
    path->state.stroke = stroke;
    page.objects.push_back(std::move(path));
}

void OStream::addPath(const OStreamPathParams& p)
{
    Private::OpenPage& page = d->requirePage("addPath");
    if (!p.color || p.elements.empty())
        return;
    requireFinite(p.transform, "The transform of an outline");

    std::vector<PathPoint> points;
    points.reserve(p.elements.size());
    for (auto it = p.elements.begin(); it != p.elements.end(); ++it) {
        requireFinite({it->x, it->y}, "An outline");
        switch (it->kind) {
        case 0:
            points.push_back(point(it->x, it->y, PathPoint::eType::Move));
            break;
        case 1:
            points.push_back(point(it->x, it->y, PathPoint::eType::Line));
            break;
        case 2: {
            auto first = std::next(it);
            if (first == p.elements.end() || std::next(first) == p.elements.end())
                throw toolbox::error::exception("A curve in an outline lacks its control points.");
            auto second = std::next(first);
            requireFinite({first->x, first->y, second->x, second->y}, "An outline");
            points.push_back(point(it->x, it->y, PathPoint::eType::Bezier));
            points.push_back(point(first->x, first->y, PathPoint::eType::Bezier));
            points.push_back(point(second->x, second->y, PathPoint::eType::Bezier));
            it = second;
            break;
        }
        default:
            // Curve data on its own, or an unknown kind.
            break;
        }
    }
    OutputColor color = d->convert(p.color);
    if (color.isNull())
        return;

    auto path = d->newPath();
    path->points = std::move(points);
    path->matrix = p.transform;
    path->fill = p.fillRule == 1 ? PathObject::eFill::NonZero : PathObject::eFill::EvenOdd;
    if (p.overprint != 0) {
        path->state.general.strokeOverprint = (p.overprint & 1) != 0;
        path->state.general.fillOverprint = (p.overprint & 2) != 0;
        path->state.general.overprintMode = 1;
    }
    path->state.fill = color;
    page.objects.push_back(std::move(path));
}

void OStream::addRects(const OStreamRectsParams& p)
{
    Private::OpenPage& page = d->requirePage("addRects");
    if (!p.color || p.rects.empty())
        return;
    requireFinite(p.transform, "The transform of rectangles");
    std::vector<PathRect> rects;
    rects.reserve(p.rects.size());
    for (const OStreamRectsParams::Rect& r : p.rects) {
        requireFinite({r.x, r.y, r.width, r.height}, "A rectangle");
        rects.push_back({r.x, r.y, r.width, r.height});
    }
    OutputColor color = d->convert(p.color);
    if (color.isNull())
        return;

    auto path = d->newPath();
    path->rects = std::move(rects);
    path->matrix = p.transform;
    path->fill = PathObject::eFill::EvenOdd;
    if (p.overprint != 0) {
        path->state.general.strokeOverprint = (p.overprint & 1) != 0;
        path->state.general.fillOverprint = (p.overprint & 2) != 0;
        path->state.general.overprintMode = 1;
    }
    path->state.fill = color;
    page.objects.push_back(std::move(path));
}

void OStream::addBitmap(const OStreamBitmapParams& p)
{
    d->requirePage("addBitmap");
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
    params.name = "bitmap";
    addJPEG(params);
}

void OStream::addJPEG(const OStreamBitmapStreamParams& p)
{
    Private::OpenPage& page = d->requirePage("addJPEG");
    requireFinite(p.transform, "The transform of an image");
    auto image = std::make_unique<ImageObject>();
    image->stream =
        Image::createJpegXObject(*d->pdf, *d->objects, p.jpegData, p.iccProfile, p.name);
    image->matrix = p.transform;
    page.objects.push_back(std::move(image));
}

void OStream::endPage()
{
    d->requireDocument();
    if (!d->page)
        throw toolbox::error::exception(
            "Calling OStream::endPage() without starting page with beginPage() first.");
    Private::OpenPage& page = *d->page;
    QPDFObjectHandle resources = page.dictionary.getKey("/Resources");
    std::string content;
    if (!page.objects.empty()) {
        PageContentGenerator generator(*d->pdf, resources, d->objects.get());
        content = generator.generate(page.objects);
    }
    // Pages that name the same resources share one dictionary.
    page.dictionary.replaceKey("/Resources", d->objects->sharedResources(resources));
    if (d->streamed) {
        d->streamed->addPage(page.dictionary, page.objects.empty() ? nullptr : &content);
    } else if (!page.objects.empty()) {
        page.dictionary.replaceKey("/Contents",
                                   PageContentStore::newStream(d->contents, *d->pdf, content));
    }
    d->page.reset();
}

std::shared_ptr<IPDFDocument> OStream::finalizeAndReturnDocument()
{
    d->requireDocument();
    if (d->page)
        throw toolbox::error::exception("Calling OStream::finalizeAndReturnDocument() with "
                                        "active page in construction, call endPage() first.");
    d->forms->writeOptionalContent();

    std::shared_ptr<IPDFDocument> result;
    if (d->streamed) {
        d->streamed->save(d->name);
        // The written file, read as far as its page count says; its pages are read when first
        // asked for.
        auto written = QPDF::create();
        written->setSuppressWarnings(true);
        try {
            written->processFile(d->name.c_str());
        } catch (const std::exception& e) {
            throw toolbox::error::exception("Failed to save file '" + d->name + "': " + e.what());
        }
        result = std::make_shared<Document>(written, d->streamed->pageCount());
    } else {
        // A result in memory is the written document itself: it holds copies of everything it
        // took from the sources, and its page content stays in the store's temporary file.
        result = std::make_shared<Document>(d->pdf);
    }
    d->forms.reset();
    d->objects.reset();
    d->contents.reset();
    d->streamed.reset();
    d->colors.reset();
    d->output.reset();
    d->pdf.reset();
    return result;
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
