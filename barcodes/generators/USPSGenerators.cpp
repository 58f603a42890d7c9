/*
 * Reduces free text to digits, brings them to a length the chosen USPS symbol allows, and has
 * libzint encode the result. Both generator families follow the same split: DoFixData() repairs a
 * text, make() encodes what fixedMainText() returns, and Validate() judges the main text as it
 * stands, so a text can fail validation and still be encoded. PLANET and POSTNET share one
 * implementation and hand it a symbology and a list of data lengths, whose rising order the length
 * arithmetic relies on.
 */
#include "barcodes/generators/USPSGenerators.h"

#include "barcodes/CheckDigits.h"
#include "barcodes/PlainSymbol.h"

#include <zint.h>

#include <algorithm>
#include <iterator>

namespace BarcodesLib {

namespace {

constexpr size_t kTrackingCode = 20;
constexpr size_t kMaxOneCode = 31;

// A plain range test: a char outside ASCII, negative or not, is simply no digit, and the locale
// plays no part.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string digitsOf(const std::string& text)
{
    std::string digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits), isDigit);
    return digits;
}

bool contains(const std::vector<size_t>& lengths, size_t length)
{
    return std::find(lengths.begin(), lengths.end(), length) != lengths.end();
}

} // namespace

USPSOneCodeGenerator::USPSOneCodeGenerator()
    : PostalGenerator(sdDefLineWidth, sdDefLineHeight, sdGap, Rows::FourState, 1.04,
                      "1234567890123456789012345678901")
{
}

USPSOneCodeGenerator::~USPSOneCodeGenerator() = default;

const char* USPSOneCodeGenerator::uniqueId()
{
    return "onecode";
}

const char* USPSOneCodeGenerator::uniqueName()
{
    return "USPS OneCode";
}

// Pads with zeros at the end to the next of 20, 25, 29 or 31 digits: 22 digits gain three zeros
// and become 25, while 40 are cut to 31.
std::string USPSOneCodeGenerator::DoFixData(const std::string& text) const
{
    std::string digits = digitsOf(text);
    if (digits.size() < kTrackingCode)
        digits.append(kTrackingCode - digits.size(), '0');
    // Comes after the padding, which guarantees that a second digit exists even for an empty text.
    if (digits[1] > '4')
        digits[1] = '4';
    const size_t n = digits.size();
    if (n > kMaxOneCode)
        digits.resize(kMaxOneCode);
    else if (n > 29)
        digits.append(31 - n, '0');
    else if (n > 25)
        digits.append(29 - n, '0');
    else if (n > 20)
        digits.append(25 - n, '0');
    return digits;
}

BarcodeData USPSOneCodeGenerator::make() const
{
    std::string text = fixedMainText();
    // libzint expects the dash between the two codes; with exactly 20 digits there is no routing
    // code and so no dash.
    if (text.size() > kTrackingCode)
        text.insert(kTrackingCode, "-");
    return encodePlainSymbol(BARCODE_USPS_IMAIL, DATA_MODE, text);
}

int USPSOneCodeGenerator::Validate() const
{
    const std::string text = mainText();
    if (!std::all_of(text.begin(), text.end(), isDigit))
        return ValidationResult::IncorrectSymbols;
    if (text.size() < kTrackingCode)
        return ValidationResult::NotEnoughData;
    if (text.size() > kMaxOneCode)
        return ValidationResult::TooMuchData;
    const size_t n = text.size();
    // A length between two permitted ones, such as 22, counts as unfinished input and falls
    // through to NotEnoughData.
    if (n == 20 || n == 25 || n == 29 || n == 31)
        return text[1] > '4' ? ValidationResult::IncorrectSymbols : ValidationResult::Valid;
    return ValidationResult::NotEnoughData;
}

// The text passed to the base suits both symbologies: 11 data digits, a length in both lists, with
// the digit sum 46, then the check digit 4 that brings it to 50.
USPSTallShortGenerator::USPSTallShortGenerator(int symbology, std::initializer_list<size_t> lengths)
    : PostalGenerator(sdDefLineWidth, sdDefLineHeight, sdGap, Rows::TallShort, 1.27, "123456789014")
    , m_symbology(symbology)
    , m_lengths(lengths)
{
}

USPSTallShortGenerator::~USPSTallShortGenerator() = default;

std::string USPSTallShortGenerator::DoFixData(const std::string& text) const
{
    std::string digits = digitsOf(text);
    if (digits.size() < m_lengths.front())
        digits.append(m_lengths.front() - digits.size(), '0');
    if (digits.size() > m_lengths.back() + 1)
        digits.resize(m_lengths.back() + 1);
    // Tested before the plain lengths are padded: with {5, 9, 11}, 6 digits are read as 5 plus an
    // old check digit, which is dropped and computed anew, while 7 digits are padded to 9.
    if (contains(m_lengths, digits.size() - 1)) {
        digits.pop_back();  // the place of a check digit
    } else if (!contains(m_lengths, digits.size())) {
        // The search cannot reach the end: the longest length plus one was handled above, and the
        // longest itself is in the list.
        const size_t next = *std::upper_bound(m_lengths.begin(), m_lengths.end(), digits.size());
        digits.append(next - digits.size(), '0');
    }
    return digits + computeCrcModulo10(digits);
}

BarcodeData USPSTallShortGenerator::make() const
{
    const std::string fixed = fixedMainText();
    return encodePlainSymbol(m_symbology, DATA_MODE, fixed.substr(0, fixed.size() - 1));
}

int USPSTallShortGenerator::Validate() const
{
    const std::string text = mainText();
    // Must come first, since size() - 1 below would wrap around for an empty text.
    if (text.empty())
        return ValidationResult::NotEnoughData;
    if (!std::all_of(text.begin(), text.end(), isDigit))
        return ValidationResult::IncorrectSymbols;
    if (contains(m_lengths, text.size()))
        return ValidationResult::Valid;
    if (contains(m_lengths, text.size() - 1))
        return text.back() == computeCrcModulo10(text.substr(0, text.size() - 1)) ? ValidationResult::Valid
                                                                                  : ValidationResult::InvalidCheckDigit;
    // With {5, 9, 11}, 7 digits are too few and 13 too many.
    return text.size() < m_lengths.back() + 1 ? ValidationResult::NotEnoughData : ValidationResult::TooMuchData;
}

USPSPlanetGenerator::USPSPlanetGenerator()
    : USPSTallShortGenerator(BARCODE_PLANET, {11, 13})
{
}

USPSPlanetGenerator::~USPSPlanetGenerator() = default;

const char* USPSPlanetGenerator::uniqueId()
{
    return "planet";
}

const char* USPSPlanetGenerator::uniqueName()
{
    return "USPS Planet";
}

USPSPostnetGenerator::USPSPostnetGenerator()
    : USPSTallShortGenerator(BARCODE_POSTNET, {5, 9, 11})
{
}

USPSPostnetGenerator::~USPSPostnetGenerator() = default;

const char* USPSPostnetGenerator::uniqueId()
{
    return "postnet";
}

const char* USPSPostnetGenerator::uniqueName()
{
    return "USPS Postnet";
}

} // namespace BarcodesLib
