/*
 * Extracts from a JPEG header what is needed to embed the file, using libjpeg on the bytes in
 * memory. read() installs its own error handlers, parses the header inside a setjmp block, copies
 * the fields out and then rejects images that cannot be embedded. A libjpeg error travels from
 * errorExit by longjmp back into read(), which turns it into an exception through fail().
 */
#include "pdf/backend/JpegInfo.h"

#include "toolbox/error/Error.h"

#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

namespace pdf::backend {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return; a C++ exception
// must not unwind through the C library, so it jumps back to read() instead.
struct ErrorManager
{
    // Must stay the first member: libjpeg hands back a pointer to base, and errorExit casts it to
    // the whole ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void errorExit(j_common_ptr info)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings and trace messages are dropped; a fatal error goes through errorExit instead.
void ignoreMessage(j_common_ptr, int) {}

[[noreturn]] void fail(const std::string& name, const std::string& reason)
{
    throw toolbox::error::exception("Cannot read the JPEG image '" + name + "': " + reason);
}

} // namespace

JpegInfo JpegInfo::read(const QByteArray& bytes, const std::string& name)
{
    if (bytes.isEmpty())
        fail(name, "the file is empty.");

    // Kept on the heap and outside the setjmp frame, so longjmp cannot leave them stale.
    auto decoder = std::make_unique<jpeg_decompress_struct>();
    auto errors = std::make_unique<ErrorManager>();
    decoder->err = jpeg_std_error(&errors->base);
    // jpeg_std_error fills in the default handlers, so the replacements have to follow it.
    errors->base.error_exit = errorExit;
    errors->base.emit_message = ignoreMessage;
    errors->message[0] = '\0';

    JpegInfo info;
    if (setjmp(errors->jump) == 0) {
        jpeg_create_decompress(decoder.get());
        jpeg_mem_src(decoder.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                     static_cast<unsigned long>(bytes.size()));
        // TRUE makes a file that holds tables but no image an error.
        jpeg_read_header(decoder.get(), TRUE);
        info.width = static_cast<int>(decoder->image_width);
        info.height = static_cast<int>(decoder->image_height);
        info.components = decoder->num_components;
        info.bitsPerComponent = decoder->data_precision;
        info.colorTransform =
            decoder->jpeg_color_space == JCS_YCbCr || decoder->jpeg_color_space == JCS_YCCK;
        info.adobeMarker = decoder->saw_Adobe_marker != FALSE;
        jpeg_destroy_decompress(decoder.get());
    } else {
        // libjpeg's own allocations are freed before fail() throws, as the unique_ptr releases
        // only the struct itself.
        jpeg_destroy_decompress(decoder.get());
        fail(name, errors->message);
    }

    if (info.bitsPerComponent != 8)
        fail(name, std::to_string(info.bitsPerComponent) +
                       "-bit samples are not supported; only 8-bit JPEG images can be embedded.");
    if (info.components != 1 && info.components != 3 && info.components != 4)
        fail(name, std::to_string(info.components) + " colour components are not supported.");
    if (info.width <= 0 || info.height <= 0)
        fail(name, "the image has no pixels.");
    return info;
}

} // namespace pdf::backend
