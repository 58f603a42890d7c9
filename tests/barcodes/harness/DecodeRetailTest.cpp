/*
 * Feeds data and options to the retail barcode generators, checks what Validate reports, then
 * reads the drawn symbol back and compares the digits. A table row holds the input, the expected
 * validation result and the text to be read, which for rejected input is the repaired form. The
 * generator is made anew for every row, so no setting carries over. Setters come before Validate,
 * and Fix, where a row asks for it, runs between Validate and the reading.
 */
#include "barcodes/IAddonText.h"
#include "barcodes/IHumanReadableText.h"
#include "barcodes/IHumanReadableTextFormat.h"
#include "barcodes/ILightMarginIndicator.h"
#include "barcodes/IMainText.h"
#include "barcodes/INumberSystem.h"
#include "barcodes/IPropertiesISBN.h"
#include "barcodes/IFix.h"
#include "barcodes/ValidationResult.h"

#include "../common/RecordingCanvas.h"
#include "LinearReading.h"

#include <gtest/gtest.h>

#include <string>

using namespace BarcodesLib;

using barcodestest::create;
using barcodestest::expectReadsAs;
using barcodestest::expectReadsWithAddon;
using barcodestest::Reading;

// Whatever validates must decode to the data that was encoded; rejected data is drawn (and
// decodes) in its repaired form.
TEST(Decode, EAN8SymbolsReadBackAsEightDigits)
{
    const Reading reading{"ean-8", 0.33, "EAN8", "ean8"};
    // The eighth digit is a check digit over the first seven, weighted 3 and 1 in turn: 5512345
    // sums to 15+5+3+2+9+4+15 = 53, so 7 follows. Short input is first filled with zeros on the
    // right, so 123456 becomes 1234560 and then 12345601. Long input keeps its first seven digits,
    // and a hyphen is dropped.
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
        // A cast to a reference throws std::bad_cast when the generator lacks the interface, so
        // the test fails here instead of going on with a null pointer.
        dynamic_cast<ILightMarginIndicator&>(*generator).setLightMarginIndicator(c.marks);
        dynamic_cast<IHumanReadableText&>(*generator).setShowHumanReadableText(c.digits);
        dynamic_cast<IMainText&>(*generator).setMainText(c.text);
        EXPECT_EQ(generator->Validate(), c.validation);
        expectReadsAs(*generator, reading, c.decoded, c.decoded);
    }
}

// ZXing appends the add-on after a blank; zbar reads it as a symbol of its own and lists it
// first. zbar decodes UPC-A through its EAN-13 reader and reports it as UPC-A only with "upca" enabled too.
TEST(Decode, UPCASymbolsReadBackWithTheirAddon)
{
    const Reading reading{"upc-a", 0.33, "UPCA", "ean13,upca,ean2,ean5", {true, false}};
    // Eleven digits gain a check digit: in 03600029145 the odd positions give 14 * 3 = 42 and the
    // even ones 16, together 58, so 2 is added. In the last row the main text is complete, yet the
    // three-digit add-on alone makes Validate report NotEnoughData; it is filled to 12300.
    const struct {
        std::string main;
        std::string addon;
        bool digits;
        bool mark;
        int validation;
        std::string decoded;
        std::string addonDigits;
    } cases[] = {
        {"123456789012", "12345", true, false, ValidationResult::Valid, "123456789012", "12345"},
        {"12345678901", "", true, false, ValidationResult::Valid, "123456789012", ""},
        {"03600029145", "12", true, true, ValidationResult::Valid, "036000291452", "12"},
        {"036000291452", "", false, true, ValidationResult::Valid, "036000291452", ""},
        {"036000291452", "12345", false, false, ValidationResult::Valid, "036000291452", "12345"},
        {"12345", "", true, false, ValidationResult::NotEnoughData, "123450000007", ""},
        {"123456789013", "", true, false, ValidationResult::InvalidCheckDigit, "123456789012", ""},
        {"1234567890123", "", true, false, ValidationResult::TooMuchData, "123456789012", ""},
        {"12-3456-78901", "", true, false, ValidationResult::IncorrectSymbols, "123456789012", ""},
        {"123456789012", "123", true, true, ValidationResult::NotEnoughData, "123456789012", "12300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.main + ";" + c.addon);
        const auto generator = create(reading.id);
        ASSERT_TRUE(generator);
        dynamic_cast<IMainText&>(*generator).setMainText(c.main);
        dynamic_cast<IAddonText&>(*generator).setAddonText(c.addon);
        dynamic_cast<IHumanReadableText&>(*generator).setShowHumanReadableText(c.digits);
        dynamic_cast<ILightMarginIndicator&>(*generator).setLightMarginIndicator(c.mark);
        EXPECT_EQ(generator->Validate(), c.validation);
        expectReadsWithAddon(*generator, reading, c.decoded, c.addon.empty() ? "" : c.addonDigits);
    }
}

// Every text is drawn as number system 3 with the NDC digits and the UPC-A check digit, whatever
// the format of the digit line.
TEST(Decode, NDCSymbolsReadBackAsUPCAOfNumberSystemThree)
{
    const Reading reading{"ndc", 0.33, "UPCA", "ean13,upca"};
    // Hyphens are accepted, while the slash counts as an incorrect symbol. The repair puts a 3 in
    // front when it is absent, so 12345678901 keeps its first ten digits and becomes 31234567890
    // plus check digit 6. Input that already starts with 3 does not get a second one: 31234/5678
    // loses the slash, is filled to 31234567800 and gets 5.
    const struct {
        std::string text;
        int format;
        bool digits;
        int validation;
        std::string decoded;
    } cases[] = {
        {"3-1234-5678-90", 0, true, ValidationResult::Valid, "312345678906"},
        {"3-1234-5678-90", 1, true, ValidationResult::Valid, "312345678906"},
        {"3-1234-5678-90", 2, false, ValidationResult::Valid, "312345678906"},
        {"3-1234-5678-90", 3, true, ValidationResult::Valid, "312345678906"},
        {"300000000001", 1, true, ValidationResult::Valid, "300000000001"},
        {"12345678901", 1, true, ValidationResult::InvalidDataFormat, "312345678906"},
        {"1234567890", 2, true, ValidationResult::NotEnoughData, "312345678906"},
        {"31234/5678", 3, true, ValidationResult::IncorrectSymbols, "312345678005"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " format " + std::to_string(c.format));
        const auto generator = create(reading.id);
        ASSERT_TRUE(generator);
        dynamic_cast<IHumanReadableTextFormat&>(*generator).setHrtFormat(c.format);
        dynamic_cast<IHumanReadableText&>(*generator).setShowHumanReadableText(c.digits);
        dynamic_cast<IMainText&>(*generator).setMainText(c.text);
        EXPECT_EQ(generator->Validate(), c.validation);
        expectReadsAs(*generator, reading, c.decoded, c.decoded);
    }
}

// Both readers give the number system, the six digits and the check digit; zbar reads number
// system 0 only.
TEST(Decode, UPCESymbolsReadBackWithTheirNumberSystem)
{
    // The check digit belongs to the expanded UPC-A number, so the last of the six digits decides
    // how it is worked out. 123456 in system 0 expands to 01234500006 and gives 5; 123453 expands
    // to 01230000045 and gives 1. System 1 adds 3 to the weighted sum, which turns 5 into 2 for
    // 123456. In the last two rows Fix must take the system from the first of eight digits,
    // against the one set.
    const struct {
        std::string text;
        int system;
        bool fix;
        int validation;  // before Fix
        std::string decoded;
    } cases[] = {
        {"123456", 0, false, ValidationResult::Valid, "01234565"},
        {"123456", 1, false, ValidationResult::Valid, "11234562"},
        {"1234565", 0, false, ValidationResult::Valid, "01234565"},
        {"123453", 0, false, ValidationResult::Valid, "01234531"},
        {"123404", 1, false, ValidationResult::Valid, "11234045"},
        {"123450", 0, false, ValidationResult::Valid, "01234505"},
        {"0123456", 0, false, ValidationResult::InvalidCheckDigit, "00123457"},
        {"12345", 0, false, ValidationResult::NotEnoughData, "01234505"},
        {"01234565", 1, true, ValidationResult::TooMuchData, "01234565"},
        {"11234562", 0, true, ValidationResult::TooMuchData, "11234562"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " system " + std::to_string(c.system));
        // The choice goes by the expected text and not by c.system, because Fix can change the
        // system: 11234562 is set up with system 0 but is drawn as system 1, where zbar has
        // nothing to read.
        const Reading reading{"upc-e", 0.33, "UPCE", c.decoded[0] == '0' ? "ean13,upce" : nullptr};
        const auto generator = create(reading.id);
        ASSERT_TRUE(generator);
        dynamic_cast<INumberSystem&>(*generator).setNumberSystem(c.system);
        dynamic_cast<IMainText&>(*generator).setMainText(c.text);
        EXPECT_EQ(generator->Validate(), c.validation);
        if (c.fix) {
            dynamic_cast<IFix&>(*generator).Fix();
            EXPECT_EQ(generator->Validate(), ValidationResult::Valid);
        }
        expectReadsAs(*generator, reading, c.decoded, c.decoded);
    }
}

// Six digits against the zero-suppression rules: libzint refuses them and nothing is drawn.
TEST(Decode, UPCEOutsideTheZeroSuppressionRulesDrawsNothing)
{
    // Each text breaks the rule tied to its last digit. A final 3 needs a third digit of 3 or
    // more, but 120453 has 0; a final 4 needs a nonzero fourth digit, but 123004 has 0; a final 5
    // to 9 needs a nonzero fifth digit, but 123406 has 0.
    for (const char* text : {"120453", "123004", "123406"}) {
        SCOPED_TRACE(text);
        const auto generator = create("upc-e");
        ASSERT_TRUE(generator);
        dynamic_cast<IMainText&>(*generator).setMainText(text);
        EXPECT_EQ(generator->Validate(), ValidationResult::InvalidEncoding);
        // The recording canvas can show that nothing was drawn, whereas a decoder that finds no
        // symbol could also have met a badly drawn one.
        barcodestest::RecordingCanvas canvas;
        const barcodestest::FixedMeasurement m;
        generator->draw(&canvas, &m, {0, 0});
        EXPECT_TRUE(canvas.rects.empty());
        EXPECT_TRUE(canvas.texts.empty());
    }
}

// ZXing appends the add-on after a blank; zbar lists the add-on first. The text line above the
// symbol does not disturb either reader. zbar reads ISBN-13 through its EAN-13 reader.
TEST(Decode, ISBN13SymbolsReadBackWithTheirPriceAddon)
{
    const Reading reading{"isbn-13", 0.33, "EAN13", "ean13,isbn13,ean5", {true, false}};
    // Prefix 0 stands for 978 and 1 for 979. The add-on is a leading digit and the price in
    // hundredths: type 1 with 10 gives 5 and 1000. From 100 upwards type 1 uses all five digits
    // for the price, so 120 gives 12000, and 99.999 rounds to 10000. A price of 500 is too high
    // and gives 90000; type 0 has no add-on.
    const struct {
        int prefix;
        std::string text;
        int priceType;
        std::string price;
        int textType;
        bool fix;
        int validation;  // before Fix
        std::string digits;
        std::string addon;
    } cases[] = {
        {0, "123456789", 1, "10", 2, false, ValidationResult::Valid, "9781234567897", "51000"},
        {1, "123456789", 2, "5.5", 0, false, ValidationResult::Valid, "9791234567896", "00550"},
        {0, "1234567897", 1, "120", 4, false, ValidationResult::Valid, "9781234567897", "12000"},
        {0, "123456789", 1, "99.999", 1, false, ValidationResult::Valid, "9781234567897", "10000"},
        {0, "123456789", 1, "500", 2, false, ValidationResult::PriceIsTooHigh, "9781234567897", "90000"},
        {0, "123456789", 7, "123", 3, false, ValidationResult::PriceIsInvalid, "9781234567897", "12300"},
        {0, "12345678", 0, "10", 2, false, ValidationResult::NotEnoughData, "9781234567804", ""},
        {0, "9791234567896", 6, "10", 2, true, ValidationResult::TooMuchData, "9791234567896", "61000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " price " + c.price);
        const auto generator = create(reading.id);
        ASSERT_TRUE(generator);
        auto& isbn = dynamic_cast<IPropertiesISBN&>(*generator);
        isbn.setPrefix(c.prefix);
        isbn.setMainText(c.text);
        isbn.setPriceType(c.priceType);
        isbn.setPrice(c.price);
        isbn.setTextType(c.textType);
        EXPECT_EQ(generator->Validate(), c.validation);
        if (c.fix) {
            dynamic_cast<IFix&>(*generator).Fix();
            EXPECT_EQ(generator->Validate(), ValidationResult::Valid);
        }
        // Comparing the repaired digits before any drawing tells a wrong repair from a symbol that
        // is drawn or read wrongly.
        EXPECT_EQ(isbn.fixedMainText(), c.digits);
        expectReadsWithAddon(*generator, reading, c.digits, c.addon);
    }
}
