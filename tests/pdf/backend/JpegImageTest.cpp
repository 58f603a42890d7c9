/*
 * Puts JPEG data through the PDF writer and checks what comes out at three levels: the image
 * dictionary and stream, the page content, and the rendered pixels. Most tests build a small JPEG,
 * wrap it in a one-page document with the shared page helper, then parse or render the returned
 * bytes. The dictionary has to match how the samples are stored, because the JPEG bytes are
 * embedded untouched and a reader has only the dictionary to correct inversion or colour
 * transform. Unreadable input has to raise an error carrying the image's name and leave the writer
 * usable.
 */
#include "pdf/backend/Image.h"

#include "WriterFixtures.h"
#include "pdf/IPDFBitmap.h"
#include "pdf/backend/JpegInfo.h"
#include "pdf/backend/Library.h"
#include "pdf/backend/OStream.h"
#include "support/TestSupport.h"
#include "toolbox/error/Error.h"

#include <QImage>

#include <gtest/gtest.h>
#include <jpeglib.h>

using namespace writerfixtures;

namespace {

// Writes one page with the JPEG at 100 × 100 points and returns the output.
QByteArray pageWithJpeg(const QByteArray& jpeg, const QByteArray& profile = QByteArray())
{
    pdf::backend::OStream writer("MEMORY");
    writer.beginPage({0, 0, 200, 200}, pdf::eRotation::Rotate0);
    pdf::backend::OStreamBitmapStreamParams p;
    p.jpegData = jpeg;
    p.iccProfile = profile;
    // The matrix stretches the unit square an image is drawn in to 100 points a side with its
    // corner at (50, 50), so the picture covers 50 to 150 both ways; the pixel positions tested
    // after rendering depend on this.
    p.transform = {100, 0, 0, 100, 50, 50};
    p.name = "image.jpg";
    writer.addJPEG(p);
    writer.endPage();
    const QByteArray bytes = bytesOf(writer.finalizeAndReturnDocument());
    QString report;
    // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that returns
    // a value; on failure the bytes still go back to the caller.
    EXPECT_EQ(qpdfCheck(bytes, &report), 0) << report.toStdString();
    return bytes;
}

// Fetches the image by the fixed resource name /FXX1, so it suits only documents whose first page
// holds a single XObject. The count check is not fatal, so the lookup runs even when it fails.
QPDFObjectHandle onlyImage(QPDF& pdf)
{
    QPDFObjectHandle xobjects = pageAt(pdf, 0).getKey("/Resources").getKey("/XObject");
    EXPECT_EQ(xobjects.getKeys().size(), 1u);
    return xobjects.getKey("/FXX1");
}

// Passes only if reading throws the toolbox exception and its text holds the name in single
// quotes. An exception of another type is not caught here and fails the calling test.
void expectThrowsNaming(const QByteArray& bytes, const std::string& name)
{
    try {
        pdf::backend::JpegInfo::read(bytes, name);
        ADD_FAILURE() << "no error";
    } catch (const toolbox::error::exception& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("'" + name + "'"), std::string::npos) << text;
    }
}

// Compares channel by channel and ignores alpha. JPEG is lossy, so exact equality would be too
// strict: with tolerance 12, a red of 200 accepts 188 to 212.
bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

// Each row pairs a way of storing the samples, and perhaps a profile, with the dictionary entries
// it must lead to. A profile is used only when its component count equals the JPEG's: a CMYK
// profile has four, so the three-component file falls back to /DeviceRGB.
TEST(JpegImage, ImageDictionariesFollowTheFile)
{
    const struct
    {
        const char* name;
        int components;
        // The libjpeg colour space the samples are stored in; -1 selects the CMYK helper without
        // an Adobe marker instead.
        int fileSpace;
        const char* profile; // signature of a profile to pass, or nullptr
        const char* space;   // the name the colour space resolves to, or "ICCBased"
        // Whether an inverting /Decode array is expected, which is so for the four-component files
        // except the one without the Adobe marker.
        bool decode;
        // True where the samples are stored without a luma and chroma transform, so the decoder
        // must be told not to undo one. False means that /DecodeParms must be absent, not merely
        // hold another value.
        bool colorTransformZero;
    } cases[] = {
        {"grey", 1, JCS_GRAYSCALE, nullptr, "/DeviceGray", false, true},
        {"RGB as YCbCr", 3, JCS_YCbCr, nullptr, "/DeviceRGB", false, false},
        {"RGB as RGB", 3, JCS_RGB, nullptr, "/DeviceRGB", false, true},
        {"CMYK", 4, JCS_CMYK, nullptr, "/DeviceCMYK", true, true},
        {"CMYK without Adobe marker", 4, -1, nullptr, "/DeviceCMYK", false, true},
        {"YCCK", 4, JCS_YCCK, nullptr, "/DeviceCMYK", true, false},
        {"grey with grey profile", 1, JCS_GRAYSCALE, "GRAY", "ICCBased", false, true},
        {"CMYK with CMYK profile", 4, JCS_CMYK, "CMYK", "ICCBased", true, true},
        {"RGB with a CMYK profile", 3, JCS_YCbCr, "CMYK", "/DeviceRGB", false, false},
        {"grey with a short profile", 1, JCS_GRAYSCALE, "", "/DeviceGray", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray jpeg = c.fileSpace < 0 ? makeCmykJpeg(24, 16, {40, 90, 140, 190}, false)
                                                : makeJpeg(24, 16, c.components, c.fileSpace);
        // Stays empty when the row has no profile, which matches the helper's default argument.
        QByteArray profile;
        if (c.profile)
            profile = *c.profile ? fakeIccProfile(c.profile) : QByteArray("short");
        auto pdf = parseStrict(pageWithJpeg(jpeg, profile));
        QPDFObjectHandle image = onlyImage(*pdf);
        QPDFObjectHandle dictionary = image.getDict();

        EXPECT_EQ(dictionary.getKey("/Subtype").getName(), "/Image");
        EXPECT_EQ(dictionary.getKey("/Width").getIntValue(), 24);
        EXPECT_EQ(dictionary.getKey("/Height").getIntValue(), 16);
        EXPECT_EQ(dictionary.getKey("/BitsPerComponent").getIntValue(), 8);
        EXPECT_EQ(dictionary.getKey("/Filter").getName(), "/DCTDecode");
        // The file's bytes, unchanged.
        auto raw = image.getRawStreamData();
        // Raw stream data is taken before any filter is undone, so this compares the JPEG file
        // itself and not decoded samples.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(raw->getBuffer()),
                             static_cast<int>(raw->getSize())),
                  jpeg);

        QPDFObjectHandle space = dictionary.getKey("/ColorSpace");
        EXPECT_TRUE(space.isIndirect());
        if (std::string(c.space) == "ICCBased") {
            // Fatal, because the array items are read next; a failure here also ends the test for
            // the remaining rows.
            ASSERT_TRUE(space.isArray());
            EXPECT_EQ(space.getArrayItem(0).getName(), "/ICCBased");
            QPDFObjectHandle stream = space.getArrayItem(1);
            EXPECT_EQ(stream.getDict().getKey("/N").getIntValue(), c.components);
            // Two outcomes are enough because the rows expecting ICCBased have one or four
            // components; a three-component row would need a third.
            EXPECT_EQ(stream.getDict().getKey("/Alternate").getName(),
                      c.components == 1 ? "/DeviceGray" : "/DeviceCMYK");
            // Decodes all filters first, so the comparison holds whether or not the writer
            // compressed the profile.
            auto data = stream.getStreamData(qpdf_dl_all);
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(data->getBuffer()),
                                 static_cast<int>(data->getSize())),
                      profile);
        } else {
            ASSERT_TRUE(space.isName());
            EXPECT_EQ(space.getName(), c.space);
        }
        EXPECT_EQ(dictionary.hasKey("/Decode"), c.decode);
        if (c.decode) {
            // Each pair maps the lowest sample to 1 and the highest to 0, so a stored 255 means no
            // ink.
            EXPECT_EQ(dictionary.getKey("/Decode").unparse(), "[ 1 0 1 0 1 0 1 0 ]");
        }
        EXPECT_EQ(dictionary.hasKey("/DecodeParms"), c.colorTransformZero);
        if (c.colorTransformZero) {
            EXPECT_EQ(dictionary.getKey("/DecodeParms").getKey("/ColorTransform").getIntValue(), 0);
        }

        // The inner q and Q keep the image matrix from leaking into later content, while the outer
        // pair encloses the whole page.
        EXPECT_EQ(pageContent(*pdf, 0), "q\nq 100 0 0 100 50 50 cm /FXX1 Do Q\nQ\n");
    }
}

TEST(JpegImage, UnreadableFilesAreErrorsNamingTheFile)
{
    QImage png(4, 4, QImage::Format_RGB32);
    png.fill(Qt::red);
    const QByteArray pngBytes = testsupport::imageBytes(png, "PNG");

    // A 12-bit file: the frame header's precision byte follows the SOF marker and its length.
    QByteArray twelveBit = makeJpeg(8, 8, 1, JCS_GRAYSCALE);
    const int sof = twelveBit.indexOf(QByteArray("\xFF\xC0", 2));
    // Without this stop, a search result of -1 would make the next line overwrite byte 3 of the
    // file header.
    ASSERT_GT(sof, 0);
    // Two marker bytes and two length bytes come before the precision, hence the offset of 4.
    twelveBit[sof + 4] = 12;

    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"photo.jpg", pngBytes},
        {"deep.jpg", twelveBit},
        {"empty.jpg", QByteArray()},
        {"cut.jpg", makeJpeg(8, 8, 3, JCS_YCbCr).left(20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectThrowsNaming(c.bytes, c.name);

        // The writer refuses it and the page stays as it was.
        pdf::backend::OStream writer("MEMORY");
        writer.beginPage({0, 0, 200, 200}, pdf::eRotation::Rotate0);
        pdf::backend::OStreamBitmapStreamParams p;
        p.jpegData = c.bytes;
        p.transform = {10, 0, 0, 10, 0, 0};
        p.name = c.name;
        EXPECT_THROW(writer.addJPEG(p), toolbox::error::exception);
        writer.endPage();
        auto pdf = parseStrict(bytesOf(writer.finalizeAndReturnDocument()));
        // No /Contents key shows that the refused image left not even an opening q behind.
        EXPECT_FALSE(pageAt(*pdf, 0).hasKey("/Contents"));
    }
}

TEST(JpegImage, IccProfileComponents)
{
    EXPECT_EQ(pdf::backend::Image::iccComponentCount(fakeIccProfile("GRAY")), 1);
    EXPECT_EQ(pdf::backend::Image::iccComponentCount(fakeIccProfile("RGB ")), 3);
    EXPECT_EQ(pdf::backend::Image::iccComponentCount(fakeIccProfile("CMYK")), 4);
    EXPECT_EQ(pdf::backend::Image::iccComponentCount(fakeIccProfile("Lab ")), 0);
    // An ICC header is 128 bytes long, so 100 bytes cannot hold one and the count is 0 whatever
    // the signature says.
    EXPECT_EQ(pdf::backend::Image::iccComponentCount(fakeIccProfile("GRAY").left(100)), 0);
}

TEST(JpegImage, ImagesAndBitmapsRenderTheirColours)
{
    // A uniform JPEG drawn at (50, 50) to (150, 150) on a 200 × 200 page.
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(qRgb(200, 40, 40));
    const QByteArray jpeg = testsupport::imageBytes(picture, "JPEG", 95);
    const QImage page = render(pageWithJpeg(jpeg), 0);
    // One pixel per point, so page coordinates can be used as pixel positions below.
    ASSERT_EQ(page.size(), QSize(200, 200));
    EXPECT_TRUE(near(page.pixel(100, 100), qRgb(200, 40, 40), 12)) << std::hex << page.pixel(100, 100);
    EXPECT_TRUE(near(page.pixel(20, 20), qRgb(255, 255, 255), 2));

    // addBitmap embeds Qt's JPEG of the pixels.
    QImage blue(16, 16, QImage::Format_RGB32);
    blue.fill(qRgb(30, 60, 220));
    auto writer = pdf::backend::Library().createOStream("MEMORY");
    writer->beginPage({0, 0, 200, 200}, pdf::eRotation::Rotate0);
    pdf::OStreamBitmapParams p;
    p.bitmap = pdf::backend::Library().createBitmap(blue);
    p.transform = {100, 0, 0, 100, 0, 0};
    writer->addBitmap(p);
    writer->endPage();
    const QByteArray bytes = bytesOf(writer->finalizeAndReturnDocument());
    EXPECT_EQ(qpdfCheck(bytes), 0);
    auto pdf = parseStrict(bytes);
    QPDFObjectHandle image = onlyImage(*pdf);
    EXPECT_EQ(image.getDict().getKey("/Filter").getName(), "/DCTDecode");
    EXPECT_EQ(image.getDict().getKey("/ColorSpace").getName(), "/DeviceRGB");
    const QImage rendered = render(bytes, 0);
    // The image fills the lower left of the page, 0 to 100 points both ways. PDF counts y upwards
    // and QImage downwards, so pixel (50, 150) lies at 50 points high, inside it, and (150, 50)
    // lies outside.
    EXPECT_TRUE(near(rendered.pixel(50, 150), qRgb(30, 60, 220), 12));
    EXPECT_TRUE(near(rendered.pixel(150, 50), qRgb(255, 255, 255), 2));
}

TEST(JpegImage, CmykImagesPrintTheirInksWithAndWithoutAdobeMarker)
{
    // Full cyan prints without red and with much blue; inverted it would be red.
    for (const bool adobe : {true, false}) {
        SCOPED_TRACE(adobe ? "Adobe marker" : "no marker");
        const QImage page = render(pageWithJpeg(makeCmykJpeg(16, 16, {255, 0, 0, 0}, adobe)), 0);
        ASSERT_EQ(page.size(), QSize(200, 200));
        const QRgb pixel = page.pixel(100, 100);
        // The two bounds also rule out blank paper, whose red would be 255.
        EXPECT_TRUE(qRed(pixel) < 40 && qBlue(pixel) > 200) << std::hex << pixel;
    }
}
