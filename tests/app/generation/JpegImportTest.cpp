/*
 * Checks the import of a JPEG file as a one-page PDF: the page size worked out from the image's
 * pixels and its stored resolution, the messages for files that cannot be used, and the parsing of
 * EXIF resolution text. The first two tests write generated bytes to temporary files and import
 * them by path, after starting the services. The third calls the text parser directly under a
 * changed global locale.
 */
#include "app/generation/JpegImport.h"

#include "GenerationTestSupport.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFPage.h"

#include <QImage>

#include <gtest/gtest.h>

#include <locale>

namespace {

// Measures the imported page through its MediaBox, in points, so the tests see the size that other
// users of the PDF would see.
QSizeF pageSize(const QString& path)
{
    const auto document = loadJpegAsPdfImage(path);
    const auto box = document->page(0)->getBox(pdf::ePageBoxType::MediaBox);
    return {box.width(), box.top - box.bottom};
}

// A numeric punctuation with a decimal comma, as a German process locale would have.
struct CommaDecimal : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
};

} // namespace

TEST(JpegImport, PageSizeFromTheResolution)
{
    generationtest::startServices();
    using generationtest::JpegSpec;
    struct Case
    {
        const char* what;
        JpegSpec spec;
        QSizeF points;
    };
    // Size in points is pixels * 72 / dpi: 600 pixels at 300 dpi give 144. The JFIF cases store
    // dots per metre, and 11811 * 0.0254 = 299.9994 dpi. In the second case the two EXIF axes
    // differ, so 600 / 300 and 300 / 150 both come to 2 inches. A ratio with a zero on either side
    // counts as absent.
    const std::vector<Case> cases = {
        {"EXIF 300/1", {600, 300, 0, {300, 1}, {300, 1}, 0, {}}, {144, 72}},
        {"EXIF wins over JFIF", {600, 300, 3780, {300, 1}, {150, 1}, 0, {}}, {144, 144}},
        {"JFIF 11811 per metre", {600, 300, 11811, {0, 0}, {0, 0}, 0, {}}, {600 * 72 / 299.9994, 300 * 72 / 299.9994}},
        {"neither is 72 dpi", {600, 300, 0, {0, 0}, {0, 0}, 0, {}}, {600, 300}},
        {"EXIF 300/0 falls back", {600, 300, 0, {300, 0}, {300, 0}, 0, {}}, {600, 300}},
        {"EXIF 0/1 falls back to JFIF", {600, 300, 11811, {0, 1}, {0, 1}, 0, {}},
         {600 * 72 / 299.9994, 300 * 72 / 299.9994}},
        {"rotated camera image keeps its stored size", {600, 300, 0, {72, 1}, {72, 1}, 6, {}}, {600, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QSizeF size = pageSize(generationtest::writeTempFile("image.jpg", generationtest::makeJpeg(c.spec)));
        EXPECT_NEAR(size.width(), c.points.width(), 0.001);
        EXPECT_NEAR(size.height(), c.points.height(), 0.001);
    }
}

TEST(JpegImport, RefusesWhatIsNoJpeg)
{
    generationtest::startServices();
    QImage png(8, 8, QImage::Format_RGB32);
    png.fill(Qt::red);
    const QByteArray pngBytes = testsupport::imageBytes(png, "PNG");
    const QByteArray jpeg = generationtest::makeJpeg({});
    struct Case
    {
        const char* what;
        QString path;
        std::string error;
    };
    // The type is judged by content, not by extension, so a PNG named .jpg is still refused as a
    // PNG. The first four bytes of a JPEG are enough to be recognised but not to be loaded, which
    // gives a different message from plain text.
    const std::vector<Case> cases = {
        {"PNG named .jpg", generationtest::writeTempFile("png.jpg", pngBytes), "Only JPEG images are supported for now"},
        {"text", generationtest::writeTempFile("text.jpg", "just some words, no picture"), "Unknown image format"},
        {"missing", generationtest::writeTempFile("x", {}) + ".none.jpg", "Can't open file"},
        {"JPEG cut after its start", generationtest::writeTempFile("cut.jpg", jpeg.left(4)), "Error loading image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(generationtest::errorOf([&] { loadJpegAsPdfImage(c.path); }), c.error);
    }
}

TEST(JpegImport, ExifNumbersIgnoreTheLocale)
{
    // The new locale takes ownership of the facet, so it is not deleted here.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    struct Case
    {
        const char* text;
        double value;
    };
    // Parsing stops at a comma, so "300,5" gives 300. Spaces before either number are skipped, but
    // one before the slash is not. Zero stands for no usable value: bad text, a zero denominator
    // or an overflow such as 1e999.
    const std::vector<Case> cases = {
        {"72.5", 72.5}, {"300/1", 300}, {"1/3", 1.0 / 3}, {"300/0", 0}, {"0/1", 0},   {"-5/1", -5},
        {"abc", 0},     {"7/x", 0},     {"300,5", 300},   {"", 0},      {"1e999/1", 0}, {" 96/ 1", 96}, {"96 /1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NEAR(exifResolutionValue(c.text), c.value, 1e-5);
    }
    // The global locale belongs to the whole process, so it is put back for the tests that follow.
    std::locale::global(previous);
}
