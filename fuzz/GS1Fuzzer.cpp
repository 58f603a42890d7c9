// Arbitrary AIs and values through the GS1 element checks, the repair and the element strings,
// and arbitrary patterns through the pattern test and repair: nothing may crash, the codes stay
// in their set, a repaired value of a known AI fits its pattern and is repaired no further, and
// the element strings hold exactly the usable elements in their repaired form.
#include "barcodes/ValidationResult.h"
#include "barcodes/gs1/BaseGS1Data.h"
#include "barcodes/gs1/GS1Table.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace BarcodesLib;

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail = std::string())
{
    std::fprintf(stderr, "GS1Fuzzer: %s %s\n", what, detail.c_str());
    std::abort();
}

// The data side alone; the trial encode always succeeds.
class Elements : public BaseGS1Data
{
public:
    Size size(const ITextMeasurement*) const override { return {}; }
    void draw(ICanvas*, const ITextMeasurement*, const Point&) const override {}
    int makeError() const override { return 0; }
    std::string encoded() const { return encoderText(); }
};

// Mostly AIs of the table, sometimes near misses or anything at all.
std::string anyAI(FuzzedDataProvider& in)
{
    const auto& table = gs1::elements();
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: return in.ConsumeRandomLengthString(6);
    case 1: return std::to_string(in.ConsumeIntegralInRange<int>(0, 9999));
    default: return table[in.ConsumeIntegralInRange<size_t>(0, table.size() - 1)].ai;
    }
}

void checkElement(const std::string& ai, const std::string& value)
{
    const int result = BaseGS1Data::validateElement(ai, value);
    const gs1::Element row = gs1::element(ai);
    if (row.pattern.empty()) {
        const int expected = ai.empty() && value.empty() ? ValidationResult::Valid : ValidationResult::UnsupportedAppId;
        if (result != expected)
            fail("unknown AI gave", ai + " " + std::to_string(result));
        if (BaseGS1Data::fixElement(ai, value) != value)
            fail("unknown AI's value was changed", ai);
        return;
    }
    if (row.ai != ai)
        fail("lookup returned another AI", ai);
    switch (result) {
    case ValidationResult::Valid:
    case ValidationResult::NotEnoughData:
    case ValidationResult::InvalidCheckDigit:
    case ValidationResult::TooMuchData:
    case ValidationResult::IncorrectSymbols: break;
    default: fail("unexpected code", ai + " " + std::to_string(result));
    }
    const std::string fixed = BaseGS1Data::fixElement(ai, value);
    if (gs1::matchPattern(fixed, row.pattern) != ValidationResult::Valid)
        fail("repaired value does not fit", ai + " " + fixed);
    if (BaseGS1Data::fixElement(ai, fixed) != fixed)
        fail("repaired value repaired again differently", ai + " " + fixed);
    if (result == ValidationResult::Valid && fixed != value)
        fail("valid value changed by the repair", ai + " " + value);
}

// Both element strings from the items, each usable one with its AI in `open` and `close`.
std::string elementString(const std::vector<GS1Item>& items, const char* open, const char* close)
{
    std::string text;
    for (const GS1Item& item : items) {
        if (item.ai.empty() || item.value.empty() || gs1::element(item.ai).pattern.empty())
            continue;
        text += open + item.ai + close + BaseGS1Data::fixElement(item.ai, item.value);
    }
    return text;
}

void checkElementStrings(const std::vector<GS1Item>& items)
{
    Elements data;
    data.setGS1Items(items);
    const auto stored = data.gs1Items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (stored[i].status != BaseGS1Data::validateElement(items[i].ai, items[i].value))
            fail("stored status differs", items[i].ai);
    }
    const std::string printed = elementString(items, "(", ")");
    if (data.simpleText() != printed || data.fixedMainText() != printed)
        fail("printed element string", data.simpleText());
    if (data.encoded() != elementString(items, "[", "]"))
        fail("encoder element string", data.encoded());

    const int before = data.Validate();
    if (items.empty() ? before != ValidationResult::NotEnoughData : before == ValidationResult::InvalidPattern)
        fail("Validate gave", std::to_string(before));
    data.Fix();
    // Repaired values print as before; an empty one that the repair pads now takes part.
    const auto fixed = data.gs1Items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].value.empty() && fixed[i].value != BaseGS1Data::fixElement(items[i].ai, items[i].value))
            fail("Fix stored something else than the repaired value", items[i].ai);
    }
    if (data.simpleText() != elementString(fixed, "(", ")"))
        fail("element string after Fix", data.simpleText());
    const int after = data.Validate();
    if (after == ValidationResult::IncorrectSymbols || after == ValidationResult::TooMuchData
        || after == ValidationResult::InvalidCheckDigit)
        fail("repaired elements are rejected", std::to_string(after));
}

void checkPattern(FuzzedDataProvider& in)
{
    std::vector<gs1::PatternItem> pattern(in.ConsumeIntegralInRange<size_t>(0, 3));
    for (auto& item : pattern) {
        item.charset = in.ConsumeIntegralInRange<int>(-1, 3);
        item.minLength = in.ConsumeIntegralInRange<int>(-2, 30);
        item.maxLength = in.ConsumeIntegralInRange<int>(-2, 30);
        item.checkDigit = in.ConsumeBool();
    }
    const std::string value = in.ConsumeRandomLengthString(64);
    const int result = gs1::matchPattern(value, pattern);
    if (result < ValidationResult::Valid || result > ValidationResult::InvalidPattern)
        fail("matchPattern gave", std::to_string(result));
    gs1::fixByPattern(value, pattern);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    checkPattern(in);
    std::vector<GS1Item> items(in.ConsumeIntegralInRange<size_t>(0, 4));
    for (auto& item : items) {
        item.status = in.ConsumeIntegral<int>();
        item.ai = anyAI(in);
        item.value = in.ConsumeRandomLengthString(100);
        checkElement(item.ai, item.value);
    }
    checkElementStrings(items);
    return 0;
}
