#pragma once

#include <QByteArray>

#include <string>

namespace pdf::backend {

// What a JPEG file's header says, read without decoding the image.
struct JpegInfo
{
    int width = 0;
    int height = 0;
    int components = 0;       // 1 grey, 3 RGB or YCbCr, 4 CMYK or YCCK
    int bitsPerComponent = 0; // the sample precision
    bool colorTransform = false; // YCbCr or YCCK in the file
    // The file carries Adobe's APP14 marker, whose four-component data is stored inverted.
    bool adobeMarker = false;

    // Reads the header of `bytes`. Throws toolbox::error::exception (fatal false)
    // "Cannot read the JPEG image '<name>': <reason>" for bytes that are not a JPEG, for a
    // truncated header, and for JPEGs a PDF reader cannot draw through the DCT filter: sample
    // precision other than 8 bits, or a component count other than 1, 3 or 4.
    static JpegInfo read(const QByteArray& bytes, const std::string& name);
};

} // namespace pdf::backend
