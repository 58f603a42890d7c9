/*
 * Checks the shared PDF services: how large a page is rendered, which way up it appears, what its
 * background is, how a JPEG is wrapped in a PDF, and how the library is shut down and started
 * again. The tests work on one process-wide instance, so each begins by starting the services, and
 * the shutdown test has to leave them running. Most pages come from small generated PDFs loaded
 * through that instance. Pages with unusable boxes are answered by a class that implements only
 * the page interface.
 */
#include "app/generation/PdfServices.h"

#include "GenerationTestSupport.h"
#include "app/generation/Strategy.h"
#include "app/runtime/SystemInfo.h"
#include "pdf/IPDFBitmap.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFLibrary.h"
#include "pdf/IPDFPage.h"
#include "pdf/backend/Document.h"

#include <qpdf/QPDF.hh>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Hands the document back through `keep`, so the caller's variable holds it for as long as the
// page is in use.
std::shared_ptr<pdf::IPDFPage> firstPage(const QByteArray& bytes, std::shared_ptr<pdf::IPDFDocument>& keep)
{
    keep = PdfServices::instance().library()->loadDocument(bytes, "test");
    return keep->page(0);
}

// Describes a made-up machine with a given screen density and a fixed 4096 MiB of memory, so the
// expected pixel sizes do not depend on where the tests run.
Strategy strategyFor(double dpi)
{
    sSystemInfo info(QList<sSystemInfo::sScreen>{});
    info.dpiX = dpi;
    info.dpiY = dpi;
    info.memory = std::int64_t(4096) * 1048576;
    return Strategy(info);
}

// A grey level below a quarter of the range counts as dark, which leaves room for small colour
// changes in rendering.
bool isDark(QRgb pixel)
{
    return qGray(pixel) < 64;
}

} // namespace

TEST(PdfServices, RenderPageSizeTable)
{
    generationtest::startServices();
    struct Case
    {
        const char* what;
        double width;
        double height;
        int rotate;
        double dpi;
        double screenDpi;
        QSize pixels;
    };
    // The page is first measured at the given dpi, then scaled: 100 x 50 is raised by 256 / 50 =
    // 5.12 to 512 x 256, and 3000 x 1000 is lowered by 2048 / 3000 to 2048 x 683. Raising wins
    // over the maximum, so 10 x 1000 becomes 256 x 25600. The 32767 limit wins over both: 10 x
    // 100000 is cut to 3 x 32767, although 3 is far below the minimum. At 144 screen dpi the
    // minimum is 512, so 50 is raised by 10.24.
    const std::vector<Case> cases = {
        {"100 x 50 at 72 dpi is raised to 256 on its short side", 100, 50, 0, 72, 96, {512, 256}},
        {"3000 x 1000 is lowered to 2048 on its long side", 3000, 1000, 0, 72, 96, {2048, 683}},
        {"a narrow page is raised, the maximum not applied", 10, 1000, 0, 72, 96, {256, 25600}},
        {"at 300 dpi within the bounds", 200, 100, 0, 300, 96, {833, 417}},
        {"on a dense screen the bounds double", 100, 50, 0, 72, 144, {1024, 512}},
        {"a rotated page turns its box", 100, 50, 90, 72, 96, {256, 512}},
        {"no side beyond 32767 pixels", 10, 100000, 0, 72, 96, {3, 32767}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<pdf::IPDFDocument> document;
        const auto page = firstPage(generationtest::makePdf({{c.width, c.height}}, c.rotate), document);
        const QImage image = PdfServices::instance().renderPage(page, false, pdf::ePageBoxType::CropBox, c.dpi,
                                                                 strategyFor(c.screenDpi));
        EXPECT_EQ(image.size(), c.pixels);
        // The resolution gives the image the box's physical size again.
        const bool turned = c.rotate == 90;
        // After a quarter turn the image's width shows the page's height.
        const double boxWidth = turned ? c.height : c.width;
        // Pixels divided by pixels per point give points again: 512 pixels over a 100 pt box is
        // 5.12 per point. The tolerance of 0.1 percent is needed because QImage stores dots per
        // metre as a whole number.
        EXPECT_NEAR(image.width() / (image.dotsPerMeterX() * 0.0003527772388125518), boxWidth, boxWidth * 0.001);
    }
}

// A page the PDF layer would refuse to load, measured through the page interface only.
class OddPage : public pdf::IPDFPage
{
public:
    // Returns the given box for any box type and has no document behind it, so there is nothing to
    // draw from; the size has to be rejected on the numbers alone.
    explicit OddPage(pdf::RectTemplate<double> box) : m_box(box) {}
    const pdf::IPDFDocument* document() const override { return nullptr; }
    pdf::IPDFDocument* document() override { return nullptr; }
    void preload() const override {}
    std::size_t pageIndex() const override { return 0; }
    pdf::RectTemplate<double> getBox(pdf::ePageBoxType) const override { return m_box; }
    int getRotation() const override { return 0; }
    double getRastersWeight() const override { return 0; }
    bool hasAnnotations() const override { return false; }

private:
    pdf::RectTemplate<double> m_box;
};

// An empty size and a null image are the answers here, not an exception, so callers have to test
// for them. Infinity and NaN are tried both in the box and in the density, since either would
// otherwise reach the conversion to whole pixels.
TEST(PdfServices, BoxesWithoutAreaGiveNoImage)
{
    generationtest::startServices();
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        pdf::RectTemplate<double> box;
        double dpi;
    };
    const std::vector<Case> cases = {
        {"no width", {0, 0, 0, 100}, 72},
        {"no height", {0, 0, 100, 0}, 72},
        {"turned inside out", {100, 0, 0, 100}, 72},
        {"infinite", {0, 0, inf, 100}, 72},
        {"not a number", {0, nan, 100, 100}, 72},
        {"infinite density", {0, 0, 100, 100}, inf},
        {"density not a number", {0, 0, 100, 100}, nan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto page = std::make_shared<OddPage>(c.box);
        // The size is asked for directly as well as through renderPage(), so a failure shows which
        // of the two let the box through.
        EXPECT_TRUE(PdfServices::instance().renderPixelSize(page, pdf::ePageBoxType::CropBox, 256, 2048, c.dpi).isEmpty());
        EXPECT_TRUE(PdfServices::instance()
                        .renderPage(page, true, pdf::ePageBoxType::CropBox, c.dpi, strategyFor(96))
                        .isNull());
    }
}

// The left half of a 100 x 50 page is black: upright on screen, a page turned by 90 degrees
// shows it as its top half.
TEST(PdfServices, RenderedPagesAreUprightAsDisplayed)
{
    generationtest::startServices();
    struct Case
    {
        int rotate;
        QPoint dark;
        QPoint light;
    };
    // The 100 x 50 page renders as 512 x 256, or as 256 x 512 after a quarter turn, and each point
    // lies well inside one half. At 90 degrees the black half is on top, so (128, 100) is dark and
    // (128, 400) light; at 270 degrees they swap.
    const std::vector<Case> cases = {
        {0, {100, 128}, {400, 128}},
        {90, {128, 100}, {128, 400}},
        {180, {400, 128}, {100, 128}},
        {270, {128, 400}, {128, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotate);
        std::shared_ptr<pdf::IPDFDocument> document;
        // The content sets black as the fill colour and fills a 50 x 50 square from the origin,
        // which is the left half of the unrotated page.
        const auto page = firstPage(generationtest::makePdf({{100, 50}}, c.rotate, "0 g 0 0 50 50 re f"), document);
        const QImage image = PdfServices::instance().renderPage(page, false, pdf::ePageBoxType::CropBox, 72, strategyFor(96));
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(isDark(image.pixel(c.dark)));
        EXPECT_FALSE(isDark(image.pixel(c.light)));
    }
}

TEST(PdfServices, DrawPageOnWhiteOrTransparent)
{
    generationtest::startServices();
    std::shared_ptr<pdf::IPDFDocument> document;
    const auto page = firstPage(generationtest::makePdf({{40, 20}}), document);
    // The page has no content of its own here, so the pixel shows the background: alpha 0 when
    // transparent, opaque white otherwise.
    const QImage clear = PdfServices::instance().drawPage(page, true, {80, 40}, pdf::ePageBoxType::CropBox)->getImage();
    EXPECT_EQ(clear.size(), QSize(80, 40));
    EXPECT_EQ(qAlpha(clear.pixel(10, 10)), 0);
    const QImage white = PdfServices::instance().drawPage(page, false, {80, 40}, pdf::ePageBoxType::CropBox)->getImage();
    EXPECT_EQ(white.pixel(10, 10), qRgb(255, 255, 255));
    // Without a size, one point is one pixel.
    EXPECT_EQ(PdfServices::instance().drawPage(page, false, {0, 7}, pdf::ePageBoxType::CropBox)->getImage().size(),
              QSize(40, 20));
}

TEST(PdfServices, PdfFromJpegEmbedsTheFileUnchanged)
{
    generationtest::startServices();
    const QByteArray profile = generationtest::srgbProfile();
    const QByteArray jpeg = generationtest::makeJpeg({60, 30, 0, {0, 0}, {0, 0}, 0, {}});
    // The page size is passed in and does not follow from the image: 60 x 30 pixels are stretched
    // over 144 x 72 pt.
    const auto document = PdfServices::instance().pdfFromJpeg(jpeg, profile, QSizeF(144, 72));
    ASSERT_EQ(document->pageCount(), 1u);
    const auto box = document->page(0)->getBox(pdf::ePageBoxType::MediaBox);
    EXPECT_EQ(box.width(), 144.0);
    EXPECT_EQ(box.top - box.bottom, 72.0);

    auto backend = std::dynamic_pointer_cast<pdf::backend::Document>(document);
    ASSERT_TRUE(backend);
    QPDF reread;
    const QByteArray bytes = backend->saveToBytes();
    // QPDF reads from this buffer without copying it, so `bytes` has to stay alive while objects
    // and streams are fetched.
    reread.processMemoryFile("jpeg", bytes.constData(), std::size_t(bytes.size()));
    int images = 0;
    for (QPDFObjectHandle object : reread.getAllObjects()) {
        // Comparing the unparsed text also works for streams without a /Subtype, which give "null"
        // and are skipped.
        if (!object.isStream() || object.getDict().getKey("/Subtype").unparse() != "/Image")
            continue;
        ++images;
        // Raw data is the stream before any filter is undone, so equality with the input means the
        // JPEG was not compressed again.
        auto raw = object.getRawStreamData();
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(raw->getBuffer()), int(raw->getSize())), jpeg);
        QPDFObjectHandle space = object.getDict().getKey("/ColorSpace");
        ASSERT_TRUE(space.isArray());
        EXPECT_EQ(space.getArrayItem(0).getName(), "/ICCBased");
        // The profile, unlike the image, is compared after decoding, so the stream may be stored
        // compressed.
        auto data = space.getArrayItem(1).getStreamData(qpdf_dl_all);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(data->getBuffer()), int(data->getSize())), profile);
    }
    // Without this count the test would pass when no image was found, because the checks above sit
    // inside the loop.
    EXPECT_EQ(images, 1);
}

TEST(PdfServices, ShutdownReleasesTheCacheBeforeTheLibrary)
{
    generationtest::startServices();
    PdfServices& services = PdfServices::instance();
    ASSERT_TRUE(services.library());
    ASSERT_TRUE(services.sourceManager());
    services.shutdown();
    EXPECT_FALSE(services.library());
    EXPECT_FALSE(services.sourceManager());
    // A second call must do no harm when the library and the source manager are already gone.
    services.shutdown();
    // Later tests of this process start the library again.
    services.initLibrary();
    EXPECT_TRUE(services.library());
    EXPECT_TRUE(services.sourceManager());
}
