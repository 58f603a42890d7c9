#pragma once

#include "barcodes/BarHeight.h"
#include "barcodes/BarcodeData.h"
#include "barcodes/BaseSimpleTextWithLightMargins.h"
#include "barcodes/Generator1D.h"
#include "barcodes/IFix.h"
#include "barcodes/IGenerator.h"
#include "barcodes/IPrefSuffCharacters.h"
#include "barcodes/IRatio.h"
#include "barcodes/IStartStopCharacters.h"
#include "barcodes/LightMarginIndicator.h"
#include "barcodes/MainText.h"

#include <string>
#include <vector>

namespace BarcodesLib {

// Codabar with a chosen wide-to-narrow ratio (2.25 to 3.00, default 2.50) and start and stop
// letters from "ABCD" (default "D"), always encoded. Data characters are "0-9-$:/.+"; others are
// dropped, and data left empty becomes "0". libzint encodes; the generator redraws each element
// narrow (one module width, 0.254 mm) or wide (ratio times that). One text line shows the data,
// with the letters while the start/stop option is on. libzint takes at most 60 characters with
// the two letters; data it rejects draws nothing at all. Index setters clamp to their lists.
// Lengths in mm.
class CodabarGenerator : public IGenerator,
                         public BaseSimpleTextWithLightMargins,
                         public Generator1D,
                         public MainText,
                         public LightMarginIndicator,
                         public BarHeight,
                         public IFix,
                         public IRatio,
                         public IPrefSuffCharacters,
                         public IStartStopCharacters
{
public:
    static constexpr double sdDefLineWidth = 0.254;
    static constexpr double sdDefLineHeight = 5.0;
    static constexpr double sdMinCustomHeight = 6.6;
    static constexpr double sdMaxCustomHeight = 99.0;

    CodabarGenerator();
    ~CodabarGenerator() override;

    Size size(const ITextMeasurement* measurement) const override;
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    // IncorrectSymbols for a character outside the data characters (letters included),
    // TooMuchData above 60 characters, NotEnoughData for empty data, else the result of a trial
    // encode.
    int Validate() const override;
    // The repaired data, with the letters while they are shown.
    std::string fixedMainText() const override;
    // Stores the repaired data without letters.
    void Fix() override;
    std::string ratioValues() const override;
    int ratio() const override;
    void setRatio(int index) override;  // clamped to 0..15
    bool isEnabledStartStopCharacters() const override;
    void setEnabledStartStopCharacters(bool on) override;
    std::string getPrefCharacters() const override;
    std::string getSuffCharacters() const override;
    int getPref() const override;
    int getSuff() const override;
    void setPref(int index) override;  // clamped to 0..3
    void setSuff(int index) override;  // clamped to 0..3
    std::string simpleText() const override;

    static const char* uniqueId();
    static const char* uniqueName();

    // Encodes fixedData(mainText(), true).
    BarcodeData make() const;
    // The width of the bars: a pair of equal modules is a wide element, any other module a narrow
    // one; 0 without rows.
    double barcodeWidth(const BarcodeData& data) const;
    // The data characters of `text` ("0" when none), framed by the letters when `withLetters`.
    std::string fixedData(std::string text, bool withLetters) const;
    bool isBadChar(char c) const;

private:
    double wideWidth() const;

    bool m_startStopShown = false;
    int m_ratio = 5;
    int m_pref = 3;
    int m_suff = 3;
    std::vector<double> m_ratioValues;
};

} // namespace BarcodesLib
