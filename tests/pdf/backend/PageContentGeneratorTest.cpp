#include "pdf/backend/PageContentGenerator.h"

#include "pdf/backend/ContentStreamWriter.h"
#include "pdf/backend/PlacedForm.h"
#include "toolbox/error/Error.h"

#include <gtest/gtest.h>

using namespace pdf::backend;

namespace {

PathPoint at(double x, double y, PathPoint::eType type = PathPoint::eType::Line)
{
    PathPoint p;
    p.x = x;
    p.y = y;
    p.type = type;
    return p;
}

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
    almost.fillAlpha = 0.9999999f;
    EXPECT_TRUE(almost.empty());
    EXPECT_EQ(almost, plain);
    EXPECT_EQ(almost.hash(), plain.hash());

    GraphicsDataEx half;
    half.fillAlpha = 0.5f;
    EXPECT_FALSE(half.empty());
    EXPECT_NE(half, plain);
    QPDFObjectHandle dictionary = half.makeDictionary();
    EXPECT_EQ(dictionary.getKey("/ca").getNumericValue(), 0.5);
    EXPECT_FALSE(dictionary.hasKey("/CA"));
    EXPECT_FALSE(dictionary.hasKey("/BM"));
    EXPECT_FALSE(dictionary.hasKey("/OP"));
    EXPECT_FALSE(dictionary.getKey("/op").getBoolValue());
    EXPECT_EQ(dictionary.getKey("/OPM").getIntValue(), 0);
    EXPECT_EQ(dictionary.getKey("/Type").getName(), "/ExtGState");

    GraphicsDataEx blend;
    blend.blendType = 3;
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
    EXPECT_EQ(pointsText(rectangle), "0 0 100 50 re");
    // The polygon a placed page is clipped to: left edge first.
    std::vector<PathPoint> clip{at(10, 10, T::Move), at(10, 60), at(110, 60), at(110, 10)};
    clip.back().closeFigure = true;
    EXPECT_EQ(pointsText(clip), "10 10 100 50 re");
    // Open, or not parallel to the axes: drawn point by point.
    std::vector<PathPoint> open{at(0, 0, T::Move), at(100, 0), at(100, 50), at(0, 50)};
    EXPECT_EQ(pointsText(open), "0 0 m 100 0 l 100 50 l 0 50 l");
    std::vector<PathPoint> diamond{at(50, 0, T::Move), at(100, 50), at(50, 100), at(0, 50)};
    diamond.back().closeFigure = true;
    EXPECT_EQ(pointsText(diamond), "50 0 m 100 50 l 50 100 l 0 50 l h");

    std::vector<PathPoint> curve{at(0, 0, T::Move), at(1, 2, T::Bezier), at(3, 4, T::Bezier),
                                 at(5, 6, T::Bezier)};
    curve.back().closeFigure = true;
    EXPECT_EQ(pointsText(curve), "0 0 m 1 2 3 4 5 6 c h");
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
    ASSERT_FALSE(path->state.fill.isNull());
    objects.push_back(std::move(path));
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
    for (const pdf::Transform2D& m : {pdf::Transform2D{}, pdf::Transform2D{0, 0, 0, 1, 0, 0},
                                      pdf::Transform2D{2, 0, 0, 2, 0, 0}}) {
        auto placed = std::make_unique<PlacedForm>();
        placed->form = form.getObjGen();
        placed->matrix = m;
        placed->state.general.fillAlpha = 0.5f;
        objects.push_back(std::move(placed));
    }
    EXPECT_EQ(generator.generate(objects),
              "q\nq /FXE1 gs /FXX1 Do Q\nq /FXE1 gs 2 0 0 2 0 0 cm /FXX2 Do Q\nQ\n");
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    EXPECT_EQ(xobjects.getKeys().size(), 2u);
    EXPECT_EQ(xobjects.getKey("/FXX1").getObjGen(), form.getObjGen());
    EXPECT_EQ(xobjects.getKey("/FXX2").getObjGen(), form.getObjGen());
    EXPECT_EQ(resources.getKey("/ExtGState").getKeys().size(), 1u);
}
