/*
 * Covers the path from a configured zint_symbol to a BarcodeData and on to a ValidationResult.
 * processSymbol encodes the text; if that fails it passes the symbol and the code to a callback,
 * which may change settings and return true for one more encode. Success gives rows of modules
 * with error 0, failure gives the error code and no rows. Warnings 3 and 4 count as success on the
 * first encode but as failure on the second. encodeValidationResult then judges the code and the
 * rows together, since the code alone can look valid when there is nothing to draw.
 */
#include "barcodes/ZintBridge.h"

#include "barcodes/ValidationResult.h"

#include <gtest/gtest.h>

#include <zint.h>

#include <functional>
#include <string>

using namespace BarcodesLib;

namespace {

// The tests hand the symbol to processSymbol and neither delete it nor use it afterwards.
// UNICODE_MODE reads the text as UTF-8; tests that need raw bytes pass DATA_MODE, and GS1 brackets
// need GS1_MODE.
zint_symbol* newSymbol(int symbology, int inputMode = UNICODE_MODE)
{
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = symbology;
    symbol->input_mode = inputMode;
    symbol->show_hrt = 0;
    return symbol;
}

// An empty result passes when its row count is 0, whatever the width, so callers that expect a
// failure check the width separately.
bool rowsMatchHeader(const BarcodeData& data)
{
    if (static_cast<int>(data.lines.size()) != data.rows)
        return false;
    for (const auto& line : data.lines) {
        if (static_cast<int>(line.size()) != data.width)
            return false;
    }
    return true;
}

} // namespace

TEST(ZintBridge, MapsLibzintCodesToValidationResults)
{
    // Codes without a counterpart, even -1 and 15, come out as Valid. The mapping therefore cannot
    // tell on its own whether an encode produced something to draw.
    const struct { int code; int expected; } cases[] = {
        {0, ValidationResult::Valid}, {1, ValidationResult::Valid}, {2, ValidationResult::InvalidOptions},
        {3, ValidationResult::Valid}, {4, ValidationResult::InvalidDataFormat}, {5, ValidationResult::TooMuchData},
        {6, ValidationResult::IncorrectSymbols}, {7, ValidationResult::InvalidCheck},
        {8, ValidationResult::InvalidOptions}, {9, ValidationResult::InvalidEncoding}, {10, ValidationResult::Valid},
        {11, ValidationResult::Valid}, {12, ValidationResult::Valid}, {13, ValidationResult::Valid},
        {14, ValidationResult::InvalidDataFormat}, {15, ValidationResult::Valid}, {-1, ValidationResult::Valid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(zint2validationResult(c.code), c.expected);
    }
}

// A code that maps to "valid" but came without rows must not let Validate() pass data that
// draw() cannot paint.
TEST(ZintBridge, TrialEncodeWithoutRowsIsNeverValid)
{
    const std::vector<std::vector<bool>> oneRow{{true, false, true}};
    // A code that already maps to a failure keeps that result, so the non-compliant warning stays
    // InvalidDataFormat. Codes that would map to Valid become InvalidEncoding when there are no
    // rows. Rows alone are not enough either: a memory error with a placeholder row is still
    // refused.
    const struct { const char* name; int error; bool rows; int expected; } cases[] = {
        {"success", 0, true, ValidationResult::Valid},
        {"success without rows", 0, false, ValidationResult::InvalidEncoding},
        {"memory error", ZINT_ERROR_MEMORY, false, ValidationResult::InvalidEncoding},
        {"truncated text", 1, false, ValidationResult::InvalidEncoding},
        {"ECI warning after a retry", ZINT_WARN_USES_ECI, false, ValidationResult::InvalidEncoding},
        {"memory error drawn as a placeholder", ZINT_ERROR_MEMORY, true, ValidationResult::InvalidEncoding},
        {"non-compliant after a retry", ZINT_WARN_NONCOMPLIANT, false, ValidationResult::InvalidDataFormat},
        {"too long", ZINT_ERROR_TOO_LONG, false, ValidationResult::TooMuchData},
        {"option warning", ZINT_WARN_INVALID_OPTION, false, ValidationResult::InvalidOptions},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BarcodeData data;
        data.error = c.error;
        if (c.rows) {
            data.lines = oneRow;
            data.rows = 1;
            data.width = 3;
        }
        EXPECT_EQ(encodeValidationResult(data), c.expected);
    }
}

TEST(ProcessSymbol, WarningsThreeAndFourAreSuccessWithRows)
{
    // "Ж" needs an ECI (warning 3); a GS1 check digit that does not match is non-compliant (4).
    const struct { const char* name; int symbology; int mode; std::string text; int rows; } cases[] = {
        {"uses ECI", BARCODE_DATAMATRIX, UNICODE_MODE, "\xD0\x96", 12},
        {"non-compliant", BARCODE_GS1_128, GS1_MODE, "[01]12345678901234", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        // The callback counts calls to prove that these warnings do not ask for a retry; were it
        // called, returning false would leave the failure in place.
        const BarcodeData data = processSymbol(newSymbol(c.symbology, c.mode), c.text, [&](zint_symbol*, int) {
            ++calls;
            return false;
        });
        EXPECT_EQ(data.error, 0);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(data.rows, c.rows);
        EXPECT_GT(data.width, 0);
        EXPECT_TRUE(rowsMatchHeader(data));
    }
}

TEST(ProcessSymbol, FailedEncodeWithoutRetryHasNoRows)
{
    zint_symbol* symbol = newSymbol(BARCODE_PDF417);
    symbol->option_1 = 9;  // libzint warns and would still draw; it counts as failed here
    // Starts at a value the callback is not expected to receive, so the check below also proves
    // that the callback ran.
    int seenCode = -1;
    const BarcodeData data = processSymbol(symbol, "A", [&](zint_symbol*, int code) {
        seenCode = code;
        return false;
    });
    EXPECT_EQ(seenCode, ZINT_WARN_INVALID_OPTION);
    EXPECT_EQ(data.error, ZINT_WARN_INVALID_OPTION);
    EXPECT_EQ(data.rows, 0);
    EXPECT_EQ(data.width, 0);
    EXPECT_TRUE(data.lines.empty());
    EXPECT_EQ(zint2validationResult(data.error), ValidationResult::InvalidOptions);

    // The bytes are UTF-8 for an accented letter, which Code 93 cannot hold. Only failure is
    // checked, not a particular code.
    const BarcodeData invalid = processSymbol(newSymbol(BARCODE_CODE93), "\xC3\xA9", noRetry);
    EXPECT_NE(invalid.error, 0);
    EXPECT_TRUE(invalid.lines.empty());
}

TEST(ProcessSymbol, RetryMayChangeOptionsAndEncodesOnceMore)
{
    zint_symbol* symbol = newSymbol(BARCODE_PDF417);
    symbol->option_1 = 9;
    int calls = 0;
    // Returning true asks for the second encode. Level 9 lies outside PDF417's 0 to 8, and -1 lets
    // libzint choose; the single call shows that the callback follows the first encode only.
    const BarcodeData data = processSymbol(symbol, "A", [&](zint_symbol* s, int) {
        ++calls;
        s->option_1 = -1;
        return true;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(data.error, 0);
    EXPECT_GT(data.rows, 1);
    EXPECT_TRUE(rowsMatchHeader(data));
}

TEST(ProcessSymbol, WarningOfTheSecondEncodeIsKeptWithoutRows)
{
    // EAN rejects the brackets; the retry switches to GS1-128, whose second encode warns that
    // the check digit does not match.
    zint_symbol* symbol = newSymbol(BARCODE_EANX, DATA_MODE);
    int calls = 0;
    // The callback may switch even the symbology and input mode. The same mismatch counts as
    // success on a first encode, but here the warning stays in the result, so Validate can report
    // it as bad data.
    const BarcodeData data = processSymbol(symbol, "[01]12345678901234", [&](zint_symbol* s, int code) {
        ++calls;
        EXPECT_EQ(code, ZINT_ERROR_INVALID_DATA);
        s->symbology = BARCODE_GS1_128;
        s->input_mode = GS1_MODE;
        return true;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(data.error, ZINT_WARN_NONCOMPLIANT);
    EXPECT_TRUE(data.lines.empty());
    EXPECT_EQ(data.rows, 0);
    EXPECT_EQ(data.width, 0);
    EXPECT_EQ(encodeValidationResult(data), ValidationResult::InvalidDataFormat);
}

TEST(ProcessSymbol, EmptyRetryIsCalledOnlyWhenTheFirstEncodeFails)
{
    // An empty std::function throws when it is called. ABC encodes at once and does not reach it,
    // while the empty text below fails and does; noRetry is the callback to pass when no retry is
    // wanted.
    EXPECT_NO_THROW(processSymbol(newSymbol(BARCODE_CODE93), "ABC", RetryCallback()));
    EXPECT_THROW(processSymbol(newSymbol(BARCODE_CODE93), "", RetryCallback()), std::bad_function_call);
}

TEST(ProcessSymbol, NullSymbolIsAMemoryError)
{
    // ZBarcode_Create returns null when it cannot allocate. The call must report this without
    // touching the symbol, and encodeValidationResult must not let it pass as valid.
    const BarcodeData data = processSymbol(nullptr, "ABC", noRetry);
    EXPECT_EQ(data.error, ZINT_ERROR_MEMORY);
    EXPECT_TRUE(data.lines.empty());
    EXPECT_EQ(encodeValidationResult(data), ValidationResult::InvalidEncoding);
}

TEST(ProcessSymbol, NoRetryAlwaysDeclines)
{
    // Passing null shows that the answer depends on neither the symbol nor the code.
    EXPECT_FALSE(noRetry(nullptr, 0));
    EXPECT_FALSE(noRetry(nullptr, ZINT_ERROR_TOO_LONG));
}

TEST(MakeAddonBarcodeData, EncodesTwoAndFiveDigitAddons)
{
    // The widths are a guard of 4 modules, 7 for each digit and 2 between neighbouring digits:
    // 4+14+2 = 20 for two digits and 4+35+8 = 47 for five.
    const struct { std::string addon; int error; int rows; int width; } cases[] = {
        {"", ZINT_ERROR_INVALID_DATA, 0, 0},
        {"12", 0, 1, 20},
        {"12345", 0, 1, 47},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.addon);
        const BarcodeData data = makeAddonBarcodeData(c.addon);
        EXPECT_EQ(data.error, c.error);
        EXPECT_EQ(data.rows, c.rows);
        EXPECT_EQ(data.width, c.width);
        EXPECT_TRUE(rowsMatchHeader(data));
    }
}

// Regression: the second encode went into the uncleared symbol, and libzint kept the first
// encode's modules, so a PDF417 column retry gave wrong rows that still counted as valid.
TEST(ProcessSymbol, RetryEncodesIntoAClearedSymbol)
{
    std::string text;
    for (int i = 0; i < 50; ++i)
        text += "Stubcraft-";
    zint_symbol* symbol = newSymbol(BARCODE_PDF417, DATA_MODE);
    symbol->option_1 = 2;
    symbol->option_2 = 1;  // one column cannot hold 500 bytes: libzint widens it and warns
    int calls = 0;
    const BarcodeData retried = processSymbol(symbol, text, [&](zint_symbol* s, int code) {
        ++calls;
        EXPECT_EQ(code, ZINT_WARN_INVALID_OPTION);
        // 0 hands the column count back to libzint, the same setting the fresh symbol below starts
        // with, so both must produce identical modules.
        s->option_2 = 0;
        return true;
    });
    zint_symbol* fresh = newSymbol(BARCODE_PDF417, DATA_MODE);
    fresh->option_1 = 2;
    const BarcodeData expected = processSymbol(fresh, text, noRetry);
    EXPECT_EQ(calls, 1);
    // Stops the test here if the reference encode failed; otherwise two empty results could match
    // and hide a broken retry.
    ASSERT_EQ(expected.error, 0);
    EXPECT_EQ(retried.error, 0);
    EXPECT_EQ(retried.rows, expected.rows);
    EXPECT_EQ(retried.width, expected.width);
    EXPECT_EQ(retried.lines, expected.lines);
}

// libzint changes settings while it encodes (PDF417 resets an unknown level to automatic, and the
// height it used stays behind, so a second encode with more rows warned that its height was not
// compliant). The retry sees the caller's settings.
TEST(ProcessSymbol, RetryStartsFromTheCallersSettings)
{
    zint_symbol* symbol = newSymbol(BARCODE_PDF417, DATA_MODE);
    symbol->option_1 = 9;
    symbol->option_2 = 4;
    // Only the columns are changed, so the second encode meets level 9 again and fails with the
    // same warning. The height and row count must read 0 here, as they were before the first
    // encode filled them in.
    const BarcodeData kept = processSymbol(symbol, "Sample Text", [&](zint_symbol* s, int code) {
        EXPECT_EQ(code, ZINT_WARN_INVALID_OPTION);
        EXPECT_EQ(s->option_1, 9);
        EXPECT_EQ(s->height, 0.0f);
        EXPECT_EQ(s->rows, 0);
        s->option_2 = 0;
        return true;
    });
    EXPECT_EQ(kept.error, ZINT_WARN_INVALID_OPTION);  // the level is still unknown
    EXPECT_TRUE(kept.lines.empty());

    symbol = newSymbol(BARCODE_PDF417, DATA_MODE);
    symbol->option_1 = 9;
    symbol->option_2 = 4;
    // Now both settings are repaired. The rows must equal those of a symbol that was configured
    // this way from the start, which shows that nothing of the first encode remains.
    const BarcodeData repaired = processSymbol(symbol, "Sample Text", [&](zint_symbol* s, int) {
        s->option_1 = 2;
        s->option_2 = 0;
        return true;
    });
    zint_symbol* fresh = newSymbol(BARCODE_PDF417, DATA_MODE);
    fresh->option_1 = 2;
    const BarcodeData expected = processSymbol(fresh, "Sample Text", noRetry);
    EXPECT_EQ(repaired.error, 0);
    EXPECT_EQ(repaired.lines, expected.lines);
}

TEST(EncodeMatrixSymbol, EncodesBytesAndRefusesEmptyTextWithoutLibzint)
{
    // A failed libzint encode would invoke this callback, so ADD_FAILURE exposes any attempt to
    // encode the empty text. The error still matches the one for invalid data.
    const BarcodeData empty = encodeMatrixSymbol({BARCODE_QRCODE, 1, 0, 0}, "", [](zint_symbol*, int) {
        ADD_FAILURE() << "libzint was called";
        return false;
    });
    EXPECT_EQ(empty.error, ZINT_ERROR_INVALID_DATA);
    EXPECT_TRUE(empty.lines.empty());

    // Bytes reach libzint unchanged (DATA_MODE): the same rows as a raw binary encode.
    const std::string bytes("\xC3\xA9\x00\xFF", 4);
    zint_symbol* symbol = newSymbol(BARCODE_DATAMATRIX, DATA_MODE);
    symbol->option_1 = 1;
    symbol->option_3 = DM_SQUARE;
    const BarcodeData expected = processSymbol(symbol, bytes, noRetry);
    // The braces hold the symbology followed by option_1, option_2 and option_3, matching the
    // fields set by hand on the reference symbol.
    const BarcodeData data = encodeMatrixSymbol({BARCODE_DATAMATRIX, 1, 0, DM_SQUARE}, bytes, noRetry);
    EXPECT_EQ(data.error, 0);
    EXPECT_EQ(data.lines, expected.lines);
}
