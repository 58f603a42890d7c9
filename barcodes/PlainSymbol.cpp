#include "barcodes/PlainSymbol.h"

#include "barcodes/Mutex.h"
#include "barcodes/ZintBridge.h"

#include <zint.h>

namespace BarcodesLib {

BarcodeData encodeSymbol(const SymbolSettings& settings, const std::string& text)
{
    MutexLocker lock(getGlobalMutex());
    zint_symbol* symbol = ZBarcode_Create();
    if (symbol) {
        symbol->symbology = settings.symbology;
        symbol->input_mode = settings.inputMode;
        symbol->whitespace_width = settings.whitespaceWidth;
        symbol->border_width = settings.borderWidth;
        symbol->output_options = settings.outputOptions;
        symbol->option_1 = settings.option1;
        symbol->option_2 = settings.option2;
        symbol->option_3 = settings.option3;
        symbol->show_hrt = 0;
    }
    return processSymbol(symbol, text, noRetry);
}

BarcodeData encodePlainSymbol(int symbology, int inputMode, const std::string& text)
{
    return encodeSymbol({symbology, inputMode}, text);
}

} // namespace BarcodesLib
