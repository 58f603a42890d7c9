#include "FuzzSupport.h"

#include "pdf/backend/Image.h"
#include "pdf/backend/JpegInfo.h"
#include "pdf/backend/Library.h"
#include "pdf/backend/OStream.h"

#include <QByteArray>

#include <qpdf/QPDF.hh>

#include <cstddef>
#include <cstdint>
#include <exception>

// Bytes as a JPEG file: the header reader either describes an image a PDF reader can draw or
// throws; an image it accepts is embedded into an output page and the document written.
// A last byte 'I' makes the bytes double as an ICC profile of the image.

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // As in the program, Qt's GUI types (read from data streams too) need an application.
    fuzzsupport::startLastingGuiApplication();
    fuzzsupport::silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    pdf::backend::JpegInfo info;
    try {
        info = pdf::backend::JpegInfo::read(bytes, "fuzz.jpg");
    } catch (const std::exception&) {
        return 0;
    }
    if (info.width <= 0 || info.height <= 0 || info.bitsPerComponent != 8 ||
        (info.components != 1 && info.components != 3 && info.components != 4))
        __builtin_trap();

    const QByteArray profile = bytes.endsWith('I') ? bytes : QByteArray();
    (void)pdf::backend::Image::iccComponentCount(profile);
    try {
        pdf::backend::OStream writer("MEMORY");
        writer.beginPage({0, 0, 100, 100}, pdf::eRotation::Rotate0);
        pdf::backend::OStreamBitmapStreamParams params;
        params.jpegData = bytes;
        params.iccProfile = profile;
        params.transform = pdf::Transform2D{80, 0, 0, 80, 10, 10};
        params.name = "fuzz.jpg";
        writer.addJPEG(params);
        writer.endPage();
        (void)writer.finalizeAndReturnDocument();
    } catch (const std::exception&) {
        __builtin_trap();
    }
    return 0;
}
