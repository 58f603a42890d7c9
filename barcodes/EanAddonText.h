#pragma once

#include "barcodes/IAddonText.h"

#include <string>

namespace BarcodesLib {

// The 2- or 5-digit add-on data of an EAN/UPC symbol; starts empty (no add-on).
class EanAddonText : public IAddonText
{
public:
    std::string addonText() const override;
    void setAddonText(const std::string& text) override;
    // The digits of the add-on, padded with "0" to 2 or 5 digits or cut to 5.
    std::string fixedAddonText() const override;

    // ValidationResult of the stored add-on: a non-digit gives IncorrectSymbols; 1, 3 or 4
    // characters NotEnoughData; 6 or more TooMuchData; 0, 2 or 5 Valid.
    int validate() const;

private:
    std::string m_addonText;
};

} // namespace BarcodesLib
