#pragma once

#include <QString>

#include <memory>

namespace pdf {
class IPDFDocument;
}

struct FIBITMAP;

// A JPEG file as a one-page PDF of the image's physical size whose content is the file's own
// bytes with its ICC profile (PdfServices::pdfFromJpeg). Only the header is read (FreeImage,
// no pixels decoded). Throws std::runtime_error "Can't open file", "Error preparing image for
// loading", "Unknown image format", "Only JPEG images are supported for now" or
// "Error loading image".
std::shared_ptr<pdf::IPDFDocument> loadJpegAsPdfImage(const QString& path);

// Dots per inch of one axis: a positive EXIF XResolution or YResolution (read in the C locale),
// else the header's dots per metre (2835, FreeImage's 72 dpi, counting as exactly 72), else 72.
double imageResolution(FIBITMAP* bitmap, bool xAxis);

// The EXIF resolution text as a number: "a/b" divides (0 unless both read, are finite and
// |b| >= 0.0001), anything else is read as a leading number; numbers in the C locale.
double exifResolutionValue(const char* text);
