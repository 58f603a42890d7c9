/*
 * Supplies the numeric rules of Pharmacode to SingleRowGenerator, which does the encoding, drawing
 * and order of validation. Repair and validation both read the text through readNumber(), so they
 * agree on the value. Repair moves that value into the range, while validation reports on which
 * side it lies outside.
 */
#include "barcodes/generators/PharmacodeGenerator.h"

#include "barcodes/ValidationResult.h"
#include "barcodes/generators/Interleaved2Of5Generator.h"

#include <zint.h>

#include <algorithm>
#include <climits>

namespace BarcodesLib {

namespace {

constexpr int kMin = 3;
constexpr int kMax = 131070;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The digits of `text` as an int, as a stream reads one: empty is 0, above the int range INT_MAX.
int readNumber(const std::string& text)
{
    long long value = 0;
    for (char c : text) {
        // Other characters are skipped and do not end the number: "12a3" reads as 123.
        if (!isDigit(c))
            continue;
        // Capping at each digit keeps the product far inside long long, however long the text is.
        // "99999999999" ends at 2147483647, which is still above kMax.
        value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
    }
    return static_cast<int>(value);
}

} // namespace

PharmacodeGenerator::PharmacodeGenerator()
    : SingleRowGenerator(BARCODE_PHARMA, UNICODE_MODE, isDigit, sdDefLineWidth, sdDefLineHeight, "123456", 8)
{
}

PharmacodeGenerator::~PharmacodeGenerator() = default;

const char* PharmacodeGenerator::uniqueId()
{
    return "pharmacode";
}

const char* PharmacodeGenerator::uniqueName()
{
    return "Pharmacode";
}

std::string PharmacodeGenerator::DoFixData(const std::string& text) const
{
    if (std::none_of(text.begin(), text.end(), isDigit))
        return intToString(kMin, nullptr);
    // "007" becomes "7", "1" becomes "3" and "200000" becomes "131070".
    return intToString(std::clamp(readNumber(text), kMin, kMax), nullptr);
}

int PharmacodeGenerator::validateData(const std::string& text) const
{
    // Validate() has already refused texts with other characters, so no digit groups are merged
    // here. An empty text passes that test and reads as 0.
    const int value = readNumber(text);
    if (value < kMin)
        return ValidationResult::NotEnoughData;
    if (value > kMax)
        return ValidationResult::TooMuchData;
    return ValidationResult::Valid;
}

} // namespace BarcodesLib
