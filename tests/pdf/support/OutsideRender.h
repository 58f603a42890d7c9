#pragma once

#include <QImage>
#include <QString>

#include <string>

namespace pdftest {

// How printers' rasterisers draw a page, run as the outside programs they are.
enum class OutsideRenderer
{
    MuPdfHardEdge, // mutool draw -A 0: no anti-aliasing, as for bilevel ticket printers
    Poppler,       // pdftoppm with its default anti-aliasing
};

// The renderer's name as tables of results show it.
const char* rendererName(OutsideRenderer renderer);

// Page `page` (0-based) of the PDF file `pdf` rendered in grey at `dpi`; a null image with
// `error` set when the program is missing or fails (mutool is in mupdf-tools, pdftoppm in
// poppler-utils).
QImage renderOutside(OutsideRenderer renderer, const QString& pdf, int page, int dpi, std::string* error);

} // namespace pdftest
