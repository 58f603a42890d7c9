#pragma once

#include "barcodes/BarcodeData.h"
#include "barcodes/ZintBridge.h"

#include <zint.h>

#include <string>

namespace barcodestest {

// The options a two-dimensional generator hands libzint, set by the test itself.
struct ZintOptions
{
    int symbology;
    int option1 = 0;
    int option2 = 0;
    int option3 = 0;
};

// Encodes `text` (DATA_MODE) with exactly these options, without a retry and without the
// remembered encodes: the reference a generator's make() must equal.
inline BarcodesLib::BarcodeData directEncode(const ZintOptions& options, const std::string& text)
{
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = options.symbology;
    symbol->input_mode = DATA_MODE;
    symbol->option_1 = options.option1;
    symbol->option_2 = options.option2;
    symbol->option_3 = options.option3;
    symbol->show_hrt = 0;
    return BarcodesLib::processSymbol(symbol, text, BarcodesLib::noRetry);
}

} // namespace barcodestest
