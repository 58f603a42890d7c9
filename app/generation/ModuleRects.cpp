#include "app/generation/ModuleRects.h"

#include "app/generation/PageElementsSnapshot.h"

#include <cmath>
#include <limits>

namespace app::editor {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

bool positive(double value)
{
    return std::isfinite(value) && value > 0;
}

// Sums of millimetre widths miss whole module counts by a few ulps; snapping keeps the content
// numbers short and the modules exactly on their grid.
double snapped(double modules)
{
    // Rounds by adding and taking away 2^52, where no bits are left below the point, instead of
    // calling std::round for each of four numbers a rectangle; it differs from it only at
    // halves, which are never within reach of a whole number.
    constexpr double kNoFraction = 4503599627370496.0;
    const double magnitude = std::fabs(modules);
    if (!(magnitude < kNoFraction))
        return modules;
    const double whole = std::copysign((magnitude + kNoFraction) - kNoFraction, modules);
    return std::fabs(modules - whole) < 1e-9 ? whole : modules;
}

} // namespace

void ModuleRects::clear()
{
    rects.clear();
    pointsPerModule = 0;
}

QRectF ModuleRects::bounds() const
{
    if (rects.empty())
        return {};
    double left = std::numeric_limits<double>::max();
    double top = left;
    double right = std::numeric_limits<double>::lowest();
    double bottom = right;
    for (const Rect& r : rects) {
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
    }
    const double s = pointsPerModule;
    return QRectF(QPointF(left * s, top * s), QPointF(right * s, bottom * s));
}

void ModuleRects::addTo(QPainterPath& path) const
{
    const double s = pointsPerModule;
    for (const Rect& r : rects)
        path.addRect(r.x * s, r.y * s, r.width * s, r.height * s);
}

void ModuleRects::setFromMillimetres(const std::vector<Rect>& millimetres)
{
    clear();
    double unit = std::numeric_limits<double>::max();
    for (const Rect& r : millimetres) {
        if (positive(r.width) && positive(r.height) && std::isfinite(r.x) && std::isfinite(r.y))
            unit = std::min(unit, r.width);
    }
    if (unit == std::numeric_limits<double>::max())
        return;
    // Written field by field into place: a whole rectangle built aside and copied in is read back
    // before its parts have landed, which stalls each copy.
    rects.resize(millimetres.size());
    std::size_t count = 0;
    for (const Rect& r : millimetres) {
        if (!(positive(r.width) && positive(r.height) && std::isfinite(r.x) && std::isfinite(r.y)))
            continue;
        Rect& out = rects[count++];
        out.x = snapped(r.x / unit);
        out.y = snapped(r.y / unit);
        out.width = snapped(r.width / unit);
        out.height = snapped(r.height / unit);
    }
    rects.resize(count);
    pointsPerModule = unit * kPointsPerMm;
}

QPainterPath ElementSnapshot::path() const
{
    if (modules.isEmpty())
        return outline;
    QPainterPath whole;
    whole.setFillRule(outline.fillRule());
    modules.addTo(whole);
    whole.addPath(outline);
    return whole;
}

} // namespace app::editor
