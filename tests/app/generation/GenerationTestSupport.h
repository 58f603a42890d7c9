#pragma once

#include "support/TestSupport.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace generationtest {

// Starts the PDF services and installs the document services (idempotent).
void startServices();

// A PDF with one page per media box (width, height), turned by `rotate`; `content` is drawn on
// every page.
QByteArray makePdf(const std::vector<std::pair<double, double>>& pages, int rotate = 0,
                   const std::string& content = std::string());

struct JpegSpec
{
    int width = 600;
    int height = 300;
    // The JFIF density in dots per metre; 0 removes the JFIF segment.
    int dotsPerMetre = 0;
    // EXIF XResolution and YResolution as numerator/denominator; no EXIF when both are 0.
    std::pair<quint32, quint32> exifX{0, 0};
    std::pair<quint32, quint32> exifY{0, 0};
    int orientation = 0;  // EXIF orientation tag, 0 for none
    QByteArray iccProfile;
};

// A JPEG made by Qt with the segments the `JpegSpec` record asks for.
QByteArray makeJpeg(const JpegSpec& spec);
// A real RGB ICC profile (Little CMS's sRGB).
QByteArray srgbProfile();

using testsupport::errorOf;
using testsupport::writeTempFile;

} // namespace generationtest
