#include "pdf/backend/OStream.h"

#include "pdf/Color.h"
#include "pdf/ColorSpace.h"
#include "pdf/ColorSpaceInfo.h"
#include "pdf/IPDFBitmap.h"
#include "pdf/IPDFPage.h"
#include "pdf/backend/ContentStreamWriter.h"
#include "pdf/backend/Deflater.h"
#include "pdf/backend/Document.h"
#include "pdf/backend/DocumentColorManager.h"
#include "pdf/backend/FormPages.h"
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

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>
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

class PageBuilder;

struct OStream::Private
{
    struct OpenPage
    {
        QPDFObjectHandle dictionary;
        std::vector<std::unique_ptr<PageObject>> objects;
        // Forms of this output's file that the page places.
        StreamedOutput::StandIns standIns;
    };

    std::string name;
    std::shared_ptr<Document> output;
    std::shared_ptr<QPDF> pdf;
    std::shared_ptr<DocumentColorManager> colors;
    // The page the writer itself builds.
    std::unique_ptr<PageBuilder> builder;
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
    // Guards the document and everything above that makes or finds its objects while page
    // recorders run on other threads.
    std::recursive_mutex mutex;
    // Pages written as forms from beginFormPages on; null before.
    std::shared_ptr<FormPages> formPages;
    bool pagesAsForms = false;
    // Form XObjects of shapes and their resource names, by key and fill rule.
    std::map<std::pair<std::uint64_t, int>, std::pair<QPDFObjectHandle, std::string>> shapeForms;
    Deflater deflater;

    void requireDocument() const
    {
        if (!output)
            throw toolbox::error::exception(
                "The writer has finished its document; no further calls are possible.");
    }

    void requirePage(const char* operation) const;
    // Saves a file target (its page count in `pageCount`) and lets the document go; returns the
    // document of a target in memory, null for a file.
    std::shared_ptr<QPDF> finish(std::size_t& pageCount);

    static RectTemplate<double> boxOf(QPDFObjectHandle array)
    {
        double v[4] = {0, 0, 0, 0};
        for (int i = 0; i < 4 && i < array.getArrayNItems(); ++i)
            v[i] = array.getArrayItem(i).getNumericValue();
        return {v[0], v[1], v[2], v[3]};
    }

    // An empty content stream, compressed.
    static std::vector<unsigned char> emptyContent()
    {
        Deflater deflater;
        std::vector<unsigned char> out;
        deflater.compressInto("", 0, out);
        return out;
    }

    // Adds a finished page with its compressed content (none when null), on the writer's thread.
    void appendPage(QPDFObjectHandle dictionary, const std::vector<unsigned char>* content,
                    const StreamedOutput::StandIns& standIns)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        // Pages that name the same resources share one dictionary. Resources naming forms of the
        // file are the page's own (a sheet's differ from every other's) and are written with it.
        if (standIns.empty())
            dictionary.replaceKey("/Resources", objects->sharedResources(dictionary.getKey("/Resources")));
        if (pagesAsForms) {
            const RectTemplate<double> box = boxOf(dictionary.getKey("/MediaBox"));
            QPDFObjectHandle form = QPDFObjectHandle::newDictionary();
            form.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
            form.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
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
            dictionary = pdf->makeIndirectObject(dictionary);
            pdf->addPage(dictionary, false);
        } catch (const std::exception&) {
            throw toolbox::error::exception("Failed to create new page with "
                                            "CPDF_Document::CreateNewPage().");
        }
        if (content)
            dictionary.replaceKey("/Contents", PageContentStore::newCompressedStream(contents, *pdf, *content));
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

};

// One output page under construction, on the writer's thread or a recorder's. What makes or
// finds objects of the document holds the writer's lock; the rest (the page's own dictionary,
// its objects, its content text and the compression) is the builder's alone.
class PageBuilder
{
public:
    explicit PageBuilder(OStream::Private& d) : d(d) {}

    bool open() const { return page.has_value(); }

    void begin(const RectTemplate<double>& mediaBox, eRotation rotation)
    {
        requireFinite({mediaBox.left, mediaBox.bottom, mediaBox.right, mediaBox.top}, "A media box");
        const int rotate = static_cast<int>(rotation);
        // The same box for page after page: one array, shared by their dictionaries.
        if (!m_lastMediaBoxArray.isInitialized() || !(m_lastMediaBox == mediaBox)) {
            m_lastMediaBox = mediaBox;
            m_lastMediaBoxArray = ContentStreamWriter::boxArray(mediaBox);
        }
        const QPDFObjectHandle box = m_lastMediaBoxArray;
        const QPDFObjectHandle rotateValue = rotate % 90 == 0 && rotate >= 0 && rotate < 360
                                                 ? d.rotations[rotate / 90]
                                                 : QPDFObjectHandle::newInteger(rotate);
        QPDFObjectHandle dictionary = QPDFObjectHandle::newDictionary();
        dictionary.replaceKey("/Type", d.pageType);
        dictionary.replaceKey("/MediaBox", box);
        dictionary.replaceKey("/Rotate", rotateValue);
        dictionary.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
        page = OStream::Private::OpenPage{dictionary, {}, {}};
    }

    void setBox(ePageBoxType type, const RectTemplate<double>& box)
    {
        const char* key = pageBoxKey(type);
        if (!key)
            throw toolbox::error::exception("Passed box type is not supported by Library.");
        requireFinite({box.left, box.bottom, box.right, box.top}, "A page box");
        page->dictionary.replaceKey(std::string("/") + key, ContentStreamWriter::boxArray(box));
    }

    void addPageFreeform(const OStreamPageParamsEx& p)
    {
        if (!p.page)
            return;
        requireFinite(p.transform, "The placement of a page");
        for (const auto& corner : p.clipPolygon)
            requireFinite({corner.x, corner.y}, "The clip polygon of a placed page");
        if (p.clipPolygon.size() < 3)
            return;

        auto form = std::make_unique<PlacedForm>();
        if (auto* own = dynamic_cast<const FormPage*>(p.page.get()); own && own->owner() == &d) {
            // A page of this output written as a form: the page names it through a stand-in.
            const std::size_t used = page->standIns.size();
            if (used == m_standIns.size()) {
                std::lock_guard<std::recursive_mutex> lock(d.mutex);
                m_standIns.push_back(d.pdf->makeIndirectObject(QPDFObjectHandle::newDictionary()));
            }
            form->object = m_standIns[used];
            form->form = form->object.getObjGen();
            form->standIn = true;
            page->standIns.emplace_back(form->form, own->form());
        } else if (const auto known = std::find_if(m_placed.begin(), m_placed.end(),
                                                   [&](const PlacedPage& placed) { return placed.page == p.page; });
                   known != m_placed.end()) {
            // The artwork of every page of a template: its form is found once.
            form->form = known->form;
            form->object = known->object;
        } else {
            std::lock_guard<std::recursive_mutex> lock(d.mutex);
            form->form = d.forms->formForPage(*p.page);
            form->object = d.pdf->getObject(form->form);
            if (m_placed.size() == maxPlacedPages)
                m_placed.erase(m_placed.begin());
            m_placed.push_back({p.page, form->form, form->object});
        }
        form->matrix = p.transform;
        ClipPath clip;
        clip.evenOdd = true;
        for (std::size_t i = 0; i < p.clipPolygon.size(); ++i)
            clip.points.push_back(point(p.clipPolygon[i].x, p.clipPolygon[i].y,
                                        i == 0 ? PathPoint::eType::Move : PathPoint::eType::Line));
        clip.points.back().closeFigure = true;
        form->state.clipPaths.push_back(std::move(clip));
        page->objects.push_back(std::move(form));
    }

    void addLine(const OStreamLineParams& p)
    {
        if (!p.color)
            return;
        requireFinite({p.from.x, p.from.y, p.to.x, p.to.y, p.width, p.dashPhase}, "A line");
        for (const float v : p.dashArray)
            requireFinite({v}, "The dash array of a line");
        OutputColor color = convert(p.color);
        if (color.isNull())
            return;

        auto path = newPath();
        path->points = {point(p.from.x, p.from.y, PathPoint::eType::Move),
                        point(p.to.x, p.to.y, PathPoint::eType::Line)};
        path->stroke = true;
        path->state.stroke = color;
        path->state.lineWidth = static_cast<float>(p.width);
        path->state.dashArray = p.dashArray;
        path->state.dashPhase = static_cast<float>(p.dashPhase);
        page->objects.push_back(std::move(path));
    }

    void addRect(const OStreamRectParams& p)
    {
        requireFinite({p.rect.left, p.rect.bottom, p.rect.right, p.rect.top, p.strokeWidth},
                      "A rectangle");
        OutputColor stroke = convert(p.strokeColor);
        OutputColor fill = convert(p.fillColor);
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
        page->objects.push_back(std::move(path));
    }

    void addPath(const OStreamPathParams& p)
    {
        if (!p.color || p.elements.empty())
            return;
        requireFinite(p.transform, "The transform of an outline");
        std::vector<PathPoint> points = pathPoints(p.elements);
        OutputColor color = convert(p.color);
        if (color.isNull())
            return;

        auto path = newPath();
        path->points = std::move(points);
        path->matrix = p.transform;
        path->fill = p.fillRule == 1 ? PathObject::eFill::NonZero : PathObject::eFill::EvenOdd;
        setOverprint(path->state, p.overprint);
        path->state.fill = color;
        page->objects.push_back(std::move(path));
    }

    void addRects(const OStreamRectsParams& p)
    {
        if (!p.color || p.rects.empty())
            return;
        requireFinite(p.transform, "The transform of rectangles");
        std::vector<PathRect> rects;
        rects.reserve(p.rects.size());
        // A rectangle that continues one before it downwards exactly (the same columns, its top
        // on that one's bottom) joins it: the module rows of a matrix symbol take fewer figures.
        std::map<std::array<double, 3>, std::size_t> open;
        for (const OStreamRectsParams::Rect& r : p.rects) {
            requireFinite({r.x, r.y, r.width, r.height}, "A rectangle");
            PathRect rect{std::min(r.x, r.x + r.width), std::min(r.y, r.y + r.height), std::fabs(r.width),
                          std::fabs(r.height)};
            const auto above = open.find({rect.x, rect.width, rect.y});
            if (above != open.end()) {
                const std::size_t index = above->second;
                open.erase(above);
                rects[index].height += rect.height;
                open[{rect.x, rect.width, rects[index].y + rects[index].height}] = index;
                continue;
            }
            open[{rect.x, rect.width, rect.y + rect.height}] = rects.size();
            rects.push_back(rect);
        }
        OutputColor color = convert(p.color);
        if (color.isNull())
            return;

        auto path = newPath();
        path->rects = std::move(rects);
        path->matrix = p.transform;
        // All turn one way, so rectangles that meet or overlap stay filled.
        path->fill = PathObject::eFill::NonZero;
        setOverprint(path->state, p.overprint);
        path->state.fill = color;
        page->objects.push_back(std::move(path));
    }

    void addShapes(const OStreamShapesParams& p)
    {
        if (!p.color || p.shapes.empty())
            return;
        requireFinite(p.transform, "The transform of shapes");
        requireFinite(p.shapeTransform, "The transform of shapes");
        for (const OStreamShapesParams::Shape& shape : p.shapes)
            requireFinite({shape.x, shape.y}, "The place of a shape");
        const int fillRule = p.fillRule == 1 ? 1 : 0;
        auto shapes = std::make_unique<ShapesObject>();
        shapes->placements.reserve(p.shapes.size());
        const OutputColor color = convert(p.color);
        if (color.isNull())
            return;
        std::unique_lock<std::recursive_mutex> lock(d.mutex, std::defer_lock);
        for (const OStreamShapesParams::Shape& shape : p.shapes) {
            // Shapes this builder met before need no lock.
            const std::uint64_t key = shape.key * 2 + std::uint64_t(fillRule);
            auto known = m_shapes.find(key);
            if (known == m_shapes.end()) {
                if (!lock.owns_lock())
                    lock.lock();
                const std::pair<QPDFObjectHandle, std::string>* form = shapeForm(shape, fillRule);
                if (!form)
                    continue;
                known = m_shapes.emplace(key, form).first;
            }
            shapes->placements.push_back({known->second->first, &known->second->second, shape.x, shape.y});
        }
        if (lock.owns_lock())
            lock.unlock();
        shapes->matrix = p.shapeTransform.then(p.transform);
        shapes->state.fill = color;
        shapes->state.stroke = d.black;
        setOverprint(shapes->state, p.overprint);
        page->objects.push_back(std::move(shapes));
    }

    void addJPEG(const OStreamBitmapStreamParams& p)
    {
        requireFinite(p.transform, "The transform of an image");
        auto image = std::make_unique<ImageObject>();
        {
            std::lock_guard<std::recursive_mutex> lock(d.mutex);
            image->stream = Image::createJpegXObject(*d.pdf, *d.objects, p.jpegData, p.iccProfile, p.name);
        }
        image->matrix = p.transform;
        page->objects.push_back(std::move(image));
    }

    // The content text, compressed, and the resources named in the page dictionary. An error
    // leaves the page open.
    void finish(std::vector<unsigned char>& compressed, bool& hasContent, Deflater& deflater)
    {
        hasContent = !page->objects.empty();
        compressed.clear();
        if (!hasContent)
            return;
        QPDFObjectHandle resources = page->dictionary.getKey("/Resources");
        PageContentGenerator generator(*d.pdf, resources, d.objects.get(), &d.mutex);
        const std::string content = generator.generate(page->objects);
        deflater.compressInto(content.data(), content.size(), compressed);
        // Written: the objects go here, on the thread that built them, not on the writer's.
        page->objects.clear();
    }

    std::optional<OStream::Private::OpenPage> page;

private:
    static std::vector<PathPoint> pathPoints(const std::vector<OStreamPathParams::Element>& elements)
    {
        std::vector<PathPoint> points;
        points.reserve(elements.size());
        const std::size_t n = elements.size();
        for (std::size_t i = 0; i < n; ++i) {
            const OStreamPathParams::Element& e = elements[i];
            requireFinite({e.x, e.y}, "An outline");
            switch (e.kind) {
            case 0:
                points.push_back(point(e.x, e.y, PathPoint::eType::Move));
                break;
            case 1:
                points.push_back(point(e.x, e.y, PathPoint::eType::Line));
                break;
            case 2: {
                if (i + 2 >= n)
                    throw toolbox::error::exception("A curve in an outline lacks its control points.");
                const OStreamPathParams::Element& first = elements[i + 1];
                const OStreamPathParams::Element& second = elements[i + 2];
                requireFinite({first.x, first.y, second.x, second.y}, "An outline");
                points.push_back(point(e.x, e.y, PathPoint::eType::Bezier));
                points.push_back(point(first.x, first.y, PathPoint::eType::Bezier));
                points.push_back(point(second.x, second.y, PathPoint::eType::Bezier));
                i += 2;
                break;
            }
            default:
                // Curve data on its own, or an unknown kind.
                break;
            }
        }
        return points;
    }

    static void setOverprint(GraphicsState& state, std::uint8_t overprint)
    {
        if (overprint != 0) {
            state.general.strokeOverprint = (overprint & 1) != 0;
            state.general.fillOverprint = (overprint & 2) != 0;
            state.general.overprintMode = 1;
        }
    }

    // Colours met before by this builder are not converted again: a run draws the same few
    // colours on every page.
    OutputColor convert(const std::shared_ptr<Color>& color)
    {
        if (!color)
            return OutputColor::null();
        for (const ConvertedColor& known : m_colors)
            if (known.color == color && known.space == color->colorSpace() && known.components == color->components())
                return known.output;
        OutputColor output;
        {
            std::lock_guard<std::recursive_mutex> lock(d.mutex);
            output = d.convert(color);
        }
        if (m_colors.size() == maxConvertedColors)
            m_colors.erase(m_colors.begin());
        m_colors.push_back({color, color->colorSpace(), color->components(), output});
        return output;
    }

    struct ConvertedColor
    {
        std::shared_ptr<Color> color;
        std::shared_ptr<ColorSpace> space;
        std::vector<float> components;
        OutputColor output;
    };
    static constexpr std::size_t maxConvertedColors = 16;
    std::vector<ConvertedColor> m_colors;

    // The form of a placed page, found before by this builder, or null.
    struct PlacedPage
    {
        std::shared_ptr<IPDFPage> page;
        QPDFObjGen form;
        QPDFObjectHandle object;
    };
    static constexpr std::size_t maxPlacedPages = 8;
    std::vector<PlacedPage> m_placed;
    // Objects of the document that stand in for forms of the file, reused page after page: the
    // i-th form a page places takes the i-th.
    std::vector<QPDFObjectHandle> m_standIns;
    // Shape forms met, by key and fill rule (key * 2 + rule); the entries are the writer's.
    std::unordered_map<std::uint64_t, const std::pair<QPDFObjectHandle, std::string>*> m_shapes;
    RectTemplate<double> m_lastMediaBox;
    QPDFObjectHandle m_lastMediaBoxArray;

    std::unique_ptr<PathObject> newPath()
    {
        auto path = std::make_unique<PathObject>();
        path->state.fill = d.black;
        path->state.stroke = d.black;
        return path;
    }

    // The Form XObject of a shape and its name, made on first use; the caller holds the lock.
    const std::pair<QPDFObjectHandle, std::string>* shapeForm(const OStreamShapesParams::Shape& shape, int fillRule)
    {
        const auto key = std::make_pair(shape.key, fillRule);
        auto found = d.shapeForms.find(key);
        if (found != d.shapeForms.end())
            return &found->second;
        if (!shape.elements)
            return nullptr;
        const std::vector<PathPoint> points = pathPoints(*shape.elements);
        double left = 0;
        double bottom = 0;
        double right = 0;
        double top = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const PathPoint& p = points[i];
            if (i == 0) {
                left = right = p.x;
                bottom = top = p.y;
            }
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            bottom = std::min(bottom, p.y);
            top = std::max(top, p.y);
        }
        ContentStreamWriter content;
        if (!points.empty()) {
            writePathPoints(content, points);
            content.raw(fillRule == 1 ? " f\n" : " f*\n");
        }
        QPDFObjectHandle form = QPDFObjectHandle::newStream(d.pdf.get(), content.take());
        QPDFObjectHandle dictionary = form.getDict();
        dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        // Control points bound the outline, so the box holds it whole.
        dictionary.replaceKey("/BBox", ContentStreamWriter::boxArray({left, bottom, right, top}));
        dictionary.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
        // Named by key, so that the names do not depend on which thread met a shape first.
        char name[40];
        std::snprintf(name, sizeof name, "G%llx.%llx%s", static_cast<unsigned long long>(shape.key >> 32),
                      static_cast<unsigned long long>(shape.key & 0xffffffffULL), fillRule == 1 ? "" : "e");
        // In the output's XObject dictionary from the start, so that pages name it without a lock.
        d.objects->xobjectName(form, name);
        return &d.shapeForms.emplace(key, std::make_pair(form, std::string(name))).first->second;
    }

    OStream::Private& d;
};

namespace {

// A page built on another thread and appended by its writer.
class PageRecorder final : public pdf::PDFOStreamBase
{
public:
    PageRecorder(OStream& writer, OStream::Private& d) : writer(&writer), builder(d) {}


    void beginPage(const RectTemplate<double>& mediaBox, eRotation rotation) override
    {
        if (builder.open())
            throw toolbox::error::exception("Calling OStream::beginPage() without closing previous "
                                            "page with endPage() call.");
        finished = false;
        builder.begin(mediaBox, rotation);
    }
    void setPageBox(ePageBoxType type, const RectTemplate<double>& box) override
    {
        require("setPageBox");
        builder.setBox(type, box);
    }
    void addPageFreeform(const OStreamPageParamsEx& params) override
    {
        require("addPageFreeform");
        builder.addPageFreeform(params);
    }
    void addLine(const OStreamLineParams& params) override
    {
        require("addLine");
        builder.addLine(params);
    }
    void addRect(const OStreamRectParams& params) override
    {
        require("addRect");
        builder.addRect(params);
    }
    void addBitmap(const OStreamBitmapParams&) override
    {
        throw toolbox::error::exception("A page recorder takes no bitmaps.");
    }
    void addPath(const OStreamPathParams& params) override
    {
        require("addPath");
        builder.addPath(params);
    }
    void addRects(const OStreamRectsParams& params) override
    {
        require("addRects");
        builder.addRects(params);
    }
    void addShapes(const OStreamShapesParams& params) override
    {
        require("addShapes");
        builder.addShapes(params);
    }
    void endPage() override
    {
        if (!builder.open())
            throw toolbox::error::exception(
                "Calling OStream::endPage() without starting page with beginPage() first.");
        builder.finish(content, hasContent, deflater);
        finished = true;
    }
    std::shared_ptr<IPDFDocument> finalizeAndReturnDocument() override
    {
        throw toolbox::error::exception("A page recorder has no document of its own.");
    }

    void require(const char* operation) const
    {
        if (!builder.open())
            throw toolbox::error::exception(std::string("Calling OStream::") + operation +
                                            "() without prior beginPage() call.");
    }

    OStream* writer;
    PageBuilder builder;
    Deflater deflater;
    std::vector<unsigned char> content;
    bool hasContent = false;
    bool finished = false;
};

} // namespace

void OStream::Private::requirePage(const char* operation) const
{
    requireDocument();
    if (!builder->open())
        throw toolbox::error::exception(std::string("Calling OStream::") + operation +
                                        "() without prior beginPage() call.");
}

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
    d->builder = std::make_unique<PageBuilder>(*d);
}

OStream::~OStream() = default;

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
    d->builder->page.reset();
}

std::shared_ptr<IPDFDocument> OStream::beginFormPages()
{
    d->requireDocument();
    // Forms go straight to a file's temporary part; a document in memory keeps real pages.
    if (!d->streamed)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    if (!d->formPages)
        d->formPages = std::make_shared<FormPages>(d.get());
    d->pagesAsForms = true;
    return d->formPages;
}

void OStream::endFormPages()
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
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
    if (!own || own->writer != this)
        throw toolbox::error::exception("The page recorder belongs to another writer.");
    if (!own->finished || !own->builder.open())
        throw toolbox::error::exception("The page recorder holds no finished page.");
    if (d->builder->open())
        throw toolbox::error::exception("Calling OStream::appendRecordedPage() while a page is open.");
    d->appendPage(own->builder.page->dictionary, own->hasContent ? &own->content : nullptr,
                  own->builder.page->standIns);
    own->builder.page.reset();
    own->finished = false;
}

std::shared_ptr<IPDFDocument> OStream::finalizeAndReturnDocument()
{
    std::size_t pageCount = 0;
    const std::shared_ptr<QPDF> document = d->finish(pageCount);
    // A result in memory is the written document itself: it holds copies of everything it took
    // from the sources, and its page content stays in the store's temporary file.
    if (document)
        return std::make_shared<Document>(document);
    // The written file, read as far as its page count says; its pages are read when first asked
    // for.
    auto written = QPDF::create();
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
    d->finish(pageCount);
}

std::shared_ptr<QPDF> OStream::Private::finish(std::size_t& pageCount)
{
    requireDocument();
    if (builder->open())
        throw toolbox::error::exception("Calling OStream::finalizeAndReturnDocument() with "
                                        "active page in construction, call endPage() first.");
    forms->writeOptionalContent();
    std::shared_ptr<QPDF> kept;
    if (streamed) {
        streamed->save(name);
        pageCount = streamed->pageCount();
    } else {
        kept = pdf;
    }
    forms.reset();
    objects.reset();
    contents.reset();
    streamed.reset();
    colors.reset();
    output.reset();
    pdf.reset();
    return kept;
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
