#include "barcodes/ZintBridge.h"

#include "barcodes/Mutex.h"
#include "barcodes/PlainSymbol.h"
#include "barcodes/ValidationResult.h"

#include <zint.h>

#include <memory>

namespace BarcodesLib {

namespace {

struct SymbolDeleter
{
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using SymbolPtr = std::unique_ptr<zint_symbol, SymbolDeleter>;

int encode(zint_symbol* symbol, const std::string& text)
{
    zint_seg segment{};
    // libzint only reads the segment's bytes.
    segment.source = reinterpret_cast<unsigned char*>(const_cast<char*>(text.data()));
    segment.length = static_cast<int>(text.size());
    segment.eci = symbol->eci;
    return ZBarcode_Encode_Segs(symbol, &segment, 1);
}

} // namespace

BarcodeData processSymbol(zint_symbol* rawSymbol, const std::string& text, RetryCallback retry)
{
    SymbolPtr symbol(rawSymbol);
    BarcodeData result;
    if (!symbol) {
        result.error = ZINT_ERROR_MEMORY;
        return result;
    }

    int error = encode(symbol.get(), text);
    if (error == ZINT_WARN_USES_ECI || error == ZINT_WARN_NONCOMPLIANT)
        error = 0;
    result.error = error;

    if (result.error != 0) {
        if (!retry(symbol.get(), result.error))
            return result;
        // The second result is kept as libzint gives it: a warning now means no rows.
        result.error = encode(symbol.get(), text);
        if (result.error != 0)
            return result;
    }

    // libzint's fixed row buffer bounds what it can report; never read past it.
    const int maxRows = static_cast<int>(sizeof(symbol->encoded_data) / sizeof(symbol->encoded_data[0]));
    const int maxWidth = static_cast<int>(sizeof(symbol->encoded_data[0]) * 8);
    if (symbol->rows < 0 || symbol->rows > maxRows || symbol->width < 0 || symbol->width > maxWidth) {
        result.error = ZINT_ERROR_ENCODING_PROBLEM;
        return result;
    }

    result.width = symbol->width;
    result.rows = symbol->rows;
    result.lines.reserve(static_cast<size_t>(result.rows));
    for (int r = 0; r < result.rows; ++r) {
        std::vector<bool> line(static_cast<size_t>(result.width));
        const unsigned char* bytes = symbol->encoded_data[r];
        for (int j = 0; j < result.width; ++j)
            line[static_cast<size_t>(j)] = ((bytes[j / 8] >> (j % 8)) & 1) != 0;
        result.lines.push_back(std::move(line));
    }
    return result;
}

bool noRetry(zint_symbol*, int)
{
    return false;
}

int zint2validationResult(int code)
{
    switch (code) {
    case ZINT_WARN_INVALID_OPTION: return ValidationResult::InvalidOptions;
    case ZINT_WARN_NONCOMPLIANT: return ValidationResult::InvalidDataFormat;
    case ZINT_ERROR_TOO_LONG: return ValidationResult::TooMuchData;
    case ZINT_ERROR_INVALID_DATA: return ValidationResult::IncorrectSymbols;
    case ZINT_ERROR_INVALID_CHECK: return ValidationResult::InvalidCheck;
    case ZINT_ERROR_INVALID_OPTION: return ValidationResult::InvalidOptions;
    case ZINT_ERROR_ENCODING_PROBLEM: return ValidationResult::InvalidEncoding;
    case ZINT_ERROR_NONCOMPLIANT: return ValidationResult::InvalidDataFormat;
    case ZINT_WARN_HRT_TRUNCATED:  // no result of its own, as the file, memory and ECI errors
    default: return ValidationResult::Valid;
    }
}

int encodeValidationResult(const BarcodeData& data)
{
    const int mapped = zint2validationResult(data.error);
    if (mapped != ValidationResult::Valid)
        return mapped;
    if (data.error != 0 || data.lines.empty())
        return ValidationResult::InvalidEncoding;
    return ValidationResult::Valid;
}

BarcodeData makeAddonBarcodeData(const std::string& addon)
{
    if (addon.empty()) {
        BarcodeData result;
        result.error = ZINT_ERROR_INVALID_DATA;
        return result;
    }
    return encodePlainSymbol(BARCODE_EANX, DATA_MODE, addon);
}

} // namespace BarcodesLib
