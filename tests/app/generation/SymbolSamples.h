#pragma once

#include "Decoders.h"
#include "EvaluationTestSupport.h"
#include "app/model/BarcodeElement.h"

#include <array>

// A sample page with one symbol of every symbology, one under the other, and two rows of data.
namespace symbolsamples {

struct Symbol
{
    app::model::BarcodeElement::Symbology symbology;
    const char* column;
    const char* format; // ZXing's name
    barcodestest::ZXingHints hints;
    const char* zbar;   // zbar's name; null where zbar reads no such symbol
    // zbar misreads the narrow bars of the two-width codes (Code 39, Codabar) that a 203 dpi
    // render without anti-aliasing rounds to whole dots; ZXing reads them.
    bool zbarAtLowHardEdge;
    // What the decoders read from the symbol of each data row.
    std::array<const char*, 2> zxingText;
    std::array<const char*, 2> zbarText;
};

extern const Symbol kSymbols[9];

struct NineSymbols : evaltest::PageFixture
{
    static constexpr double kWidth = 600;
    static constexpr double kHeight = 1100;

    NineSymbols();
};

} // namespace symbolsamples
