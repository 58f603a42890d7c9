/*
 * Checks the grid's view arithmetic, its line tables and the life of a mouse tool, without a
 * document or a window. A page point maps to the item as (page + offset) * zoom, and the expected
 * numbers follow from that and from the fixed item size of 400 by 400. TestGrid builds mouse and
 * wheel events itself and passes them straight to the handlers, while its tools record what the
 * grid does with them. Zoom and offset carry over between calls on one grid, so the table tests
 * make a new grid for each case.
 */
#include "app/editor/Grid.h"

#include <QCursor>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using app::editor::Grid;
using app::editor::GridLine;
using app::editor::ITool;
using app::editor::PageDelta;

// Kept outside the tool, so that the counts can still be read once the tool is gone. It has to
// outlive the tool, whose destructor writes to it.
struct ToolLog
{
    int made = 0;
    int finished = 0;
    int moves = 0;
};

class CountingTool : public ITool
{
public:
    explicit CountingTool(ToolLog& log)
        : m_log(log)
    {
        ++m_log.made;
    }
    // A tool is told of its end only by being destroyed, so this counts the gestures the grid has
    // let go of.
    ~CountingTool() override { ++m_log.finished; }
    void move(PageDelta) override { ++m_log.moves; }
    Qt::CursorShape cursorShape() override { return Qt::CrossCursor; }

private:
    ToolLog& m_log;
};

// A grid whose presses start counting tools; the event handlers are opened for the tests.
class TestGrid : public Grid
{
public:
    // A fixed square that enters many expected values: fitting a rectangle 100 wide and 100 high
    // gives zoom 4.
    TestGrid() { setSize(QSizeF(400, 400)); }

    // Ignores point and modifiers, so each call yields a tool and made counts exactly how often
    // the grid asked for one.
    QSharedPointer<ITool> createTool(const QPointF&, Qt::KeyboardModifiers) override
    {
        return QSharedPointer<ITool>(new CountingTool(log));
    }

    void wheel(int angle)
    {
        // The wheel turns at (200, 100), above the item's centre at (200, 200), so a zoom around
        // the centre would shift the page point under the pointer and be noticed. An angle of 120
        // is one notch.
        QWheelEvent event(QPointF(200, 100), QPointF(200, 100), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        wheelEvent(&event);
    }
    void mouse(QEvent::Type type, const QPointF& at)
    {
        // On a release the button that changed is the left one, but none is held any more, so the
        // state of held buttons is empty, as Qt reports it.
        QMouseEvent event(type, at, at, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        switch (type) {
        case QEvent::MouseButtonPress:
            mousePressEvent(&event);
            break;
        case QEvent::MouseMove:
            mouseMoveEvent(&event);
            break;
        // Any type other than a press or a move ends here, so pass only a release besides those
        // two.
        default:
            mouseReleaseEvent(&event);
        }
    }

    ToolLog log;
};

struct WheelCase
{
    int angle;
    bool flip;
    double zoom;
};

TEST(EditorGrid, WheelStepsMultiplyOrDivideByTheSinglePrecisionFactor)
{
    // Single precision on purpose: 1.03f differs from the double 1.03 around the eighth digit,
    // which EXPECT_DOUBLE_EQ would notice.
    const float f = 1.03f;
    // The exponent is the angle divided by 120: 240 gives the factor squared, about 1.0609, and 60
    // its square root, about 1.0149. Flipping the mouse swaps multiplying and dividing. Each
    // result is rounded to float before it is widened, like the zoom it is compared with.
    const WheelCase cases[] = {
        {120, false, double(float(1.0 * f))},
        {-120, false, double(float(1.0 / f))},
        {120, true, double(float(1.0 / f))},
        {-120, true, double(float(1.0 * f))},
        {240, false, double(float(1.0 * std::pow(f, 2.f)))},
        {60, false, double(float(1.0 * std::pow(f, 0.5f)))},
        {0, false, 1.0},
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " flip " << c.flip);
        TestGrid grid;
        grid.setFlipMouse(c.flip);
        const QPointF page = grid.inverseTransform().map(QPointF(200, 100));
        grid.wheel(c.angle);
        EXPECT_DOUBLE_EQ(grid.zoom(), c.zoom);
        // The page point under the wheel stays there.
        const QPointF after = grid.inverseTransform().map(QPointF(200, 100));
        EXPECT_NEAR(after.x(), page.x(), 1e-9);
        EXPECT_NEAR(after.y(), page.y(), 1e-9);
    }
}

TEST(EditorGrid, ZoomStopsAtItsBoundsAndKeepsTheOffset)
{
    TestGrid grid;
    // The fit would need 400 / 0.01 = 40000 and is held at the upper bound of 1000.
    grid.fitRect(QRectF(0, 0, 0.01, 0.01));
    EXPECT_EQ(grid.zoom(), 1000.0);
    const QPointF offset = grid.offset();
    // At the bound the wheel must leave the offset alone as well; otherwise the page would creep
    // while the zoom stands still.
    grid.wheel(120);
    grid.wheel(1200);
    EXPECT_EQ(grid.zoom(), 1000.0);
    EXPECT_EQ(grid.offset(), offset);
    EXPECT_EQ(grid.steppedZoom(3), 1000.0);

    // 400 / 1e7 = 0.00004 lies below the lower bound. That bound is 0.01 in single precision,
    // which is why the exact comparison has such a long number.
    grid.fitRect(QRectF(0, 0, 1e7, 1e7));
    EXPECT_EQ(grid.zoom(), 0.009999999776482582);
    const QPointF low = grid.offset();
    grid.wheel(-120);
    EXPECT_EQ(grid.zoom(), 0.009999999776482582);
    EXPECT_EQ(grid.offset(), low);
    EXPECT_EQ(grid.steppedZoom(-2), 0.009999999776482582);
}

TEST(EditorGrid, ZoomAroundKeepsThePagePointUnderTheItemPoint)
{
    const struct
    {
        QPointF at;
        float zoom;
    } cases[] = {
        {{0, 0}, 2.f}, {{200, 100}, 0.5f}, {{399, 399}, 7.25f}, {{13.5, 250}, 0.02f}, {{100, 300}, 999.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y() << " zoom " << c.zoom);
        TestGrid grid;
        // Gives the view an offset other than zero, so that a zoom which drops the old offset
        // fails.
        grid.moveBy(-37, 12);
        const QPointF before = grid.inverseTransform().map(c.at);
        QSignalSpy changed(&grid, &Grid::gridChanged);
        grid.zoomAround(c.at, c.zoom);
        EXPECT_EQ(grid.zoom(), double(c.zoom));
        const QPointF after = grid.inverseTransform().map(c.at);
        // The allowed error grows with the coordinate, from 1e-9 near the origin to 4e-7 at 400,
        // as rounding errors do.
        EXPECT_NEAR(after.x(), before.x(), 1e-9 * std::max(1.0, std::fabs(before.x())));
        EXPECT_NEAR(after.y(), before.y(), 1e-9 * std::max(1.0, std::fabs(before.y())));
        // Zoom and offset both change but are announced together, in one signal.
        EXPECT_EQ(changed.count(), 1);
        // The same zoom again changes nothing.
        grid.zoomAround(QPointF(5, 5), c.zoom);
        EXPECT_EQ(changed.count(), 1);
    }
}

TEST(EditorGrid, FitCentresTheRectangleAndKeepsTheInvariant)
{
    TestGrid grid;
    // The height decides: min(400 / 100, 400 / 200) = 2. The width then fills 200 of 400 item
    // units; half of the spare 200 is 100, which is 50 in page units and becomes the offset.
    grid.fitRect(QRectF(0, 0, 100, 200));
    EXPECT_EQ(grid.zoom(), 2.0);
    EXPECT_EQ(grid.offset(), QPointF(50, 0));
    // The visible origin is the negated offset, and the visible size is the item's size divided by
    // the zoom, 400 / 2 = 200.
    EXPECT_EQ(grid.visibleOrigin(), QPointF(-50, 0));
    EXPECT_EQ(grid.visibleSize(), QSizeF(200, 200));
    // (10 + 50) * 2 = 120 and (20 + 0) * 2 = 40.
    EXPECT_EQ(grid.viewTransform().map(QPointF(10, 20)), QPointF(120, 40));

    // A wide rectangle is centred vertically.
    grid.fitRect(QRectF(10, 10, 200, 100));
    EXPECT_EQ(grid.zoom(), 2.0);
    // Horizontally the offset only cancels the rectangle's own 10. Vertically 200 page units are
    // visible for a height of 100, so half of the spare 100, less the start at 10, gives 40.
    EXPECT_EQ(grid.offset(), QPointF(-10, 40));

    // An item under a pixel ignores the fit.
    grid.setSize(QSizeF(0.5, 400));
    grid.fitRect(QRectF(0, 0, 100, 200));
    EXPECT_EQ(grid.offset(), QPointF(-10, 40));
    // A resize keeps zoom and offset and only recomputes the visible size.
    grid.setSize(QSizeF(800, 600));
    EXPECT_EQ(grid.zoom(), 2.0);
    EXPECT_EQ(grid.visibleSize(), QSizeF(400, 300));
}

TEST(EditorGrid, UnitScaleIsClampedAndTheSameValueIsSilent)
{
    TestGrid grid;
    QSignalSpy spy(&grid, &Grid::unitScaleChanged);
    // The bounds keep the scale above zero, which matters because line values are divided by it.
    grid.setUnitScale(0);
    EXPECT_EQ(grid.unitScale(), 0.001);
    grid.setUnitScale(5000);
    EXPECT_EQ(grid.unitScale(), 1000.0);
    EXPECT_EQ(spy.count(), 2);
    // The comparison comes after clamping: 7000 becomes 1000, equals the current value and stays
    // silent just like 1000 itself.
    grid.setUnitScale(1000);
    grid.setUnitScale(7000);
    EXPECT_EQ(spy.count(), 2);
    grid.setUnitScale(2.5);
    EXPECT_EQ(spy.count(), 3);
}

TEST(EditorGrid, StepsGiveLinesOfTheirKindsAndAnInvertedRangeNone)
{
    for (const double step : {0.005, 0.2, 1.0, 10.0, 1000.0}) {
        for (int k = 0; k <= 12; k += 3) {
            SCOPED_TRACE(testing::Message() << "step " << step << " k " << k);
            const QVector<GridLine> lines = Grid::linesFor(0, k * step, step, 2);
            // A range of k steps needs k + 1 lines, and two more follow past its end. For k = 12
            // that makes 15 lines, numbered 0 to 14.
            ASSERT_EQ(lines.size(), k + 3);
            for (int i = 0; i < lines.size(); ++i) {
                const int expected = i == 0 ? GridLine::origin : (i % 5 == 0 ? GridLine::major : GridLine::minor);
                EXPECT_EQ(lines[i].kind, expected) << "line " << i;
                EXPECT_NEAR(lines[i].scaledValue, i * step, 1e-9);
                // The last argument is the unit scale of 2: value is in page units, scaledValue in
                // the units shown.
                EXPECT_NEAR(lines[i].value, i * step / 2, 1e-9);
            }
        }
    }
    // The first line is the multiple of the step nearest to the start.
    EXPECT_NEAR(Grid::linesFor(12.4, 30, 5, 1).front().scaledValue, 10, 1e-12);
    EXPECT_NEAR(Grid::linesFor(12.6, 30, 5, 1).front().scaledValue, 15, 1e-12);
    EXPECT_NEAR(Grid::linesFor(-7.6, 30, 5, 1).front().scaledValue, -10, 1e-12);
    // Negative majors count as majors.
    EXPECT_EQ(Grid::linesFor(-25, -25, 5, 1).front().kind, GridLine::major);

    // The extra lines also count for an inverted range: -3 + 3 leaves none, -2.5 + 3 is less than
    // one whole line, and -2 + 3 leaves one.
    EXPECT_TRUE(Grid::linesFor(10, 10 - 3 * 5, 5, 1).isEmpty());
    EXPECT_TRUE(Grid::linesFor(10, 10 - 2.5 * 5, 5, 1).isEmpty());
    EXPECT_EQ(Grid::linesFor(10, 10 - 2 * 5, 5, 1).size(), 1);
}

TEST(EditorGrid, VisibleRangeLinesFollowTheViewAndTheStepTable)
{
    // The step follows the zoom divided by the unit scale, so 1 / 0.1 picks the same step of 1 as
    // 10 / 1, and 1 / 10 the same 500 as 0.1 / 1.
    const struct
    {
        double zoom;
        double unitScale;
        double step;
    } cases[] = {
        {900, 0.1, 0.005}, {200, 0.1, 0.025}, {200, 1, 0.05}, {100, 1, 0.1}, {40, 1, 0.2}, {10, 1, 1},
        {5, 1, 5},        {3, 1, 10},       {1, 1, 50},     {0.2, 1, 100}, {0.1, 1, 500}, {0.05, 1, 1000},
        {1, 0.1, 1},      {1, 10, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " unitScale " << c.unitScale);
        TestGrid grid;
        grid.setUnitScale(c.unitScale);
        // Sets the zoom through a fit: a square of 400 / zoom in an item of 400 gives that zoom
        // back, except for rounding.
        grid.fitRect(QRectF(0, 0, 400 / c.zoom, 400 / c.zoom));
        ASSERT_NEAR(grid.zoom(), c.zoom, 1e-9 * c.zoom);
        EXPECT_EQ(grid.gridStep(), c.step);
        const double from = grid.visibleOrigin().x() * c.unitScale;
        const double span = grid.visibleSize().width() * c.unitScale;
        // At zoom 1 and step 50 the view spans 400 units, that is 8 steps, and so has 11 lines.
        EXPECT_EQ(grid.verticalLines().size(), int(((from + span) - from) / c.step) + 3);
        const GridLine& first = grid.verticalLines().front();
        EXPECT_NEAR(first.position, (first.value + grid.offset().x()) * grid.zoom(), 1e-6);
        // The first line is the multiple nearest to the visible edge, so it is at most half a step
        // away, on either side.
        EXPECT_LE(std::fabs(first.scaledValue - from), c.step / 2 + 1e-9);
        const GridLine& row = grid.horizontalLines().front();
        // Rows are measured from the bottom edge, so their position is taken from the item's
        // height of 400, unlike that of the columns.
        EXPECT_NEAR(row.position, 400 - (row.value + grid.offset().y()) * grid.zoom(), 1e-6);
    }
}

TEST(EditorGrid, APressDuringAToolIsIgnored)
{
    TestGrid grid;
    grid.mouse(QEvent::MouseButtonPress, QPointF(10, 10));
    EXPECT_EQ(grid.log.made, 1);
    EXPECT_TRUE(grid.hasTool());
    EXPECT_EQ(grid.cursor().shape(), Qt::CrossCursor);
    // The second press must neither ask for a new tool nor end the running one, which goes on
    // receiving the moves.
    grid.mouse(QEvent::MouseButtonPress, QPointF(50, 50));
    EXPECT_EQ(grid.log.made, 1);
    EXPECT_EQ(grid.log.finished, 0);
    grid.mouse(QEvent::MouseMove, QPointF(60, 50));
    EXPECT_EQ(grid.log.moves, 1);
    grid.mouse(QEvent::MouseButtonRelease, QPointF(60, 50));
    // Releasing the button drops the grid's hold on the tool, which runs its destructor.
    EXPECT_EQ(grid.log.finished, 1);
    EXPECT_FALSE(grid.hasTool());
    // Over nothing selectable the grid shows the open hand again.
    EXPECT_EQ(grid.cursor().shape(), Qt::OpenHandCursor);
    // Without a tool a move does nothing.
    grid.mouse(QEvent::MouseMove, QPointF(70, 50));
    EXPECT_EQ(grid.log.moves, 1);
}

TEST(EditorGrid, MovesReachTheToolInPageUnits)
{
    // Adds up what it is given in a sum owned by the grid, so the total can be read independently
    // of the tool's own life.
    struct DeltaTool : ITool
    {
        explicit DeltaTool(PageDelta& sum)
            : sum(sum)
        {
        }
        void move(PageDelta d) override
        {
            sum.x += d.x;
            sum.y += d.y;
        }
        Qt::CursorShape cursorShape() override { return Qt::ClosedHandCursor; }
        PageDelta& sum;
    };
    struct DeltaGrid : TestGrid
    {
        QSharedPointer<ITool> createTool(const QPointF&, Qt::KeyboardModifiers) override
        {
            return QSharedPointer<ITool>(new DeltaTool(sum));
        }
        PageDelta sum;
    } grid;
    grid.fitRect(QRectF(0, 0, 100, 100));  // zoom 4
    grid.mouse(QEvent::MouseButtonPress, QPointF(10, 10));
    // Each move passes on the distance since the previous event, divided by the zoom of 4: (20, 8)
    // becomes (5, 2), then (20, -8) becomes (5, -2), together (10, 0). Distances measured from the
    // press would add up to x = 15.
    grid.mouse(QEvent::MouseMove, QPointF(30, 18));
    grid.mouse(QEvent::MouseMove, QPointF(50, 10));
    EXPECT_FLOAT_EQ(grid.sum.x, 10.f);
    EXPECT_FLOAT_EQ(grid.sum.y, 0.f);
    grid.mouse(QEvent::MouseButtonRelease, QPointF(50, 10));
}

} // namespace
