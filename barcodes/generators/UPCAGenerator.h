#pragma once

#include "barcodes/Addon.h"
#include "barcodes/BarHeight.h"
#include "barcodes/BarcodeData.h"
#include "barcodes/BaseHumanReadableText.h"
#include "barcodes/EanAddonText.h"
#include "barcodes/FontProperties.h"
#include "barcodes/Generator1D.h"
#include "barcodes/IFix.h"
#include "barcodes/IGenerator.h"
#include "barcodes/LightMarginIndicator.h"
#include "barcodes/MainText.h"

#include <string>

namespace BarcodesLib {

// UPC-A with an optional 2- or 5-digit add-on nine modules right of the symbol. The guards and
// the first and last digit's bars are 1.65 mm longer than the others; digit 1 stands left of the
// bars, digit 12 right of them, the others under the two halves; the add-on's digits stand above
// its bars; an optional ">" light-margin mark closes the symbol. The main text is 11 digits (the
// check digit is computed) or 12; whatever is stored is drawn repaired. Lengths in mm, font
// sizes in points.
class UPCAGenerator : public IGenerator,
                      public BaseHumanReadableText,
                      public Generator1D,
                      public MainText,
                      public EanAddonText,
                      public Addon,
                      public LightMarginIndicator,
                      public BarHeight,
                      public IFix
{
public:
    static constexpr double sdDefLineWidth = 0.33;
    static constexpr double sdDefLineHeight = 22.85;
    static constexpr double sdDefBorderLineHeightDelta = 1.65;
    static constexpr double sdDefTextDelta = 0.33;
    static constexpr double sdDefWidth = 37.29;
    static constexpr double sdDefHeight = 25.93;
    static constexpr double sdMinCustomHeight = 6.6;
    static constexpr double sdMaxCustomHeight = 99.0;

    UPCAGenerator();
    ~UPCAGenerator() override;

    // Encodes only the add-on: the main symbol always spans 95 modules.
    Size size(const ITextMeasurement* measurement) const override;
    // Draws nothing when libzint yields no row for the main symbol.
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    // Without encoding: IncorrectSymbols for a non-digit, NotEnoughData below 11 digits,
    // TooMuchData above 12, InvalidCheckDigit for a wrong 12th digit, then the add-on's result.
    int Validate() const override;
    // Stores fixedMain(mainText(), false), so 11 digits stay 11, and the repaired add-on.
    void Fix() override;
    // fixedMain(mainText(), true): always 12 digits.
    std::string fixedMainText() const override;

    // The long bars' height: the bar height plus 1.65 mm.
    double borderLineHeight() const;
    // "56789" fitted into 33 modules, or measured at humanReadableTextSize() while the automatic
    // size is off.
    FontProperties mainFontProperties(const ITextMeasurement* measurement) const;
    // addonTextSize(), or 0.8 times the main digits' size x scale while the add-on's automatic
    // size is on.
    FontProperties addonFontProperties(const ITextMeasurement* measurement) const;
    // Encodes the 11 data digits (libzint adds the check digit).
    BarcodeData makeMain() const;
    // The digits of `text`, padded with "0" to 11 or cut to 12; 12 digits get their correct check
    // digit, 11 get one appended only when `addCheckDigit` is set.
    std::string fixedMain(std::string text, bool addCheckDigit) const;

    static const char* uniqueId();
    static const char* uniqueName();
};

} // namespace BarcodesLib
