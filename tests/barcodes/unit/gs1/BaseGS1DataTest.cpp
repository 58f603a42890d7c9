/*
 * Tests how a list of GS1 elements, each an application identifier with a value, is validated,
 * repaired and turned into text, with a stub in place of the real encoder. setGS1Items validates
 * and stores a status for each element. Validate refreshes the statuses, returns the first failure
 * in list order and runs the trial encode only if there is none. The text getters use repaired
 * values without storing them, whereas Fix stores them but leaves the statuses as they were until
 * the next Validate or setGS1Items.
 */
#include "barcodes/gs1/BaseGS1Data.h"

#include "barcodes/ValidationResult.h"

#include <gtest/gtest.h>

#include <zint.h>

#include <string>
#include <vector>

using namespace BarcodesLib;

namespace {

// The data side alone: the trial encode answers with a set code and counts its calls.
class Elements : public BaseGS1Data
{
public:
    Size size(const ITextMeasurement*) const override { return {}; }
    void draw(ICanvas*, const ITextMeasurement*, const Point&) const override {}
    // Stands in for the trial encode that Validate runs. It is const, which is why the counter is
    // mutable; the returned code is whatever the test has set.
    int makeError() const override
    {
        ++encodes;
        return error;
    }
    // Gives the tests the bracketed form meant for the encoder, next to the printed form from
    // simpleText.
    std::string encoded() const { return encoderText(); }

    int error = 0;
    mutable int encodes = 0;
};

std::vector<int> statuses(const IGS1Data& data)
{
    std::vector<int> result;
    for (const GS1Item& item : data.gs1Items())
        result.push_back(item.status);
    return result;
}

} // namespace

TEST(BaseGS1Data, ValidatesSingleElements)
{
    // The identifier is judged before the value, so 14 with no value is unsupported rather than
    // too short; a fully empty element is accepted as a blank entry. Symbols come before length:
    // the hyphenated date is also longer than six characters but reports its hyphens. Identifier
    // 10 takes up to 20 characters, so 21 are too many.
    const struct { const char* ai; std::string value; int result; } cases[] = {
        {"", "", ValidationResult::Valid},
        {"", "123", ValidationResult::UnsupportedAppId},
        {"7", "X", ValidationResult::UnsupportedAppId},
        {"14", "", ValidationResult::UnsupportedAppId},
        {"99", "", ValidationResult::NotEnoughData},
        {"10", "", ValidationResult::NotEnoughData},  // the pattern alone would take it
        {"01", "98898765432106", ValidationResult::Valid},
        {"01", "98898765432107", ValidationResult::InvalidCheckDigit},
        {"01", "123", ValidationResult::NotEnoughData},
        {"10", "AB(1)", ValidationResult::Valid},
        {"11", "2024-12-31", ValidationResult::IncorrectSymbols},
        {"10", std::string(21, 'A'), ValidationResult::TooMuchData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ai) + " " + c.value);
        EXPECT_EQ(BaseGS1Data::validateElement(c.ai, c.value), c.result);
    }
    // Twelve digits are padded on the left to thirteen, 0123456789012; their weighted sum is 92,
    // so the check digit is 8. Values with an unknown or empty identifier come back unchanged.
    EXPECT_EQ(BaseGS1Data::fixElement("01", "123456789012"), "01234567890128");
    EXPECT_EQ(BaseGS1Data::fixElement("7", "abc"), "abc");
    EXPECT_EQ(BaseGS1Data::fixElement("", "a(b"), "a(b");
}

TEST(BaseGS1Data, StoresItemsWithTheirStatuses)
{
    Elements data;
    EXPECT_TRUE(data.gs1Items().empty());
    // The incoming 7 and 9 are arbitrary statuses; storing must replace them with the outcome of
    // validation.
    data.setGS1Items({{7, "01", "98898765432106"}, {9, "10", "ABC"}});
    EXPECT_EQ(statuses(data), (std::vector<int>{0, 0}));
    EXPECT_EQ(data.simpleText(), "(01)98898765432106(10)ABC");
    EXPECT_EQ(data.fixedMainText(), data.simpleText());
    EXPECT_EQ(data.encoded(), "[01]98898765432106[10]ABC");

    data.setGS1Items({{0, "01", "123"}, {0, "99", ""}, {0, "7", "X"}});
    EXPECT_EQ(statuses(data), (std::vector<int>{1, 1, 11}));
    // Only the known AI with a value takes part, repaired.
    EXPECT_EQ(data.simpleText(), "(01)00000000001236");

    // Storing the object's own list again re-validates it.
    Elements other;
    other.setGS1Items({{0, "01", "98898765432107"}});
    const auto items = other.gs1Items();
    other.setGS1Items(items);
    EXPECT_EQ(statuses(other), (std::vector<int>{2}));
}

TEST(BaseGS1Data, ValidateReportsTheFirstFailingElementBeforeEncoding)
{
    // In the numbers below, 0 is Valid, 1 NotEnoughData, 2 InvalidCheckDigit, 3 TooMuchData, 4
    // IncorrectSymbols, 8 InvalidOptions, 9 InvalidEncoding and 11 UnsupportedAppId. An encoder
    // failure shows only in the return value: for 3956 the result is 4 while the element's status
    // stays 0. A list of blank elements passes the element checks and is refused by the encode,
    // but an empty list fails before it.
    const struct {
        const char* name;
        std::vector<GS1Item> items;
        int encodeError;
        int result;
        std::vector<int> statuses;
        int encodes;
    } cases[] = {
        {"valid", {{0, "01", "98898765432106"}, {0, "10", "ABC"}}, 0, 0, {0, 0}, 1},
        {"check digit", {{0, "01", "98898765432107"}, {0, "10", "ABC"}}, 0, 2, {2, 0}, 0},
        {"first in list order", {{0, "01", "123"}, {0, "99", ""}, {0, "7", "X"}}, 0, 1, {1, 1, 11}, 0},
        {"later element", {{0, "10", "A"}, {0, "7", "X"}}, 0, 11, {0, 11}, 0},
        {"encoder refuses", {{0, "3956", "123456"}}, ZINT_ERROR_INVALID_DATA, 4, {0}, 1},
        {"encoder warns", {{0, "01", "98898765432106"}}, ZINT_WARN_INVALID_OPTION, 8, {0}, 1},
        {"too long to encode", {{0, "99", std::string(90, 'A')}}, ZINT_ERROR_TOO_LONG, 3, {0}, 1},
        {"memory error", {{0, "10", "A"}}, ZINT_ERROR_MEMORY, 9, {0}, 1},
        {"only empty elements", {{0, "", ""}}, ZINT_ERROR_INVALID_DATA, 4, {0}, 1},
        // Nothing can be drawn from an empty list.
        {"empty list", {}, 0, 1, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Elements data;
        data.setGS1Items(c.items);
        data.error = c.encodeError;
        EXPECT_EQ(data.Validate(), c.result);
        EXPECT_EQ(statuses(data), c.statuses);
        // Zero for a failing element also proves that setGS1Items does not encode, since the
        // counter runs from construction.
        EXPECT_EQ(data.encodes, c.encodes);
    }
}

TEST(BaseGS1Data, FixRepairsValuesButLeavesStatusesStale)
{
    Elements data;
    data.setGS1Items({{0, "11", "2024-12-31"}, {0, "01", ""}, {0, "7", "abc"}, {0, "", ""}});
    EXPECT_EQ(statuses(data), (std::vector<int>{4, 1, 11, 0}));
    // The blank 01 element is left out although a repair could fill it, because a known identifier
    // without a value does not take part.
    EXPECT_EQ(data.simpleText(), "(11)202412");
    // Dropping the hyphens and cutting to six digits gives 202412, and the empty 01 becomes
    // fourteen zeros, whose check digit is 0. It now has a value and so appears in the text.
    data.Fix();
    const auto items = data.gs1Items();
    EXPECT_EQ(items[0].value, "202412");
    EXPECT_EQ(items[1].value, "00000000000000");
    EXPECT_EQ(items[2].value, "abc");
    EXPECT_EQ(items[3].value, "");
    EXPECT_EQ(statuses(data), (std::vector<int>{4, 1, 11, 0}));
    EXPECT_EQ(data.simpleText(), "(11)202412(01)00000000000000");
    // The repaired elements turn to 0 here, but Fix has no rule for the unknown identifier 7,
    // which therefore still decides the result.
    EXPECT_EQ(data.Validate(), ValidationResult::UnsupportedAppId);
    EXPECT_EQ(statuses(data), (std::vector<int>{0, 0, 11, 0}));
}

TEST(BaseGS1Data, ElementStringsSkipWhatCannotBeEncoded)
{
    // Square brackets mark identifiers for the encoder, so parentheses inside a value such as
    // AB(1) cannot be mistaken for one. The getters repair as they go: the space in x y is
    // dropped, ab-1 becomes upper case and 2412311 is cut to six digits.
    const struct { std::vector<GS1Item> items; const char* printed; const char* encoded; } cases[] = {
        {{}, "", ""},
        {{{0, "", ""}}, "", ""},
        {{{0, "", "123"}}, "", ""},
        {{{0, "10", "AB(1)"}}, "(10)AB(1)", "[10]AB(1)"},
        {{{0, "10", ""}, {0, "21", "x y"}}, "(21)xy", "[21]xy"},
        {{{0, "8010", "ab-1"}, {0, "17", "2412311"}}, "(8010)AB-1(17)241231", "[8010]AB-1[17]241231"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        Elements data;
        data.setGS1Items(c.items);
        EXPECT_EQ(data.simpleText(), c.printed);
        EXPECT_EQ(data.fixedMainText(), c.printed);
        EXPECT_EQ(data.encoded(), c.encoded);
    }
}
