/*
 * Supplies the digits that the EAN13Impl layout draws. Drawing repairs a copy through
 * eanMainText(), Validate() judges the stored text as it is, and only Fix() writes a repair back.
 */
#include "barcodes/generators/EAN13Generator.h"

#include "barcodes/CheckDigits.h"
#include "barcodes/ValidationResult.h"
#include "barcodes/generators/EanUpcLayout.h"

namespace BarcodesLib {

EAN13Generator::EAN13Generator()
{
    setMainText("1234567890128");
    setAddonText("12345");
}

EAN13Generator::~EAN13Generator() = default;

const char* EAN13Generator::uniqueId()
{
    return "ean-13";
}

const char* EAN13Generator::uniqueName()
{
    return "EAN-13";
}

std::string EAN13Generator::fixedMain(std::string text, bool addCheckDigit) const
{
    return repairWithCheckDigit(text, 12, addCheckDigit, computeCrcEAN13);
}

std::string EAN13Generator::eanMainText() const
{
    return fixedMain(mainText(), true);
}

std::string EAN13Generator::eanAddonText() const
{
    return fixedAddonText();
}

std::string EAN13Generator::fixedMainText() const
{
    return eanMainText();
}

void EAN13Generator::Fix()
{
    setMainText(fixedMain(mainText(), false));
    setAddonText(fixedAddonText());
}

int EAN13Generator::Validate() const
{
    const std::string text = mainText();
    if (!allAsciiDigits(text))
        return ValidationResult::IncorrectSymbols;
    if (text.size() < 12)
        return ValidationResult::NotEnoughData;
    if (text.size() > 13)
        return ValidationResult::TooMuchData;
    // The length is 12 or 13 here. For 1234567890128 the weights 1, 3, 1, ... over the first 12
    // digits give 26 + 66 = 92, so the check digit is 8.
    if (text.size() == 13 && text.back() != computeCrcEAN13(text.substr(0, 12)))
        return ValidationResult::InvalidCheckDigit;
    // Reached only with a good main text, so its result takes precedence over the add-on's.
    return EanAddonText::validate();
}

} // namespace BarcodesLib
