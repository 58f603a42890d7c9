/*
 * Keeps the add-on text exactly as set and judges it only on reading: validate() reports what is
 * wrong with it, while fixedAddonText() returns a repaired copy and leaves the stored text alone.
 */
#include "barcodes/EanAddonText.h"

#include "barcodes/ValidationResult.h"

namespace BarcodesLib {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string EanAddonText::addonText() const
{
    return m_addonText;
}

void EanAddonText::setAddonText(const std::string& text)
{
    m_addonText = text;
}

std::string EanAddonText::fixedAddonText() const
{
    std::string digits;
    // Drops other characters before counting: "1-2a3" becomes "123" and then "12300". No digits at
    // all give an empty text.
    for (char c : m_addonText) {
        if (isDigit(c))
            digits += c;
    }
    switch (digits.size()) {
    case 0:
    case 2:
    case 5: return digits;
    case 1:
    case 4: return digits + "0";
    case 3: return digits + "00";
    default: return digits.substr(0, 5);
    }
}

int EanAddonText::validate() const
{
    for (char c : m_addonText) {
        // Tested before the length, so "1x" is not accepted for having two characters.
        if (!isDigit(c))
            return ValidationResult::IncorrectSymbols;
    }
    switch (m_addonText.size()) {
    case 0:
    case 2:
    case 5: return ValidationResult::Valid;
    case 1:
    case 3:
    case 4: return ValidationResult::NotEnoughData;
    default: return ValidationResult::TooMuchData;
    }
}

} // namespace BarcodesLib
