/*
 * Builds small PDF, JPEG and ICC inputs in memory for the tests. JPEGs are encoded by Qt, then
 * taken apart and rebuilt segment by segment, so that a test decides which density, orientation
 * and colour profile the file carries. The byte helpers serve that rebuild: JPEG segment lengths
 * are big-endian, while the EXIF block inside its segment is little-endian.
 */
#include "GenerationTestSupport.h"

#include "pdf/support/PdfBuilder.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>
#include <lcms2.h>

namespace generationtest {

namespace {

void put16be(QByteArray& out, quint16 v)
{
    out.append(char(v >> 8)).append(char(v & 0xFF));
}

void put16le(QByteArray& out, quint16 v)
{
    out.append(char(v & 0xFF)).append(char(v >> 8));
}

void put32le(QByteArray& out, quint32 v)
{
    put16le(out, quint16(v & 0xFFFF));
    put16le(out, quint16(v >> 16));
}

// The length field counts its own two bytes but not the marker, so a 10-byte body is stored as 12.
// A body above 65533 bytes would wrap the 16-bit length.
QByteArray segment(quint8 marker, const QByteArray& body)
{
    QByteArray out;
    out.append(char(0xFF)).append(char(marker));
    put16be(out, quint16(body.size() + 2));
    return out + body;
}

// "Exif\0\0" and a little-endian TIFF with IFD0 holding the resolutions and orientation.
QByteArray exifBody(const JpegSpec& spec)
{
    struct Entry
    {
        quint16 tag;
        quint16 type;
        quint32 value;  // a SHORT value, or the index of the rational
    };
    std::vector<Entry> entries;
    std::vector<std::pair<quint32, quint32>> rationals;
    if (spec.exifX.second || spec.exifX.first) {
        entries.push_back({0x011A, 5, quint32(rationals.size())});
        rationals.push_back(spec.exifX);
        entries.push_back({0x011B, 5, quint32(rationals.size())});
        rationals.push_back(spec.exifY);
        entries.push_back({0x0128, 3, 2});
    }
    if (spec.orientation)
        entries.push_back({0x0112, 3, quint32(spec.orientation)});
    QByteArray tiff("II");
    put16le(tiff, 42);
    put32le(tiff, 8);
    put16le(tiff, quint16(entries.size()));
    // Rationals do not fit an entry's four-byte value field, so they follow the directory: 8
    // header bytes, a 2-byte count, 12 bytes per entry and a 4-byte link to the next directory.
    // Three entries give 8 + 2 + 36 + 4 = 50, which puts the second rational at 58.
    const quint32 dataStart = 8 + 2 + quint32(entries.size()) * 12 + 4;
    for (const Entry& e : entries) {
        put16le(tiff, e.tag);
        put16le(tiff, e.type);
        put32le(tiff, 1);
        if (e.type == 5) {
            put32le(tiff, dataStart + e.value * 8);
        } else {
            // A SHORT takes the first two bytes of the value field; the zero pads it to four,
            // keeping the entry at 12 bytes.
            put16le(tiff, quint16(e.value));
            put16le(tiff, 0);
        }
    }
    put32le(tiff, 0);
    for (const auto& [numerator, denominator] : rationals) {
        put32le(tiff, numerator);
        put32le(tiff, denominator);
    }
    return QByteArray("Exif\0\0", 6) + tiff;
}

} // namespace

QByteArray makePdf(const std::vector<std::pair<double, double>>& pages, int rotate, const std::string& content)
{
    pdftest::PdfBuilder builder;
    for (const auto& [w, h] : pages) {
        auto page = builder.addPage("<< /MediaBox [0 0 " + std::to_string(w) + " " + std::to_string(h) + "] /Rotate "
                                    + std::to_string(rotate) + " >>");
        if (!content.empty())
            builder.setContents(page, content);
    }
    return builder.bytes();
}

QByteArray makeJpeg(const JpegSpec& spec)
{
    QImage image(spec.width, spec.height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    if (spec.dotsPerMetre) {
        image.setDotsPerMeterX(spec.dotsPerMetre);
        image.setDotsPerMeterY(spec.dotsPerMetre);
    }
    const QByteArray written = testsupport::imageBytes(image, "JPG", 90);

    // Rebuild: SOI, our segments, then Qt's segments except JFIF when no density is wanted.
    QByteArray out = written.left(2);
    if (spec.exifX.first || spec.exifX.second || spec.orientation)
        out += segment(0xE1, exifBody(spec));
    // The explicit 12 keeps the trailing NUL of the signature. The two ones mean chunk 1 of 1, so
    // the profile has to fit one segment: at most 65533 - 14 = 65519 bytes.
    if (!spec.iccProfile.isEmpty())
        out += segment(0xE2, QByteArray("ICC_PROFILE\0", 12) + char(1) + char(1) + spec.iccProfile);
    int pos = 2;
    while (pos + 4 <= written.size() && quint8(written[pos]) == 0xFF) {
        const quint8 marker = quint8(written[pos + 1]);
        // Scan data has no segment lengths to walk by, so the rest is copied unchanged from here.
        if (marker == 0xDA)
            break;
        const int length = (quint8(written[pos + 2]) << 8) | quint8(written[pos + 3]);
        if (!(marker == 0xE0 && spec.dotsPerMetre == 0))
            out += written.mid(pos, length + 2);
        pos += length + 2;
    }
    return out + written.mid(pos);
}

QByteArray srgbProfile()
{
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    // Without a buffer this call only reports the size, which the second call needs.
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(int(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

} // namespace generationtest
