#pragma once

#include "barcodes/BarHeight.h"
#include "barcodes/BarcodeData.h"
#include "barcodes/BaseHumanReadableText.h"
#include "barcodes/FontProperties.h"
#include "barcodes/Generator1D.h"
#include "barcodes/IFix.h"
#include "barcodes/IGenerator.h"
#include "barcodes/INumberSystem.h"
#include "barcodes/MainText.h"

#include <string>

namespace BarcodesLib {

// UPC-E: the zero-suppressed form of a UPC-A number, six digits in 51 modules whose parity
// carries the number system (0 or 1, an option of its own) and the check digit of the UPC-A
// number they expand into. The main text holds the six digits and optionally the check digit;
// Fix also takes the number system from an 8-digit text. The guards are 1.65 mm longer than the
// data bars; with the text shown the number-system digit stands left of the bars and the check
// digit right of them. Whatever is stored is drawn repaired; six digits that break the
// zero-suppression rules are refused by libzint and draw nothing. Lengths in mm, font sizes in
// points.
class UPCEGenerator : public IGenerator,
                      public BaseHumanReadableText,
                      public Generator1D,
                      public MainText,
                      public BarHeight,
                      public IFix,
                      public INumberSystem
{
public:
    static constexpr double sdDefLineWidth = 0.33;
    static constexpr double sdDefLineHeight = 22.85;
    static constexpr double sdDefBorderLineHeightDelta = 1.65;
    static constexpr double sdDefTextDelta = 0.33;
    static constexpr double sdDefWidth = 22.11;
    static constexpr double sdDefHeight = 25.93;
    static constexpr double sdMinCustomHeight = 6.6;
    static constexpr double sdMaxCustomHeight = 99.0;

    UPCEGenerator();
    ~UPCEGenerator() override;

    // Does not encode.
    Size size(const ITextMeasurement* measurement) const override;
    // Draws nothing at all when libzint yields no row.
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    // Without encoding: IncorrectSymbols for a non-digit, NotEnoughData below 6 digits,
    // TooMuchData above 7 (an 8-digit text is taken only by Fix), InvalidEncoding for six digits
    // that break the zero-suppression rules, InvalidCheckDigit for a wrong 7th digit.
    int Validate() const override;
    // checkForFullLengthContent(), then stores fixedContent(mainText(), false).
    void Fix() override;
    // fixedContent(mainText(), true): six digits and the check digit, without the number system.
    std::string fixedMainText() const override;

    std::string numberSystems() const override;
    int numberSystem() const override;
    void setNumberSystem(int numberSystem) override;

    // "0" or "1".
    std::string numberSystemString() const;
    // The long bars' height: the bar height plus 1.65 mm.
    double borderLineHeight() const;
    // "356789" fitted into 28 modules, or measured at humanReadableTextSize() while the automatic
    // size is off.
    FontProperties fontProperties(const ITextMeasurement* measurement) const;
    // Encodes the number system and the six digits (libzint adds the check digit).
    BarcodeData make() const;
    // The digits of `text`, padded with "0" to 6 or cut to 7; 7 digits get their correct check
    // digit, 6 get one appended only when `addCheckDigit` is set.
    std::string fixedContent(std::string text, bool addCheckDigit) const;
    // The UPC-A check digit of the number system followed by toUPCA(six).
    char crc(int numberSystem, const std::string& six) const;
    // The ten UPC-A digits after the number system that the six digits d1 .. d6 stand for, by d6.
    std::string toUPCA(const std::string& six) const;
    // Whether `six` is six characters that meet the zero-suppression rules of their last digit.
    static bool checkAgainstUPCERequirements(const std::string& six);
    // Takes the number system off an 8-digit text of number system, six digits that meet the
    // rules and their correct check digit; changes nothing otherwise.
    void checkForFullLengthContent();

    static const char* uniqueId();
    static const char* uniqueName();

private:
    int m_numberSystem = 0;
};

} // namespace BarcodesLib
