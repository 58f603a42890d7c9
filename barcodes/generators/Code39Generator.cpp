/*
 * Builds the Code 39 text in stages: the stored data is repaired, then the optional check
 * character is appended, and that result goes both to the encoder and to the text line. The "*"
 * frame is added for the text line alone.
 */
#include "barcodes/generators/Code39Generator.h"

#include "barcodes/CheckDigits.h"
#include "barcodes/PlainSymbol.h"
#include "barcodes/generators/Code39Charset.h"

#include <zint.h>

namespace BarcodesLib {

namespace {

constexpr int kMaxWeight = 74;
// A character's position is its check value, so the order must not change.
const char* const kCheckTable = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

} // namespace

Code39Generator::Code39Generator()
    : Code39FamilyGenerator(kMaxWeight)
{
}

Code39Generator::~Code39Generator() = default;

const char* Code39Generator::uniqueId()
{
    return "code-39";
}

const char* Code39Generator::uniqueName()
{
    return "Code-39";
}

bool Code39Generator::isEnabledStartStopCharacters() const
{
    return m_startStopCharacters;
}

void Code39Generator::setEnabledStartStopCharacters(bool on)
{
    m_startStopCharacters = on;
}

bool Code39Generator::addCheckDigit() const
{
    return m_addCheckDigit;
}

void Code39Generator::setAddCheckDigit(bool on)
{
    m_addCheckDigit = on;
}

char Code39Generator::crc(const std::string& text) const
{
    int sum = 0;
    for (char c : text)
        sum += cpos(kCheckTable, c);  // 0 for a character outside the table
    // For "CODE" the values 12 + 24 + 13 + 14 give 63, and 63 mod 43 = 20 selects "K".
    return kCheckTable[sum % 43];
}

std::string Code39Generator::fixedText() const
{
    // The repair comes first so that the check character covers the characters that are really
    // encoded.
    std::string text = DoFixData(mainText());
    if (m_addCheckDigit)
        text += crc(text);
    return text;
}

std::string Code39Generator::processText(const std::string& text) const
{
    if (text.empty() || !m_startStopCharacters)
        return text;
    // These stars are for display only; libzint adds the start and stop characters to the bars
    // itself.
    return "*" + text + "*";
}

std::string Code39Generator::fixedMainText() const
{
    return fixedText();
}

std::string Code39Generator::simpleText() const
{
    return processText(fixedText());
}

BarcodeData Code39Generator::make() const
{
    const std::string text = fixedText();
    BarcodeData data = encodePlainSymbol(fullASCII() ? BARCODE_EXCODE39 : BARCODE_CODE39, UNICODE_MODE, text);
    Code39Charset::fillPlaceholder(data);
    return data;
}

} // namespace BarcodesLib
