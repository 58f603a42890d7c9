/*
 * Repairs and checks the data of a four-state postal code and passes the repaired text to libzint.
 * DoFixData brings any text to 8, 13, 16, 18 or 23 characters, while Validate judges the text as
 * entered and repairs nothing. Both treat the first 8 characters as digits and use
 * numericInformation to tell which lengths allow only digits after them.
 */
#include "barcodes/generators/AustralianPostGenerator.h"

#include "barcodes/CheckDigits.h"
#include "barcodes/PlainSymbol.h"

#include <zint.h>

#include <algorithm>

namespace BarcodesLib {

namespace {

const char* const kCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz #";
constexpr size_t kIdentifier = 8;
constexpr size_t kMaxLength = 23;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// 16 and 23 characters carry the customer information as digits.
bool numericInformation(size_t length)
{
    return length == 16 || length == 23;
}

} // namespace

AustralianPostGenerator::AustralianPostGenerator()
    : PostalGenerator(sdDefLineWidth, sdDefLineHeight, sdGap, Rows::FourState, 1.3, "56439111ABA 9")
{
}

AustralianPostGenerator::~AustralianPostGenerator() = default;

const char* AustralianPostGenerator::uniqueId()
{
    return "australian-post";
}

const char* AustralianPostGenerator::uniqueName()
{
    return "Australian Post";
}

std::string AustralianPostGenerator::DoFixData(const std::string& text) const
{
    // Counted in the result, so a character dropped from the identifier never lets a letter
    // move into it.
    std::string fixed;
    // The first 8 characters kept must be digits; after them the whole character set is allowed.
    // "12AB345678C" becomes "12345678C".
    for (char c : text) {
        if (fixed.size() < kIdentifier ? isDigit(c) : contains(kCharacters, c))
            fixed += c;
    }
    if (fixed.size() < kIdentifier)
        fixed.append(kIdentifier - fixed.size(), '0');
    if (fixed.size() > kMaxLength)
        fixed.resize(kMaxLength);
    // Pads up to the next valid length, with spaces where letters are allowed and zeros where only
    // digits are. A length of 9 grows to 13, one of 14 to 16.
    const size_t n = fixed.size();
    if (n > 8 && n <= 13)
        fixed.append(13 - n, ' ');
    else if (n > 13 && n <= 16)
        fixed.append(16 - n, '0');
    else if (n > 16 && n <= 18)
        fixed.append(18 - n, ' ');
    else if (n > 18)
        fixed.append(23 - n, '0');
    // Must follow the padding, since the final length decides whether letters may stay:
    // "56439111AB12345" is padded to 16 characters and ends as "5643911100123450".
    if (numericInformation(fixed.size()))
        std::replace_if(fixed.begin() + kIdentifier, fixed.end(), [](char c) { return !isDigit(c); }, '0');
    return fixed;
}

BarcodeData AustralianPostGenerator::make() const
{
    return encodePlainSymbol(BARCODE_AUSPOST, DATA_MODE, fixedMainText());
}

int AustralianPostGenerator::Validate() const
{
    const std::string text = mainText();
    if (!std::all_of(text.begin(), text.end(), [](char c) { return contains(kCharacters, c); }))
        return ValidationResult::IncorrectSymbols;
    if (text.size() < kIdentifier)
        return ValidationResult::NotEnoughData;
    if (!std::all_of(text.begin(), text.begin() + kIdentifier, isDigit))
        return ValidationResult::IncorrectSymbols;
    const size_t n = text.size();
    if (n == 8 || n == 13 || n == 18)
        return ValidationResult::Valid;
    if (numericInformation(n))
        return std::all_of(text.begin() + kIdentifier, text.end(), isDigit) ? ValidationResult::Valid
                                                                            : ValidationResult::IncorrectSymbols;
    // Lengths between two valid ones, such as 10 or 20, count as too short even though DoFixData
    // would pad them.
    return n < kMaxLength ? ValidationResult::NotEnoughData : ValidationResult::TooMuchData;
}

} // namespace BarcodesLib
