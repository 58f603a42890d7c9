/*
 * Encodes text with libzint and copies the symbol's packed rows into BarcodeData. processSymbol
 * takes over a configured symbol, encodes it, and after a failure lets the retry callback decide
 * on a second encode. Matrix and add-on requests are turned into settings and handed to
 * encodeSymbol or encodePlainSymbol. A result carries libzint's own code until
 * encodeValidationResult turns it into the number that a Validate() returns. The state kept here
 * between calls is one counter per thread.
 */
#include "barcodes/ZintBridge.h"

#include "barcodes/PlainSymbol.h"
#include "barcodes/ValidationResult.h"

#include <zint.h>

#include <cstdint>
#include <memory>
#include <utility>

namespace BarcodesLib {

namespace {

struct SymbolDeleter
{
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using SymbolPtr = std::unique_ptr<zint_symbol, SymbolDeleter>;

// What a caller sets before the first encode. libzint writes to some of them while it encodes
// (PDF417 resets an unknown level, every symbology stores the height it used), so a retry starts
// again from the caller's settings.
struct Settings
{
    // A setting has to appear in this list, in the constructor and in restore(). One that is
    // missing would reach the retry with whatever value the first encode left in it.
    int symbology, whitespaceWidth, whitespaceHeight, borderWidth, outputOptions;
    int option1, option2, option3, showHrt, inputMode, eci, warnLevel;
    float height, scale, dotSize, guardDescent;

    explicit Settings(const zint_symbol& s)
        : symbology(s.symbology), whitespaceWidth(s.whitespace_width), whitespaceHeight(s.whitespace_height),
          borderWidth(s.border_width), outputOptions(s.output_options), option1(s.option_1), option2(s.option_2),
          option3(s.option_3), showHrt(s.show_hrt), inputMode(s.input_mode), eci(s.eci), warnLevel(s.warn_level),
          height(s.height), scale(s.scale), dotSize(s.dot_size), guardDescent(s.guard_descent)
    {
    }

    void restore(zint_symbol& s) const
    {
        s.symbology = symbology;
        s.whitespace_width = whitespaceWidth;
        s.whitespace_height = whitespaceHeight;
        s.border_width = borderWidth;
        s.output_options = outputOptions;
        s.option_1 = option1;
        s.option_2 = option2;
        s.option_3 = option3;
        s.show_hrt = showHrt;
        s.input_mode = inputMode;
        s.eci = eci;
        s.warn_level = warnLevel;
        s.height = height;
        s.scale = scale;
        s.dot_size = dotSize;
        s.guard_descent = guardDescent;
    }
};

// Counts calls into libzint, not requests: a failed encode with a retry adds 2. One counter per
// thread needs no lock.
thread_local std::uint64_t t_encodes = 0;

int encode(zint_symbol* symbol, const std::string& text)
{
    ++t_encodes;
    zint_seg segment{};
    // libzint only reads the segment's bytes.
    segment.source = reinterpret_cast<unsigned char*>(const_cast<char*>(text.data()));
    // The explicit length lets a text with NUL bytes inside be encoded to its end.
    segment.length = static_cast<int>(text.size());
    segment.eci = symbol->eci;
    return ZBarcode_Encode_Segs(symbol, &segment, 1);
}

} // namespace

BarcodeData processSymbol(zint_symbol* rawSymbol, const std::string& text, RetryCallback retry)
{
    // Ownership is taken before anything can return or throw. A unique_ptr does not call its
    // deleter for null, so the check below may follow it.
    SymbolPtr symbol(rawSymbol);
    BarcodeData result;
    if (!symbol) {
        result.error = ZINT_ERROR_MEMORY;
        return result;
    }

    // Must be copied before the first encode, while the symbol still holds what the caller set.
    const Settings settings(*symbol);
    int error = encode(symbol.get(), text);
    // Other warnings stay errors: ZINT_WARN_INVALID_OPTION goes on to the retry, and with noRetry
    // the result has that code and no rows, although libzint only warned.
    if (error == ZINT_WARN_USES_ECI || error == ZINT_WARN_NONCOMPLIANT)
        error = 0;
    result.error = error;

    if (result.error != 0) {
        // libzint adds to the modules already in a symbol: without the clear the second encode
        // mixes in the first one's rows.
        ZBarcode_Clear(symbol.get());
        // Comes before the callback, because restoring afterwards would undo the options the
        // callback changes for the second encode.
        settings.restore(*symbol);
        if (!retry(symbol.get(), result.error))
            return result;
        // The second result is kept as libzint gives it: a warning now means no rows.
        result.error = encode(symbol.get(), text);
        if (result.error != 0)
            return result;
    }

    // libzint's fixed row buffer bounds what it can report; never read past it.
    const int maxRows = static_cast<int>(sizeof(symbol->encoded_data) / sizeof(symbol->encoded_data[0]));
    // Eight modules are packed into each byte of a row.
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
        // Module j is bit j % 8 of byte j / 8, lowest bit first: module 10 is bit 2 of byte 1.
        for (int j = 0; j < result.width; ++j)
            line[static_cast<size_t>(j)] = ((bytes[j / 8] >> (j % 8)) & 1) != 0;
        result.lines.push_back(std::move(line));
    }
    return result;
}

BarcodeData encodeMatrixSymbol(const MatrixOptions& options, const std::string& text, RetryCallback retry)
{
    if (text.empty()) {
        BarcodeData empty;
        empty.error = ZINT_ERROR_INVALID_DATA;
        return empty;
    }
    return encodeSymbol({options.symbology, DATA_MODE, 0, 0, 0, options.option1, options.option2, options.option3},
                        text, retry);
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
    // The mapping goes first so that a code with a result of its own keeps it. ZINT_ERROR_MEMORY
    // maps to Valid and is caught by the test below, as is a success without rows.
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
    // libzint chooses the add-on by the number of digits: "12" gives the two-digit form, "12345"
    // the five-digit one.
    return encodePlainSymbol(BARCODE_EANX, DATA_MODE, addon);
}

std::uint64_t threadEncodeCount()
{
    return t_encodes;
}

} // namespace BarcodesLib
