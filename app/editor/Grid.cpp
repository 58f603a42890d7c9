/*
 * Keeps one mapping between page space and item pixels, held as a zoom and an offset, and derives
 * the transforms, visible range and grid lines from it. Whatever changes zoom, offset, size or
 * unit scale must call updateTransform before updateGridLines, since the lines are computed from
 * the visible range. Mouse input runs through a single tool: a press creates it, moves feed it
 * page deltas and the release destroys it. Exceptions from tools are reported in the event
 * handlers rather than passed on to Qt.
 */
#include "app/editor/Grid.h"

#include "app/editor/EditorErrors.h"

#include <QCursor>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace app::editor {

namespace {

constexpr double minUnitScale = 0.001;
constexpr double maxUnitScale = 1000.0;
constexpr float wheelFactor = 1.03f;

double clampZoom(double zoom)
{
    return std::clamp(zoom, Grid::minZoom, Grid::maxZoom);
}

// Uses the size of the step only, so the result is at least 1 and the caller multiplies or divides
// by it: 2 and -2 both give 1.0609.
float stepFactor(float steps)
{
    return std::pow(wheelFactor, std::fabs(steps));
}

// Multiples of five steps are major lines; the tolerance absorbs the sums of steps.
int lineKind(double value, double step)
{
    if (std::fabs(value) < 0.001)
        return GridLine::origin;
    const double period = 5 * step;
    // std::remainder gives the signed distance to the nearest multiple. With step 10 the period is
    // 50: 100.0001 leaves 0.0001 and is major, while 30 leaves -20 and is minor.
    const double r = std::remainder(value, period);
    if (std::fabs(r) < 0.001 || std::fabs(r - period) < 0.001)
        return GridLine::major;
    return GridLine::minor;
}

} // namespace

Grid::Grid(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    connect(this, &QQuickItem::widthChanged, this, &Grid::onSizeChanged);
    connect(this, &QQuickItem::heightChanged, this, &Grid::onSizeChanged);
}

Grid::~Grid() = default;

void Grid::setBackground(const QColor& color)
{
    if (color == m_background)
        return;
    m_background = color;
    emit backgroundChanged();
}

void Grid::setUnitScale(double scale)
{
    const double clamped = std::clamp(scale, minUnitScale, maxUnitScale);
    if (clamped == m_unitScale)
        return;
    m_unitScale = clamped;
    updateTransform();
    updateGridLines();
    emit unitScaleChanged();
    update();
}

void Grid::onSizeChanged()
{
    updateTransform();
    updateGridLines();
}

void Grid::updateTransform()
{
    // Qt applies the last added operation first, so a point is shifted and then scaled: with zoom
    // 2 and offset (100, 50), page point (10, 10) lands on item point (220, 120).
    m_transform = QTransform().scale(m_zoom, m_zoom).translate(m_offset.x(), m_offset.y());
    m_inverseTransform = m_transform.inverted();
    m_visibleOrigin = -m_offset;
    m_visibleSize = QSizeF(width() / m_zoom, height() / m_zoom);
}

QVector<GridLine> Grid::linesFor(double from, double to, double step, double unitScale)
{
    QVector<GridLine> lines;
    // Snaps to the nearest multiple of the step, which may lie on either side of the start: with
    // step 5, a start of 7 gives 5 and a start of 8 gives 10.
    const double first = from - std::remainder(from, step);
    const double steps = (to - from) / step;
    // A zero step or a non-finite range ends here, before the conversion to an integer.
    if (!std::isfinite(steps) || steps < -2)
        return lines;
    // A range far wider than any screen shows would only waste memory.
    const long long n = static_cast<long long>(std::min(steps, 1.0e6));
    lines.reserve(int(n + 3));
    for (long long i = 0; i <= n + 2; ++i) {
        const double v = first + double(i) * step;
        lines.append(GridLine{v / unitScale, lineKind(v, step), v, 0});
    }
    return lines;
}

void Grid::updateGridLines()
{
    const double step = gridStep();
    const double fromX = m_visibleOrigin.x() * m_unitScale;
    const double fromY = m_visibleOrigin.y() * m_unitScale;
    m_verticalLines = linesFor(fromX, fromX + m_visibleSize.width() * m_unitScale, step, m_unitScale);
    m_horizontalLines = linesFor(fromY, fromY + m_visibleSize.height() * m_unitScale, step, m_unitScale);
    for (GridLine& line : m_verticalLines)
        line.position = (line.value + m_offset.x()) * m_zoom;
    // Measured from the item's bottom edge, while the vertical lines above are measured from its
    // left edge.
    for (GridLine& line : m_horizontalLines)
        line.position = height() - (line.value + m_offset.y()) * m_zoom;
    emit gridChanged();
}

double Grid::gridStep() const
{
    // Ordered by falling threshold, because the first one exceeded wins. The comparison is strict:
    // at unit scale 1 a zoom of 4 gives step 10, and a zoom of 1 gives 50.
    static const std::pair<double, double> table[] = {
        {8192, 0.005}, {1024, 0.025}, {128, 0.05}, {64, 0.1}, {32, 0.2}, {8, 1},
        {4, 5},        {2, 10},       {0.25, 50},  {0.125, 100}, {0.0625, 500},
    };
    const double r = m_zoom / m_unitScale;
    for (const auto& [above, step] : table)
        if (r > above)
            return step;
    return 1000;
}

void Grid::fitRect(const QRectF& rect)
{
    if (width() < 1 || height() < 1)
        return;
    const double w = rect.width();
    const double h = rect.height();
    m_zoom = clampZoom(std::min(width() / w, height() / h));
    // The side with room to spare is widened evenly to centre the rectangle. A 100 x 100 rectangle
    // at the origin in a 200 x 100 item gets zoom 1 and x = -50, so it spans pixels 50 to 150.
    const double aspect = width() / height();
    double x = rect.x();
    double y = rect.y();
    if (aspect > w / h)
        x -= (aspect * h - w) / 2;
    else
        y -= (w / aspect - h) / 2;
    m_offset = QPointF(-x, -y);
    updateTransform();
    updateGridLines();
    update();
}

double Grid::steppedZoom(float steps) const
{
    const float factor = stepFactor(steps);
    return clampZoom(steps >= 0 ? m_zoom * factor : m_zoom / factor);
}

void Grid::zoomAround(const QPointF& p, float newZoom)
{
    const double z = newZoom;
    if (z == m_zoom)
        return;
    const double old = m_zoom;
    m_zoom = z;
    // Solves (page + offset) x zoom = p for the new offset with the page point unchanged. Going
    // from zoom 1 to 2 at p = 100 adds 50 - 100 = -50, so page point 100 stays at (100 - 50) x 2 =
    // 100.
    m_offset += p / z - p / old;
    updateTransform();
    updateGridLines();
    update();
    updateCursor(p);
}

void Grid::moveBy(double dx, double dy)
{
    m_offset += QPointF(dx, dy);
    updateTransform();
    updateGridLines();
    update();
}

void Grid::releaseTool()
{
    m_tool.reset();
}

void Grid::updateCursor(const QPointF& itemPoint)
{
    setCursor(hitTest(m_inverseTransform.map(itemPoint)) ? Qt::ArrowCursor : Qt::OpenHandCursor);
}

bool Grid::hitTest(const QPointF&)
{
    return false;
}

void Grid::paint(QPainter* painter)
{
    painter->fillRect(boundingRect(), QBrush(m_background, Qt::SolidPattern));
    painter->setTransform(m_transform, true);
}

void Grid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    forceActiveFocus(Qt::MouseFocusReason);
    event->accept();
    // A press during a running drag keeps the present tool; replacing it would end that drag.
    if (m_tool)
        return;
    try {
        m_lastMousePos = event->localPos();
        m_tool = createTool(m_inverseTransform.map(m_lastMousePos), event->modifiers());
        if (m_tool)
            setCursor(m_tool->cursorShape());
    } catch (const std::exception& e) {
        m_tool.reset();
        reportEditorException(e, Q_FUNC_INFO);
    }
}

void Grid::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_tool)
        return;
    const QPointF pos = event->localPos();
    // Tools work in page units, so 30 pixels at zoom 2 become 15. The last position stays in item
    // pixels, which panning does not alter.
    const QPointF delta = (pos - m_lastMousePos) / m_zoom;
    m_lastMousePos = pos;
    try {
        m_tool->move(PageDelta{float(delta.x()), float(delta.y())});
    } catch (const std::exception& e) {
        reportEditorException(e, Q_FUNC_INFO);
    }
}

void Grid::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    try {
        // Dropping the tool first lets its destructor finish the drag, so the cursor is then
        // chosen for the final state.
        m_tool.reset();
        updateCursor(event->localPos());
    } catch (const std::exception& e) {
        reportEditorException(e, Q_FUNC_INFO);
    }
}

void Grid::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // Qt reports 120 per notch of a common wheel; finer devices give fractions, which zoom
    // proportionally less.
    const float steps = float(event->angleDelta().y()) / 120.f;
    float direction = steps > 0 ? 1.f : (steps < 0 ? -1.f : 0.f);
    if (m_flipMouse)
        direction = -direction;
    const float factor = stepFactor(steps);
    const double target = clampZoom(direction >= 0 ? m_zoom * factor : m_zoom / factor);
    zoomAround(event->position(), float(target));
}

void Grid::hoverEnterEvent(QHoverEvent*) {}

void Grid::hoverMoveEvent(QHoverEvent* event)
{
    if (!m_tool)
        updateCursor(event->posF());
}

void Grid::hoverLeaveEvent(QHoverEvent*) {}

} // namespace app::editor
