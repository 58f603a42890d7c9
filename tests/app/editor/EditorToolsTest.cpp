/*
 * Drives the editor item with mouse input and checks what a gesture leaves behind: the selection,
 * the page offset, the stored position, the undo stack and the problems shown. At zoom 1 one page
 * point is one pixel, so mouse distances can be compared directly with lengths in points. Pressing
 * on an element starts a drag that ends as one undo step, while pressing on empty space pans and
 * leaves the stack alone. Tests that count steps or signals first let the deferred work of their
 * setup finish or start counting after it.
 */
#include "EditorTestSupport.h"

#include "app/model/UniVector2.h"

#include "support/TestSupport.h"

#include <QCursor>
#include <QSignalSpy>

#include <functional>

namespace {

using editortest::EditorFixture;
using toolbox::paper::universal_t;
namespace units = toolbox::physical::units;

class EditorTools : public EditorFixture
{
protected:
    void SetUp() override
    {
        // The base creates the item and the page, which must exist before the view can be set.
        EditorFixture::SetUp();
        showAtZoomOne();
    }
};

TEST_F(EditorTools, ADragIsOneUndoStepBackToTheOldValueAndUnit)
{
    const auto text = addText(0, 0, 100, 40);
    setPosition(*text, 50, 30, units::millimeters);
    settle();
    stack->clear();
    // Mouse points are in points, so the millimetres are converted: 50 mm is about 141.73 pt and
    // 30 mm about 85.04 pt.
    const QPointF centre = itemPoint(QPointF(50 / 25.4 * 72, 30 / 25.4 * 72));
    drag(centre, centre + QPointF(36, -18), 6);
    EXPECT_EQ(item->selectedElement(), text);
    ASSERT_EQ(stack->count(), 1);
    EXPECT_EQ(stack->undoText(), QString());
    EXPECT_EQ(text->position()->x().unit(), units::inches);
    stack->undo();
    EXPECT_EQ(text->position()->x().unit(), units::millimeters);
    EXPECT_EQ(text->position()->y().unit(), units::millimeters);
    // Compared exactly: undo must restore the stored number itself, as a trip through inches and
    // back might only come close to 50.
    EXPECT_EQ(double(text->position()->x().number(units::millimeters)), 50.0);
    EXPECT_EQ(double(text->position()->y().number(units::millimeters)), 30.0);
    EXPECT_FALSE(item->hasTool());
}

TEST_F(EditorTools, AClickOnAnElementSelectsItWithoutAnUndoStep)
{
    const auto text = addText(200, 100, 100, 40);
    QSignalSpy selection(item, &app::editor::Item::selectedElementChanged);
    // The text spans 150 to 250 by 80 to 120, so this point is inside it but away from its centre.
    click(itemPoint(QPointF(170, 90)));
    EXPECT_EQ(item->selectedElement(), text);
    EXPECT_EQ(selection.count(), 1);
    EXPECT_EQ(stack->count(), 0);
    EXPECT_EQ(item->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(EditorTools, DraggedLengthsAreStoredInTheUnitOfTheSettings)
{
    // In each case the stored unit differs from the one set, so a drag that kept the old unit
    // would fail. The positions are near 142 or 144 pt, well inside the page.
    const struct
    {
        const char* setting;
        units::length unit;
        units::length stored;
        double x;  // stored position before, in `stored`
    } cases[] = {
        {"inches", units::inches, units::millimeters, 50},
        {"centimeters", units::centimeters, units::points, 144},
        {"mm", units::millimeters, units::inches, 2},
        {"points", units::points, units::centimeters, 5},
    };
    const auto text = addText(0, 0, 100, 40);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        editortest::setMeasurement(QString::fromLatin1(c.setting));
        // Both coordinates get the same length, which is why the one value kept in "before" serves
        // for x and y below.
        setPosition(*text, c.x, c.x, c.stored);
        settle();
        const universal_t before = text->position()->x();
        const QPointF centre = itemPoint(QPointF(double(before.toPoints()), double(text->position()->y().toPoints())));
        // 72 page points to the right and 36 down: one and a half inch in sum.
        drag(centre, centre + QPointF(72, 36), 3);
        const universal_t x = text->position()->x();
        const universal_t y = text->position()->y();
        EXPECT_EQ(x.unit(), c.unit);
        EXPECT_EQ(y.unit(), c.unit);
        // With centimetres set, 144 pt is 5.08 cm; 72 pt more gives x = 7.62 cm and 36 pt more
        // gives y = 6.35 cm.
        const long double toUnit = units::getConversion(units::points, c.unit);
        EXPECT_NEAR(double(x.number(c.unit)), double(before.valueIn(c.unit) + 72 * toUnit), 1e-4);
        EXPECT_NEAR(double(y.number(c.unit)), double(before.valueIn(c.unit) + 36 * toUnit), 1e-4);
    }
    // Millimetres dragged with inches set: 50 mm plus one inch, in inches.
    editortest::setMeasurement(QStringLiteral("inches"));
    setPosition(*text, 50, 50, units::millimeters);
    settle();
    const QPointF centre = itemPoint(QPointF(50 / 25.4 * 72, 50 / 25.4 * 72));
    drag(centre, centre + QPointF(72, 0), 2);
    EXPECT_NEAR(double(text->position()->x().number(units::inches)), 50 / 25.4 + 1, 1e-6);
    // No vertical movement: the same length, which the model does not store again.
    EXPECT_NEAR(double(text->position()->y().valueIn(units::inches)), 50 / 25.4, 1e-6);
}

TEST_F(EditorTools, EmptyClicksClearPansKeepAndAPanBackToTheStartClears)
{
    const auto text = addText(200, 100, 100, 40);
    // The text ends at 250 by 120, so this page point has no element under it.
    const QPointF empty = itemPoint(QPointF(350, 250));
    item->setSelectedElement(text.get());
    // Created after the selection above, so that change is not counted.
    QSignalSpy selection(item, &app::editor::Item::selectedElementChanged);

    // A pan keeps the selection and moves the page under the mouse.
    const QPointF offset = item->offset();
    drag(empty, empty + QPointF(30, 20), 3);
    EXPECT_EQ(item->selectedElement(), text);
    EXPECT_NEAR(item->offset().x(), offset.x() + 30, 1e-5);
    EXPECT_NEAR(item->offset().y(), offset.y() + 20, 1e-5);
    EXPECT_EQ(selection.count(), 0);
    EXPECT_EQ(stack->count(), 0);

    // There and back again: no movement in sum, as a click.
    const QPointF there = itemPoint(QPointF(350, 250));
    press(there);
    moveTo(there + QPointF(16, 8));
    moveTo(there);
    release(there);
    EXPECT_NEAR(item->offset().x(), offset.x() + 30, 1e-5);
    EXPECT_EQ(item->selectedElement(), nullptr);
    EXPECT_EQ(selection.count(), 1);

    // A click on empty space clears.
    item->setSelectedElement(text.get());
    click(itemPoint(QPointF(350, 250)));
    EXPECT_EQ(item->selectedElement(), nullptr);
    // One for the clearing above, one for selecting the text again and one for this click.
    EXPECT_EQ(selection.count(), 3);
    EXPECT_EQ(stack->count(), 0);
    EXPECT_EQ(item->cursor().shape(), Qt::OpenHandCursor);
}

TEST_F(EditorTools, ANewModelEndsTheDragInProgress)
{
    const auto text = addText(200, 100, 100, 40);
    const QPointF centre = itemPoint(QPointF(200, 100));
    press(centre);
    moveTo(centre + QPointF(10, 0));
    EXPECT_TRUE(item->hasTool());
    // Taken away while the button is still down, so the tool has to end without its release event.
    item->setModel(nullptr);
    EXPECT_FALSE(item->hasTool());
    // This late release finds no tool and must not add a step.
    release(centre + QPointF(10, 0));
    // The group is closed: one step, and the next change is a step of its own.
    EXPECT_EQ(stack->count(), 1);
    text->setAngle(10);
    EXPECT_EQ(stack->count(), 2);
}

} // namespace

namespace {

// Matched as text against the problems shown. The first check in the test below requires it to be
// present, so a changed wording fails there instead of making the checks for its absence pass for
// nothing.
const QString offThePage = QStringLiteral("The content doesn't fit the page");

} // namespace

// A drag repaints only while it lasts and re-evaluates once when it ends; a move from a panel or
// an undo re-evaluates: the problems shown are always those of where the element is now.
TEST_F(EditorTools, ProblemsFollowTheElementAfterADragAPanelMoveOrAnUndo)
{
    // Across the page's left edge.
    const auto text = addText(0, 100);
    // Only the selected element's problems can be read from the item, so the text stays selected
    // throughout.
    item->setSelectedElement(text.get());
    settle();
    ASSERT_TRUE(item->selectedElementProblems().contains(offThePage)) << item->selectedElementProblems().toStdString();
    stack->clear();

    // Starts after settle, so evaluations caused by adding and selecting the text are not counted.
    QSignalSpy evaluations(item, &app::editor::Item::elementsChanged);
    const QPointF start = itemPoint(QPointF(4, 100));
    press(start);
    // Four moves of 25 pixels bring the text from x = 0 to x = 100, clear of the edge. The old
    // problem is still expected before the release, since nothing has been evaluated yet.
    for (int i = 1; i <= 4; ++i)
        moveTo(start + QPointF(25 * i, 0));
    EXPECT_EQ(evaluations.count(), 0) << "a drag only repaints";
    EXPECT_TRUE(item->selectedElementProblems().contains(offThePage));
    release(start + QPointF(100, 0));
    EXPECT_EQ(evaluations.count(), 1) << "once, when the drag's group closes";
    EXPECT_EQ(item->selectedElementProblems(), QString());
    ASSERT_EQ(stack->count(), 1);

    const struct
    {
        const char* name;
        std::function<void()> move;
        bool offPage;
    } moves[] = {
        {"undo of the drag", [this] { stack->undo(); }, true},
        {"redo of the drag", [this] { stack->redo(); }, false},
        {"panel onto the edge", [this, text] { setPosition(*text, 0, 100); }, true},
        {"panel onto the page", [this, text] { setPosition(*text, 200, 100); }, false},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.name);
        // Cleared before the move, so that an evaluation made during the move itself counts too.
        evaluations.clear();
        m.move();
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return item->selectedElementProblems().contains(offThePage) == m.offPage; }, 5000))
            << "awaited the problems of the new place: " << item->selectedElementProblems().toStdString();
        // The wait returns at the first matching result; a few more turns of the event loop let a
        // surplus evaluation show up before the count is checked.
        settle();
        EXPECT_EQ(evaluations.count(), 1) << "x and y in one evaluation";
    }
}
