#pragma once

#include "barcodes/BarcodeData.h"

#include <string>

namespace BarcodesLib {

// Encodes `text` as libzint `symbology` in `inputMode` with the settings most generators share:
// no whitespace, border or output options, options 1 to 3 at 0, no human-readable text, no
// retry. Takes the encoding lock from the creation of the symbol to its deletion, so the caller
// must not hold it.
BarcodeData encodePlainSymbol(int symbology, int inputMode, const std::string& text);

} // namespace BarcodesLib
