#pragma once

#include "barcodes/EanAddonText.h"
#include "barcodes/IFix.h"
#include "barcodes/MainText.h"
#include "barcodes/generators/EAN13Impl.h"

#include <string>

namespace BarcodesLib {

// EAN-13 over the EAN13Impl layout. The main text is 12 digits (the check digit is computed) or
// 13 (the last is the check digit); the add-on text is empty, 2 or 5 digits. Whatever is stored
// is drawn repaired: non-digits dropped, padded with "0" to 12 digits or cut to 13, the check
// digit corrected; the add-on as EanAddonText repairs it.
class EAN13Generator : public EAN13Impl, public MainText, public EanAddonText, public IFix
{
public:
    EAN13Generator();
    ~EAN13Generator() override;

    // Without encoding: IncorrectSymbols for a non-digit, NotEnoughData below 12 digits,
    // TooMuchData above 13, InvalidCheckDigit for a wrong 13th digit, then the add-on's result.
    int Validate() const override;
    // fixedMain(mainText(), true): always 13 digits.
    std::string eanMainText() const override;
    std::string eanAddonText() const override;
    std::string fixedMainText() const override;
    // Stores fixedMain(mainText(), false), so 12 digits stay 12, and the repaired add-on.
    void Fix() override;

    // The digits of `text`, padded with "0" to 12 or cut to 13; 13 digits get their correct check
    // digit, 12 digits get one appended only when `addCheckDigit` is set.
    std::string fixedMain(std::string text, bool addCheckDigit) const;

    static const char* uniqueId();
    static const char* uniqueName();
};

} // namespace BarcodesLib
