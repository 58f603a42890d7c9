#include "pdf/backend/PageContentGenerator.h"

#include "pdf/backend/ContentStreamWriter.h"
#include "pdf/backend/OutputObjects.h"
#include "pdf/backend/PlacedForm.h"
#include "toolbox/error/Error.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace pdf::backend {

namespace {

bool isDegenerate(const Transform2D& m)
{
    return (m.a == 0 && m.b == 0) || (m.c == 0 && m.d == 0);
}

// Four corners of an axis-parallel rectangle: a move and three lines closed back to the start,
// or a move and four lines whose last point is the first one.
bool isRectangle(const PathPoint* p, std::size_t n)
{
    using T = PathPoint::eType;
    if (n != 4 && n != 5)
        return false;
    if (p[0].type != T::Move)
        return false;
    for (std::size_t i = 1; i < n; ++i)
        if (p[i].type != T::Line)
            return false;
    if (n == 5) {
        if (p[4].x != p[0].x || p[4].y != p[0].y)
            return false;
    } else if (!p[3].closeFigure) {
        return false;
    }
    const bool firstVertical = p[0].x == p[1].x;
    for (std::size_t i = 0; i < 4; ++i) {
        const PathPoint& a = p[i];
        const PathPoint& b = p[(i + 1) % 4];
        const bool vertical = (i % 2 == 0) == firstVertical;
        if (vertical ? (a.x != b.x || a.y == b.y) : (a.y != b.y || a.x == b.x))
            return false;
    }
    return true;
}

} // namespace

namespace {

// Twice the signed area of the first four points (positive: counter-clockwise with y up).
double turning(const PathPoint* p)
{
    double area = 0;
    for (int i = 0; i < 4; ++i) {
        const PathPoint& a = p[i];
        const PathPoint& b = p[(i + 1) % 4];
        area += a.x * b.y - b.x * a.y;
    }
    return area;
}

void writeRectangle(ContentStreamWriter& out, const PathPoint* p, bool keepTurning)
{
    double x = p[0].x;
    double w = p[2].x - p[0].x;
    const double h = p[2].y - p[0].y;
    // "re" turns counter-clockwise for a positive width and height; a figure turning the other
    // way starts at the opposite side instead.
    if (keepTurning && (w * h > 0) != (turning(p) > 0)) {
        x += w;
        w = -w;
    }
    out.point(x, p[0].y).raw(" ").point(w, h).raw(" re");
}

void writeFigure(ContentStreamWriter& out, const PathPoint* p, std::size_t n, bool& first)
{
    using T = PathPoint::eType;
    for (std::size_t i = 0; i < n; ++i) {
        if (!first)
            out.raw(" ");
        first = false;
        out.point(p[i].x, p[i].y);
        bool closes = p[i].closeFigure;
        switch (p[i].type) {
        case T::Move:
            out.raw(" m");
            break;
        case T::Line:
            out.raw(" l");
            break;
        case T::Bezier:
            if (i + 2 < n && p[i + 1].type == T::Bezier && p[i + 2].type == T::Bezier) {
                out.raw(" ").point(p[i + 1].x, p[i + 1].y);
                out.raw(" ").point(p[i + 2].x, p[i + 2].y).raw(" c");
                closes = p[i + 2].closeFigure;
                i += 2;
            } else {
                // An incomplete curve ends the outline.
                out.raw(" h");
                return;
            }
            break;
        }
        if (closes)
            out.raw(" h");
    }
}

} // namespace

namespace {

struct Box
{
    double left, bottom, right, top;
};

Box boxOf(const PathRect& r)
{
    Box box{r.x, r.y, r.x + r.width, r.y + r.height};
    if (box.right < box.left)
        std::swap(box.left, box.right);
    if (box.top < box.bottom)
        std::swap(box.bottom, box.top);
    return box;
}

// A number as the content stream writes it (five decimals).
double asWritten(double value)
{
    return double(std::llround(value * 1e5)) / 1e5;
}

// What writing filled rectangles works in: every symbol of every page comes here, so the
// buffers live as long as the thread and keep their capacity.
struct RectangleScratch
{
    std::vector<Box> boxes;
    std::vector<double> heights;
    std::vector<std::size_t> parent, byLeft, open, group, numbers, starts, order, next, fills;
    std::vector<std::pair<double, double>> corners;
    std::vector<std::uint32_t> cells;
};

// The height that most rectangles share, when every bottom and top over the lowest bottom, in
// that unit, is written as closely as it would be in its own: barcode bars then stand 1 high.
// 1 otherwise.
double sharedHeight(const std::vector<Box>& boxes, double lowest, std::vector<double>& heights)
{
    // The most frequent height, the least of those equally frequent. Symbols hold a few heights
    // (bars and guards, module runs one or two rows high): counted in a short table, and from
    // sorted heights only when there are more.
    constexpr std::size_t kFew = 8;
    std::pair<double, std::size_t> few[kFew];
    std::size_t distinct = 0;
    bool many = false;
    for (const Box& box : boxes) {
        const double height = box.top - box.bottom;
        std::size_t k = 0;
        while (k < distinct && few[k].first != height)
            ++k;
        if (k == kFew) {
            many = true;
            break;
        }
        if (k == distinct)
            few[distinct++] = {height, 0};
        ++few[k].second;
    }
    double unit = 1;
    std::size_t most = 0;
    const auto consider = [&](double height, std::size_t count) {
        if (count > most || (count == most && height < unit)) {
            most = count;
            unit = height;
        }
    };
    if (!many) {
        for (std::size_t k = 0; k < distinct; ++k)
            consider(few[k].first, few[k].second);
    } else {
        heights.clear();
        for (const Box& box : boxes)
            heights.push_back(box.top - box.bottom);
        std::sort(heights.begin(), heights.end());
        for (std::size_t i = 0, j = 0; i < heights.size(); i = j) {
            while (j < heights.size() && heights[j] == heights[i])
                ++j;
            consider(heights[i], j - i);
        }
    }
    if (!(unit > 0) || unit == 1)
        return 1;
    for (const Box& box : boxes)
        for (const double y : {box.bottom - lowest, box.top - lowest})
            if (std::fabs(asWritten(y / unit) * unit - y) > 0.5e-5)
                return 1;
    return unit;
}

// Two rectangles meet when they overlap or share a side of some length, to the last decimal
// written; rectangles that touch at a corner only do not.
constexpr double kMeet = 1e-5;

bool meet(const Box& a, const Box& b)
{
    const double across = std::min(a.right, b.right) - std::max(a.left, b.left);
    const double down = std::min(a.top, b.top) - std::max(a.bottom, b.bottom);
    return (across > -kMeet && down > kMeet) || (across > kMeet && down > -kMeet);
}

// Joins every two rectangles that meet, in order of their left sides.
template <typename Join>
void joinBySweep(const std::vector<Box>& boxes, RectangleScratch& scratch, const Join& join)
{
    std::vector<std::size_t>& byLeft = scratch.byLeft;
    byLeft.resize(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        byLeft[i] = i;
    const auto leftOf = [&](std::size_t a, std::size_t b) { return boxes[a].left < boxes[b].left; };
    // The bars of a linear symbol come from left to right already.
    if (!std::is_sorted(byLeft.begin(), byLeft.end(), leftOf))
        std::sort(byLeft.begin(), byLeft.end(), leftOf);
    // Those that still reach the left edge of the next one.
    std::vector<std::size_t>& open = scratch.open;
    open.clear();
    for (const std::size_t i : byLeft) {
        std::size_t kept = 0;
        for (const std::size_t j : open) {
            if (boxes[j].right < boxes[i].left - kMeet)
                continue;
            open[kept++] = j;
            if (meet(boxes[i], boxes[j]))
                join(i, j);
        }
        open.resize(kept);
        open.push_back(i);
    }
}

// Joins every two rectangles that meet when all lie on a grid of whole units of a modest size,
// as the modules of a matrix symbol do: each cell names a rectangle on it, and a rectangle meets
// those on the cells beside its right side and on its top. False, joining nothing, otherwise
// (a rectangle without area covers no cell).
template <typename Join>
bool joinOnGrid(const std::vector<Box>& boxes, std::vector<std::uint32_t>& cells, const Join& join)
{
    constexpr double kMostCells = 1 << 18;
    double width = 0;
    double height = 0;
    for (const Box& box : boxes) {
        for (const double v : {box.left, box.bottom, box.right, box.top})
            if (!(v >= 0 && v <= kMostCells) || v != double(std::uint32_t(v)))
                return false;
        if (!(box.right > box.left && box.top > box.bottom))
            return false;
        width = std::max(width, box.right);
        height = std::max(height, box.top);
    }
    const std::size_t w = std::size_t(width) + 1;
    const std::size_t h = std::size_t(height) + 1;
    if (double(w) * double(h) > kMostCells || boxes.size() >= UINT32_MAX)
        return false;
    constexpr std::uint32_t empty = UINT32_MAX;
    cells.assign(w * h, empty);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        for (std::size_t y = std::size_t(b.bottom); y < std::size_t(b.top); ++y)
            for (std::size_t x = std::size_t(b.left); x < std::size_t(b.right); ++x) {
                std::uint32_t& cell = cells[y * w + x];
                if (cell != empty)
                    join(i, cell); // overlapping
                cell = std::uint32_t(i);
            }
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        const std::size_t right = std::size_t(b.right);
        const std::size_t top = std::size_t(b.top);
        for (std::size_t y = std::size_t(b.bottom); y < top; ++y)
            if (cells[y * w + right] != empty)
                join(i, cells[y * w + right]);
        for (std::size_t x = std::size_t(b.left); x < right; ++x)
            if (cells[top * w + x] != empty)
                join(i, cells[top * w + x]);
    }
    return true;
}

// Groups of rectangles that meet one another, as the index of each one's group (into
// `scratch.group`): groups numbered in the order of their first rectangle. Returns their count.
std::size_t meetingGroups(const std::vector<Box>& boxes, RectangleScratch& scratch)
{
    const std::size_t n = boxes.size();
    std::vector<std::size_t>& parent = scratch.parent;
    parent.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        parent[i] = i;
    auto root = [&](std::size_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    const auto join = [&](std::size_t a, std::size_t b) { parent[root(a)] = root(b); };
    if (!joinOnGrid(boxes, scratch.cells, join))
        joinBySweep(boxes, scratch, join);
    std::vector<std::size_t>& group = scratch.group;
    std::vector<std::size_t>& numbers = scratch.numbers;
    group.resize(n);
    numbers.assign(n, n);
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t& number = numbers[root(i)];
        if (number == n)
            number = count++;
        group[i] = number;
    }
    return count;
}

// Rectangles filled by the non-zero rule, in short numbers: the shared height and the lowest left
// corner go into the matrix, and each group of rectangles that meet one another is filled on its
// own from its own lower left corner, reached by a step of the matrix. The bars of a linear
// symbol, and the islands of a matrix one, then take a digit or so per number, which the
// compression of page content takes up well. Rectangles that meet stay in one fill: anti-aliasing
// renderers would show a seam between two.
void writeFilledRectangles(ContentStreamWriter& out, const Transform2D& matrix,
                           const std::vector<PathRect>& rects)
{
    thread_local RectangleScratch scratch;
    std::vector<Box>& boxes = scratch.boxes;
    boxes.clear();
    for (const PathRect& rect : rects) {
        // Refused before anything is sorted by them, with the number writer's error.
        for (const double v : {rect.x, rect.y, rect.width, rect.height})
            if (!std::isfinite(v))
                out.number(v);
        boxes.push_back(boxOf(rect));
    }
    double left = boxes.front().left;
    double lowest = boxes.front().bottom;
    for (const Box& box : boxes) {
        left = std::min(left, box.left);
        lowest = std::min(lowest, box.bottom);
    }
    const double unit = sharedHeight(boxes, lowest, scratch.heights);
    for (Box& box : boxes)
        box = {box.left - left, (box.bottom - lowest) / unit, box.right - left, (box.top - lowest) / unit};

    Transform2D m = matrix;
    m.e += matrix.a * left + matrix.c * lowest;
    m.f += matrix.b * left + matrix.d * lowest;
    m.c *= unit;
    m.d *= unit;
    bool first = true;
    if (!m.isIdentity()) {
        out.fineMatrix(m).raw(" cm");
        first = false;
    }

    const std::size_t count = meetingGroups(boxes, scratch);
    const std::vector<std::size_t>& group = scratch.group;
    // The rectangles group by group, each group in the rectangles' order, and its corner.
    std::vector<std::size_t>& starts = scratch.starts;
    starts.assign(count + 1, 0);
    for (const std::size_t g : group)
        ++starts[g + 1];
    for (std::size_t g = 0; g < count; ++g)
        starts[g + 1] += starts[g];
    std::vector<std::size_t>& order = scratch.order;
    order.resize(boxes.size());
    std::vector<std::size_t>& next = scratch.next;
    next.assign(starts.begin(), starts.end() - 1);
    std::vector<std::pair<double, double>>& corners = scratch.corners;
    corners.assign(count, {HUGE_VAL, HUGE_VAL});
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const std::size_t g = group[i];
        order[next[g]++] = i;
        corners[g].first = std::min(corners[g].first, boxes[i].left);
        corners[g].second = std::min(corners[g].second, boxes[i].bottom);
    }

    // Fills of two rectangles at least: renderers that anti-alias snap a fill of one rectangle
    // to whole pixels, and some widen it to every pixel it touches, as they do "re".
    std::vector<std::size_t>& fills = scratch.fills;
    fills.assign(1, 0);
    for (std::size_t g = 0, held = 0; g < count; ++g) {
        held += starts[g + 1] - starts[g];
        if (held >= 2) {
            fills.push_back(g + 1);
            held = 0;
        }
    }
    if (fills.back() != count) {
        if (fills.size() > 1)
            fills.back() = count;
        else
            fills.push_back(count);
    }

    double x = 0;
    double y = 0;
    for (std::size_t f = 0; f + 1 < fills.size(); ++f) {
        double cornerX = HUGE_VAL;
        double cornerY = HUGE_VAL;
        for (std::size_t g = fills[f]; g < fills[f + 1]; ++g) {
            cornerX = std::min(cornerX, corners[g].first);
            cornerY = std::min(cornerY, corners[g].second);
        }
        // Steps as written, so that they add up to what the reader adds up.
        const double dx = asWritten(cornerX - x);
        const double dy = asWritten(cornerY - y);
        if (!first)
            out.raw(" ");
        first = false;
        if (dx != 0 || dy != 0) {
            out.raw("1 0 0 1 ").point(dx, dy).raw(" cm ");
            x += dx;
            y += dy;
        }
        for (std::size_t k = starts[fills[f]]; k < starts[fills[f + 1]]; ++k) {
            const Box& box = boxes[order[k]];
            if (k > starts[fills[f]])
                out.raw(" ");
            out.closedBox(box.left - x, box.bottom - y, box.right - x, box.top - y);
        }
        out.raw(" f");
    }
}

} // namespace

void writeClosedRectangle(ContentStreamWriter& out, const PathRect& r)
{
    const Box box = boxOf(r);
    out.closedBox(box.left, box.bottom, box.right, box.top);
}

void writePathPoints(ContentStreamWriter& out, const std::vector<PathPoint>& p)
{
    using T = PathPoint::eType;
    bool first = true;
    // How a figure turns matters only next to other figures.
    std::size_t figures = 0;
    for (const PathPoint& point : p)
        figures += point.type == T::Move ? 1 : 0;
    const bool keepTurning = figures > 1;
    std::size_t start = 0;
    while (start < p.size()) {
        std::size_t end = start + 1;
        while (end < p.size() && p[end].type != T::Move)
            ++end;
        // An incomplete curve ends the whole outline, as it always did.
        bool broken = false;
        for (std::size_t i = start; i < end; ++i) {
            if (p[i].type == T::Bezier) {
                if (i + 2 < end && p[i + 1].type == T::Bezier && p[i + 2].type == T::Bezier) {
                    i += 2;
                } else {
                    broken = true;
                    break;
                }
            }
        }
        const PathPoint* figure = p.data() + start;
        if (!broken && isRectangle(figure, end - start)) {
            if (!first)
                out.raw(" ");
            first = false;
            writeRectangle(out, figure, keepTurning);
        } else {
            writeFigure(out, figure, end - start, first);
            if (broken)
                return;
        }
        start = end;
    }
}

PageContentGenerator::PageContentGenerator(QPDF& document, QPDFObjectHandle resources,
                                           OutputObjects* shared, std::recursive_mutex* sharedLock)
    : m_document(document), m_resources(std::move(resources)), m_shared(shared),
      m_sharedLock(sharedLock)
{
}

std::string PageContentGenerator::generate(const std::vector<std::unique_ptr<PageObject>>& objects)
{
    // Pages placing shapes name their XObjects in the document's one dictionary: shapes are
    // many and differ from page to page, which would give every page resources of its own.
    m_sharedXObjects = false;
    bool standIns = false;
    if (m_shared)
        for (const auto& object : objects) {
            m_sharedXObjects = m_sharedXObjects || object->kind == PageObject::eKind::Shapes;
            standIns = standIns || (object->kind == PageObject::eKind::Form &&
                                    static_cast<const PlacedForm&>(*object).standIn);
        }
    m_sharedXObjects = m_sharedXObjects && !standIns;
    ContentStreamWriter out;
    out.raw("q\n");
    for (const auto& object : objects)
        writeObject(out, *object);
    out.raw("Q\n");
    return out.take();
}

void PageContentGenerator::writeObject(ContentStreamWriter& out, const PageObject& object)
{
    // An object that cannot be written leaves no partial text behind.
    const std::size_t start = out.size();
    try {
        switch (object.kind) {
        case PageObject::eKind::Path:
            writePath(out, static_cast<const PathObject&>(object));
            break;
        case PageObject::eKind::Image:
            writeImage(out, static_cast<const ImageObject&>(object));
            break;
        case PageObject::eKind::Form:
            writeForm(out, static_cast<const PlacedForm&>(object));
            break;
        case PageObject::eKind::Shapes:
            writeShapes(out, static_cast<const ShapesObject&>(object));
            break;
        }
    } catch (...) {
        out.truncate(start);
        throw;
    }
}

void PageContentGenerator::writePath(ContentStreamWriter& out, const PathObject& path)
{
    writeGraphics(out, path.state);
    if (path.points.empty() && !path.rects.empty() && path.fill == PathObject::eFill::NonZero &&
        !path.stroke) {
        writeFilledRectangles(out, path.matrix, path.rects);
        out.raw(" Q\n");
        return;
    }
    if (!path.matrix.isIdentity()) {
        if (path.rects.empty())
            out.matrix(path.matrix);
        else
            out.fineMatrix(path.matrix);
        out.raw(" cm ");
    }
    writePathPoints(out, path.points);
    for (std::size_t i = 0; i < path.rects.size(); ++i) {
        if (i > 0 || !path.points.empty())
            out.raw(" ");
        writeClosedRectangle(out, path.rects[i]);
    }
    switch (path.fill) {
    case PathObject::eFill::NonZero:
        out.raw(path.stroke ? " B" : " f");
        break;
    case PathObject::eFill::EvenOdd:
        out.raw(path.stroke ? " B*" : " f*");
        break;
    case PathObject::eFill::None:
        out.raw(path.stroke ? " S" : " n");
        break;
    }
    out.raw(" Q\n");
}

void PageContentGenerator::writeImage(ContentStreamWriter& out, const ImageObject& image)
{
    QPDFObjectHandle stream = image.stream;
    if (isDegenerate(image.matrix) || !stream.isStream())
        return;
    out.raw("q ");
    if (!image.matrix.isIdentity())
        out.matrix(image.matrix).raw(" cm ");
    const std::string name = realizeResource(stream, "XObject");
    out.name(name).raw(" Do Q\n");
}

void PageContentGenerator::writeForm(ContentStreamWriter& out, const PlacedForm& form)
{
    if (isDegenerate(form.matrix))
        return;
    // Checked before a resource is named for it.
    ContentStreamWriter matrix;
    matrix.matrix(form.matrix);
    QPDFObjectHandle object = form.object;
    if (!object.isInitialized()) {
        std::unique_lock<std::recursive_mutex> lock;
        if (m_sharedLock)
            lock = std::unique_lock<std::recursive_mutex>(*m_sharedLock);
        object = m_document.getObject(form.form);
    }
    const std::string name = realizeResource(object, "XObject");
    writeGraphics(out, form.state);
    if (!form.matrix.isIdentity())
        out.raw(matrix.data()).raw(" cm ");
    out.name(name).raw(" Do Q\n");
}

void PageContentGenerator::writeShapes(ContentStreamWriter& out, const ShapesObject& shapes)
{
    if (shapes.placements.empty() || isDegenerate(shapes.matrix))
        return;
    writeGraphics(out, shapes.state);
    if (!shapes.matrix.isIdentity())
        out.matrix(shapes.matrix).raw(" cm\n");
    // Each placement moves on from the one before, so that only the step is written.
    double x = 0;
    double y = 0;
    for (const ShapesObject::Placement& placement : shapes.placements) {
        std::string own;
        const std::string& name = placement.name && m_sharedXObjects
                                      ? realizeNamedXObject(placement.id, *placement.name)
                                      : (own = realizeResource(*placement.form, "XObject"));
        out.raw("1 0 0 1 ").point(placement.x - x, placement.y - y).raw(" cm ").name(name).raw(" Do\n");
        x = placement.x;
        y = placement.y;
    }
    out.raw("Q\n");
}

void PageContentGenerator::writeGraphics(ContentStreamWriter& out, const GraphicsState& state)
{
    out.raw("q ");
    writeColor(out, state.fill, false);
    writeColor(out, state.stroke, true);
    if (state.lineWidth != 1)
        out.number(state.lineWidth).raw(" w ");
    if (state.lineCap != 0)
        out.integer(state.lineCap).raw(" J ");
    if (state.lineJoin != 0)
        out.integer(state.lineJoin).raw(" j ");
    if (!state.dashArray.empty()) {
        out.raw("[");
        for (std::size_t i = 0; i < state.dashArray.size(); ++i) {
            if (i > 0)
                out.raw(" ");
            out.number(state.dashArray[i]);
        }
        out.raw("] ").number(state.dashPhase).raw(" d ");
    }
    for (const ClipPath& clip : state.clipPaths) {
        writePathPoints(out, clip.points);
        out.raw(clip.evenOdd ? " W* " : " W ").raw("n ");
    }
    if (!state.general.empty()) {
        auto found = m_extGStateNames.find(state.general);
        if (found == m_extGStateNames.end()) {
            std::unique_lock<std::recursive_mutex> lock;
            if (m_sharedLock)
                lock = std::unique_lock<std::recursive_mutex>(*m_sharedLock);
            QPDFObjectHandle dictionary =
                m_shared ? m_shared->extGState(state.general)
                         : m_document.makeIndirectObject(state.general.makeDictionary());
            lock = std::unique_lock<std::recursive_mutex>();
            found = m_extGStateNames
                        .emplace(state.general, realizeResource(dictionary, "ExtGState"))
                        .first;
        }
        out.name(found->second).raw(" gs ");
    }
}

void PageContentGenerator::writeColor(ContentStreamWriter& out, const OutputColor& color,
                                      bool stroke)
{
    if (color.isNull())
        return;
    using F = OutputColor::eFamily;
    const char* op = nullptr;
    bool needsSpace = false;
    switch (color.family()) {
    case F::DeviceGray:
        op = stroke ? "G" : "g";
        break;
    case F::DeviceRGB:
        op = stroke ? "RG" : "rg";
        break;
    case F::DeviceCMYK:
        op = stroke ? "K" : "k";
        break;
    case F::CalGray:
    case F::CalRGB:
    case F::Lab:
        op = stroke ? "SC" : "sc";
        needsSpace = true;
        break;
    case F::ICCBased:
    case F::Separation:
        op = stroke ? "SCN" : "scn";
        needsSpace = true;
        break;
    default:
        throw toolbox::error::exception("Specified color space is not supported.");
    }
    if (needsSpace) {
        QPDFObjectHandle colorSpace = color.getColorSpaceObject();
        if (!colorSpace.isIndirect())
            throw toolbox::error::exception(
                "A colour of this colour space needs its colour-space object in the document.");
        out.name(colorSpaceName(colorSpace)).raw(stroke ? " CS\n" : " cs\n");
    }
    for (const float value : color.getValues())
        out.number(value).raw(" ");
    out.raw(op).raw("\n \n");
}

const std::string& PageContentGenerator::realizeNamedXObject(int id, const std::string& name)
{
    // The writer put the object in the document's dictionary under this name when it made it.
    if (m_xobjectNames.empty()) {
        std::unique_lock<std::recursive_mutex> lock;
        if (m_sharedLock)
            lock = std::unique_lock<std::recursive_mutex>(*m_sharedLock);
        m_resources.replaceKey("/XObject", m_shared->xobjects());
    }
    m_xobjectNames.try_emplace(id, name);
    return name;
}

std::string PageContentGenerator::colorSpaceName(QPDFObjectHandle colorSpace)
{
    const QPDFObjGen key = colorSpace.getObjGen();
    auto found = m_colorSpaceNames.find(key);
    if (found == m_colorSpaceNames.end())
        found = m_colorSpaceNames.emplace(key, realizeResource(colorSpace, "ColorSpace")).first;
    return found->second;
}

std::string PageContentGenerator::realizeResource(QPDFObjectHandle object,
                                                  const std::string& category)
{
    if (m_sharedXObjects && category == "XObject") {
        const int id = object.getObjectID();
        auto found = m_xobjectNames.find(id);
        if (found != m_xobjectNames.end())
            return found->second;
        std::unique_lock<std::recursive_mutex> lock;
        if (m_sharedLock)
            lock = std::unique_lock<std::recursive_mutex>(*m_sharedLock);
        if (m_xobjectNames.empty())
            m_resources.replaceKey("/XObject", m_shared->xobjects());
        return m_xobjectNames.emplace(id, m_shared->xobjectName(object)).first->second;
    }
    const std::string key = "/" + category;
    QPDFObjectHandle dictionary = m_resources.getKey(key);
    if (!dictionary.isDictionary()) {
        dictionary = QPDFObjectHandle::newDictionary();
        m_resources.replaceKey(key, dictionary);
        dictionary = m_resources.getKey(key);
    }
    int& next = m_nextNumber[category];
    std::string name;
    do {
        name = "FX" + std::string(1, category[0]) + std::to_string(++next);
    } while (dictionary.hasKey("/" + name));
    dictionary.replaceKey("/" + name, object);
    return name;
}

} // namespace pdf::backend
