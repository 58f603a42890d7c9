#pragma once

#include <QColor>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QSharedPointer>
#include <QSizeF>
#include <QTransform>
#include <QVector>

namespace app::editor {

// A mouse movement in page units, as the tools receive it.
struct PageDelta
{
    float x = 0;
    float y = 0;
};

// A mouse tool: lives from a left-button press to its release and finishes its work in its
// destructor, which runs when the grid drops its last reference.
class ITool : public QObject
{
public:
    virtual void move(PageDelta delta) = 0;
    virtual Qt::CursorShape cursorShape() = 0;
};

// One grid line of the visible range.
struct GridLine
{
    enum Kind : int { origin = 0, major = 1, minor = 2 };

    double value = 0;        // page units
    int kind = minor;
    double scaledValue = 0;  // value x unitScale
    double position = 0;     // item pixels
};

// The page editor's view: page space (points, origin top-left, y down) shown in item space by
// an item point = (page point + offset) x zoom. Fits, zooms (wheel, steps, about a point) and
// pans; hands left-button presses to the tool a subclass makes. Paints the background only and
// leaves the painter in page units for the subclass. GUI thread only.
class Grid : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QColor background READ background WRITE setBackground NOTIFY backgroundChanged)
    Q_PROPERTY(bool flipMouse READ flipMouse WRITE setFlipMouse)
    Q_PROPERTY(double unitScale READ unitScale WRITE setUnitScale NOTIFY unitScaleChanged)

public:
    // Both bounds inclusive; the lower one is 0.01 in single precision.
    static constexpr double minZoom = double(0.01f);
    static constexpr double maxZoom = 1000.0;

    explicit Grid(QQuickItem* parent = nullptr);
    ~Grid() override;

    QColor background() const { return m_background; }
    void setBackground(const QColor& color);
    bool flipMouse() const { return m_flipMouse; }
    void setFlipMouse(bool flip) { m_flipMouse = flip; }
    double unitScale() const { return m_unitScale; }
    // Clamped to 0.001..1000; the stored value again changes and emits nothing.
    void setUnitScale(double scale);

    double zoom() const { return m_zoom; }
    QPointF offset() const { return m_offset; }
    const QTransform& viewTransform() const { return m_transform; }
    const QTransform& inverseTransform() const { return m_inverseTransform; }
    QPointF visibleOrigin() const { return m_visibleOrigin; }
    QSizeF visibleSize() const { return m_visibleSize; }
    const QVector<GridLine>& horizontalLines() const { return m_horizontalLines; }
    const QVector<GridLine>& verticalLines() const { return m_verticalLines; }
    bool hasTool() const { return !m_tool.isNull(); }

    // Shows the page rectangle whole and centred; nothing while the item is under a pixel.
    void fitRect(const QRectF& rect);
    // The zoom after that many wheel steps (x 1.03 each), clamped.
    double steppedZoom(float steps) const;
    // Keeps the page point under the item point `p` in place; nothing for the current zoom.
    void zoomAround(const QPointF& p, float newZoom);
    // Pans by a page-unit delta.
    void moveBy(double dx, double dy);
    // Ends the tool of the press in progress.
    void releaseTool();
    void updateCursor(const QPointF& itemPoint);
    // The grid step, in unitScale units, for the current zoom and unitScale.
    double gridStep() const;

    // The lines of one range (unitScale units) at `step`: n + 3 lines for a range of n steps,
    // none when the end lies more than two steps before the start.
    static QVector<GridLine> linesFor(double from, double to, double step, double unitScale);

    void paint(QPainter* painter) override;
    // Whether something selectable lies under the page point.
    virtual bool hitTest(const QPointF& pagePoint);
    // The tool a press at the page point starts.
    virtual QSharedPointer<ITool> createTool(const QPointF& pagePoint, Qt::KeyboardModifiers modifiers) = 0;

signals:
    void backgroundChanged();
    void gridChanged();
    void unitScaleChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;

    void updateTransform();
    void updateGridLines();

private:
    void onSizeChanged();

    bool m_flipMouse = false;
    QColor m_background = Qt::white;
    QPointF m_visibleOrigin{0, 0};
    QSizeF m_visibleSize{1, 1};
    double m_unitScale = 1.0;
    double m_zoom = 1.0;
    QPointF m_offset{100, 50};
    QPointF m_lastMousePos{0, 0};
    QSharedPointer<ITool> m_tool;
    QTransform m_transform;
    QTransform m_inverseTransform;
    QVector<GridLine> m_horizontalLines;
    QVector<GridLine> m_verticalLines;
};

} // namespace app::editor
