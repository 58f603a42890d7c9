/*
 * Checks how a page template, a table and a row number become a list of element records holding
 * outline, file, colours, rectangles and problems. The setup tests change the fixture's table and
 * elements, evaluate one row, and compare the records with outlines and texts worked out apart
 * from the page. Two of the geometry tests skip that step: they fill a record by hand and check
 * the offset and transforms computed from it. The spot colour test does the same with bare records
 * that hold nothing but a colour. Records are matched to elements by index, in the order in which
 * the elements were appended.
 */
#include "app/generation/PageElementsSnapshot.h"

#include "EvaluationTestSupport.h"
#include "GenerationTestSupport.h"
#include "app/model/ImageElement.h"
#include "app/model/PageTemplate.h"
#include "app/model/ProjectFile.h"
#include "app/model/StringTable.h"
#include "app/model/TextElement.h"
#include "pdf/ColorUtility.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using app::editor::ElementSnapshot;
using app::editor::PageElementsSnapshot;
using app::model::GraphicsElement;
using app::model::ImageElement;
using evaltest::PageFixture;

namespace {

// These texts are compared whole, so a change of wording in the evaluation has to be made here
// too. The fixture binds its elements to column 'A', so a table without that header gives the
// first one.
const QString unknownA = QStringLiteral("Element is assigned to unknown data column 'A'");
const QString reservedProblem = QStringLiteral("The content doesn't fit the reserved space");
const QString pageProblem = QStringLiteral("The content doesn't fit the page");

// The text outline of `value` as the text step alone makes it.
QPainterPath textOf(const app::model::TextElement& element, const QString& value)
{
    return outlinetest::evaluate(element, value).outline;
}

} // namespace

TEST(ElementSnapshotsSetup, NullPageThenNullTableLeaveTheSnapshot)
{
    PageFixture fixture;
    PageElementsSnapshot snapshot;
    // Two records, one of them with a problem, show that a refused call changes neither the size
    // nor the contents.
    snapshot.resize(2);
    snapshot[0].problems << QStringLiteral("kept");

    // Both pointers are null here and the message names the page, so the page is checked before
    // the table.
    EXPECT_EQ(generationtest::errorOf([&] { PageElementsSnapshot::setup(snapshot, nullptr, nullptr, 0); }),
              "PageElementsSnapshot::setup() got null page pointer");
    EXPECT_EQ(generationtest::errorOf([&] { PageElementsSnapshot::setup(snapshot, fixture.page, nullptr, 0); }),
              "PageElementsSnapshot::setup() got null table pointer");
    ASSERT_EQ(snapshot.size(), 2);
    EXPECT_EQ(snapshot[0].problems, QStringList{QStringLiteral("kept")});
}

TEST(ElementSnapshotsSetup, EmptyTemplateEmptiesTheSnapshotAndRefillsResetRecords)
{
    PageFixture fixture;
    fixture.setRows({{"A"}, {"one"}});
    PageElementsSnapshot snapshot;
    snapshot.resize(3);
    snapshot[0].problems << QStringLiteral("old");
    snapshot[0].file = QStringLiteral("old.pdf");
    // The page has no elements yet, so the three old records must go although the table has a row
    // to read.
    PageElementsSnapshot::setup(snapshot, fixture.page, fixture.table, 0);
    EXPECT_TRUE(snapshot.isEmpty());
    // The records are dropped but their storage stays, so evaluating into the same snapshot again
    // need not allocate.
    EXPECT_GE(snapshot.capacity(), 3);

    // A record left from an earlier evaluation starts fresh.
    auto element = fixture.addText(100, 100);
    snapshot.resize(1);
    snapshot[0].file = QStringLiteral("old.pdf");
    snapshot[0].problems << QStringLiteral("old");
    // The stale kind is deliberately the wrong one for a text element: setup() has to write the
    // kind itself and not keep what it finds in the record.
    snapshot[0].kind = ElementSnapshot::Image;
    PageElementsSnapshot::setup(snapshot, fixture.page, fixture.table, 0);
    ASSERT_EQ(snapshot.size(), 1);
    EXPECT_EQ(snapshot[0].element.get(), element.get());
    EXPECT_EQ(snapshot[0].kind, ElementSnapshot::Text);
    EXPECT_TRUE(snapshot[0].file.isEmpty());
    EXPECT_TRUE(snapshot[0].problems.isEmpty()) << snapshot[0].problems.join('|').toStdString();
    EXPECT_TRUE(outlinetest::samePath(snapshot[0].outline, textOf(*element, "one")));
}

TEST(ElementSnapshotsSetup, RowsOutsideTheTableHaveNoCells)
{
    PageFixture fixture;
    fixture.setRows({{"A"}, {"one"}, {"two"}});
    auto first = fixture.addText(100, 100);
    auto second = fixture.addText(200, 200);
    second->setColumn(QStringLiteral("B"));
    // The two data rows have the numbers 0 and 1, so -1 and 2 lie just outside on either side. The
    // header isn't counted as a row.
    for (const int row : {-1, 2}) {
        SCOPED_TRACE(row);
        const PageElementsSnapshot snapshot = fixture.evaluate(row);
        ASSERT_EQ(snapshot.size(), 2);
        // An outside row is no error in itself. It behaves as if the table had no columns, so each
        // element reports its own column as unknown, even 'A', which the header does have.
        EXPECT_EQ(snapshot[0].problems, QStringList{unknownA});
        EXPECT_EQ(snapshot[1].problems,
                  QStringList{QStringLiteral("Element is assigned to unknown data column 'B'")});
        EXPECT_TRUE(outlinetest::samePath(snapshot[0].outline, textOf(*first, "???")));
        EXPECT_FALSE(snapshot[0].outline.isEmpty());
    }
    // Row 1 is the last one inside the table and reads its cell as usual.
    EXPECT_TRUE(outlinetest::samePath(fixture.evaluate(1)[0].outline, textOf(*first, "two")));
}

TEST(ElementSnapshotsSetup, DuplicatedHeaderReadsTheRightmostCell)
{
    PageFixture fixture;
    // The header has 'A' at the positions 0 and 2. The cell at 2, "right", wins, and the repeated
    // name isn't reported as a problem.
    fixture.setRows({{"A", "B", "A"}, {"left", "middle", "right"}});
    auto element = fixture.addText(100, 100);
    const PageElementsSnapshot snapshot = fixture.evaluate(0);
    EXPECT_TRUE(outlinetest::samePath(snapshot[0].outline, textOf(*element, "right")));
    EXPECT_TRUE(snapshot[0].problems.isEmpty());
}

// A hand-edited project: rows shorter and longer than the header survive a save and a load, and
// read "" for missing cells while extra cells are ignored.
TEST(ElementSnapshotsSetup, ShortAndLongRowsOfAHandEditedProject)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ragged.stubcraft"));
    {
        PageFixture saved;
        // With three columns, row 0 has one cell and so lacks 'C', while row 1 has four cells and
        // so one more than the header.
        saved.setRows({{"A", "B", "C"}, {"x"}, {"p", "q", "r", "s"}});
        auto image = saved.addImage(100, 100, dir.path());
        image->setColumn(QStringLiteral("C"));
        // Allowing empty paths keeps the "File name is not defined" problem away, so that a
        // missing cell read as "" leaves the problem list empty.
        image->setAllowEmptyPaths(true);
        auto other = saved.addImage(200, 200, dir.path());
        other->setColumn(QStringLiteral("D"));
        other->setAllowEmptyPaths(true);
        app::model::saveProject(*saved.document, path);
    }
    // The inner scope has ended, so the saving project is gone before this one is set up, and what
    // follows comes from the file alone.
    outlinetest::ElementFixture loaded;
    app::model::loadProject(*loaded.document, path);
    auto model = loaded.document->documentModel();
    auto page = std::dynamic_pointer_cast<app::model::PageTemplate>(model->pageTemplates()->at(0));
    ASSERT_TRUE(page);
    // The short row comes back with its single cell; loading doesn't pad it to the width of the
    // header.
    ASSERT_EQ(model->table()->row(0)->strings(), QStringList{"x"});

    // The loaded project has no PageFixture around it, so setup() is called directly with the page
    // and table taken from the model.
    PageElementsSnapshot snapshot;
    PageElementsSnapshot::setup(snapshot, page, model->table(), 0);
    ASSERT_EQ(snapshot.size(), 2);
    EXPECT_TRUE(snapshot[0].problems.isEmpty()) << snapshot[0].problems.join('|').toStdString();
    EXPECT_TRUE(snapshot[0].file.isEmpty());
    // The fourth cell has no column.
    EXPECT_EQ(snapshot[1].problems, QStringList{QStringLiteral("Element is assigned to unknown data column 'D'")});

    // The snapshot of row 0 is used again. Row 1 has "p", "q", "r", "s", and column 'C' is at
    // position 2, which gives "r".
    PageElementsSnapshot::setup(snapshot, page, model->table(), 1);
    // A relative name is resolved against the element's folder, and the record keeps the path even
    // though no such file exists.
    EXPECT_EQ(snapshot[0].file, QDir(dir.path()).absoluteFilePath("r"));
    EXPECT_EQ(snapshot[0].problems,
              QStringList{QStringLiteral("File '%1' does not exist").arg(QDir(dir.path()).absoluteFilePath("r"))});
    // Still just the unknown column 'D': the extra cell "s" doesn't give it a value.
    EXPECT_EQ(snapshot[1].problems.size(), 1);
}

TEST(ElementSnapshotsGeometry, AnchorOffsets)
{
    PageFixture fixture;
    auto element = fixture.addText(100, 100);
    ElementSnapshot record;
    record.element = element;
    record.reserved = QRectF(-50, -25, 100, 50);
    // With the reserved rectangle from (-50, -25) to (50, 25), centring this 20 x 10 content puts
    // its corner at (-10, -5), left alignment at x = -50 and right alignment at x = 50 - 20 = 30.
    record.content = QRectF(0, 0, 20, 10);
    // Without a size there is nothing to align in.
    EXPECT_EQ(PageElementsSnapshot::anchorOffset(record), QPointF(0, 0));

    element->setHasSize(true);
    // The anchor is a set of bits: 1 left, 2 right, 4 top, 8 bottom, and no bit on an axis means
    // centred. When both bits of an axis are set, left and top win, so 3 gives the same as 1 and
    // 12 the same as 4. Anchor 8 gives y = 25 - 10 = 15.
    const struct
    {
        int anchor;
        QPointF offset;
    } cases[] = {
        {0, {-10, -5}},  {1, {-50, -5}},  {2, {30, -5}},  {3, {-50, -5}},
        {4, {-10, -25}}, {8, {-10, 15}},  {12, {-10, -25}}, {5, {-50, -25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.anchor);
        element->setAnchor(c.anchor);
        EXPECT_EQ(PageElementsSnapshot::anchorOffset(record), c.offset);
    }
}

TEST(ElementSnapshotsGeometry, PlacementTransformMapsReferencePoints)
{
    PageFixture fixture;
    auto element = fixture.addText(100, 50);
    ElementSnapshot record;
    // The record shares the element, so the setters called in the loop below take effect without
    // filling the record again.
    record.element = element;

    struct Case
    {
        const char* name;
        bool hasSize;
        int anchor;
        double scale;
        double angle;
        QPointF from;
        QPointF to;
    };
    // A point is taken relative to the pivot, scaled, turned clockwise and moved to the element's
    // position. For "scale then turn", (1, 0) becomes (2, 0), then (0, 2), then (100, 52). For
    // "turned about the centre" the pivot is (10, 5), so (20, 5) becomes (10, 0), then (0, 10),
    // then (100, 60).
    const Case cases[] = {
        // With a size the pivot is the reserved rectangle's centre, the origin.
        {"origin", true, 0, 1, 0, {0, 0}, {100, 50}},
        {"90 turns clockwise (x)", true, 0, 1, 90, {10, 0}, {100, 60}},
        {"90 turns clockwise (y)", true, 0, 1, 90, {0, 10}, {90, 50}},
        {"scale about the pivot", true, 0, 3, 0, {2, 1}, {106, 53}},
        {"scale then turn", true, 0, 2, 90, {1, 0}, {100, 52}},
        // Without a size the pivot is the content's anchor point.
        {"no size, centre", false, 0, 1, 0, {10, 5}, {100, 50}},
        {"no size, top left", false, 5, 1, 0, {0, 0}, {100, 50}},
        {"no size, bottom right", false, 10, 1, 0, {20, 10}, {100, 50}},
        {"no size, scaled about the anchor point", false, 5, 2, 0, {20, 10}, {140, 70}},
        {"no size, turned about the centre", false, 0, 1, 90, {20, 5}, {100, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        element->setHasSize(c.hasSize);
        element->setAnchor(c.anchor);
        element->setScale(c.scale);
        element->setAngle(c.angle);
        record.content = QRectF(0, 0, 20, 10);
        // Without a size, setup() makes the reserved rectangle equal to the content, and the
        // hand-made record has to follow that.
        record.reserved = c.hasSize ? QRectF(-30, -20, 60, 40) : record.content;
        const QPointF mapped = app::editor::elementPlacementTransform(record).map(c.from);
        // A turn goes through sines and cosines, so the result is compared with a small tolerance.
        EXPECT_NEAR(mapped.x(), c.to.x(), 1e-9);
        EXPECT_NEAR(mapped.y(), c.to.y(), 1e-9);
        if (!c.hasSize) {
            // The two transforms differ by the anchor offset, which is zero for an element without
            // a size.
            EXPECT_EQ(app::editor::elementOffsetTransform(record), app::editor::elementPlacementTransform(record));
        }
    }

    // The offset transform shifts content by the anchor first: top left content corner at the
    // reserved rectangle's top left corner.
    element->setHasSize(true);
    element->setAnchor(5);
    element->setScale(1);
    element->setAngle(0);
    record.content = QRectF(0, 0, 20, 10);
    record.reserved = QRectF(-30, -20, 60, 40);
    // Here the anchor offset is (-30, -20), which with the position (100, 50) gives (70, 30).
    EXPECT_EQ(app::editor::elementOffsetTransform(record).map(QPointF(0, 0)), QPointF(70, 30));
}

// A 100 x 100 pt file placed without fitting in a square element: the content must stay within
// 1 pt of the reserved rectangle on every side.
TEST(ElementSnapshotsGeometry, ReservedSpaceAllowsOnePointPerSide)
{
    PageFixture fixture;
    const QString file = evaltest::pdfFile(QStringLiteral("square100.pdf"), 100, 100);
    // The cell holds the bare file name; the folder given to the image completes the path.
    fixture.setRows({{"A"}, {QFileInfo(file).fileName()}});
    auto image = fixture.addImage(200, 200, QFileInfo(file).absolutePath());
    const struct
    {
        double side;
        bool fits;
    } cases[] = {{100, true}, {98, true}, {97.98, false}, {150, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        outlinetest::setSize(*image, c.side, c.side, 0);
        const PageElementsSnapshot snapshot = fixture.evaluate(0);
        EXPECT_EQ(snapshot[0].content, QRectF(0, 0, 100, 100));
        EXPECT_EQ(snapshot[0].problems.contains(reservedProblem), !c.fits) << snapshot[0].problems.join('|').toStdString();
        // At (200, 200) the content covers 150 to 250 on a 400 x 400 page, so the page check has
        // nothing to add in any of the cases.
        EXPECT_FALSE(snapshot[0].problems.contains(pageProblem));
    }
}

TEST(ElementSnapshotsGeometry, PageCheck)
{
    PageFixture fixture(200, 100);
    // Row 0 has text to place, row 1 an empty cell.
    fixture.setRows({{"A"}, {"x"}, {""}});
    auto element = fixture.addText(100, 50);
    EXPECT_TRUE(fixture.evaluate(0)[0].problems.isEmpty());

    // Off the left edge.
    evaltest::setPosition(*element, 0, 50);
    EXPECT_EQ(fixture.evaluate(0)[0].problems, QStringList{pageProblem});

    // Zero-size content is never on the page.
    evaltest::setPosition(*element, 100, 50);
    const PageElementsSnapshot empty = fixture.evaluate(1);
    EXPECT_TRUE(empty[0].content.isEmpty());
    // The page check runs after the others, so its entry is the last one; what may stand before it
    // is left open here.
    EXPECT_EQ(empty[0].problems.last(), pageProblem);
}

TEST(ElementSnapshotsSetup, ProblemOrder)
{
    PageFixture fixture;
    // The table lacks column 'A' on purpose, to start the chain of problems.
    fixture.setRows({{"B"}, {"x"}});
    // Unknown column, then the image step's empty name, then the 1 cm placeholder overflowing a
    // 10 pt element, then the page: the element sits on the page's corner.
    auto image = fixture.addImage(0, 0, QDir::tempPath());
    image->setAllowEmptyPaths(false);
    outlinetest::setSize(*image, 10, 10, 0);
    const PageElementsSnapshot snapshot = fixture.evaluate(0);
    // The whole list is compared, so this fixes the order in which the evaluation makes its
    // checks, and also that an early problem doesn't stop the later ones.
    EXPECT_EQ(snapshot[0].problems,
              (QStringList{unknownA, QStringLiteral("File name is not defined"), reservedProblem, pageProblem}));
    EXPECT_EQ(snapshot[0].kind, ElementSnapshot::Image);
    // The reserved rectangle is centred on the origin; the element's position comes in later, with
    // the transform.
    EXPECT_EQ(snapshot[0].reserved, QRectF(-5, -5, 10, 10));
}

TEST(ElementSnapshotsSetup, CopiesTheElementsColours)
{
    PageFixture fixture;
    fixture.setRows({{"A"}, {"x"}});
    auto element = fixture.addText(100, 100);
    element->setColor(pdf::ColorUtility::fromCMYK(0, 1, 0, 0));
    element->setBackgroundColor(pdf::ColorUtility::fromCMYK(0, 0, 1, 0));
    element->setBackgroundMode(GraphicsElement::Whole);
    const PageElementsSnapshot snapshot = fixture.evaluate(0);
    // The pointers are compared, not the values: the record has to refer to the element's own
    // colour object, and an equal clone would fail.
    EXPECT_EQ(snapshot[0].color.get(), element->color().get());
    EXPECT_EQ(snapshot[0].backgroundColor.get(), element->backgroundColor().get());
    EXPECT_EQ(snapshot[0].backgroundMode, GraphicsElement::Whole);
    // Without a size the reserved rectangle is the content.
    EXPECT_EQ(snapshot[0].reserved, snapshot[0].content);
}

TEST(ElementSnapshotsSpotColors, ClashesComparedAsSets)
{
    const pdf::ColorPtr goldCmyk =
        pdf::ColorUtility::fromSeparationColor("Gold", pdf::ColorUtility::fromCMYK(0, 0.2f, 1, 0), 1);
    const pdf::ColorPtr goldRgb = pdf::ColorUtility::fromSeparationColor("Gold", pdf::ColorUtility::fromRGB(1, 0.8f, 0), 1);
    const pdf::ColorPtr silver =
        pdf::ColorUtility::fromSeparationColor("Silver", pdf::ColorUtility::fromCMYK(0, 0, 0, 0.3f), 1);
    const pdf::ColorPtr black = pdf::ColorUtility::fromCMYK(0, 0, 0, 1);
    // What giving two elements one spot colour leaves: clones, and an equal colour made anew.
    const pdf::ColorPtr goldClone = goldCmyk->clone();
    const pdf::ColorPtr goldAgain =
        pdf::ColorUtility::fromSeparationColor("Gold", pdf::ColorUtility::fromCMYK(0, 0.2f, 1, 0), 1);

    // The records have a colour but no element, so the search for clashes must work from the
    // colours alone.
    auto snapshotOf = [](std::initializer_list<pdf::ColorPtr> colors) {
        PageElementsSnapshot snapshot;
        for (const pdf::ColorPtr& color : colors) {
            ElementSnapshot record;
            record.color = color;
            snapshot << record;
        }
        return snapshot;
    };
    // The result holds record indexes. Records 0 and 2 clash in the second case because both are
    // called "Gold" but have different alternate colours; equal colours in separate objects don't
    // clash. One differing object makes all users of the name clash, hence {0, 1, 2}. In the last
    // case just record 1 uses "Gold": the differing one is found in the set of spot colours, and
    // the record without a colour is passed over.
    const struct
    {
        const char* name;
        PageElementsSnapshot snapshot;
        std::set<pdf::ColorPtr> spots;
        QSet<int> clashes;
    } cases[] = {
        {"single user", snapshotOf({goldCmyk, black}), {goldCmyk}, {}},
        {"one name, two objects", snapshotOf({goldCmyk, black, goldRgb, silver}), {goldCmyk, goldRgb, silver}, {0, 2}},
        {"one shared object", snapshotOf({goldCmyk, goldCmyk, silver}), {goldCmyk, silver}, {}},
        {"one name, two equal clones", snapshotOf({goldCmyk, goldClone, goldAgain}), {goldCmyk, goldClone, goldAgain},
         {}},
        {"equal clones beside one that differs", snapshotOf({goldCmyk, goldClone, goldRgb}),
         {goldCmyk, goldClone, goldRgb}, {0, 1, 2}},
        {"no colour", snapshotOf({nullptr, goldCmyk}), {goldCmyk, goldRgb}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app::editor::findSpotColorClashes(c.snapshot, c.spots), c.clashes);
    }
}
