/*
 * Pins down the exact text that paths, filled rectangles and placed forms turn into, and the
 * resource names handed out on the way. Plain points go straight to writePathPoints, while page
 * objects pass through generate(), whose result stands in an outer pair of q and Q. Expected
 * strings are compared as a whole, so number formatting, spacing and operator order all count as
 * behaviour. Refusals are checked by the message of the exception as well as by its type.
 */
#include "pdf/backend/PageContentGenerator.h"

#include "pdf/backend/ContentStreamWriter.h"
#include "pdf/backend/PlacedForm.h"
#include "toolbox/error/Error.h"

#include <gtest/gtest.h>

#include <limits>

using namespace pdf::backend;

namespace {

// Leaves closeFigure at its default, so a test closes a figure by setting the flag on its last
// point. The first point of a figure has to be given as Move, since the type falls back to Line.
PathPoint at(double x, double y, PathPoint::eType type = PathPoint::eType::Line)
{
    PathPoint p;
    p.x = x;
    p.y = y;
    p.type = type;
    return p;
}

// Calls the point writer without a generator, so the expected text has no q, cm or painting
// operator around it.
std::string pointsText(const std::vector<PathPoint>& points)
{
    ContentStreamWriter out;
    writePathPoints(out, points);
    return out.take();
}

} // namespace

TEST(GraphicsDataEx, EmptinessEqualityAndDictionary)
{
    GraphicsDataEx plain;
    EXPECT_TRUE(plain.empty());
    GraphicsDataEx almost;
    // As a float this is just below 1 and not 1 itself, yet it has to count as opaque. Since it
    // then equals the plain state, its hash must be the same too, or a hashed lookup would keep
    // two entries for equal states.
    almost.fillAlpha = 0.9999999f;
    EXPECT_TRUE(almost.empty());
    EXPECT_EQ(almost, plain);
    EXPECT_EQ(almost.hash(), plain.hash());

    GraphicsDataEx half;
    half.fillAlpha = 0.5f;
    EXPECT_FALSE(half.empty());
    EXPECT_NE(half, plain);
    QPDFObjectHandle dictionary = half.makeDictionary();
    // 0.5, like 0.25 below, is exact in binary, so the value can be compared without a tolerance
    // after its way from float through the dictionary.
    EXPECT_EQ(dictionary.getKey("/ca").getNumericValue(), 0.5);
    EXPECT_FALSE(dictionary.hasKey("/CA"));
    EXPECT_FALSE(dictionary.hasKey("/BM"));
    EXPECT_FALSE(dictionary.hasKey("/OP"));
    EXPECT_FALSE(dictionary.getKey("/op").getBoolValue());
    EXPECT_EQ(dictionary.getKey("/OPM").getIntValue(), 0);
    EXPECT_EQ(dictionary.getKey("/Type").getName(), "/ExtGState");

    GraphicsDataEx blend;
    blend.blendType = 3;
    // The mode is given without a slash and comes out as the PDF name /Multiply.
    blend.blendModeName = "Multiply";
    blend.strokeAlpha = 0.25f;
    QPDFObjectHandle other = blend.makeDictionary();
    EXPECT_EQ(other.getKey("/BM").getName(), "/Multiply");
    EXPECT_EQ(other.getKey("/CA").getNumericValue(), 0.25);
}

TEST(PageContentGenerator, PathPointsUseRectanglesCurvesAndClosing)
{
    using T = PathPoint::eType;
    std::vector<PathPoint> rectangle{at(0, 0, T::Move), at(100, 0), at(100, 50), at(0, 50)};
    rectangle.back().closeFigure = true;
    // The re operator takes a corner, a width and a height and closes the figure itself, so no h
    // follows.
    EXPECT_EQ(pointsText(rectangle), "0 0 100 50 re");
    // The polygon a placed page is clipped to: left edge first.
    std::vector<PathPoint> clip{at(10, 10, T::Move), at(10, 60), at(110, 60), at(110, 10)};
    clip.back().closeFigure = true;
    EXPECT_EQ(pointsText(clip), "10 10 100 50 re");
    // Open, or not parallel to the axes: drawn point by point.
    std::vector<PathPoint> open{at(0, 0, T::Move), at(100, 0), at(100, 50), at(0, 50)};
    // The same corners as the first rectangle, but without closeFigure: re would add the closing
    // side from (0, 50) back to (0, 0), which a stroke would show.
    EXPECT_EQ(pointsText(open), "0 0 m 100 0 l 100 50 l 0 50 l");
    std::vector<PathPoint> diamond{at(50, 0, T::Move), at(100, 50), at(50, 100), at(0, 50)};
    diamond.back().closeFigure = true;
    EXPECT_EQ(pointsText(diamond), "50 0 m 100 50 l 50 100 l 0 50 l h");

    // Three Bezier points in a row make one c operator: two control points, then the end point.
    std::vector<PathPoint> curve{at(0, 0, T::Move), at(1, 2, T::Bezier), at(3, 4, T::Bezier),
                                 at(5, 6, T::Bezier)};
    curve.back().closeFigure = true;
    EXPECT_EQ(pointsText(curve), "0 0 m 1 2 3 4 5 6 c h");
    // The run breaks off after one of three Bezier points: its pair is written without a c, the
    // Line point after it is left out, and the figure ends with h.
    std::vector<PathPoint> broken{at(0, 0, T::Move), at(1, 2, T::Bezier), at(9, 9)};
    EXPECT_EQ(pointsText(broken), "0 0 m 1 2 h");
}

TEST(PageContentGenerator, FamiliesWithoutOperatorsAreRefused)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    PageContentGenerator generator(pdf, resources);

    QPDFObjectHandle deviceN = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "[/DeviceN [/Gold /Silver] /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
        "/C1 [1 1 1 1] /N 1 >>]"));
    std::vector<std::unique_ptr<PageObject>> objects;
    auto path = std::make_unique<PathObject>();
    path->points = {at(0, 0, PathPoint::eType::Move), at(1, 1)};
    path->fill = PathObject::eFill::NonZero;
    path->state.fill = OutputColor(deviceN, {1, 0});
    // The colour itself has to be accepted first. If it were null, the path would reach generate()
    // without the DeviceN space that is to be refused there.
    ASSERT_FALSE(path->state.fill.isNull());
    objects.push_back(std::move(path));
    // A try block instead of EXPECT_THROW, because the message is compared too; the ADD_FAILURE
    // after the call catches a generate() that returns normally.
    try {
        generator.generate(objects);
        ADD_FAILURE() << "no error";
    } catch (const toolbox::error::exception& e) {
        EXPECT_STREQ(e.what(), "Specified color space is not supported.");
    }
}

TEST(PageContentGenerator, FormsAndStatesShareNamesOnlyWhereTheyShouldAndSkipDegenerateOnes)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle form = QPDFObjectHandle::newStream(&pdf, "0 g");
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    PageContentGenerator generator(pdf, resources);

    std::vector<std::unique_ptr<PageObject>> objects;
    // The second matrix has the determinant 0 * 1 - 0 * 0 = 0 and would flatten the form to a
    // line. It leaves no trace in the text, and no name is used up for it: the third placement
    // gets FXX2, not FXX3.
    for (const pdf::Transform2D& m : {pdf::Transform2D{}, pdf::Transform2D{0, 0, 0, 1, 0, 0},
                                      pdf::Transform2D{2, 0, 0, 2, 0, 0}}) {
        auto placed = std::make_unique<PlacedForm>();
        placed->form = form.getObjGen();
        placed->matrix = m;
        placed->state.general.fillAlpha = 0.5f;
        objects.push_back(std::move(placed));
    }
    // Equal states share the one name FXE1, while each placement that is written gets its own form
    // name, even though both names lead to the same object. The identity matrix writes no cm.
    EXPECT_EQ(generator.generate(objects),
              "q\nq /FXE1 gs /FXX1 Do Q\nq /FXE1 gs 2 0 0 2 0 0 cm /FXX2 Do Q\nQ\n");
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    EXPECT_EQ(xobjects.getKeys().size(), 2u);
    EXPECT_EQ(xobjects.getKey("/FXX1").getObjGen(), form.getObjGen());
    EXPECT_EQ(xobjects.getKey("/FXX2").getObjGen(), form.getObjGen());
    EXPECT_EQ(resources.getKey("/ExtGState").getKeys().size(), 1u);
}

namespace {

// The text of one path between its "q " and " Q".
std::string pathText(std::unique_ptr<PathObject> path)
{
    QPDF pdf;
    pdf.emptyPDF();
    PageContentGenerator generator(pdf, QPDFObjectHandle::newDictionary());
    std::vector<std::unique_ptr<PageObject>> objects;
    objects.push_back(std::move(path));
    const std::string text = generator.generate(objects);
    const std::string head = "q\nq ", tail = " Q\nQ\n";
    // The length is checked first: on a shorter text the subtraction for the tail would wrap
    // around, as sizes are unsigned. A text in another frame comes back marked, so the caller's
    // comparison fails and shows it whole.
    if (text.size() < head.size() + tail.size() || text.compare(0, head.size(), head) != 0 ||
        text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
        return "unexpected: " + text;
    return text.substr(head.size(), text.size() - head.size() - tail.size());
}

// Points stay empty, and together with the NonZero default this makes the path one whose
// rectangles may be regrouped into short-number fills.
std::unique_ptr<PathObject> rectsPath(const pdf::Transform2D& matrix, std::vector<PathRect> rects,
                                      PathObject::eFill fill = PathObject::eFill::NonZero)
{
    auto path = std::make_unique<PathObject>();
    path->matrix = matrix;
    path->rects = std::move(rects);
    path->fill = fill;
    return path;
}

} // namespace

// Rectangles filled by the non-zero rule: closed figures of one turning in short numbers, the
// height most share and the lowest corner in the matrix, groups that meet no other in fills of
// their own (two figures at least to a fill) reached by steps.
TEST(PageContentGenerator, FilledRectanglesTakeShortNumbersInFillsOfTwoAtLeast)
{
    // In the first case this height goes into the matrix: 78.74016 * -0.36 = -28.3464576, written
    // as -28.346458, and each bar is then drawn from 0 to 1.
    const double bar = 78.74016;
    struct Case
    {
        const char* label;
        pdf::Transform2D matrix;
        std::vector<PathRect> rects;
        std::string expected;
    };
    // In the guard bar case three of five rectangles are 60.60606 high, so that height becomes the
    // unit and the others stand 65.60606 / 60.60606 = 1.0825 high. The five split into two and
    // three, as a fill of one is not made there. A later cm adds to the one before it: after 9, a
    // step of 6 reaches the bar at 15. In the case with fractions the last bar starts at 3.33333 -
    // 2.6 = 0.73333 and ends at 1.06666.
    const Case cases[] = {
        {"bars of one height stand 1 high, two to a fill",
         {0.36, 0, 0, -0.36, 92.12, 117.173228},
         {{0, 0, 2, bar}, {3, 0, 1, bar}, {6, 0, 1, bar}, {11, 0, 2, bar}},
         "0.36 0 0 -28.346458 92.12 117.173228 cm 0 0 m 0 1 l 2 1 l 2 0 l h 3 0 m 3 1 l 4 1 l 4 0 l h f "
         "1 0 0 1 6 0 cm 0 0 m 0 1 l 1 1 l 1 0 l h 5 0 m 5 1 l 7 1 l 7 0 l h f"},
        {"guard bars of another height, and a last bar alone joins the fill before",
         {1, 0, 0, 1, 0, 0},
         {{9, 0, 1, 65.60606}, {11, 0, 1, 65.60606}, {15, 0, 2, 60.60606}, {18, 0, 1, 60.60606},
          {20, 0, 1, 60.60606}},
         "1 0 0 60.60606 9 0 cm 0 0 m 0 1.0825 l 1 1.0825 l 1 0 l h 2 0 m 2 1.0825 l 3 1.0825 l 3 0 l h f "
         "1 0 0 1 6 0 cm 0 0 m 0 1 l 2 1 l 2 0 l h 3 0 m 3 1 l 4 1 l 4 0 l h 5 0 m 5 1 l 6 1 l 6 0 l h f"},
        {"rectangles that share a side stay in one fill, in their order",
         {},
         {{0, 0, 3, 1}, {0, 1, 1, 2}, {2, 1, 1, 2}, {5, 0, 1, 1}, {5, 1, 1, 1}},
         "0 0 m 0 1 l 3 1 l 3 0 l h 0 1 m 0 3 l 1 3 l 1 1 l h 2 1 m 2 3 l 3 3 l 3 1 l h f "
         "1 0 0 1 5 0 cm 0 0 m 0 1 l 1 1 l 1 0 l h 0 1 m 0 2 l 1 2 l 1 1 l h f"},
        {"rectangles that meet at a corner only may part",
         {},
         {{0, 0, 1, 1}, {1, 1, 1, 1}, {2, 2, 1, 1}, {3, 3, 1, 1}},
         "0 0 m 0 1 l 1 1 l 1 0 l h 1 1 m 1 2 l 2 2 l 2 1 l h f "
         "1 0 0 1 2 2 cm 0 0 m 0 1 l 1 1 l 1 0 l h 1 1 m 1 2 l 2 2 l 2 1 l h f"},
        {"the lowest left corner goes into the matrix",
         {2, 0, 0, 2, 10, 20},
         {{5, 7, 1, 1}, {7, 7, 1, 1}},
         "2 0 0 2 20 34 cm 0 0 m 0 1 l 1 1 l 1 0 l h 2 0 m 2 1 l 3 1 l 3 0 l h f"},
        {"a height whose multiples would move an edge is not taken",
         {},
         {{0, 0, 1, 3}, {2, 0, 1, 3}, {4, 0, 1, 1.00001}},
         "0 0 m 0 3 l 1 3 l 1 0 l h 2 0 m 2 3 l 3 3 l 3 0 l h 4 0 m 4 1.00001 l 5 1.00001 l 5 0 l h f"},
        {"negative sides turn the same way",
         {},
         {{3, 0, -2, -1}, {6, 0, -2, -1}},
         "1 0 0 1 1 -1 cm 0 0 m 0 1 l 2 1 l 2 0 l h 3 0 m 3 1 l 5 1 l 5 0 l h f"},
        {"steps add up to fractions as written",
         {},
         {{0, 0, 0.5, 1}, {1.25, 0, 0.5, 1}, {2.6, 0, 0.3, 1}, {3.33333, 0, 0.33333, 1}},
         "0 0 m 0 1 l 0.5 1 l 0.5 0 l h 1.25 0 m 1.25 1 l 1.75 1 l 1.75 0 l h f "
         "1 0 0 1 2.6 0 cm 0 0 m 0 1 l 0.3 1 l 0.3 0 l h 0.73333 0 m 0.73333 1 l 1.06666 1 l 1.06666 0 l h f"},
        {"one rectangle alone", {}, {{0, 0, 2, 5}}, "1 0 0 5 0 0 cm 0 0 m 0 1 l 2 1 l 2 0 l h f"},
    };
    // Two more results worth tracing: the corner (5, 7) under the matrix 2 0 0 2 10 20 lands at 2
    // * 5 + 10 = 20 and 2 * 7 + 20 = 34. The rectangle at (3, 0) with sides -2 and -1 covers 1 to
    // 3 and -1 to 0, so its lowest left corner is (1, -1).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(pathText(rectsPath(c.matrix, c.rects)), c.expected);
    }

    // Filled otherwise, or with points besides, they keep their places behind the whole matrix.
    EXPECT_EQ(pathText(rectsPath({2, 0, 0, 2, 0, 0}, {{1, 0, 1, 4}, {3, 0, 1, 4}}, PathObject::eFill::EvenOdd)),
              "2 0 0 2 0 0 cm 1 0 m 1 4 l 2 4 l 2 0 l h 3 0 m 3 4 l 4 4 l 4 0 l h f*");
    // With points present the rectangles follow them in the same fill, at their full coordinates.
    auto mixed = rectsPath({}, {{1, 0, 1, 4}, {3, 0, 1, 4}});
    mixed->points = {at(0, 0, PathPoint::eType::Move), at(1, 1)};
    EXPECT_EQ(pathText(std::move(mixed)), "0 0 m 1 1 l 1 0 m 1 4 l 2 4 l 2 0 l h 3 0 m 3 4 l 4 4 l 4 0 l h f");

    // A width that is not a number has to end in an error, because PDF has no way to write such a
    // value.
    try {
        pathText(rectsPath({}, {{0, 0, 1, 1}, {2, 0, std::numeric_limits<double>::quiet_NaN(), 1}}));
        ADD_FAILURE() << "no error";
    } catch (const toolbox::error::exception& e) {
        EXPECT_STREQ(e.what(), "Cannot write a number that is not finite into a content stream.");
    }
}
