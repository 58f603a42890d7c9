#pragma once

#include "barcodes/BarcodeData.h"
#include "barcodes/ZintBridge.h"

#include <cstdint>
#include <string>

namespace BarcodesLib {

// The libzint fields a generator sets before it encodes; the human-readable text is always off.
// Fields left out keep the value ZBarcode_Create gives them.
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

    bool operator==(const SymbolSettings& other) const;
};

// Encodes `text` with exactly these settings: a libzint symbol of its own, created, encoded and
// deleted inside the call, so any number of threads may encode at once.
//
// The rows depend on nothing but the settings, the text and the retry rule, so each thread
// remembers its last few encodes and gives their rows again without entering libzint: a
// generator's Validate, size and draw, which encode the same data, share one encode. Only a
// retry given as a plain function (noRetry, or a free function) is remembered; an encode with
// any other callable runs each time.
BarcodeData encodeSymbol(const SymbolSettings& settings, const std::string& text,
                         const RetryCallback& retry = noRetry);

// Encodes `text` as libzint `symbology` in `inputMode` with the settings most generators share:
// no whitespace, border or output options, options 1 to 3 at 0, no human-readable text, no
// retry.
BarcodeData encodePlainSymbol(int symbology, int inputMode, const std::string& text);

// Test seams. How many times this thread has entered libzint's encoder (a retry counts as a
// second time); and forgetting this thread's remembered encodes, so that the next encode of any
// data enters libzint again.
std::uint64_t threadEncodeCount();
void forgetThreadEncodes();

} // namespace BarcodesLib
