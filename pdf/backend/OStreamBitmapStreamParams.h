#pragma once

#include "pdf/Transform2D.h"

#include <QByteArray>

#include <string>

namespace pdf::backend {

// addJPEG: a JPEG file embedded unchanged. The caller owns the record; the writer shares the
// bytes (implicitly, no copy) until the document is written.
struct OStreamBitmapStreamParams
{
    QByteArray jpegData;   // a complete JPEG file
    QByteArray iccProfile; // the image's ICC profile, or empty
    Transform2D transform; // maps the image's unit square onto the page
    std::string name;      // names the image in error messages (its file name)
};

} // namespace pdf::backend
