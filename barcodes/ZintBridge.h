#pragma once

#include "barcodes/BarcodeData.h"

#include <functional>
#include <string>

// libzint's symbol; its header stays inside the library's sources.
struct zint_symbol;

namespace BarcodesLib {

// Decides after a failed first encode whether to encode once more; it may change the symbol's
// options. It sees the symbol as the caller set it: the first encode's modules are cleared and
// the settings libzint changed while encoding are put back. A plain function given as the
// callback must answer from the symbol and the code alone: encodeSymbol remembers encodes by it.
using RetryCallback = std::function<bool(zint_symbol*, int)>;

// Encodes `text` with the settings already in `symbol` and deletes `symbol` before it returns,
// also when it throws (std::bad_alloc while copying the rows; std::bad_function_call for an
// empty callback when the first encode fails). libzint is reentrant per symbol: any number of
// threads may encode at once, each with a symbol of its own. libzint's warnings 3 and 4 count
// as success on the first encode. A null symbol yields error 11.
BarcodeData processSymbol(zint_symbol* symbol, const std::string& text, RetryCallback retry);

// The libzint settings of a two-dimensional symbol; the rest is fixed: the text's bytes as they
// stand (DATA_MODE), no whitespace, border, output options or human-readable text.
struct MatrixOptions
{
    int symbology;
    int option1;
    int option2;
    int option3;
};

// Encodes `text` as such a symbol through encodeSymbol (PlainSymbol.h), so that a repeated
// encode on one thread is remembered. An empty text gives error 6 and no rows without entering
// libzint.
BarcodeData encodeMatrixSymbol(const MatrixOptions& options, const std::string& text, RetryCallback retry);

// The retry callback of every generator without a retry rule: a failed first encode is final.
bool noRetry(zint_symbol* symbol, int code);

// The ValidationResult code of a libzint return code (codes without a result of their own give 0).
int zint2validationResult(int code);

// The ValidationResult of a trial encode. Unlike zint2validationResult alone, an encode that
// produced no rows from libzint never counts as valid: a code that maps to 0 but is not success
// (a memory error, a truncated text) gives InvalidEncoding, so Validate() cannot report valid
// data that draw() would not paint.
int encodeValidationResult(const BarcodeData& data);

// The module row of a 2- or 5-digit EAN/UPC add-on on its own. An empty add-on yields error 6
// and no rows without entering libzint.
BarcodeData makeAddonBarcodeData(const std::string& addon);

} // namespace BarcodesLib
