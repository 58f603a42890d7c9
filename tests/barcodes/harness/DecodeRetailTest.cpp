#include "barcodes/IHumanReadableText.h"
#include "barcodes/ILightMarginIndicator.h"
#include "barcodes/IMainText.h"
#include "barcodes/ValidationResult.h"

#include "LinearReading.h"

#include <gtest/gtest.h>

#include <string>

using namespace BarcodesLib;

using barcodestest::create;
using barcodestest::expectReadsAs;
using barcodestest::Reading;

// Whatever validates must decode to the data that was encoded; rejected data is drawn (and
// decodes) in its repaired form.
TEST(Decode, EAN8SymbolsReadBackAsEightDigits)
{
    const Reading reading{"ean-8", 0.33, "EAN8", "ean8"};
    const struct {
        std::string text;
        bool marks;
        bool digits;
        int validation;
        std::string decoded;
    } cases[] = {
        {"12345670", false, true, ValidationResult::Valid, "12345670"},
        {"1234567", true, true, ValidationResult::Valid, "12345670"},
        {"55123457", true, false, ValidationResult::Valid, "55123457"},
        {"5512345", false, false, ValidationResult::Valid, "55123457"},
        {"12345678", false, true, ValidationResult::InvalidCheckDigit, "12345670"},
        {"123456", true, true, ValidationResult::NotEnoughData, "12345601"},
        {"123456789", false, true, ValidationResult::TooMuchData, "12345670"},
        {"1234-567", false, true, ValidationResult::IncorrectSymbols, "12345670"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto generator = create(reading.id);
        ASSERT_TRUE(generator);
        dynamic_cast<ILightMarginIndicator&>(*generator).setLightMarginIndicator(c.marks);
        dynamic_cast<IHumanReadableText&>(*generator).setShowHumanReadableText(c.digits);
        dynamic_cast<IMainText&>(*generator).setMainText(c.text);
        EXPECT_EQ(generator->Validate(), c.validation);
        expectReadsAs(*generator, reading, c.decoded, c.decoded);
    }
}
