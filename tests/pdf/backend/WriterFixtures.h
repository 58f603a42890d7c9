#pragma once

#include "pdf/Color.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace pdf {
class IPDFDocument;
}

// Small PDFs, JPEGs and checks for the writer's tests.
namespace writerfixtures {

struct SourcePage
{
    double width = 200;
    double height = 100;
    int rotate = 0;
    std::string content; // the page's content stream; empty for none
};

// A PDF whose pages draw their content; every page gets an empty Resources dictionary.
QByteArray makePdf(const std::vector<SourcePage>& pages);

// A page split in four coloured quarters (red bottom left, green bottom right, blue top left,
// black top right) of a w × h media box at the origin.
std::string quartersContent(double w, double h);

// The document of `bytes` loaded through the backend.
std::shared_ptr<pdf::IPDFDocument> loadDocument(const QByteArray& bytes,
                                                const std::string& name = "source.pdf");

// The bytes of a finished writer document, written by the backend.
QByteArray bytesOf(const std::shared_ptr<pdf::IPDFDocument>& document);

// Opens `bytes` with qpdf and fails the test on any warning; returns the parsed document.
std::shared_ptr<QPDF> parseStrict(const QByteArray& bytes);

// Runs `qpdf --check` on the bytes; returns its exit code (0 clean) and fills `output`.
int qpdfCheck(const QByteArray& bytes, QString* output = nullptr);

// Page `index` of a parsed document.
QPDFObjectHandle pageAt(QPDF& pdf, int index);

// The decoded content stream of page `index`.
std::string pageContent(QPDF& pdf, int index);

// Renders page `index` with Poppler at `dpi`.
QImage render(const QByteArray& bytes, int index, double dpi = 72);

// Colours.
std::shared_ptr<pdf::Color> deviceColor(const std::string& family, std::vector<float> values);

// A JPEG made by libjpeg: `components` 1, 3 or 4; `colorSpace` as libjpeg's J_COLOR_SPACE for
// the file (e.g. YCCK or CMYK for 4 components). Uniform colour.
QByteArray makeJpeg(int width, int height, int components, int fileColorSpace);
// A uniform CMYK JPEG of the inks (0 no ink, 255 full). With Adobe's APP14 marker the file holds
// them inverted, as Adobe's programs write them; without it, as they are.
QByteArray makeCmykJpeg(int width, int height, std::array<unsigned char, 4> cmyk, bool adobeMarker);
// A minimal ICC header (128 bytes, then padding) naming a data colour space ("GRAY", "RGB ",
// "CMYK").
QByteArray fakeIccProfile(const char* signature);

} // namespace writerfixtures
