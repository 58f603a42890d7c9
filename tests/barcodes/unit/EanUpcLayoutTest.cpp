/*
 * Pins down how loose text becomes EAN/UPC data: which strings encode as an add-on, and how digits
 * are filtered, padded, cut, given a check digit and laid into patterns.
 */
#include "barcodes/generators/EanUpcLayout.h"

#include "barcodes/CheckDigits.h"

#include <gtest/gtest.h>

#include <string>

using namespace BarcodesLib;

// libzint's EANX makes 6 to 12 digits an EAN-8 or EAN-13 symbol: such a text must never be
// drawn as an add-on.
TEST(EanUpcLayout, OnlyTwoOrFiveDigitsEncodeAsAnAddon)
{
    const struct {
        std::string digits;
        int width;  // 0: no add-on
    } cases[] = {
        {"12", 20}, {"12345", 47}, {"", 0}, {"1", 0}, {"123", 0}, {"1234", 0},
        {"510000", 0}, {"1234567", 0}, {"123456789012", 0}, {"1a", 0}, {"12 45", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        const BarcodeData addon = encodeEanAddon(c.digits);
        EXPECT_EQ(hasAddon(addon), c.width != 0);
        EXPECT_EQ(addon.width, c.width);
        EXPECT_EQ(addon.lines.empty(), c.width == 0);
    }
}

TEST(EanUpcLayout, RepairsDigitsAndFillsPatterns)
{
    // The literal is split before the 3 because a hex escape takes in every hex digit that follows
    // it; the two UTF-8 bytes are then dropped as non-digits.
    EXPECT_EQ(digitsOnly("a1-2\xC3\xA9" "3"), "123");
    EXPECT_EQ(repairDigits("12x", 5, 6), "12000");
    EXPECT_EQ(repairDigits("12345678", 5, 6), "123456");
    EXPECT_EQ(repairWithCheckDigit("123456789012", 12, true, computeCrcEAN13), "1234567890128");
    EXPECT_EQ(repairWithCheckDigit("123456789012", 12, false, computeCrcEAN13), "123456789012");
    // Thirteen digits already hold a check digit, so the wrong 0 becomes 8 even though the flag is
    // false.
    EXPECT_EQ(repairWithCheckDigit("1234567890120", 12, false, computeCrcEAN13), "1234567890128");
    EXPECT_EQ(fillDigitPattern("#-##-#", "1234"), "1-23-4");
    EXPECT_EQ(fillDigitPattern("#-##-#", "12"), "1-2-");
    EXPECT_EQ(textPart("1234", 3, 5), "4");
    EXPECT_EQ(textPart("1234", 4, 1), "");
}
