#pragma once

#include "barcodes/BarcodeData.h"

#include <string>

namespace BarcodesLib {

// The libzint fields a generator sets before it encodes; the human-readable text is always off.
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

// Encodes `text` as libzint `symbology` in `inputMode` with the settings most generators share:
// no whitespace, border or output options, options 1 to 3 at 0, no human-readable text, no
// retry. Takes the encoding lock from the creation of the symbol to its deletion, so the caller
// must not hold it.
BarcodeData encodePlainSymbol(int symbology, int inputMode, const std::string& text);

} // namespace BarcodesLib
