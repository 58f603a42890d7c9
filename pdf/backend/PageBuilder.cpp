#include "pdf/backend/PageBuilder.h"

#include "pdf/Color.h"
#include "pdf/IPDFPage.h"
#include "pdf/backend/ContentStreamWriter.h"
#include "pdf/backend/FormPages.h"
#include "pdf/backend/Image.h"
#include "pdf/backend/OutputObjects.h"
#include "pdf/backend/PageContentGenerator.h"
#include "pdf/backend/PlacedForm.h"
#include "pdf/backend/SourcePageForms.h"
#include "toolbox/error/Error.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <map>
#include <mutex>

namespace pdf::backend {

namespace {

// Throws at the first NaN or infinity; `what` starts the message, so it is worded as the subject
// of a sentence.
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

// A rectangle with its width and height made positive, refused when a number is not finite.
PathRect normalised(const OStreamRectsParams::Rect& r)
{
    requireFinite({r.x, r.y, r.width, r.height}, "A rectangle");
    // A negative size runs back from the given corner: x = 5 with width -2 becomes x = 3 with
    // width 2.
    return {std::min(r.x, r.x + r.width), std::min(r.y, r.y + r.height), std::fabs(r.width), std::fabs(r.height)};
}

// True for whole numbers of magnitude below 2^40. The range is tested before the cast, because
// converting a larger double or a NaN to an integer is undefined. Sums of two such numbers are
// exact in a double, so an edge can be compared with ==.
bool whole(double v)
{
    constexpr double kLargest = 1LL << 40;
    return v > -kLargest && v < kLargest && v == double(static_cast<long long>(v));
}

// Symbols come row after row, each from left to right, in whole module units: a rectangle can
// then only continue one of the row just above, found by walking that row along with it. The
// bars of a linear symbol are one row, whose heights may differ (guard bars): nothing in one row
// continues another. The same joins as addRects' search, without searching. False, with `out` left
// partly filled, when the rectangles come in any other way.
bool joinRowByRow(const std::vector<OStreamRectsParams::Rect>& in, std::vector<PathRect>& out)
{
    // Indices into `out` for the previous row and the current one, each in order of x. They are
    // kept per thread so that their memory is reused between calls, and must be cleared on entry.
    thread_local std::vector<std::size_t> above, row;
    above.clear();
    row.clear();
    // The first rectangle sets the height that later rows must have. `in` must not be empty;
    // addRects returns early in that case.
    const double height = std::fabs(in.front().height);
    bool firstRow = true;
    bool mixed = false; // heights differ in the first row
    double rowY = 0;
    std::size_t next = 0;
    for (const OStreamRectsParams::Rect& r : in) {
        const PathRect rect = normalised(r);
        // Holds only for the very first rectangle, since each later pass through the loop finds at
        // least one index in the row or has just started a new one below.
        if (row.empty()) {
            rowY = rect.y;
        } else if (rect.y != rowY) {
            // Rows of one height that do not overlap, or a rectangle could continue one of an
            // earlier row; whole numbers add up exactly, as the search compares them.
            if (mixed || !(height > 0) || rect.y < rowY + height || !whole(rowY) || !whole(rect.y) || !whole(height))
                return false;
            // A row that touches the one above may continue it. After a gap nothing can be
            // continued: with height 1 and a row at 0, a row at 3 starts afresh.
            if (rect.y == rowY + height)
                above.swap(row);
            else
                above.clear();
            row.clear();
            rowY = rect.y;
            next = 0;
            // Strictly increasing x is required within a row, so two rectangles at the same place
            // also end the attempt.
            firstRow = false;
        } else if (!(rect.x > out[row.back()].x)) {
            return false;
        }
        // Different heights are allowed in the first row only; once they occur, a second row is
        // refused above.
        if (rect.height != height) {
            if (!firstRow)
                return false;
            mixed = true;
        }
        // Both rows are sorted by x, so `next` only moves forward and the walk takes linear time.
        while (next < above.size() && out[above[next]].x < rect.x)
            ++next;
        if (next < above.size()) {
            PathRect& top = out[above[next]];
            if (top.x == rect.x && top.width == rect.width && top.y + top.height == rect.y) {
                // For example, after (0,0) and (2,0) of size 1 by 1, the rectangle (0,1) makes the
                // first one 2 high. Its index then goes into the current row, so that a rectangle
                // at (0,2) can lengthen it again.
                top.height += rect.height;
                row.push_back(above[next++]);
                continue;
            }
        }
        row.push_back(out.size());
        out.push_back(rect);
    }
    return true;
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

// Starts a new page and drops whatever the previous one held. The other methods work on this page,
// so begin must come before them.
void PageBuilder::begin(const RectTemplate<double>& mediaBox, eRotation rotation)
{
    requireFinite({mediaBox.left, mediaBox.bottom, mediaBox.right, mediaBox.top}, "A media box");
    const int rotate = static_cast<int>(rotation);
    // The same box for page after page: one array, shared by their dictionaries.
    if (!m_lastMediaBoxArray.isInitialized() || !(m_lastMediaBox == mediaBox)) {
        m_lastMediaBox = mediaBox;
        m_lastMediaBoxArray = ContentStreamWriter::boxArray(mediaBox);
    }
    const QPDFObjectHandle box = m_lastMediaBoxArray;
    // The quarter turns use the shared values, 270 taking rotations[3]. Any other angle is written
    // as a number of its own.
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

// Replaces the whole entry instead of changing the array in it. This matters for MediaBox, whose
// array may be shared with other pages.
void PageBuilder::setBox(ePageBoxType type, const RectTemplate<double>& box)
{
    const char* key = pageBoxKey(type);
    if (!key)
        throw toolbox::error::exception("Passed box type is not supported by Library.");
    requireFinite({box.left, box.bottom, box.right, box.top}, "A page box");
    page->dictionary.replaceKey(std::string("/") + key, ContentStreamWriter::boxArray(box));
}

void PageBuilder::addPageFreeform(const OStreamPageParamsEx& p)
{
    if (!p.page)
        return;
    requireFinite(p.transform, "The placement of a page");
    for (const auto& corner : p.clipPolygon)
        requireFinite({corner.x, corner.y}, "The clip polygon of a placed page");
    // Fewer than three corners enclose no area, so nothing is placed. The checks above come first,
    // so numbers that are not finite throw even then.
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
        // Finding or making the form touches the document and the shared store, so both calls stay
        // under the lock.
        std::lock_guard<std::recursive_mutex> lock(d.mutex);
        form->form = d.forms->formForPage(*p.page);
        form->object = d.pdf->getObject(form->form);
        // The list is bounded; the entry added first goes, even if it was used a moment ago.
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
    // The list has at least three points here, so back() is valid.
    clip.points.back().closeFigure = true;
    form->state.clipPaths.push_back(std::move(clip));
    page->objects.push_back(std::move(form));
}

// Adds a stroked segment. Without a colour, or with one that converts to null, nothing is drawn,
// but a number that is not finite still throws once a colour is given.
void PageBuilder::addLine(const OStreamLineParams& p)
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

// One object carries both fill and stroke. A colour that is null switches its part off, and the
// rectangle is left out when both are.
void PageBuilder::addRect(const OStreamRectParams& p)
{
    requireFinite({p.rect.left, p.rect.bottom, p.rect.right, p.rect.top, p.strokeWidth},
                  "A rectangle");
    OutputColor stroke = convert(p.strokeColor);
    OutputColor fill = convert(p.fillColor);
    if (stroke.isNull() && fill.isNull())
        return;

    const RectTemplate<double>& r = p.rect;
    // Not made by newPath, which would preset black: both colours are assigned below, and a
    // missing one stays null.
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

void PageBuilder::addPath(const OStreamPathParams& p)
{
    if (!p.color || p.elements.empty())
        return;
    requireFinite(p.transform, "The transform of an outline");
    // Read before the colour is converted, so a malformed outline throws even when its colour
    // would turn out null.
    std::vector<PathPoint> points = pathPoints(p.elements);
    OutputColor color = convert(p.color);
    if (color.isNull())
        return;

    auto path = newPath();
    path->points = std::move(points);
    path->matrix = p.transform;
    // Only the value 1 selects the nonzero rule; every other value means even-odd.
    path->fill = p.fillRule == 1 ? PathObject::eFill::NonZero : PathObject::eFill::EvenOdd;
    setOverprint(path->state, p.overprint);
    path->state.fill = color;
    page->objects.push_back(std::move(path));
}

// Fills many rectangles as one path, after joining those that continue each other downwards. The
// fast row walk is tried first, and the search below takes over when the input does not fit it.
void PageBuilder::addRects(const OStreamRectsParams& p)
{
    if (!p.color || p.rects.empty())
        return;
    requireFinite(p.transform, "The transform of rectangles");
    std::vector<PathRect> rects;
    rects.reserve(p.rects.size());
    // A rectangle that continues one before it downwards exactly (the same columns, its top
    // on that one's bottom) joins it: the module rows of a matrix symbol take fewer figures.
    // Rectangles that do not come row by row are matched by left side, width and bottom, the
    // earliest of equal ones first.
    if (!joinRowByRow(p.rects, rects)) {
        // The failed attempt may have left rectangles here, and the search starts again from the
        // first one.
        rects.clear();
        using Key = std::array<double, 3>;
        // Keyed by left side, width and bottom edge, so a rectangle finds its predecessor by
        // looking up its own top edge.
        std::multimap<Key, std::size_t> open;
        for (const OStreamRectsParams::Rect& r : p.rects) {
            const PathRect rect = normalised(r);
            const Key key{rect.x, rect.width, rect.y};
            // lower_bound gives the first of equal keys, and a multimap keeps equal keys in the
            // order they were inserted; that is what makes the earliest one win.
            const auto above = open.lower_bound(key);
            if (above != open.end() && above->first == key) {
                const std::size_t index = above->second;
                // The joined rectangle has a new bottom, so its old key must go. For example,
                // (0,0) of size 1 by 1 is open under {0,1,1}; (0,1) matches it, the height becomes
                // 2 and the entry returns as {0,1,2}.
                open.erase(above);
                rects[index].height += rect.height;
                open.emplace(Key{rect.x, rect.width, rects[index].y + rects[index].height}, index);
                continue;
            }
            open.emplace(Key{rect.x, rect.width, rect.y + rect.height}, rects.size());
            rects.push_back(rect);
        }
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

// Places shapes as references to forms that are written once per shape key and fill rule. The
// builder's own map joins the two into one number: key 5 gives 11 for nonzero and 10 for even-odd.
void PageBuilder::addShapes(const OStreamShapesParams& p)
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
    // Not locked yet. The lock is taken at the first shape new to this builder and then held to
    // the end of the loop, so a page of known shapes takes none and a page of new ones takes it
    // once.
    std::unique_lock<std::recursive_mutex> lock(d.mutex, std::defer_lock);
    for (const OStreamShapesParams::Shape& shape : p.shapes) {
        // Shapes this builder met before need no lock.
        const std::uint64_t key = shape.key * 2 + std::uint64_t(fillRule);
        auto known = m_shapes.find(key);
        if (known == m_shapes.end()) {
            // Locking a unique_lock that already owns its mutex throws, hence the test.
            if (!lock.owns_lock())
                lock.lock();
            const std::pair<QPDFObjectHandle, std::string>* form = shapeForm(shape, fillRule);
            // A shape with neither a stored form nor an outline is skipped. It is not remembered,
            // so a later one with the same key and an outline can still be written.
            if (!form)
                continue;
            // Keeps a pointer into d.shapeForms. Entries of a std::map stay where they are when
            // others are added, so the pointer remains usable as long as the entry is not erased.
            known = m_shapes.emplace(key, KnownShape{form, form->first.getObjectID()}).first;
        }
        const KnownShape& found = known->second;
        shapes->placements.push_back({&found.form->first, &found.form->second, found.id, shape.x, shape.y});
    }
    if (lock.owns_lock())
        lock.unlock();
    shapes->matrix = p.shapeTransform.then(p.transform);
    shapes->state.fill = color;
    shapes->state.stroke = d.black;
    setOverprint(shapes->state, p.overprint);
    page->objects.push_back(std::move(shapes));
}

void PageBuilder::addJPEG(const OStreamBitmapStreamParams& p)
{
    requireFinite(p.transform, "The transform of an image");
    auto image = std::make_unique<ImageObject>();
    {
        // Covers only the creation of the image object, which adds to the document and may use the
        // shared objects; adding it to this page needs no lock.
        std::lock_guard<std::recursive_mutex> lock(d.mutex);
        image->stream = Image::createJpegXObject(*d.pdf, *d.objects, p.jpegData, p.iccProfile, p.name);
    }
    image->matrix = p.transform;
    page->objects.push_back(std::move(image));
}

void PageBuilder::finish(std::vector<unsigned char>& compressed, bool& hasContent, Deflater& deflater)
{
    hasContent = !page->objects.empty();
    compressed.clear();
    if (!hasContent)
        return;
    // This is a handle to the page's own dictionary, not a copy, so entries added through it
    // belong to the page.
    QPDFObjectHandle resources = page->dictionary.getKey("/Resources");
    // The generator receives the mutex itself, because this thread does not hold it here;
    // compression then runs outside any lock taken in this method.
    PageContentGenerator generator(*d.pdf, resources, d.objects.get(), &d.mutex);
    const std::string content = generator.generate(page->objects);
    deflater.compressInto(content.data(), content.size(), compressed);
    // Written: the objects go here, on the thread that built them, not on the writer's.
    page->objects.clear();
}

// Translates outline elements into path points: kind 0 moves, kind 1 draws a line, and kind 2 is a
// curve that takes the next two elements as well. The kinds of those two are not looked at.
std::vector<PathPoint> PageBuilder::pathPoints(const std::vector<OStreamPathParams::Element>& elements)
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
            // With four elements, a curve at index 1 uses 1, 2 and 3 and is accepted; one at index
            // 2 would need index 4 and throws.
            if (i + 2 >= n)
                throw toolbox::error::exception("A curve in an outline lacks its control points.");
            const OStreamPathParams::Element& first = elements[i + 1];
            const OStreamPathParams::Element& second = elements[i + 2];
            requireFinite({first.x, first.y, second.x, second.y}, "An outline");
            points.push_back(point(e.x, e.y, PathPoint::eType::Bezier));
            points.push_back(point(first.x, first.y, PathPoint::eType::Bezier));
            points.push_back(point(second.x, second.y, PathPoint::eType::Bezier));
            // Skips the two elements just used; the loop's own increment passes the curve element.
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

// Bit 1 stands for stroke and bit 2 for fill, so 3 sets both. Zero leaves the state as it was,
// including the overprint mode.
void PageBuilder::setOverprint(GraphicsState& state, std::uint8_t overprint)
{
    if (overprint != 0) {
        state.general.strokeOverprint = (overprint & 1) != 0;
        state.general.fillOverprint = (overprint & 2) != 0;
        state.general.overprintMode = 1;
    }
}

// Looks in the builder's own list before asking the shared converter under the lock. Null results
// are kept as well, so a colour that cannot be used is not converted again while it stays in the
// list.
OutputColor PageBuilder::convert(const std::shared_ptr<Color>& color)
{
    if (!color)
        return OutputColor::null();
    // The pointer alone is not enough: the space and components are compared too, so a colour
    // object changed since its conversion misses and is converted anew.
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

// Presets black for fill and stroke; callers overwrite the colour they paint with, and the other
// stays black.
std::unique_ptr<PathObject> PageBuilder::newPath()
{
    auto path = std::make_unique<PathObject>();
    path->state.fill = d.black;
    path->state.stroke = d.black;
    return path;
}

// Finds the form of a shape in the shared store or writes it there. The caller must hold d.mutex,
// as addShapes does, because this changes the document, the store and the XObject dictionary.
const std::pair<QPDFObjectHandle, std::string>* PageBuilder::shapeForm(const OStreamShapesParams::Shape& shape,
                                                                       int fillRule)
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
        // The box starts at the first point, not at the origin: points (2,3) and (5,1) give left
        // 2, bottom 1, right 5 and top 3. Without points it stays all zero and the content stays
        // empty.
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
        // The fill rule is part of the content, f for nonzero and f* for even-odd, which is why
        // one outline needs a separate form for each rule.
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
    // Writes the two halves of the key in hexadecimal: key 0x100000002 gives "G1.2" for nonzero
    // and "G1.2e" for even-odd. The longest name has 19 characters and fits the buffer. The
    // leading G keeps these names apart from the numbered "FXX" ones.
    std::snprintf(name, sizeof name, "G%llx.%llx%s", static_cast<unsigned long long>(shape.key >> 32),
                  static_cast<unsigned long long>(shape.key & 0xffffffffULL), fillRule == 1 ? "" : "e");
    // In the output's XObject dictionary from the start, so that pages name it without a lock.
    d.objects->xobjectName(form, name);
    return &d.shapeForms.emplace(key, std::make_pair(form, std::string(name))).first->second;
}

} // namespace pdf::backend
