/*
 * Turns a JPEG file into a one-page PDF by measuring it, not by re-encoding it. FreeImage parses
 * the bytes in memory, and pixel size, density and ICC profile are taken from the header-only
 * bitmap. The size in points is then computed, and the file's original bytes go on to PdfServices,
 * whose library must already be running. The resolution helpers work as a chain: EXIF text first,
 * then the header's density, then 72 dpi.
 */
#include "app/generation/JpegImport.h"

#include "app/generation/PdfServices.h"
#include "app/runtime/FileUtils.h"

#include <QByteArray>
#include <QSizeF>

#include <FreeImage.h>

#include <cmath>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace {

struct MemoryCloser
{
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};

struct BitmapUnloader
{
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};

// FreeImage's own number for JPEG.
constexpr FREE_IMAGE_FORMAT kJpeg = FIF_JPEG;
static_assert(kJpeg == 2, "FreeImage numbers JPEG 2");

constexpr unsigned kDotsPerMetreAt72 = 2835;

} // namespace

double exifResolutionValue(const char* text)
{
    if (!text)
        return 0;
    const std::string value(text);
    // The process locale may write numbers with a decimal comma; EXIF text never does.
    std::istringstream in(value);
    in.imbue(std::locale::classic());
    if (value.find('/') != std::string::npos) {
        float numerator = 0;
        float denominator = 0;
        // The slash must directly follow the numerator, while spaces after it are skipped.
        // "720000/10000" gives 72.
        if (!(in >> numerator) || in.get() != '/' || !(in >> denominator))
            return 0;
        if (!std::isfinite(numerator) || !std::isfinite(denominator) || std::fabs(denominator) < 0.0001f)
            return 0;
        return double(numerator / denominator);
    }
    // Text after the number is ignored, so "72 dpi" reads as 72.
    double number = 0;
    if (!(in >> number))
        return 0;
    return number;
}

double imageResolution(FIBITMAP* bitmap, bool xAxis)
{
    // A header of 11811 dots per metre becomes 11811 × 0.0254 = 299.9994 dpi.
    const unsigned dotsPerMetre = xAxis ? FreeImage_GetDotsPerMeterX(bitmap) : FreeImage_GetDotsPerMeterY(bitmap);
    // FreeImage gives a file without a density 2835 per metre, its rounding of 72 dpi (as it does
    // for a density of 72 dpi); both mean 72, and 2835 × 0.0254 would make pixels a little
    // smaller than points.
    const double fallback = dotsPerMetre == 0 || dotsPerMetre == kDotsPerMetreAt72 ? 72.0 : dotsPerMetre * 0.0254;
    FITAG* tag = nullptr;
    if (!FreeImage_GetMetadata(FIMD_EXIF_MAIN, bitmap, xAxis ? "XResolution" : "YResolution", &tag) || !tag)
        return fallback;
    const char* text = FreeImage_TagToString(FIMD_EXIF_MAIN, tag, nullptr);
    if (!text)
        return fallback;
    const double value = exifResolutionValue(text);
    // Zero, negative and non-finite EXIF values fall back to the header, so the result is always
    // positive and callers can divide by it.
    return value > 0 && std::isfinite(value) ? value : fallback;
}

std::shared_ptr<pdf::IPDFDocument> loadJpegAsPdfImage(const QString& path)
{
    QByteArray bytes = readFile(path);
    // FreeImage reads straight from this buffer without copying it, so `bytes` must stay alive and
    // unchanged until `memory` is closed.
    std::unique_ptr<FIMEMORY, MemoryCloser> memory(
        FreeImage_OpenMemory(reinterpret_cast<BYTE*>(bytes.data()), DWORD(bytes.size())));
    if (!memory)
        throw std::runtime_error("Error preparing image for loading");
    // The type is detected from the content, so a misleading file extension does not matter.
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(memory.get(), 0);
    if (format == FIF_UNKNOWN)
        throw std::runtime_error("Unknown image format");
    if (format != kJpeg)
        throw std::runtime_error("Only JPEG images are supported for now");
    std::unique_ptr<FIBITMAP, BitmapUnloader> bitmap(FreeImage_LoadFromMemory(kJpeg, memory.get(), FIF_LOAD_NOPIXELS));
    if (!bitmap)
        throw std::runtime_error("Error loading image");
    memory.reset();

    const double width = FreeImage_GetWidth(bitmap.get());
    const double height = FreeImage_GetHeight(bitmap.get());
    const double dpiX = imageResolution(bitmap.get(), true);
    const double dpiY = imageResolution(bitmap.get(), false);
    // The profile data belongs to the bitmap, so it is copied before the bitmap is unloaded. It
    // stays empty when the image has none.
    QByteArray profile;
    if (const FIICCPROFILE* icc = FreeImage_GetICCProfile(bitmap.get()); icc && icc->data && icc->size > 0)
        profile = QByteArray(static_cast<const char*>(icc->data), int(icc->size));
    bitmap.reset();

    // Pixels over dots per inch, times 72: 600 pixels at 300 dpi are 144 points. Each axis uses
    // its own density.
    const QSizeF size(width * 72.0 / dpiX, height * 72.0 / dpiY);
    return PdfServices::instance().pdfFromJpeg(bytes, profile, size);
}
