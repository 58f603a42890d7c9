#pragma once

#include "barcodes/BarHeight.h"
#include "barcodes/BarcodeData.h"
#include "barcodes/BaseHumanReadableText.h"
#include "barcodes/FontProperties.h"
#include "barcodes/Generator1D.h"
#include "barcodes/IFix.h"
#include "barcodes/IGenerator.h"
#include "barcodes/IHumanReadableTextFormat.h"
#include "barcodes/MainText.h"

#include <string>

namespace BarcodesLib {

// A National Drug Code as a UPC-A symbol of number system 3: "3", the ten NDC digits and the
// UPC-A check digit, always 113 modules wide (the bars and a 9-module box on either side). The
// digits show plainly or with the dashes of the 4-4-2, 5-3-2 or 5-4-1 segment layouts; a small
// "N" stands in the left box. No add-on and no light-margin mark. The main text may carry dashes;
// whatever is stored is drawn repaired. Lengths in mm, font sizes in points.
class UPCANDCGenerator : public IGenerator,
                         public Generator1D,
                         public MainText,
                         public BarHeight,
                         public IFix,
                         public BaseHumanReadableText,
                         public IHumanReadableTextFormat
{
public:
    static constexpr double sdDefLineWidth = 0.33;
    static constexpr double sdDefLineHeight = 22.85;
    static constexpr double sdDefBorderLineHeightDelta = 1.65;
    static constexpr double sdDefTextDelta = 0.33;
    static constexpr double sdMinCustomHeight = 6.6;
    static constexpr double sdMaxCustomHeight = 99.0;

    // The set text size stays at 4 pt: switching the automatic size off draws 4-point digits.
    UPCANDCGenerator();
    ~UPCANDCGenerator() override;

    // Does not encode.
    Size size(const ITextMeasurement* measurement) const override;
    // Draws nothing at all (not even the text or the "N") when libzint yields no row.
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    // Without encoding: IncorrectSymbols for anything but digits and "-"; of the digits alone
    // NotEnoughData below 11, TooMuchData above 12, InvalidDataFormat when the first is not "3",
    // InvalidCheckDigit for a wrong 12th digit.
    int Validate() const override;
    // Stores fixedMainText(), with the dashes of the current format.
    void Fix() override;
    // formattedMainText(true).
    std::string fixedMainText() const override;

    // "No dashes,4-4-2,5-3-2,5-4-1".
    std::string hrtFormats() const override;
    int hrtFormat() const override;
    // Clamped to 0 .. 3.
    void setHrtFormat(int index) override;

    // The long bars' height: the bar height plus 1.65 mm.
    double borderLineHeight() const;
    // "36789" fitted into 33 modules, or measured at humanReadableTextSize() while the automatic
    // size is off.
    FontProperties fontProperties(const ITextMeasurement* measurement) const;
    // Encodes "3" and the ten NDC digits (libzint adds the check digit).
    BarcodeData make() const;
    // The digits with "3" put in front unless they start with it, padded with "0" to 11 or cut to
    // 11, and the check digit; laid out by the current format when `formatted`, else plain.
    std::string formattedMainText(bool formatted) const;

    static const char* uniqueId();
    static const char* uniqueName();

private:
    // The "N": fitted to the width of a "3" at the digits' size.
    FontProperties markFont(const ITextMeasurement* measurement, const FontProperties& digits) const;

    int m_format = 1;
};

} // namespace BarcodesLib
