#include "barcodes/generators/EAN13Generator.h"

#include "barcodes/CheckDigits.h"
#include "barcodes/ValidationResult.h"

#include <algorithm>

namespace BarcodesLib {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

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
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return !isDigit(c); }), text.end());
    if (text.size() < 12)
        text.append(12 - text.size(), '0');
    if (text.size() > 13)
        text.resize(13);
    if (text.size() == 13)
        text.back() = computeCrcEAN13(text.substr(0, 12));
    else if (addCheckDigit)
        text += computeCrcEAN13(text);
    return text;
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
    if (!std::all_of(text.begin(), text.end(), isDigit))
        return ValidationResult::IncorrectSymbols;
    if (text.size() < 12)
        return ValidationResult::NotEnoughData;
    if (text.size() > 13)
        return ValidationResult::TooMuchData;
    if (text.size() == 13 && text.back() != computeCrcEAN13(text.substr(0, 12)))
        return ValidationResult::InvalidCheckDigit;
    return EanAddonText::validate();
}

} // namespace BarcodesLib
