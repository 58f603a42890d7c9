#pragma once

#include "barcodes/BarHeight.h"
#include "barcodes/BarcodeData.h"
#include "barcodes/BaseSimpleText.h"
#include "barcodes/Generator1D.h"
#include "barcodes/IBorderType.h"
#include "barcodes/IBorderWidth.h"
#include "barcodes/IFix.h"
#include "barcodes/IGenerator.h"
#include "barcodes/IHumanReadableTextFormat.h"
#include "barcodes/IRatio.h"
#include "barcodes/MainText.h"

#include <string>
#include <vector>

namespace BarcodesLib {

// ITF-14: 13 data digits and the GS1 check digit in Interleaved 2 of 5, narrow elements
// 1.02 mm and wide ones the chosen ratio (2.25 to 3.00, default 2.50) times that, a side space of
// 10.16 mm at each end of the bars and bearer bars of the chosen width (none, above and below, or
// a box). One text line shows the 14 digits, optionally grouped 1-2-5-5-1 by spaces or dashes.
// Any data is drawn repaired to 14 digits. Index setters clamp to their lists. Lengths in mm.
class ITF14Generator : public IGenerator,
                       public BaseSimpleText,
                       public Generator1D,
                       public MainText,
                       public BarHeight,
                       public IFix,
                       public IBorderType,
                       public IBorderWidth,
                       public IHumanReadableTextFormat,
                       public IRatio
{
public:
    static constexpr double sdDefLineWidth = 1.02;
    static constexpr double sdDefLineHeight = 32.0;

    ITF14Generator();
    ~ITF14Generator() override;

    // Needs no encode: the framed bars follow from the options alone.
    Size size(const ITextMeasurement* measurement) const override;
    void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const override;
    // IncorrectSymbols for a non-digit, TooMuchData above 14 digits, NotEnoughData below 13,
    // InvalidCheckDigit for a wrong 14th digit, else the result of a trial encode.
    int Validate() const override;
    std::string fixedMainText() const override;
    void Fix() override;
    std::string borderTypeValues() const override;
    int borderType() const override;
    void setBorderType(int index) override;  // clamped to 0..2
    double borderWidth() const override;
    // Clamped to [0.01, 10] mm; a NaN keeps the current width.
    void setBorderWidth(double width) override;
    std::string hrtFormats() const override;
    int hrtFormat() const override;
    void setHrtFormat(int index) override;  // clamped to 0..2
    std::string ratioValues() const override;
    int ratio() const override;
    void setRatio(int index) override;  // clamped to 0..15
    std::string simpleText() const override;

    static const char* uniqueId();
    static const char* uniqueName();

    // Encodes the first 13 repaired digits (libzint adds the check digit).
    BarcodeData make() const;
    // The digits of `text`, padded with "0" or cut to 13, and their GS1 check digit.
    std::string DoFixData(const std::string& text) const;
    // The framed bars without the text line; independent of the encoded data.
    Size barcodeSize(const BarcodeData& data) const;
    double getSideSpace() const;
    std::string fixedText() const;

private:
    double ratioValue() const;

    int m_ratio = 5;
    int m_borderType = 1;
    int m_hrtFormat = 0;
    double m_borderWidth = 4.8;
    std::vector<double> m_ratioValues;
};

} // namespace BarcodesLib
