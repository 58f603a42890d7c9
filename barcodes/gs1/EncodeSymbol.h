#pragma once

#include "barcodes/BarcodeData.h"

#include <string>

namespace BarcodesLib {

// The libzint fields a GS1 generator sets; the human-readable text is always off.
struct SymbolSettings
{
    int symbology;
    int inputMode;
    int whitespaceWidth = 0;
    int borderWidth = 0;
    int outputOptions = 0;
    int option1 = 0;
    int option2 = 0;
    int option3 = 0;
};

// Encodes `text` with exactly these settings and no retry. Takes the encoding lock from the
// creation of the symbol to its deletion, so the caller must not hold it.
BarcodeData encodeSymbol(const SymbolSettings& settings, const std::string& text);

} // namespace BarcodesLib
