// The encoding bridge and the check-digit helpers with arbitrary text and symbol options:
// processSymbol must hand back rows that match its header (or none, with an error), the add-on
// encoder must accept arbitrary text, and the check digits must complete a valid sum.
#include "barcodes/CheckDigits.h"
#include "barcodes/ValidationResult.h"
#include "barcodes/ZintBridge.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <zint.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace BarcodesLib;

namespace {

// Turns each fuzz input into one of three tests: a libzint encode through processSymbol, an add-on
// encode, or the check-digit and character helpers. The entry point picks the test and hands on
// one FuzzedDataProvider, from which every option and text is drawn, so the same bytes replay the
// same run. Both encode tests pass their result through checkRows. A broken rule ends in fail,
// which prints to stderr and aborts, so that libFuzzer reports a crash and keeps the input.
[[noreturn]] void fail(const char* what, const std::string& detail = std::string())
{
    std::fprintf(stderr, "BarcodeBridgeFuzzer: %s %s\n", what, detail.c_str());
    std::abort();
}

// The symbologies the generators hand to libzint.
const int kSymbologies[] = {
    BARCODE_CODE93, BARCODE_CODE128, BARCODE_CODE39, BARCODE_EXCODE39, BARCODE_EANX, BARCODE_EANX_CHK,
    BARCODE_UPCA, BARCODE_UPCE, BARCODE_ISBNX, BARCODE_QRCODE, BARCODE_DATAMATRIX, BARCODE_PDF417,
    BARCODE_AZTEC, BARCODE_ITF14, BARCODE_C25INTER, BARCODE_CODABAR, BARCODE_GS1_128, BARCODE_DBAR_OMN,
    BARCODE_DBAR_OMNSTK, BARCODE_DBAR_LTD, BARCODE_DBAR_STK, BARCODE_DBAR_EXP, BARCODE_DBAR_EXPSTK,
    BARCODE_POSTNET, BARCODE_PLANET, BARCODE_USPS_IMAIL, BARCODE_RM4SCC, BARCODE_KIX, BARCODE_AUSPOST,
    BARCODE_PHARMA, BARCODE_BC412,
};

// Accepts two shapes: no rows with width and row count both 0, or rows without an error, with a
// matching count and one common positive width. The error code of an empty result is not looked
// at, so a caller that expects a certain code must test it.
void checkRows(const BarcodeData& data, const char* what)
{
    if (data.lines.empty()) {
        if (data.width != 0 || data.rows != 0)
            fail(what, "no rows but a non-empty header");
        return;
    }
    if (data.error != 0)
        fail(what, "rows with an error");
    if (data.rows != static_cast<int>(data.lines.size()) || data.width <= 0)
        fail(what, "row count or width wrong");
    for (const auto& line : data.lines) {
        if (static_cast<int>(line.size()) != data.width)
            fail(what, "row of another width");
    }
}

void fuzzProcessSymbol(FuzzedDataProvider& in)
{
    const int symbology = in.PickValueInArray(kSymbologies);
    const int inputMode = in.PickValueInArray({DATA_MODE, UNICODE_MODE, GS1_MODE});
    const int option1 = in.ConsumeIntegralInRange<int>(-2, 40);
    const int option2 = in.ConsumeIntegralInRange<int>(-2, 40);
    const int option3 = in.ConsumeIntegralInRange<int>(-2, 40);
    const bool retryOnce = in.ConsumeBool();
    const int retryOption = in.ConsumeIntegralInRange<int>(-2, 40);
    const std::string text = in.ConsumeRandomLengthString(300);

    int retries = 0;
    // Must be asked only after a failed encode. False gives up, true asks for another attempt with
    // the changed option_2, and the counter checked below allows one question per symbol.
    const RetryCallback retry = [&](zint_symbol* symbol, int code) {
        ++retries;
        if (code == 0)
            fail("retry asked after a successful encode");
        if (!retryOnce)
            return false;
        symbol->option_2 = retryOption;
        return true;
    };

    BarcodeData data;
    {
        zint_symbol* symbol = ZBarcode_Create();
        symbol->symbology = symbology;
        symbol->input_mode = inputMode;
        symbol->whitespace_width = 0;
        symbol->border_width = 0;
        symbol->output_options = 0;
        symbol->option_1 = option1;
        symbol->option_2 = option2;
        symbol->option_3 = option3;
        symbol->show_hrt = 0;
        data = processSymbol(symbol, text, retry);
    }
    if (retries > 1)
        fail("retry asked more than once");
    checkRows(data, "processSymbol");
    const int result = encodeValidationResult(data);
    // Fails in both directions: Valid without rows, and rows with any other result.
    if ((result == ValidationResult::Valid) != !data.lines.empty())
        fail("encodeValidationResult disagrees with the rows");
}

void fuzzAddon(FuzzedDataProvider& in)
{
    const std::string addon = in.ConsumeRandomLengthString(40);
    const BarcodeData data = makeAddonBarcodeData(addon);
    checkRows(data, "makeAddonBarcodeData");
    const bool digitsOnly = addon.find_first_not_of("0123456789") == std::string::npos;
    // The length test matters because an empty text also counts as digitsOnly. "12" and "12345"
    // must each give exactly one row.
    if (digitsOnly && (addon.size() == 2 || addon.size() == 5) && data.rows != 1)
        fail("makeAddonBarcodeData: a 2- or 5-digit add-on gave no row", addon);
    if (addon.empty() && (data.error != ZINT_ERROR_INVALID_DATA || !data.lines.empty()))
        fail("makeAddonBarcodeData: empty add-on");
}

// Weights alternate 1, 3, 1 from the right, the check digit being the last character with weight
// 1. For "17" the 1 counts 3 and the 7 counts 7, which makes 10, so 7 completes "1".
int gs1Sum(const std::string& digits)
{
    const size_t n = digits.size();
    int sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += (digits[i] - '0') * ((n - i) % 2 == 0 ? 3 : 1);
    return sum;
}

void fuzzCheckDigits(FuzzedDataProvider& in)
{
    const std::string text = in.ConsumeRandomLengthString(200);
    // Arbitrary bytes must not crash, even though callers pass digits only.
    (void)computeCrcGS1(text);
    (void)computeCrcModulo10(text);
    for (char c : text) {
        (void)ctoi(c);
        // strchr finds the terminator when asked for '\0', so that case is excluded and contains
        // must answer false. The text may hold zero bytes, and both calls see only what precedes
        // the first one.
        if (contains(text.c_str(), c) != (c != '\0' && std::strchr(text.c_str(), c) != nullptr))
            fail("contains");
        // The index must never be negative, even for a character that is not found. It has to
        // point at an equal character only when contains reports one.
        const int at = cpos(text.c_str(), c);
        if (at < 0 || (c != '\0' && contains(text.c_str(), c) && text[static_cast<size_t>(at)] != c))
            fail("cpos");
    }
    const int value = in.ConsumeIntegralInRange<int>(0, 35);
    if (ctoi(itoc(value)) != value)
        fail("itoc/ctoi round trip");

    // Only digits have a defined sum. Empty text gets through as well, and then '0' is the only
    // GS1 digit accepted.
    if (text.find_first_not_of("0123456789") != std::string::npos)
        return;
    const char gs1 = computeCrcGS1(text);
    if (gs1 < '0' || gs1 > '9' || gs1Sum(text + gs1) % 10 != 0)
        fail("GS1 check digit", text);
    if (computeCrcEAN13(text) != gs1 || computeCrcUPCA(text) != gs1)
        fail("EAN-13/UPC-A check digit differs from GS1");
    // Here the digits are summed without weights: "123" gives 6, so the check digit must be 4.
    const char plain = computeCrcModulo10(text);
    int sum = plain - '0';
    for (char c : text)
        sum += c - '0';
    if (plain < '0' || plain > '9' || sum % 10 != 0)
        fail("modulo-10 check digit", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    // An exhausted provider returns the lower bound of a range, so an empty input runs case 0.
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: fuzzProcessSymbol(in); break;
    case 1: fuzzAddon(in); break;
    default: fuzzCheckDigits(in); break;
    }
    return 0;
}
