/*
 * Makes the PDFs, JPEGs and colours that the writer's tests feed in, and reads back what the
 * writer gives out. Source bytes enter the backend through loadDocument and finished documents
 * leave it through bytesOf; from there the bytes can go to the qpdf library, the qpdf command line
 * tool or Poppler, so the result is judged by readers other than the backend. Both JPEG makers
 * prepare one pixel and leave the encoding to encodeJpeg. The functions share no state, so tests
 * may call them in whatever order they like.
 */
#include "WriterFixtures.h"

#include "../support/PdfBuilder.h"

#include "pdf/ColorSpace.h"
#include "pdf/Name.h"
#include "pdf/backend/Document.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>
#include <poppler-qt5.h>
#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <cstring>
#include <jpeglib.h>

namespace writerfixtures {

QByteArray makePdf(const std::vector<SourcePage>& pages)
{
    QPDF pdf;
    pdf.emptyPDF();
    for (const SourcePage& page : pages) {
        QPDFObjectHandle dictionary = QPDFObjectHandle::parse(
            "<< /Type /Page /MediaBox [0 0 " + std::to_string(page.width) + " " +
            std::to_string(page.height) + "] /Resources << >> >>");
        // An absent key already means no rotation, so a page with 0 is made without one.
        if (page.rotate != 0)
            dictionary.replaceKey("/Rotate", QPDFObjectHandle::newInteger(page.rotate));
        if (!page.content.empty())
            dictionary.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, page.content));
        // The false appends the page, which keeps the pages in the order of the vector.
        pdf.addPage(pdf.makeIndirectObject(dictionary), false);
    }
    return pdftest::toBytes(pdf);
}

std::string quartersContent(double w, double h)
{
    // A box of 200 × 100 gives "100.000000" and "50.000000": each quarter is 100 wide and 50 high,
    // and these serve both as sizes and as the offsets of the right and upper quarters.
    const std::string hw = std::to_string(w / 2), hh = std::to_string(h / 2);
    return "1 0 0 rg 0 0 " + hw + " " + hh + " re f\n" +
           "0 1 0 rg " + hw + " 0 " + hw + " " + hh + " re f\n" +
           "0 0 1 rg 0 " + hh + " " + hw + " " + hh + " re f\n" +
           "0 0 0 rg " + hw + " " + hh + " " + hw + " " + hh + " re f\n";
}

std::shared_ptr<pdf::IPDFDocument> loadDocument(const QByteArray& bytes, const std::string& name)
{
    return std::make_shared<pdf::backend::Document>(bytes, name);
}

QByteArray bytesOf(const std::shared_ptr<pdf::IPDFDocument>& document)
{
    // A null pointer or a document of another implementation fails the cast and gives an empty
    // array.
    auto* backend = dynamic_cast<pdf::backend::Document*>(document.get());
    return backend ? backend->saveToBytes() : QByteArray();
}

std::shared_ptr<QPDF> parseStrict(const QByteArray& bytes)
{
    auto pdf = std::make_shared<QPDF>();
    // Silences the printing; the warnings are still collected for the check below.
    pdf->setSuppressWarnings(true);
    // qpdf reads its input lazily: the parsed document owns a copy of the bytes.
    auto* buffer = new Buffer(static_cast<size_t>(bytes.size()));
    memcpy(buffer->getBuffer(), bytes.constData(), static_cast<size_t>(bytes.size()));
    // The true hands the buffer to the input source, which deletes it; the name serves in
    // messages.
    pdf->processInputSource(std::make_shared<BufferInputSource>("output.pdf", buffer, true));
    (void)pdf->getAllPages();
    // Checked after the page tree has been walked, so damage found there counts too. Being an
    // EXPECT, it marks the test as failed but still returns the document.
    EXPECT_TRUE(pdf->getWarnings().empty())
        << (pdf->getWarnings().empty() ? "" : pdf->getWarnings().front().what());
    return pdf;
}

int qpdfCheck(const QByteArray& bytes, QString* output)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("check.pdf");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    // Closing flushes the bytes to disk before the other process opens the file.
    file.close();
    QProcess process;
    process.start("qpdf", {"--check", path});
    process.waitForFinished(60000);
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput() +
                                    process.readAllStandardError());
    // A tool that crashed gives -1, which no caller can take for the 0 of a good file.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QPDFObjectHandle pageAt(QPDF& pdf, int index)
{
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and
    // throws as well.
    return pdf.getAllPages().at(static_cast<size_t>(index));
}

std::string pageContent(QPDF& pdf, int index)
{
    QPDFObjectHandle page = pageAt(pdf, index);
    QPDFObjectHandle contents = page.getKey("/Contents");
    // A page without content, as makePdf gives for an empty string, ends here; so does a page
    // whose content is an array of streams.
    if (!contents.isStream())
        return std::string();
    auto buffer = contents.getStreamData(qpdf_dl_all);
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

QImage render(const QByteArray& bytes, int index, double dpi)
{
    std::unique_ptr<Poppler::Document> document(Poppler::Document::loadFromData(bytes));
    if (!document)
        return QImage();
    // The caller owns the page. Declared after the document, it is destroyed first, while the
    // document it reads from still exists.
    std::unique_ptr<Poppler::Page> page(document->page(index));
    if (!page)
        return QImage();
    // One fixed pixel format lets two renderings be compared with ==.
    return page->renderToImage(dpi, dpi).convertToFormat(QImage::Format_RGB32);
}

std::shared_ptr<pdf::Color> deviceColor(const std::string& family, std::vector<float> values)
{
    // Every call makes a new colour space object, so two colours of one family are alike in value
    // but share no pointer.
    auto space = std::make_shared<pdf::ColorSpace>(pdf::Name::variant(family));
    return std::make_shared<pdf::Color>(space, values);
}

namespace {

// `pixel` must not be empty and should hold one byte per component, as it is repeated along the
// row. The order of the libjpeg calls matters: each of the setup calls overwrites fields that the
// later ones refine.
QByteArray encodeJpeg(int width, int height, int components, int fileColorSpace, bool adobeMarker,
                      const std::vector<unsigned char>& pixel)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null `out`, libjpeg allocates the buffer itself and leaves it to the caller to free.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // Derives its defaults from in_color_space, so that must be set before.
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, static_cast<J_COLOR_SPACE>(fileColorSpace));
    // jpeg_set_colorspace sets this flag by itself, so the caller's choice has to come after it.
    info.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width * components));
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = pixel[i % pixel.size()];
    // The same row is written for every line, which makes the picture uniform.
    while (info.next_scanline < info.image_height) {
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    // Copies the data, so libjpeg's buffer can be freed afterwards.
    QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<int>(size));
    jpeg_destroy_compress(&info);
    free(out);
    return bytes;
}

} // namespace

QByteArray makeJpeg(int width, int height, int components, int fileColorSpace)
{
    // Four components give 40, 90, 140 and 190: distinct values that fit a byte.
    std::vector<unsigned char> pixel;
    for (int i = 0; i < components; ++i)
        pixel.push_back(static_cast<unsigned char>(40 + 50 * i));
    // libjpeg marks CMYK and YCCK files as Adobe's.
    return encodeJpeg(width, height, components, fileColorSpace, components == 4, pixel);
}

QByteArray makeCmykJpeg(int width, int height, std::array<unsigned char, 4> cmyk, bool adobeMarker)
{
    // Adobe's files hold the inks inverted, others as they are.
    std::vector<unsigned char> pixel(cmyk.begin(), cmyk.end());
    // A full ink of 255 is stored as 0 and no ink as 255. Input and file are both CMYK below, so
    // libjpeg converts nothing in between.
    if (adobeMarker)
        for (unsigned char& ink : pixel)
            ink = static_cast<unsigned char>(255 - ink);
    return encodeJpeg(width, height, 4, JCS_CMYK, adobeMarker, pixel);
}

QByteArray fakeIccProfile(const char* signature)
{
    // The ICC header keeps the data colour space at byte 16 and the mark "acsp" at byte 36. Four
    // bytes are read from `signature`, hence the blank in "RGB ".
    QByteArray profile(256, '\0');
    profile.replace(16, 4, QByteArray(signature, 4));
    profile.replace(36, 4, QByteArray("acsp", 4));
    return profile;
}

} // namespace writerfixtures
