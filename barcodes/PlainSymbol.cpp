#include "barcodes/PlainSymbol.h"

#include "barcodes/Mutex.h"
#include "barcodes/ZintBridge.h"

#include <zint.h>

namespace BarcodesLib {

BarcodeData encodePlainSymbol(int symbology, int inputMode, const std::string& text)
{
    MutexLocker lock(getGlobalMutex());
    zint_symbol* symbol = ZBarcode_Create();
    if (symbol) {
        symbol->symbology = symbology;
        symbol->input_mode = inputMode;
        symbol->whitespace_width = 0;
        symbol->border_width = 0;
        symbol->output_options = 0;
        symbol->option_1 = 0;
        symbol->option_2 = 0;
        symbol->option_3 = 0;
        symbol->show_hrt = 0;
    }
    return processSymbol(symbol, text, noRetry);
}

} // namespace BarcodesLib
