/*
 * Places pages and tiled images through the output stream, renders the written PDF and compares
 * single pixels with what the source should show there. Most sources are pages in four coloured
 * quarters, so one pixel inside a quarter tells whether a turn, a mirroring or a cut came out
 * right. The helper writeOne takes a one-page document through begin, draw, end and finalize, and
 * has qpdf check it before it is rendered. The last test chains two writers: the document the
 * first keeps in memory supplies the page the second writes to a file.
 */
#include "WriterFixtures.h"
#include "../support/PdfBuilder.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFOStream.h"
#include "pdf/IPDFPage.h"
#include "pdf/backend/Library.h"
#include "pdf/backend/OStream.h"
#include "pdf/Color.h"
#include "pdf/ColorSpace.h"
#include "pdf/Name.h"
#include "pdf/PageGeometry.h"
#include "support/TestSupport.h"
#include "toolbox/error/Error.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <qpdf/QPDFWriter.hh>

using namespace writerfixtures;

namespace {

// qRgb sets the alpha to 255, and pixels are compared with these values exactly. Probes therefore
// have to lie inside a quarter, away from edges where colours may blend.
const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255),
           black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);

struct Probe
{
    double x, y; // PDF coordinates on the output page
    QRgb colour;
};

// The pixel under a point of a page of height h rendered at 72 dpi.
QRgb pixelAt(const QImage& image, double x, double y, double h)
{
    // At 72 dpi a point is a pixel, and image rows count down from the top: with h = 300, y = 100
    // is row 200. A probe needs y above 0, since y = 0 would give row h, one past the last.
    return image.pixel(static_cast<int>(x), static_cast<int>(h - y));
}

// The callback runs between beginPage and endPage, so it only adds content and must not begin or
// end a page itself.
QByteArray writeOne(const pdf::RectTemplate<double>& media,
                    const std::function<void(pdf::IPDFOStream&)>& draw)
{
    auto writer = pdf::backend::Library().createOStream("MEMORY");
    writer->beginPage(media, pdf::eRotation::Rotate0);
    draw(*writer);
    writer->endPage();
    const QByteArray bytes = bytesOf(writer->finalizeAndReturnDocument());
    QString report;
    // An expectation rather than an assertion, because gtest's ASSERT macros need a function that
    // returns void. The bytes are returned even when the check fails.
    EXPECT_EQ(qpdfCheck(bytes, &report), 0) << report.toStdString();
    return bytes;
}

} // namespace

TEST(PlacementRender, PlacedPagesShowTheirSourceTurnedAndMirrored)
{
    // Source quarters: red bottom left, green bottom right, blue top left, black top right.
    auto source = loadDocument(makePdf({{200, 100, 0, quartersContent(200, 100)}}));
    const pdf::RectTemplate<double> media{0, 0, 200, 100};

    // In the first case the 200 by 100 source fills 400 by 200, a factor of 2, so the red quarter
    // covers 50 to 250 across and 50 to 150 up, with its probe in the middle at (150, 100). The
    // two white probes lie outside the target and show that the page around it stays blank.
    const struct
    {
        const char* name;
        pdf::RectTemplate<double> page; // output media box
        pdf::RectTemplate<double> target;
        int rotation;
        int flips;
        std::vector<Probe> probes;
    } cases[] = {
        {"scaled and moved", {0, 0, 500, 300}, {50, 50, 450, 250}, 0, 0,
         {{150, 100, red}, {350, 100, green}, {150, 200, blue}, {350, 200, black},
          {25, 25, white}, {475, 275, white}}},
        {"mirrored left to right", {0, 0, 200, 100}, {0, 0, 200, 100}, 0, 1,
         {{50, 25, green}, {150, 25, red}, {50, 75, black}, {150, 75, blue}}},
        {"mirrored top to bottom", {0, 0, 200, 100}, {0, 0, 200, 100}, 0, 2,
         {{50, 25, blue}, {150, 25, black}, {50, 75, red}, {150, 75, green}}},
        {"turned a quarter clockwise", {0, 0, 100, 200}, {0, 0, 100, 200}, 90, 0,
         {{25, 150, red}, {75, 150, blue}, {25, 50, green}, {75, 50, black}}},
        {"upside down", {0, 0, 200, 100}, {0, 0, 200, 100}, 180, 0,
         {{50, 25, black}, {150, 25, blue}, {50, 75, green}, {150, 75, red}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = writeOne(c.page, [&](pdf::IPDFOStream& w) {
            pdf::OStreamPageParams p;
            p.page = source->page(0);
            p.targetRect = c.target;
            p.sourceRect = media;
            // The turn is clockwise: the middle of the red quarter at (50, 25) goes to (25, 200 -
            // 50) = (25, 150), the upper left of the 100 by 200 target.
            p.rotation = c.rotation;
            p.flipFlags = c.flips;
            w.addPage(p);
        });
        const QImage image = render(bytes, 0);
        // A null image has no pixels to read, so the test stops here.
        ASSERT_FALSE(image.isNull());
        for (const Probe& probe : c.probes) {
            SCOPED_TRACE(testing::Message() << "probe " << probe.x << ", " << probe.y);
            // The top of the output page serves as its height, which holds because these pages
            // start at 0.
            EXPECT_EQ(pixelAt(image, probe.x, probe.y, c.page.top), probe.colour);
        }
    }
}

TEST(PlacementRender, RotatedSourcePagesLookAsDisplayed)
{
    // A page turned by its own Rotate: the output shows it as a viewer does.
    for (const int rotate : {90, 180, 270}) {
        SCOPED_TRACE(rotate);
        const QByteArray sourceBytes = makePdf({{200, 100, rotate, quartersContent(200, 100)}});
        auto source = loadDocument(sourceBytes);
        // A quarter turn swaps the sides, so the 200 by 100 page is displayed as 100 by 200; a
        // half turn keeps them.
        const bool quarter = rotate != 180;
        const pdf::RectTemplate<double> displayed{0, 0, quarter ? 100.0 : 200.0,
                                                  quarter ? 200.0 : 100.0};
        const QByteArray bytes = writeOne(displayed, [&](pdf::IPDFOStream& w) {
            pdf::OStreamPageParams p;
            p.page = source->page(0);
            // Target and source are the same rectangle and no rotation is set, so the page's own
            // Rotate is the only thing that can move the picture.
            p.targetRect = displayed;
            p.sourceRect = displayed;
            w.addPage(p);
        });
        // The expected picture is the source file put through the same renderer, so no colours
        // have to be worked out by hand for each angle.
        const QImage expected = render(sourceBytes, 0);
        const QImage actual = render(bytes, 0);
        // The sizes must agree before pixels are read from both images at the same coordinates.
        ASSERT_EQ(expected.size(), actual.size());
        // A quarter and three quarters of each side hit the middle of the four coloured fields.
        for (const double fx : {0.25, 0.75})
            for (const double fy : {0.25, 0.75}) {
                const int x = static_cast<int>(fx * expected.width());
                const int y = static_cast<int>(fy * expected.height());
                EXPECT_EQ(actual.pixel(x, y), expected.pixel(x, y)) << x << ", " << y;
            }
    }
}

TEST(PlacementRender, MirroredPagesOffTheOriginStayInTheirTarget)
{
    // A media box whose corner is not at the origin, shown turned and mirrored: the output is
    // the page as a viewer shows it, mirrored, and fills the target exactly.
    const struct
    {
        int rotate;
        int flips;
    } cases[] = {{0, 1}, {0, 2}, {90, 1}, {90, 2}, {270, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotate " << c.rotate << ", flips " << c.flips);
        // This variable hides the namespace of the same name, yet pdf::rotatedPageBox below still
        // compiles: a name before :: is looked up among namespaces and types, not variables.
        QPDF pdf;
        pdf.emptyPDF();
        QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Page /MediaBox [50 20 250 120] /Resources << >> /Rotate " +
            std::to_string(c.rotate) + " >>"));
        // The matrix moves the quarters to the media box's corner at (50, 20). Without it they
        // would start at the origin and lie partly outside the visible box.
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(
                                         &pdf, "1 0 0 1 50 20 cm\n" + quartersContent(200, 100)));
        pdf.addPage(page, false);
        const QByteArray sourceBytes = pdftest::toBytes(pdf);
        auto source = loadDocument(sourceBytes);

        // The box as displayed, with its sides swapped for 90 and 270, in the same space that
        // sourceRect is given in.
        const pdf::RectTemplate<double> displayed =
            pdf::rotatedPageBox(*source->page(0), pdf::ePageBoxType::MediaBox);
        const double w = displayed.right - displayed.left, h = displayed.top - displayed.bottom;
        // A margin around the target shows that nothing leaks out of it.
        const QByteArray bytes = writeOne({0, 0, w + 20, h + 20}, [&](pdf::IPDFOStream& out) {
            pdf::OStreamPageParams p;
            p.page = source->page(0);
            p.targetRect = {10, 10, 10 + w, 10 + h};
            p.sourceRect = displayed;
            p.flipFlags = c.flips;
            out.addPage(p);
        });
        const QImage expected = render(sourceBytes, 0);
        const QImage actual = render(bytes, 0);
        ASSERT_EQ(expected.size(), QSize(static_cast<int>(w), static_cast<int>(h)));
        for (const double fx : {0.25, 0.75})
            for (const double fy : {0.25, 0.75}) {
                const int x = static_cast<int>(fx * w), y = static_cast<int>(fy * h);
                // A mirrored output pixel is compared with the unmirrored source at the opposite
                // fraction: for a width of 200 and fx = 0.25, output column 50 of the target must
                // show source column 150.
                const int mx = (c.flips & 1) ? static_cast<int>((1 - fx) * w) : x;
                const int my = (c.flips & 2) ? static_cast<int>((1 - fy) * h) : y;
                // The offset of 10 holds in both directions: the target starts 10 from the left,
                // and (h + 20) - (10 + h) = 10 rows remain above it.
                EXPECT_EQ(actual.pixel(10 + x, 10 + y), expected.pixel(mx, my)) << x << ", " << y;
            }
        // Points in the upper left, upper right and lower left margins, 5 pixels from the target
        // or from the page's edge; all must still be white.
        for (const QPoint margin : {QPoint(5, 5), QPoint(static_cast<int>(w) + 15, 5),
                                    QPoint(5, static_cast<int>(h) + 15)})
            EXPECT_EQ(actual.pixel(margin), white) << margin.x() << ", " << margin.y();
    }
}

TEST(PlacementRender, TiledImagesRepeatAndClipTheLastTile)
{
    // Source 100 × 50 in quarters; target 250 wide at the same height: tiles at 0, 100 and
    // 200, the last one showing the left half of the source.
    auto source = loadDocument(makePdf({{100, 50, 0, quartersContent(100, 50)}}));
    // The heights are equal, so the scale is 1 and a tile is 100 wide. The third tile has only 250
    // - 200 = 50 left.
    const QByteArray bytes = writeOne({0, 0, 300, 50}, [&](pdf::IPDFOStream& w) {
        pdf::OStreamImageParams p;
        p.page = source->page(0);
        p.targetRect = {0, 0, 250, 50};
        p.tile = true;
        w.addImage(p);
    });
    const QImage image = render(bytes, 0);
    // The probe at 225 is 25 into the third tile and shows its red lower left, while 240 is 40
    // into it and shows blue above. The one at 275 is past the target and stays white.
    const Probe probes[] = {{25, 12, red},   {75, 12, green}, {125, 12, red}, {175, 37, black},
                            {225, 12, red},  {240, 37, blue}, {275, 25, white}};
    for (const Probe& probe : probes) {
        SCOPED_TRACE(testing::Message() << "probe " << probe.x << ", " << probe.y);
        EXPECT_EQ(pixelAt(image, probe.x, probe.y, 50), probe.colour);
    }
}

TEST(PlacementRender, EmptyTargetsPlaceNothingAndEmptySourcesAreRefused)
{
    auto source = loadDocument(makePdf({{100, 50, 0, quartersContent(100, 50)}}));
    auto writer = pdf::backend::Library().createOStream("MEMORY");
    writer->beginPage({0, 0, 300, 300}, pdf::eRotation::Rotate0);
    pdf::OStreamPageParams p;
    p.page = source->page(0);
    p.sourceRect = {0, 0, 100, 50};
    // One target has no width, the other no height. Neither call may throw, in contrast to the
    // source without width further down.
    for (const pdf::RectTemplate<double>& target :
         {pdf::RectTemplate<double>{10, 10, 10, 60}, pdf::RectTemplate<double>{10, 10, 110, 10}}) {
        p.targetRect = target;
        writer->addPage(p);
    }
    p.targetRect = {10, 10, 110, 60};
    p.sourceRect = {20, 0, 20, 50};
    // The writer has to remain usable after this refusal, since the same page goes on and is
    // finished below.
    EXPECT_THROW(writer->addPage(p), toolbox::error::exception);
    pdf::OStreamImageParams tiled;
    tiled.page = source->page(0);
    tiled.targetRect = {0, 0, 0, 100};
    tiled.tile = true;
    writer->addImage(tiled);
    writer->endPage();
    const QByteArray bytes = bytesOf(writer->finalizeAndReturnDocument());
    auto pdf = parseStrict(bytes);
    // Neither the empty targets nor the refused source may leave anything behind, so the page has
    // no content entry at all.
    EXPECT_FALSE(pageAt(*pdf, 0).hasKey("/Contents"));
}

TEST(PlacementRender, AnInMemoryRunServesAsTheSourceOfTheNext)
{
    // First run: a page with a JPEG and a Separation rectangle, kept in memory.
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(qRgb(20, 160, 60));
    const QByteArray jpeg = testsupport::imageBytes(picture, "JPEG", 95);

    pdf::backend::OStream first("MEMORY");
    first.beginPage({0, 0, 100, 100}, pdf::eRotation::Rotate0);
    pdf::backend::OStreamBitmapStreamParams image;
    image.jpegData = jpeg;
    // An image fills the unit square, which this matrix stretches to the left half of the page, 50
    // wide and 100 high.
    image.transform = {50, 0, 0, 100, 0, 0};
    image.name = "green.jpg";
    first.addJPEG(image);
    // A function of type 2 computes C0 + t^N * (C1 - C0). With N = 1 and the tint 1 used below, it
    // gives 0 0 1 0 in CMYK, which is yellow alone.
    QVariantMap tint{{"FunctionType", 2}, {"Domain", QVariantList{0, 1}},
                     {"C0", QVariantList{0, 0, 0, 0}}, {"C1", QVariantList{0, 0, 1, 0}}, {"N", 1}};
    auto gold = std::make_shared<pdf::ColorSpace>(QVariant(QVariantList{
        pdf::Name::variant("Separation"), pdf::Name::variant("Gold"),
        pdf::Name::variant("DeviceCMYK"), tint}));
    pdf::OStreamRectParams rect;
    rect.rect = {50, 0, 100, 100};
    rect.fillColor = std::make_shared<pdf::Color>(gold, std::vector<float>{1});
    first.addRect(rect);
    first.endPage();
    auto memory = first.finalizeAndReturnDocument();

    // Second run: that page placed twice, side by side, written to a file.
    QTemporaryDir dir;
    const QString path = dir.filePath("sheet.pdf");
    auto second = pdf::backend::Library().createOStream(path.toStdString());
    second->beginPage({0, 0, 200, 100}, pdf::eRotation::Rotate0);
    // The same source page is placed twice, so its image and colour space must work in both halves
    // of the sheet.
    for (const double left : {0.0, 100.0}) {
        pdf::OStreamPageParams p;
        p.page = memory->page(0);
        p.targetRect = {left, 0, left + 100, 100};
        p.sourceRect = {0, 0, 100, 100};
        second->addPage(p);
    }
    second->endPage();
    second->finalizeAndReturnDocument();
    // The source is let go only after the second writer has finished. The checks below then rest
    // on the file alone.
    memory.reset();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QString report;
    EXPECT_EQ(qpdfCheck(bytes, &report), 0) << report.toStdString();
    const QImage sheet = render(bytes, 0);
    for (const int left : {0, 100}) {
        SCOPED_TRACE(left);
        // The middle of the photo's half of the page; the spot colour is read from the middle of
        // the other half, at 75.
        const QRgb photo = sheet.pixel(left + 25, 50);
        // JPEG is lossy, so the colour comes back only roughly and each channel may be off by up
        // to 12.
        EXPECT_NEAR(qRed(photo), 20, 12);
        EXPECT_NEAR(qGreen(photo), 160, 12);
        EXPECT_NEAR(qBlue(photo), 60, 12);
        // Full yellow ink of the spot colour's alternate.
        const QRgb spot = sheet.pixel(left + 75, 50);
        // Converting CMYK to RGB gives no exact value to rely on, so yellow is recognised by high
        // red and green and low blue.
        EXPECT_GT(qRed(spot), 200);
        EXPECT_GT(qGreen(spot), 200);
        EXPECT_LT(qBlue(spot), 60);
    }
}
