#pragma once

#include "barcodes/BarHeight.h"
#include "barcodes/BarcodeData.h"
#include "barcodes/BaseHumanReadableText.h"
#include "barcodes/FontProperties.h"
#include "barcodes/Generator1D.h"
#include "barcodes/IFix.h"
#include "barcodes/IGenerator.h"
#include "barcodes/LightMarginIndicator.h"
#include "barcodes/MainText.h"

#include <string>

namespace BarcodesLib {

// EAN-8: 7 data digits and a check digit in 67 modules, no add-on. Guard bars 1.65 mm longer
// than the data bars, four digits under each half, and with the light-margin marks on "<" left
// and ">" right of the bars. The main text is 7 digits (the check digit is computed) or 8;
// whatever is stored is drawn repaired. Lengths in mm, font sizes in points.
class EAN8Generator : public IGenerator,
                      public BaseHumanReadableText,
                      public Generator1D,
                      public MainText,
                      public LightMarginIndicator,
                      public BarHeight,
                      public IFix
{
public:
    static constexpr double sdDefLineWidth = 0.33;
    static constexpr double sdDefLineHeight = 18.23;
    static constexpr double sdDefBorderLineHeightDelta = 1.65;
    static constexpr double sdDefTextDelta = 0.33;
    static constexpr double sdDefWidth = 22.11;
    static constexpr double sdDefHeight = 21.31;
    static constexpr double sdMinCustomHeight = 6.6;
    static constexpr double sdMaxCustomHeight = 99.0;

    EAN8Generator();
    ~EAN8Generator() override;

    // Does not encode: the symbol always spans 67 modules.
    Size size(const ITextMeasurement* measurement) const override;
    // Draws nothing when libzint yields no row.
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    // Without encoding: IncorrectSymbols for a non-digit, NotEnoughData below 7 digits,
    // TooMuchData above 8, InvalidCheckDigit for a wrong 8th digit.
    int Validate() const override;
    // fixedText(mainText(), true): always 8 digits.
    std::string fixedMainText() const override;
    // Stores fixedText(mainText(), false): 7 digits stay 7.
    void Fix() override;

    // Encodes the 7 data digits (libzint adds the check digit).
    BarcodeData make() const;
    // The digits of `text`, padded with "0" to 7 or cut to 8; 8 digits get their correct check
    // digit, 7 get one appended only when `addCheckDigit` is set.
    std::string fixedText(std::string text, bool addCheckDigit) const;
    // The EAN-8 check digit: weights 3, 1, 3, ... from the left; "0" for an empty text.
    char crc(const std::string& digits) const;
    // The font of the digits and the marks: "6789" fitted into 26 modules, or measured at
    // humanReadableTextSize() while the automatic size is off.
    FontProperties fontProperties(const ITextMeasurement* measurement) const;
    // The guard-bar height: the bar height plus 1.65 mm.
    double borderLineHeight() const;

    static const char* uniqueId();
    static const char* uniqueName();
};

} // namespace BarcodesLib
