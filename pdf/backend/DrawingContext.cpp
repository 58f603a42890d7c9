#include "pdf/backend/DrawingContext.h"

#include "pdf/IPDFPage.h"
#include "pdf/PDFBitmapQt.h"
#include "pdf/backend/Document.h"
#include "pdf/backend/Page.h"
#include "toolbox/error/Error.h"
#include "toolbox/logger/Logger.h"


#include <QPainter>
#include <QRect>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace pdf::backend {

namespace {

// Poppler takes pixel positions as int; a page rendered larger than this on a side is refused.
constexpr double maxPageExtent = double(1 << 30);
// Splash rasterises each glyph whole, so its memory grows with the square of the resolution
// whatever slice is rendered (a 100 pt glyph at 400 pixels per point takes a gigabyte).
// Finer transforms are rendered at this resolution and enlarged.
constexpr double maxRenderScale = 64;
// Beyond this a transform is refused: enlarging further shows nothing of use.
constexpr double maxStretch = 10000;
// A transformed render draws at most this many times the context's pixels (or the floor).
constexpr double transformedPixelsFactor = 4;
constexpr double transformedPixelsFloor = 1 << 18;

bool isFinite(const Transform2D& t)
{
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.e) && std::isfinite(t.f);
}

double determinant(const Transform2D& t)
{
    return t.a * t.d - t.b * t.c;
}

Transform2D inverse(const Transform2D& t)
{
    const double det = determinant(t);
    const double a = t.d / det, b = -t.b / det, c = -t.c / det, d = t.a / det;
    return {a, b, c, d, -(t.e * a + t.f * c), -(t.e * b + t.f * d)};
}

// Page space to Poppler's pixels at one pixel per point for a page turned clockwise by
// `rotation`: y down, origin at the top-left corner of the turned media box.
Transform2D popplerDevice(int rotation, const RectTemplate<double>& m)
{
    switch (rotation) {
    case 90: return {0, 1, 1, 0, -m.bottom, -m.left};
    case 180: return {-1, 0, 0, 1, m.right, -m.bottom};
    case 270: return {0, -1, -1, 0, m.top, m.right};
    default: return {1, 0, 0, -1, -m.left, m.top};
    }
}

// How an axis-aligned transform is rendered: Poppler's turn and resolution per axis, then a
// mirror and a shift of whole pixels per axis.
struct AxisPlan
{
    int rotation = 0;
    double scale[2] = {1, 1};
    bool mirror[2] = {false, false};
    double shift[2] = {0, 0};
    double extent[2] = {0, 0}; // the turned page in Poppler's pixels
};

// `toImage` maps page space to image pixels, y down.
std::optional<AxisPlan> axisAlignedPlan(const Transform2D& toImage,
                                        const RectTemplate<double>& media)
{
    std::optional<AxisPlan> mirrored;
    for (int rotation : {0, 90, 180, 270}) {
        // Poppler's pixels to image pixels: a scale and a shift per axis when axis-aligned.
        const Transform2D g = inverse(popplerDevice(rotation, media)).then(toImage);
        const double size = std::fabs(g.a) + std::fabs(g.d);
        if (!(std::fabs(g.b) <= 1e-9 * size && std::fabs(g.c) <= 1e-9 * size) || g.a == 0 ||
            g.d == 0)
            continue;
        AxisPlan plan;
        plan.rotation = rotation;
        plan.scale[0] = std::fabs(g.a);
        plan.scale[1] = std::fabs(g.d);
        plan.mirror[0] = g.a < 0;
        plan.mirror[1] = g.d < 0;
        plan.shift[0] = g.e;
        plan.shift[1] = g.f;
        const bool turned = rotation == 90 || rotation == 270;
        plan.extent[0] = (turned ? media.height() : media.width()) * plan.scale[0];
        plan.extent[1] = (turned ? media.width() : media.height()) * plan.scale[1];
        if (!plan.mirror[0] && !plan.mirror[1])
            return plan;
        if (!mirrored)
            mirrored = plan;
    }
    return mirrored;
}

// The pixels of one axis that Poppler renders, and where they land in the image.
struct Span
{
    int first = 0;  // in Poppler's pixels of the whole turned page
    int count = 0;
    int target = 0; // the image pixel of the slice's first pixel after mirroring
};

std::optional<Span> axisSpan(double shift, bool mirror, int imageSize, double extent)
{
    // Beyond this the page misses the image anyway; the clamp keeps the arithmetic exact.
    const long long t = std::llround(std::clamp(shift, -4 * maxPageExtent, 4 * maxPageExtent));
    const long long pageSize = static_cast<long long>(std::ceil(extent));
    // Image pixel i shows Poppler pixel i - t, or t - 1 - i when mirrored.
    const long long low = std::max(0LL, mirror ? t - imageSize : -t);
    const long long high = std::min(pageSize, mirror ? t : imageSize - t);
    if (low >= high)
        return std::nullopt;
    Span span;
    span.first = static_cast<int>(low);
    span.count = static_cast<int>(high - low);
    span.target = static_cast<int>(mirror ? t - high : low + t);
    return span;
}

// The largest factor by which the linear part of `t` stretches a length.
double largestStretch(const Transform2D& t)
{
    const double sum = t.a * t.a + t.b * t.b + t.c * t.c + t.d * t.d;
    const double det = determinant(t);
    return std::sqrt((sum + std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2);
}

QImage renderSlice(const Document& document, const Page& page, double xScale, double yScale, int x, int y,
                   int w, int h, int rotation)
{
    QImage slice = document.pageCopies().render(page, 72 * xScale, 72 * yScale, x, y, w, h, rotation);
    if (slice.isNull())
        TOOLBOX_LOG_WARNING << "Poppler rendered nothing for a slice of " << w << " x " << h
                            << " pixels";
    return slice;
}

// x·y / 255, rounded, for bytes.
inline unsigned multiply(unsigned x, unsigned y)
{
    const unsigned t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// Composes `layer` (premultiplied or not) with its top-left corner at (x, y) over `image`
// (RGBA8888 without premultiplication, or opaque BGR888) with the source-over rule. Pixels the
// layer leaves transparent keep their values exactly.
void composeOver(QImage& image, const QImage& layerIn, int x, int y)
{
    const QImage layer = layerIn.format() == QImage::Format_ARGB32_Premultiplied
                             ? layerIn
                             : layerIn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect area = QRect(x, y, layer.width(), layer.height()).intersected(image.rect());
    const bool alpha = image.format() == QImage::Format_RGBA8888;
    const int bytesPerPixel = alpha ? 4 : 3;
    for (int row = area.top(); row <= area.bottom(); ++row) {
        const auto* source = reinterpret_cast<const QRgb*>(layer.constScanLine(row - y)) +
                             (area.left() - x);
        uchar* target = image.scanLine(row) + area.left() * bytesPerPixel;
        for (int i = 0; i < area.width(); ++i, target += bytesPerPixel) {
            const QRgb s = source[i];
            const unsigned sa = qAlpha(s);
            if (sa == 0)
                continue;
            const unsigned r = qRed(s), g = qGreen(s), b = qBlue(s);
            if (!alpha) {
                // B, G, R in memory; the target is opaque.
                if (sa == 255) {
                    target[0] = static_cast<uchar>(b);
                    target[1] = static_cast<uchar>(g);
                    target[2] = static_cast<uchar>(r);
                } else {
                    const unsigned keep = 255 - sa;
                    target[0] = static_cast<uchar>(b + multiply(target[0], keep));
                    target[1] = static_cast<uchar>(g + multiply(target[1], keep));
                    target[2] = static_cast<uchar>(r + multiply(target[2], keep));
                }
                continue;
            }
            if (sa == 255) {
                target[0] = static_cast<uchar>(r);
                target[1] = static_cast<uchar>(g);
                target[2] = static_cast<uchar>(b);
                target[3] = 255;
                continue;
            }
            const unsigned da = target[3];
            // What shows through of the target, and the result's alpha.
            const unsigned keep = da == 0 ? 0 : multiply(da, 255 - sa);
            const unsigned outAlpha = sa + keep;
            const unsigned rgb[3] = {r, g, b};
            for (int c = 0; c < 3; ++c) {
                const unsigned premultiplied = rgb[c] + multiply(target[c], keep);
                target[c] = static_cast<uchar>(
                    std::min(255u, (premultiplied * 255 + outAlpha / 2) / outAlpha));
            }
            target[3] = static_cast<uchar>(outAlpha);
        }
    }
}

} // namespace

DrawingContext::DrawingContext(const SizeTemplate<int>& size, bool alpha)
    : IPDFDrawingContext(size), m_alpha(alpha)
{
    if (size.width > 0 && size.height > 0)
        m_image = QImage(size.width, size.height,
                         alpha ? QImage::Format_RGBA8888 : QImage::Format_BGR888);
}

std::shared_ptr<IPDFBitmap> DrawingContext::getBitmap() const
{
    return std::make_shared<PDFBitmapQt>(m_image);
}

void DrawingContext::clear(const ColorRGB& color)
{
    m_image.fill(QColor(color.r, color.g, color.b, m_alpha ? color.a : 255));
}

void DrawingContext::drawPage(std::shared_ptr<const IPDFPage> page, const Transform2D& transform)
{
    if (m_image.isNull())
        throw toolbox::error::exception("Failed to create CFX_DIBitmap.");
    auto* ownPage = dynamic_cast<const Page*>(page.get());
    auto* document = ownPage ? dynamic_cast<const Document*>(ownPage->document()) : nullptr;
    if (!document)
        throw toolbox::error::exception("Only pages of documents of this backend can be drawn.");

    const double det = determinant(transform);
    if (!isFinite(transform) || !std::isfinite(det) || det == 0) {
        TOOLBOX_LOG_WARNING << "Page " << static_cast<int>(ownPage->pageIndex() + 1) << " of '"
                            << document->getFilename()
                            << "' is not drawn: its transform is singular or not finite";
        return;
    }

    const int width = m_image.width();
    const int height = m_image.height();
    const RectTemplate<double> media = ownPage->getBox(ePageBoxType::MediaBox);
    // Page space to image pixels with y down.
    const Transform2D toImage{transform.a, -transform.b, transform.c,
                              -transform.d, transform.e, height - transform.f};

    auto refuse = [&] {
        TOOLBOX_LOG_WARNING << "Page " << static_cast<int>(ownPage->pageIndex() + 1) << " of '"
                            << document->getFilename()
                            << "' is not drawn: the transform scales it beyond what can be "
                               "rendered";
    };

    const double stretch = largestStretch(toImage);
    if (!(stretch <= maxStretch))
        return refuse();
    QImage slice;
    QTransform placement;
    const auto plan = stretch <= maxRenderScale ? axisAlignedPlan(toImage, media) : std::nullopt;
    if (plan) {
        if (!(plan->extent[0] <= maxPageExtent && plan->extent[1] <= maxPageExtent))
            return refuse();
        const auto columns = axisSpan(plan->shift[0], plan->mirror[0], width, plan->extent[0]);
        const auto rows = axisSpan(plan->shift[1], plan->mirror[1], height, plan->extent[1]);
        if (!columns || !rows)
            return;
        slice = renderSlice(*document, *ownPage, plan->scale[0], plan->scale[1], columns->first,
                            rows->first, columns->count, rows->count, plan->rotation);
        if (slice.isNull())
            return;
        if (plan->mirror[0] || plan->mirror[1])
            slice = slice.mirrored(plan->mirror[0], plan->mirror[1]);
        placement = QTransform::fromTranslate(columns->target, rows->target);
    } else {
        // The part of the page that covers the image, in page space.
        const Transform2D toPage = inverse(toImage);
        constexpr double inf = std::numeric_limits<double>::infinity();
        double left = inf, right = -inf, bottom = inf, top = -inf;
        const double xEnd = width, yEnd = height;
        for (const auto& corner : std::array<PointTemplate<double>, 4>{
                 {{0, 0}, {xEnd, 0}, {0, yEnd}, {xEnd, yEnd}}}) {
            const PointTemplate<double> p = toPage.map(corner);
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            bottom = std::min(bottom, p.y);
            top = std::max(top, p.y);
        }
        left = std::max(left, media.left);
        right = std::min(right, media.right);
        bottom = std::max(bottom, media.bottom);
        top = std::min(top, media.top);
        if (!(left < right && bottom < top))
            return;

        // The resolution of the transform, lowered until the part fits the pixel budget.
        double scale = std::min(stretch, maxRenderScale);
        const double budget =
            std::max(transformedPixelsFactor * width * height, transformedPixelsFloor);
        const double pixels = (right - left) * (top - bottom) * scale * scale;
        if (pixels > budget)
            scale *= std::sqrt(budget / pixels);
        if (!(std::max(media.width(), media.height()) * scale <= maxPageExtent))
            return refuse();

        const int x = static_cast<int>(std::floor((left - media.left) * scale));
        const int y = static_cast<int>(std::floor((media.top - top) * scale));
        const int w = std::max(1, static_cast<int>(std::ceil((right - media.left) * scale)) - x);
        const int h = std::max(1, static_cast<int>(std::ceil((media.top - bottom) * scale)) - y);
        slice = renderSlice(*document, *ownPage, scale, scale, x, y, w, h, 0);
        if (slice.isNull())
            return;
        // Slice pixels to page space, then to the image.
        const Transform2D fromSlice = Transform2D{1 / scale, 0, 0, -1 / scale,
                                                  media.left + x / scale, media.top - y / scale}
                                          .then(toImage);
        placement = QTransform(fromSlice.a, fromSlice.b, fromSlice.c, fromSlice.d, fromSlice.e,
                               fromSlice.f);
    }

    if (placement.isIdentity() || placement.type() == QTransform::TxTranslate) {
        composeOver(m_image, slice, static_cast<int>(placement.dx()),
                    static_cast<int>(placement.dy()));
        return;
    }
    QImage layer(width, height, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(placement);
        painter.drawImage(0, 0, slice);
    }
    composeOver(m_image, layer, 0, 0);
}

} // namespace pdf::backend
