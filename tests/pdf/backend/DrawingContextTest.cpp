/*
 * Builds small PDFs in memory, renders them through the drawing context and checks single pixels
 * against colours computed by hand. Data takes one path: content operators go into a PdfBuilder,
 * its bytes become a Document, and a page is drawn under a page-to-image transform into a freshly
 * cleared context, whose bitmap is read back as a QImage. Page space has its origin at the bottom
 * left and images at the top left, so the helpers that compare the two flip y. The last tests
 * check the document's cache of page copies, both by its size and by whether renders stay the
 * same.
 */
#include "../support/PdfBuilder.h"
#include "pdf/IPDFBitmap.h"
#include "pdf/IPDFDrawingContext.h"
#include "pdf/IPDFPage.h"
#include "pdf/backend/Document.h"
#include "pdf/backend/Library.h"
#include "toolbox/error/Error.h"

#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace {

using pdf::ColorRGB;
using pdf::RectTemplate;
using pdf::Transform2D;

// Channels run from 0 to 255. Colour is not multiplied by alpha, so half-transparent red is {255,
// 0, 0, 128}, not {128, 0, 0, 128}.
struct Rgba
{
    int r, g, b, a;
};
const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
    black{0, 0, 0, 255}, white{255, 255, 255, 255};

// Formats a number for PDF syntax. The classic locale keeps the decimal point a dot and adds no
// digit grouping, whatever the global locale is. The stream's default of six significant digits
// applies, and values from 1e6 up or below 1e-4 would print with an exponent, which PDF does not
// accept, so keep inputs between those.
std::string text(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

std::string boxText(const RectTemplate<double>& box)
{
    return "[" + text(box.left) + " " + text(box.bottom) + " " + text(box.right) + " " +
           text(box.top) + "]";
}

// Four coloured quarters filling `media`: red bottom left, green bottom right, blue top left,
// black top right.
std::string quarters(const RectTemplate<double>& media)
{
    // The leading cm moves the origin to the media box's lower left corner, so the four rectangles
    // need only half widths and heights. For a box of 100 50 300 150 it writes "1 0 0 1 100 50
    // cm", and the red quarter becomes "0 0 100 50 re".
    const std::string w = text(media.width() / 2), h = text(media.height() / 2);
    return "1 0 0 1 " + text(media.left) + " " + text(media.bottom) + " cm\n" +
           "1 0 0 rg 0 0 " + w + " " + h + " re f\n" + "0 1 0 rg " + w + " 0 " + w + " " + h +
           " re f\n" + "0 0 1 rg 0 " + h + " " + w + " " + h + " re f\n" + "0 0 0 rg " + w +
           " " + h + " " + w + " " + h + " re f\n";
}

std::shared_ptr<pdf::backend::Document> load(pdftest::PdfBuilder& builder)
{
    return std::make_shared<pdf::backend::Document>(builder.bytes(), "raster.pdf");
}

// A document of one page with `content` over `media`; `resources` in PDF syntax.
std::shared_ptr<pdf::backend::Document> onePage(
    const std::string& content, const RectTemplate<double>& media = {0, 0, 200, 100},
    const std::string& resources = "<< >>")
{
    pdftest::PdfBuilder builder;
    QPDFObjectHandle page =
        builder.addPage("<< /MediaBox " + boxText(media) + " /Resources " + resources + " >>");
    builder.setContents(page, content);
    return load(builder);
}

std::shared_ptr<pdf::IPDFDrawingContext> context(int width, int height, bool alpha,
                                                 ColorRGB clear = {255, 255, 255, 255})
{
    // Clearing straight away gives the pixels a known value, which the background checks in the
    // tests rely on.
    auto result = pdf::backend::Library().createDrawingContext({width, height}, alpha);
    result->clear(clear);
    return result;
}

// Renders page 0 into a new context on each call, so nothing painted by an earlier call can show
// through. Tests that need several draws on one target use context() directly.
QImage draw(const std::shared_ptr<pdf::IPDFDocument>& document, const Transform2D& t, int width,
            int height, bool alpha = false, ColorRGB clear = {255, 255, 255, 255})
{
    auto target = context(width, height, alpha, clear);
    target->drawPage(document->page(0), t);
    return target->getBitmap()->getImage();
}

::testing::AssertionResult hasColour(const QImage& image, int x, int y, Rgba want,
                                     int tolerance = 3)
{
    // Checked first because pixelColor gives an invalid colour outside the image, which would be
    // reported as a misleading mismatch.
    if (!image.rect().contains(x, y))
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is outside the image";
    const QColor got = image.pixelColor(x, y);
    const int got4[4] = {got.red(), got.green(), got.blue(), got.alpha()};
    const int want4[4] = {want.r, want.g, want.b, want.a};
    for (int i = 0; i < 4; ++i)
        if (std::abs(got4[i] - want4[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is " << got4[0] << "," << got4[1] << ","
                   << got4[2] << "," << got4[3] << ", want " << want.r << "," << want.g << ","
                   << want.b << "," << want.a;
    return ::testing::AssertionSuccess();
}

// The pixel under page point (x, y) for transform t into an image of height h.
::testing::AssertionResult pageColour(const QImage& image, const Transform2D& t, double x, double y,
                                      Rgba want)
{
    // PDF y runs upwards and image rows run downwards, hence height minus y: under the identity,
    // page point (50, 25) in an image 100 high is pixel (50, 75). Flooring instead of truncating
    // sends -0.5 to -1, outside the image, rather than to pixel 0.
    const auto p = t.map({x, y});
    return hasColour(image, static_cast<int>(std::floor(p.x)),
                     static_cast<int>(std::floor(image.height() - p.y)), want);
}

// Counterclockwise for positive angles in y-up space, with points mapped as x' = a*x + c*y + e and
// y' = b*x + d*y + f.
Transform2D rotation(double degrees)
{
    const double r = degrees * M_PI / 180;
    return {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
}

struct Probe
{
    double x, y; // page space
    Rgba colour;
};

// The colour that quarters() paints at a page point. A point exactly on a middle line counts as
// left or bottom, since the comparisons are strict.
Rgba quarterColour(const RectTemplate<double>& m, double x, double y)
{
    const bool right = x > m.left + m.width() / 2, top = y > m.bottom + m.height() / 2;
    return top ? (right ? black : blue) : (right ? green : red);
}

// Maps image space back to page space. The determinant must not be zero, so only invertible
// transforms may be passed. For a scale of 2 and a shift of 50 in x it yields a scale of 0.5 and a
// shift of -25.
Transform2D inverse(const Transform2D& t)
{
    const double det = t.a * t.d - t.b * t.c;
    const double a = t.d / det, b = -t.b / det, c = -t.c / det, d = t.a / det;
    return {a, b, c, d, -(t.e * a + t.f * c), -(t.e * b + t.f * d)};
}

// Points a quarter and three quarters along each side, as far from the seams as possible, so edge
// smoothing cannot affect them.
std::vector<Probe> quarterCentres(const RectTemplate<double>& m)
{
    const double w = m.width() / 4, h = m.height() / 4;
    return {{m.left + w, m.bottom + h, red},
            {m.left + 3 * w, m.bottom + h, green},
            {m.left + w, m.bottom + 3 * h, blue},
            {m.left + 3 * w, m.bottom + 3 * h, black}};
}

} // namespace

TEST(DrawingContext, MapsPagesThroughAxisAlignedAndFreeTransforms)
{
    const RectTemplate<double> page{0, 0, 200, 100}, offOrigin{100, 50, 300, 150},
        letter{0, 0, 612, 792};
    const Transform2D toOrigin = Transform2D::translation(-100, -50);
    // Each transform must suit the image size beside it. The clockwise turn {0, -1, 1, 0, 0, 200}
    // sends (x, y) to (y, 200 - x), so a page of 200 by 100 exactly fills 100 by 200. In the seam
    // case, page x 100 lands at 100 * 50 - 4900 = 100, mid-image, and the probes at 99 and 101
    // fall on columns 50 and 150.
    const struct
    {
        const char* name;
        RectTemplate<double> media;
        Transform2D t;
        int width, height;
        std::vector<Probe> probes;         // empty: the quarter centres
        std::vector<QPoint> background;    // image pixels the page leaves alone
    } cases[] = {
        {"identity", page, {}, 200, 100, {}, {}},
        {"scaled", page, Transform2D::scaling(2, 2), 400, 200, {}, {}},
        {"scaled per axis", page, Transform2D::scaling(2, 0.5), 400, 50, {}, {}},
        {"shrunk", page, Transform2D::scaling(0.5, 0.5), 200, 100, {}, {{150, 50}, {50, 10}}},
        {"moved left, clipped", page, Transform2D::translation(-100, 0), 200, 100,
         {{150, 25, green}, {150, 75, black}}, {{150, 50}}},
        {"moved up and right", page, Transform2D::translation(50, 30), 200, 100,
         {{25, 25, red}, {75, 50, red}}, {{10, 50}, {100, 90}}},
        {"quarter turn clockwise", page, {0, -1, 1, 0, 0, 200}, 100, 200, {}, {}},
        {"half turn", page, {-1, 0, 0, -1, 200, 100}, 200, 100, {}, {}},
        {"three quarter turn", page, {0, 1, -1, 0, 100, 0}, 100, 200, {}, {}},
        {"mirrored left to right", page, {-1, 0, 0, 1, 200, 0}, 200, 100, {}, {}},
        {"mirrored top to bottom", page, {1, 0, 0, -1, 0, 100}, 200, 100, {}, {}},
        {"turned and mirrored", page, {0, 1, 1, 0, 0, 0}, 100, 200, {}, {}},
        {"mirrored and scaled per axis", page, {-3, 0, 0, 0.5, 600, 0}, 600, 50, {}, {}},
        {"media box off the origin", offOrigin, toOrigin, 200, 100, {}, {}},
        {"off the origin, turned and scaled", offOrigin,
         toOrigin.then({0, -1, 1, 0, 0, 200}).then(Transform2D::scaling(1.5, 1.5)), 150, 300, {},
         {}},
        {"zoomed far in on a seam", page, Transform2D::scaling(50, 50).then(
                                              Transform2D::translation(-4900, -1150)),
         200, 200, {{99, 25, red}, {101, 25, green}}, {}},
        {"zoomed beyond the rendering resolution", page,
         Transform2D::scaling(1000, 1000).then(Transform2D::translation(-99900, -24900)), 200,
         200, {{99.95, 25, red}, {100.05, 25, green}}, {}},
        {"US Letter at 144 dpi", letter, Transform2D::scaling(2, 2), 1224, 1584,
         {{1, 1, red}, {611, 791, black}}, {}},
        {"turned by 30 degrees", page,
         Transform2D::translation(-100, -50).then(rotation(30)).then(
             Transform2D::translation(150, 150)),
         300, 300, {}, {{2, 2}, {297, 297}}},
        {"sheared", page, {1, 0, 0.5, 1, 0, 0}, 260, 100, {}, {{255, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = onePage(quarters(c.media), c.media);
        // Both bitmap formats have to give the same result for every case.
        for (bool alpha : {false, true}) {
            SCOPED_TRACE(alpha ? "with alpha" : "without alpha");
            // A clear colour that differs from all four quarters, so unpainted pixels can be told
            // from page content.
            const ColorRGB clear{10, 20, 30, 255};
            const QImage image = draw(document, c.t, c.width, c.height, alpha, clear);
            // A fatal check, because the probes and corners below are computed from this size.
            ASSERT_EQ(image.size(), QSize(c.width, c.height));
            // A probe on a seam still has one answer: page point (75, 50) shifted by (50, 30)
            // lands at y 80, which is row 20 of 100. That row covers page y from 49 to 50, so it
            // is red.
            for (const Probe& p : c.probes.empty() ? quarterCentres(c.media) : c.probes)
                EXPECT_TRUE(pageColour(image, c.t, p.x, p.y, p.colour)) << p.x << ", " << p.y;
            for (const QPoint& p : c.background)
                EXPECT_TRUE(hasColour(image, p.x(), p.y(), {10, 20, 30, 255}, 0));
            // Where the page covers a corner pixel of the image, that pixel shows the page
            // exactly: a slice one pixel off would leave the background there.
            for (const QPoint& p : {QPoint(0, 0), QPoint(c.width - 1, 0), QPoint(0, c.height - 1),
                                    QPoint(c.width - 1, c.height - 1)}) {
                // The half pixel takes the centre of the corner pixel back to page space. Under
                // the identity, pixel (0, 0) in an image 100 high gives (0.5, 99.5), in the blue
                // quarter.
                const auto at = inverse(c.t).map({p.x() + 0.5, c.height - p.y() - 0.5});
                // True for scales, mirrors and quarter turns, where page edges run parallel to the
                // pixel grid. With a shear or a free turn an edge can cut through the corner pixel
                // and mix in the background, so the check below then allows 128 instead of 3.
                const bool axisAligned =
                    (c.t.b == 0 && c.t.c == 0) || (c.t.a == 0 && c.t.d == 0);
                // Corners whose centre falls outside the page, as in the shrunk and shifted cases,
                // have no page colour to compare.
                if (!(at.x > c.media.left && at.x < c.media.right && at.y > c.media.bottom &&
                      at.y < c.media.top))
                    continue;
                EXPECT_TRUE(hasColour(image, p.x(), p.y(), quarterColour(c.media, at.x, at.y),
                                      axisAligned ? 3 : 128))
                        << "corner " << p.x() << ", " << p.y();
            }
        }
    }
}

TEST(DrawingContext, ClearsAndComposesWithAndWithoutAlpha)
{
    // Half-transparent red over the left half, opaque green over the right half.
    const std::string content = "/Half gs 1 0 0 rg 0 0 100 100 re f\n"
                                "/Full gs 0 1 0 rg 100 0 100 100 re f\n";
    auto document = onePage(content, {0, 0, 300, 100},
                            "<< /ExtGState << /Half << /ca 0.5 >> /Full << /ca 1 >> >> >>");
    // The half column follows source-over blending. Half red over opaque blue gives 128, 0, 127.
    // Over blue at alpha 128, the result alpha is 0.5 + 0.5 * 0.502 = 0.751, or 191, and red's
    // share is 0.5 / 0.751, giving 170 red and 85 blue. Over alpha 0 the white backdrop adds
    // nothing, so the red stays pure.
    const struct
    {
        const char* name;
        bool alpha;
        ColorRGB clear;
        Rgba cleared, half, full;
    } cases[] = {
        {"opaque blue", false, {0, 0, 255, 255}, {0, 0, 255, 255}, {128, 0, 127, 255}, green},
        {"alpha ignored without alpha", false, {0, 0, 255, 0}, {0, 0, 255, 255},
         {128, 0, 127, 255}, green},
        {"opaque blue with alpha", true, {0, 0, 255, 255}, {0, 0, 255, 255},
         {128, 0, 127, 255}, green},
        {"transparent white", true, {255, 255, 255, 0}, {255, 255, 255, 0}, {255, 0, 0, 128},
         green},
        {"half-transparent blue", true, {0, 0, 255, 128}, {0, 0, 255, 128}, {170, 0, 85, 191},
         green},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = context(300, 100, c.alpha, c.clear);
        // Read before drawing to pin down what clear() stores: without alpha, a clear alpha of 0
        // reads back as 255.
        EXPECT_TRUE(hasColour(target->getBitmap()->getImage(), 150, 50, c.cleared, 0));
        target->drawPage(document->page(0), {});
        const QImage image = target->getBitmap()->getImage();
        // Callers see the pixel layout, so it is checked along with the colours.
        EXPECT_EQ(image.format(), c.alpha ? QImage::Format_RGBA8888 : QImage::Format_BGR888);
        EXPECT_TRUE(hasColour(image, 50, 50, c.half, 2));
        EXPECT_TRUE(hasColour(image, 150, 50, c.full, 0));
        // Pixels the page does not paint keep their exact values, alpha included.
        EXPECT_TRUE(hasColour(image, 250, 50, c.cleared, 0));
    }
}

// Sorts every pixel into untouched, solid black or black with partial alpha. Anything else, such
// as a grey edge pixel, would mean the glyph edges were blended with the white of the transparent
// backdrop, which would show as a light fringe over another background.
TEST(DrawingContext, TextOnATransparentContextIsOpaqueAndTheRestStaysTransparentWhite)
{
    auto document = onePage("BT /F1 60 Tf 10 20 Td (HIX) Tj ET", {0, 0, 200, 100},
                            "<< /Font << /F1 << /Type /Font /Subtype /Type1 "
                            "/BaseFont /Helvetica >> >> >>");
    const QImage image = draw(document, {}, 200, 100, true, {255, 255, 255, 0});
    int opaqueBlack = 0, partly = 0, untouched = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == QColor(255, 255, 255, 0))
                ++untouched;
            else if (c == QColor(0, 0, 0, 255))
                ++opaqueBlack;
            else if (c.red() == 0 && c.green() == 0 && c.blue() == 0)
                ++partly; // anti-aliased edges
            else
                ADD_FAILURE() << "unexpected pixel at " << x << ", " << y;
        }
    // Loose lower bounds, since exact counts depend on the font and its smoothing. They rule out a
    // blank image and one that is mostly filled.
    EXPECT_GT(opaqueBlack, 300);
    EXPECT_GT(untouched, 200 * 100 / 2);
    EXPECT_GT(partly, 0);
    // The top-right corner and the area under the baseline are not painted.
    EXPECT_TRUE(hasColour(image, 195, 5, {255, 255, 255, 0}, 0));
    EXPECT_TRUE(hasColour(image, 50, 95, {255, 255, 255, 0}, 0));
}

TEST(DrawingContext, BitmapsKeepTheirPixelsAndTheSizeStays)
{
    auto first = onePage("1 0 0 rg 0 0 200 100 re f");
    auto second = onePage("0 0 1 rg 0 0 200 100 re f");
    auto target = context(200, 100, true);
    target->drawPage(first->page(0), {});
    // Taken between the two draws. A bitmap sharing its pixels with later drawing would turn blue
    // here, as the second page covers the whole area opaquely.
    auto kept = target->getBitmap();
    target->drawPage(second->page(0), {});
    EXPECT_TRUE(hasColour(kept->getImage(), 100, 50, red, 0));
    EXPECT_TRUE(hasColour(target->getBitmap()->getImage(), 100, 50, blue, 0));
    EXPECT_EQ(target->getSize(), (pdf::SizeTemplate<int>{200, 100}));
    EXPECT_EQ(kept->width(), 200);
    EXPECT_EQ(kept->height(), 100);
}

// Gives each 100-unit strip of the page one feature and checks that only the visible optional
// content is painted. The image is 400 by 100 under the identity, so applying the crop box or the
// rotation would move or remove the green strip at 200 to 300.
TEST(DrawingContext, AnnotationsCropBoxRotationAndHiddenOptionalContentAreNotApplied)
{
    pdftest::PdfBuilder builder;
    QPDFObjectHandle off = builder.addOptionalContentGroup("Hidden", false);
    QPDFObjectHandle on = builder.addOptionalContentGroup("Shown", true);
    // Optional content is hidden in two ways: here through the form's own /OC entry, and in the
    // page content through a marked section naming a group in /Properties.
    QPDFObjectHandle hiddenForm = builder.stream(
        "1 0 0 rg 0 0 50 100 re f",
        "<< /Type /XObject /Subtype /Form /BBox [0 0 400 100] /OC " +
            pdftest::PdfBuilder::ref(off) + " >>");
    QPDFObjectHandle appearance = builder.stream(
        "1 0 0 rg 0 0 100 100 re f", "<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] >>");
    const std::string annotation = "<< /Type /Annot /Subtype /Square /Rect [0 0 100 100] /F 4 "
                                   "/AP << /N " + pdftest::PdfBuilder::ref(appearance) + " >> >>";
    const std::string widget =
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (field) /Rect [300 0 400 100] /F 4 "
        "/AP << /N " + pdftest::PdfBuilder::ref(appearance) + " >> >>";
    QPDFObjectHandle page = builder.addPage(
        "<< /MediaBox [0 0 400 100] /CropBox [100 0 200 100] /Rotate 90 /Annots [" + annotation +
        " " + widget + "] /Resources << /Properties << /Off " + pdftest::PdfBuilder::ref(off) +
        " /On " + pdftest::PdfBuilder::ref(on) + " >> /XObject << /HiddenForm " +
        pdftest::PdfBuilder::ref(hiddenForm) + " >> >> >>");
    builder.setContents(page, "/OC /Off BDC 1 0 0 rg 100 0 100 100 re f EMC\n"
                              "/OC /On BDC 0 1 0 rg 200 0 100 100 re f EMC\n"
                              "/HiddenForm Do\n");
    auto document = load(builder);
    // Without this, the annotation checks would also pass if the page had lost its annotations.
    ASSERT_TRUE(document->page(0)->hasAnnotations());

    const QImage image = draw(document, {}, 400, 100);
    // The hidden form covers x 0 to 50 and the annotation 0 to 100, so pixel 75 tests the
    // annotation on its own, while pixel 25 would turn red if either were painted.
    EXPECT_TRUE(hasColour(image, 25, 50, white, 0)) << "hidden form";
    EXPECT_TRUE(hasColour(image, 75, 50, white, 0)) << "annotation";
    EXPECT_TRUE(hasColour(image, 150, 50, white, 0)) << "hidden content";
    EXPECT_TRUE(hasColour(image, 250, 50, green, 0)) << "shown content";
    EXPECT_TRUE(hasColour(image, 350, 50, white, 0)) << "form field";
}

TEST(DrawingContext, SpotAndProcessColoursShowTheirPreview)
{
    // A spot colour whose alternate is RGB (0.8, 0.1, 0.2) at full tint, drawn at tint 1 and
    // 0.5; CMYK red and CMYK 100 % black.
    const std::string resources =
        "<< /ColorSpace << /Spot [/Separation /Brand#20Red /DeviceRGB << /FunctionType 2 "
        "/Domain [0 1] /C0 [1 1 1] /C1 [0.8 0.1 0.2] /N 1 >>] >> >>";
    auto document = onePage("/Spot cs 1 scn 0 0 50 100 re f\n"
                            "/Spot cs 0.5 scn 50 0 50 100 re f\n"
                            "0 1 1 0 k 100 0 50 100 re f\n"
                            "0 0 0 1 k 150 0 50 100 re f\n",
                            {0, 0, 200, 100}, resources);
    const QImage image = draw(document, {}, 200, 100);
    // The tint function runs linearly from white to the full colour. Tint 1 gives 0.8, 0.1, 0.2,
    // or 204, 26, 51; tint 0.5 gives 0.9, 0.55, 0.6, or 230, 140, 153.
    EXPECT_TRUE(hasColour(image, 25, 50, {204, 26, 51, 255}, 2));
    EXPECT_TRUE(hasColour(image, 75, 50, {230, 140, 153, 255}, 2));
    // CMYK gets only rough bounds, because its RGB values depend on the conversion used, and a
    // plain black ink may come out as dark grey.
    const QColor cmykRed = image.pixelColor(125, 50);
    EXPECT_GT(cmykRed.red(), 200);
    EXPECT_LT(cmykRed.green(), 60);
    EXPECT_LT(cmykRed.blue(), 60);
    const QColor cmykBlack = image.pixelColor(175, 50);
    EXPECT_LT(cmykBlack.red() + cmykBlack.green() + cmykBlack.blue(), 3 * 60);
}

// Three threads share one document while each draws into a context of its own.
TEST(DrawingContext, TwoThreadsRenderPagesOfOneDocumentAtOnce)
{
    pdftest::PdfBuilder builder;
    const char* fills[] = {"1 0 0 rg", "0 1 0 rg", "0 0 1 rg"};
    const Rgba colours[] = {red, green, blue};
    for (const char* fill : fills) {
        QPDFObjectHandle page = builder.addPage("<< /MediaBox [0 0 200 100] /Resources << >> >>");
        builder.setContents(page, std::string(fill) + " 0 0 200 100 re f");
    }
    auto document = load(builder);

    std::atomic<int> wrong{0};
    // Runs on several threads, so mismatches are only counted in the atomic and checked after the
    // joins. The offset picks both the starting page and, by its parity, whether the bitmap has
    // alpha.
    auto work = [&](int offset) {
        auto target = pdf::backend::Library().createDrawingContext({200, 100}, offset % 2 == 0);
        for (int i = 0; i < 30; ++i) {
            const int index = (i + offset) % 3;
            target->clear({255, 255, 255, 255});
            // The horizontal scale alternates between 1 and 2, so the same page is asked for at
            // changing resolutions. Pixel (100, 50) is covered by the page at both.
            target->drawPage(document->page(index), Transform2D::scaling(1 + i % 2, 1));
            if (!hasColour(target->getBitmap()->getImage(), 100, 50, colours[index], 0))
                ++wrong;
        }
    };
    // The two workers with offset 1 go through the same pages in the same order, which makes
    // simultaneous use of one page likely.
    std::thread one(work, 0), two(work, 1), three(work, 1);
    one.join();
    two.join();
    three.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(DrawingContext, LargeTextZoomedFarInIsStillDrawn)
{
    auto document = onePage("BT /F1 100 Tf 10 20 Td (H) Tj ET", {0, 0, 200, 100},
                            "<< /Font << /F1 << /Type /Font /Subtype /Type1 "
                            "/BaseFont /Helvetica >> >> >>");
    // Page point (20.25, 30.25) lies in the left stem of the H.
    for (double scale : {100.0, 1000.0, 5000.0}) {
        SCOPED_TRACE(scale);
        // The shift brings page point (20, 30) to the image's lower left corner. The middle pixel
        // then shows about (22.5, 32.5) at scale 100, (20.25, 30.25) at 1000 and (20.05, 30.05) at
        // 5000.
        const QImage image = draw(document,
                                  Transform2D::scaling(scale, scale)
                                      .then(Transform2D::translation(-20 * scale, -30 * scale)),
                                  500, 500);
        EXPECT_TRUE(hasColour(image, 250, 250, black, 0));
    }
}

// Covers transforms with no inverse, with values that are not finite, and with finite values too
// large to render. Each must leave the cleared pixels alone and must not throw, as an exception
// would fail the test.
TEST(DrawingContext, DrawsNothingForTransformsItCannotRender)
{
    auto document = onePage(quarters({0, 0, 200, 100}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* name;
        Transform2D t;
    } cases[] = {
        {"zero scale", Transform2D::scaling(0, 1)},
        {"collapsed to a line", {1, 1, 1, 1, 0, 0}},
        {"not a number", {nan, 0, 0, 1, 0, 0}},
        {"infinite shift", {1, 0, 0, 1, inf, 0}},
        {"huge resolution", Transform2D::scaling(1e12, 1e12)},
        {"huge resolution, turned", {0, -1e12, 1e12, 0, 0, 0}},
        {"huge shift", Transform2D::translation(1e300, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A small, uneven clear colour with low alpha, so even a faint trace of drawing would show
        // at tolerance 0.
        const QImage image = draw(document, c.t, 200, 100, true, {1, 2, 3, 4});
        for (const QPoint& p : {QPoint(0, 0), QPoint(100, 50), QPoint(199, 99)})
            EXPECT_TRUE(hasColour(image, p.x(), p.y(), {1, 2, 3, 4}, 0));
    }
}

TEST(DrawingContext, FreeTransformsRenderWithinABoundedBudget)
{
    // Stretched a thousandfold along a diagonal: the covered part of the page would need
    // billions of pixels at the transform's resolution, so it is rendered coarser.
    auto document = onePage("1 0 0 rg 0 0 200 100 re f");
    // The page centre (100, 50) goes to the origin before the stretch and the turn, then to (200,
    // 50), so the probed pixel in the middle of the image stays on the page.
    const Transform2D t = Transform2D::translation(-100, -50)
                              .then(Transform2D::scaling(1000, 1))
                              .then(rotation(45))
                              .then(Transform2D::translation(200, 50));
    const QImage image = draw(document, t, 400, 100);
    EXPECT_TRUE(hasColour(image, 200, 50, red, 0));
}

TEST(DrawingContext, RejectsContextsWithoutPixelsAndUnreadablePages)
{
    auto document = onePage("1 0 0 rg 0 0 200 100 re f");
    // Creating and clearing a context of an empty or negative size must succeed, and getSize()
    // must return the size as given. The error comes only from drawPage, and it is not fatal.
    for (const pdf::SizeTemplate<int> size : {pdf::SizeTemplate<int>{0, 0}, {10, 0}, {-5, 10}}) {
        auto target = pdf::backend::Library().createDrawingContext(size, true);
        target->clear({0, 0, 0, 255});
        EXPECT_EQ(target->getSize(), size);
        try {
            target->drawPage(document->page(0), {});
            ADD_FAILURE() << "no exception";
        } catch (const toolbox::error::exception& e) {
            EXPECT_STREQ(e.what(), "Failed to create CFX_DIBitmap.");
            EXPECT_FALSE(e.fatal);
        }
    }

    pdftest::PdfBuilder builder;
    QPDFObjectHandle page = builder.addPage();
    // The bytes do not match the declared filter, so the content cannot be decoded and the page
    // fails when it is drawn.
    page.replaceKey("/Contents", builder.stream("not flate", "<< /Filter /FlateDecode >>"));
    auto broken = load(builder);
    auto target = context(100, 100, false);
    // The second attempt must fail with the same message as the first, so a failed load may not
    // leave anything behind that a later draw would pick up. The size check after the loop
    // confirms that no copy was kept.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            target->drawPage(broken->page(0), {});
            ADD_FAILURE() << "no exception";
        } catch (const toolbox::error::exception& e) {
            EXPECT_STREQ(e.what(), "Page with index = 0can not be loaded.");
        }
    }
    EXPECT_EQ(broken->pageCopies().size(), 0u);
}

TEST(PageCopyCache, KeepsFewCopiesAndFollowsPagesWhenTheyMove)
{
    pdftest::PdfBuilder builder;
    // Must be at least defaultMaxCount, or the cache would not fill up and the size check below
    // would fail.
    constexpr int pages = 12;
    for (int i = 0; i < pages; ++i) {
        QPDFObjectHandle page = builder.addPage("<< /MediaBox [0 0 100 100] /Resources << >> >>");
        // Each page gets its own grey, about 13 levels from its neighbours: page 1 is 13 and page
        // 3 is 38. With a tolerance of 1, a copy of the wrong page is noticed.
        builder.setContents(page, text(i / 20.0) + " g 0 0 100 100 re f");
    }
    auto document = load(builder);
    auto target = context(100, 100, false);
    // The target is not cleared between calls; each page fills it completely with opaque grey.
    auto greyOf = [&](std::size_t index) {
        target->drawPage(document->page(index), {});
        return target->getBitmap()->getImage().pixelColor(50, 50).red();
    };
    for (int i = 0; i < pages; ++i)
        EXPECT_NEAR(greyOf(i), std::lround(i / 20.0 * 255), 1);
    EXPECT_EQ(document->pageCopies().size(), pdf::backend::PageCopyCache::defaultMaxCount);

    // Page 1 becomes page 0: its copy follows it.
    const int second = greyOf(1);
    // Old page 0 is black and old page 1 is grey 13, so a copy still looked up by its former index
    // would give the wrong value.
    document->removePageAtIndex(0);
    EXPECT_EQ(greyOf(0), second);

    // Emptying the cache must cost only time: the next draw makes the copy again and gives the
    // same grey.
    document->pageCopies().clear();
    EXPECT_EQ(document->pageCopies().size(), 0u);
    EXPECT_EQ(greyOf(0), second);
}

TEST(PageCopyCache, RepeatedViewsGiveTheSameRenderAndOtherViewsStayExact)
{
    // Left half red, right half blue.
    const auto document =
        onePage("1 0 0 rg 0 0 100 100 re f 0 0 1 rg 100 0 100 100 re f");
    // Flips y, so page point (x, y) goes to (x, 100 - y).
    const Transform2D view{1, 0, 0, -1, 0, 100};
    const QImage first = draw(document, view, 200, 100);
    const QImage again = draw(document, view, 200, 100);
    // Compares the images pixel by pixel, which is stricter than the probes. Each draw() uses its
    // own context, so only the document is shared between the two renders.
    EXPECT_EQ(first, again);
    // Other views in between (mirrored, scaled, shifted) and then the first one again.
    const QImage mirrored = draw(document, Transform2D{-1, 0, 0, -1, 200, 100}, 200, 100);
    // x goes to 200 - x, so column 20 shows page x near 180, in the blue half. A reused render of
    // the first view would be red here.
    EXPECT_TRUE(hasColour(mirrored, 20, 50, {0, 0, 255, 255}));
    // x goes to 2x - 150, so the image covers page x from 75 to 125: column 10 shows about 80,
    // which is red, and column 90 about 120, which is blue.
    const QImage zoomed = draw(document, Transform2D{2, 0, 0, -2, -150, 150}, 100, 100);
    EXPECT_TRUE(hasColour(zoomed, 10, 50, {255, 0, 0, 255}));
    EXPECT_TRUE(hasColour(zoomed, 90, 50, {0, 0, 255, 255}));
    const QImage third = draw(document, view, 200, 100);
    EXPECT_EQ(first, third);
    EXPECT_TRUE(hasColour(third, 20, 50, {255, 0, 0, 255}));
}
